// Meridel, the clock docklet: the item's picture is a clock face, its overlay the three hands
// (drawn again whenever a hand has moved), its label the date. It speaks to the dock only
// through the docklet contract: the exports below, and the host services it looks up by name in
// the program's module at every call. Its pictures cross to the dock in the contract's neutral
// layout; GDI+ is used through its flat functions, which the dock has started.
#include "clock/ClockFace.h"
#include "docklets/DockletContract.h"

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

// ---- The flat GDI+ functions the clock draws with -----------------------------------------------
extern "C" {
typedef void GpImage;
typedef void GpBitmap;
typedef void GpGraphics;
int WINAPI GdipCreateBitmapFromFile(const WCHAR* file, GpBitmap** bitmap);
int WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0, GpBitmap** bitmap);
int WINAPI GdipDisposeImage(GpImage* image);
int WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
int WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
int WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
int WINAPI GdipDeleteGraphics(GpGraphics* graphics);
int WINAPI GdipGraphicsClear(GpGraphics* graphics, DWORD argb);
int WINAPI GdipSetSmoothingMode(GpGraphics* graphics, int mode);
int WINAPI GdipSetInterpolationMode(GpGraphics* graphics, int mode);
int WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, int order);
int WINAPI GdipRotateWorldTransform(GpGraphics* graphics, float angle, int order);
int WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
}

namespace {

constexpr int kPixelFormat32bppARGB = 0x26200A;
constexpr int kSmoothingAntiAlias = 4;
constexpr int kInterpolationHighQualityBicubic = 7;
constexpr int kMatrixOrderPrepend = 0;
constexpr UINT_PTR kHandsTimer = 0, kDateTimer = 1;
constexpr const char* kDefaultFace = "Icons\\Clock.png";

// ---- Pictures: the shared hands, and the canvases handed to the dock ----------------------------

std::atomic<long> g_liveImages{0};  // hand pictures and canvases this library holds or handed out

void* ReleaseCanvas(DockletImage* image, unsigned int flags) {
  if (!image) return nullptr;
  if (image->Native) {
    GdipDisposeImage(image->Native);
    image->Native = nullptr;
    --g_liveImages;
  }
  if (flags & 1) {
    delete image;
    return nullptr;
  }
  return image;
}
constexpr DockletImageTable kCanvasTable{ReleaseCanvas};

// A native picture this library owns.
class Picture {
public:
  Picture() = default;
  explicit Picture(GpImage* native) : native_(native) {
    if (native_) ++g_liveImages;
  }
  ~Picture() { Reset(); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  Picture& operator=(Picture&& other) noexcept {
    if (this != &other) {
      Reset();
      native_ = other.native_;
      other.native_ = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (native_) {
      GdipDisposeImage(native_);
      --g_liveImages;
    }
    native_ = nullptr;
  }
  GpImage* get() const { return native_; }
  // Gives the picture to the dock as a canvas object it releases through the table.
  DockletImage* HandOver() {
    if (!native_) return nullptr;
    auto* image = new (std::nothrow) DockletImage{&kCanvasTable, native_, 0};
    if (image) native_ = nullptr;
    return image;
  }

private:
  GpImage* native_ = nullptr;
};

// The hands every clock of the process draws with; each new clock loads them again and the old
// ones go, and they go with the last clock.
struct SharedHands {
  Picture Hour, Minute, Second;
  int Clocks = 0;
};
SharedHands g_hands;

// ---- The host services, looked up at every call -------------------------------------------------

template <class Proc>
Proc Service(const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)));
}

// ---- Time: the system's clock, or a test's --------------------------------------------------------

// When the environment names a file mapping ("ZV_CLOCK_TIME_MAPPING"), the clock reads the time
// from its first 8 bytes (seconds since 1970, UTC) instead of the system's clock: the seam by which
// tests set the time of clocks in this process or in a dock they start.
class TimeSource {
public:
  std::time_t Now() {
    Open();
    if (view_) {
      const auto seconds = static_cast<const volatile long long*>(view_);
      return static_cast<std::time_t>(*seconds);
    }
    return std::time(nullptr);
  }
  ~TimeSource() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
  }

private:
  void Open() {
    if (looked_) return;
    looked_ = true;
    char name[128] = "";
    if (!GetEnvironmentVariableA("ZV_CLOCK_TIME_MAPPING", name, sizeof name)) return;
    mapping_ = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, sizeof(long long));
  }
  bool looked_ = false;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
};
TimeSource g_time;

std::tm LocalNow() {
  const std::time_t now = g_time.Now();
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  return local;
}

// ---- One clock ----------------------------------------------------------------------------------

struct ClockData {
  HWND Window = nullptr;
  std::string FaceImage;
  std::string LastLabel;
  HandAngles Drawn;  // where the hands on the dock point; none yet
};

// The docklet's folder (relative to the program folder) + the name.
std::wstring HandPath(HWND window, const char* name) {
  char folder[ZV_DOCKLET_TEXT_SIZE] = "";
  if (auto relative = Service<DockletGetRelativeFolderProc>("DockletGetRelativeFolder")) relative(window, folder);
  folder[ZV_DOCKLET_TEXT_SIZE - 1] = '\0';
  std::wstring path;
  for (const char* c = folder; *c; ++c) path.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  for (const char* c = name; *c; ++c) path.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  return path;
}

Picture LoadHand(HWND window, const char* name) {
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(HandPath(window, name).c_str(), &bitmap) != 0) return Picture();
  return Picture(bitmap);
}

void DrawHand(GpImage* canvas, GpImage* hand, int angle) {
  if (!hand) return;
  UINT w = 0, h = 0;
  GdipGetImageWidth(hand, &w);
  GdipGetImageHeight(hand, &h);
  GpGraphics* g = nullptr;
  if (GdipGetImageGraphicsContext(canvas, &g) != 0) return;
  GdipSetSmoothingMode(g, kSmoothingAntiAlias);
  GdipSetInterpolationMode(g, kInterpolationHighQualityBicubic);
  // A turn about the canvas centre, clockwise on the screen.
  const float centre = kHandsCanvas / 2.0f;
  GdipTranslateWorldTransform(g, centre, centre, kMatrixOrderPrepend);
  GdipRotateWorldTransform(g, static_cast<float>(angle), kMatrixOrderPrepend);
  GdipTranslateWorldTransform(g, -centre, -centre, kMatrixOrderPrepend);
  GdipDrawImageRectI(g, hand, HandLeft(static_cast<int>(w)), 0, static_cast<INT>(w), static_cast<INT>(h));
  GdipDeleteGraphics(g);
}

// The hands at the current time, handed to the dock as the item's overlay; nothing when no
// hand has moved since the last drawing.
void DrawClockHands(ClockData& clock) {
  const HandAngles angles = AnglesAt(LocalNow());
  if (angles == clock.Drawn) return;
  GpBitmap* native = nullptr;
  if (GdipCreateBitmapFromScan0(kHandsCanvas, kHandsCanvas, 0, kPixelFormat32bppARGB, nullptr, &native) != 0) return;
  Picture canvas(native);
  GpGraphics* g = nullptr;
  if (GdipGetImageGraphicsContext(canvas.get(), &g) == 0) {
    GdipGraphicsClear(g, 0);
    GdipDeleteGraphics(g);
  }
  // The second hand lies on top.
  DrawHand(canvas.get(), g_hands.Hour.get(), angles.Hour);
  DrawHand(canvas.get(), g_hands.Minute.get(), angles.Minute);
  DrawHand(canvas.get(), g_hands.Second.get(), angles.Second);
  auto setOverlay = Service<DockletSetImageOverlayProc>("DockletSetImageOverlay");
  if (!setOverlay) return;
  DockletImage* handed = canvas.HandOver();
  if (!handed) return;
  setOverlay(clock.Window, handed, TRUE);  // the dock releases it
  clock.Drawn = angles;
}

void UpdateDateLabel(ClockData& clock) {
  char label[ZV_DOCKLET_TEXT_SIZE] = "";
  if (!DateLabel(LocalNow(), label, sizeof label) || clock.LastLabel == label) return;
  if (auto setLabel = Service<DockletSetLabelProc>("DockletSetLabel")) setLabel(clock.Window, label);
  clock.LastLabel = label;
}

void SetFace(ClockData& clock, const char* face) {
  clock.FaceImage = face;
  std::string text = clock.FaceImage;
  if (auto setImageFile = Service<DockletSetImageFileProc>("DockletSetImageFile")) setImageFile(clock.Window, text.data());
}

}  // namespace

// ---- The docklet's exports ----------------------------------------------------------------------

#define MERIDEL_EXPORT extern "C" __declspec(dllexport)

MERIDEL_EXPORT void WINAPI OnGetInformation(char* name, char* author, int* version, char* notes) {
  if (name) std::snprintf(name, ZV_DOCKLET_TEXT_SIZE, "%s", "Zelvane Clock Docklet");
  if (author) std::snprintf(author, ZV_DOCKLET_TEXT_SIZE, "%s", "The Zelvane developers");
  if (version) *version = 100;
  if (notes) std::snprintf(notes, ZV_DOCKLET_TEXT_SIZE, "%s", "Zelvane's official clock docklet");
}

MERIDEL_EXPORT void* WINAPI OnCreate(HWND window, HINSTANCE, char* ini, char* iniGroup) {
  auto* clock = new (std::nothrow) ClockData{};
  if (!clock) return nullptr;
  clock->Window = window;
  // The hands again: the new pictures replace the shared ones, which go.
  g_hands.Hour = LoadHand(window, "Images\\Hour.png");
  g_hands.Minute = LoadHand(window, "Images\\Minute.png");
  g_hands.Second = LoadHand(window, "Images\\Second.png");
  ++g_hands.Clocks;
  char face[ZV_DOCKLET_TEXT_SIZE] = "";
  if (ini && iniGroup) {
    GetPrivateProfileStringA(iniGroup, "DockletImage", kDefaultFace, face, sizeof face, ini);
  } else {
    char label[] = "Clock";
    if (auto setLabel = Service<DockletSetLabelProc>("DockletSetLabel")) setLabel(window, label);
    std::snprintf(face, sizeof face, "%s", kDefaultFace);
  }
  SetFace(*clock, face);
  SetTimer(window, kHandsTimer, 1000, nullptr);
  SetTimer(window, kDateTimer, 60000, nullptr);
  UpdateDateLabel(*clock);
  DrawClockHands(*clock);
  return clock;
}

MERIDEL_EXPORT void WINAPI OnSave(void* data, char* ini, char* iniGroup, BOOL) {
  const auto* clock = static_cast<const ClockData*>(data);
  if (clock && ini && iniGroup) WritePrivateProfileStringA(iniGroup, "DockletImage", clock->FaceImage.c_str(), ini);
}

MERIDEL_EXPORT void WINAPI OnDestroy(void* data, HWND) {
  auto* clock = static_cast<ClockData*>(data);
  if (!clock) return;
  KillTimer(clock->Window, kHandsTimer);
  KillTimer(clock->Window, kDateTimer);
  delete clock;
  // The last clock takes the hands with it.
  if (g_hands.Clocks > 0 && --g_hands.Clocks == 0) {
    g_hands.Hour.Reset();
    g_hands.Minute.Reset();
    g_hands.Second.Reset();
  }
}

MERIDEL_EXPORT LRESULT WINAPI OnProcessMessage(void* data, HWND, UINT message, WPARAM wParam, LPARAM) {
  auto* clock = static_cast<ClockData*>(data);
  if (!clock || message != WM_TIMER) return 0;
  if (wParam == kHandsTimer) DrawClockHands(*clock);
  if (wParam == kDateTimer) UpdateDateLabel(*clock);
  return 0;
}

MERIDEL_EXPORT BOOL WINAPI OnLeftButtonClick(void* data, POINT*, SIZE*) {
  const auto* clock = static_cast<const ClockData*>(data);
  if (clock) {
    if (auto attention = Service<DockletDoAttentionAnimationProc>("DockletDoAttentionAnimation")) attention(clock->Window);
  }
  ShellExecuteA(nullptr, "open", "RunDll32.exe", "shell32.dll,Control_RunDLL timedate.cpl", nullptr, SW_SHOWNORMAL);
  return TRUE;
}

MERIDEL_EXPORT BOOL WINAPI OnDoubleClick(void*, POINT*, SIZE*) { return FALSE; }

MERIDEL_EXPORT void WINAPI OnConfigure(void* data) {
  auto* clock = static_cast<ClockData*>(data);
  if (!clock) return;
  char face[ZV_DOCKLET_TEXT_SIZE] = "";
  std::snprintf(face, sizeof face, "%s", clock->FaceImage.c_str());
  auto browse = Service<DockletBrowseForImageProc>("DockletBrowseForImage");
  if (browse && browse(nullptr, face, nullptr)) {
    face[sizeof face - 1] = '\0';
    SetFace(*clock, face);
  }
}

MERIDEL_EXPORT BOOL WINAPI OnAcceptDropFiles(void*) { return FALSE; }

MERIDEL_EXPORT void WINAPI OnDropFiles(void*, HDROP) {}

// Pictures this library holds or has handed to the dock and not had back (its hands and
// canvases), for the tests that count what a clock leaves behind.
MERIDEL_EXPORT long WINAPI MeridelLiveImages() { return g_liveImages.load(); }

BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
