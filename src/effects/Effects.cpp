// The zoom transition, the activation bounce and its hand-off to the effects program, and the
// poof. Every state is computed from the frame input's time against a stored start, so a late
// timer shortens nothing.
#include "effects/Effects.h"

#include "app/Dock.h"
#include "appearance/Gdiplus.h"
#include "base/Names.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kBounceMs = 1400;      // two hops of 700 ms
constexpr double kPoofMs = 300.0;         // the whole cloud
constexpr DWORD kLumivexWaitMs = 500;     // the longest the hand-off may hold the dock

// Along the strip: its frame size, its frame count and which way it runs.
struct PoofStrip {
  int frame = 0, count = 0;
  bool down = false;
};

PoofStrip StripOf(const DockBitmap& picture) {
  PoofStrip s;
  if (!picture.IsValid()) return s;
  const int pw = picture.Width(), ph = picture.Height();
  s.frame = std::min(pw, ph);
  s.down = ph > pw;
  s.count = s.frame > 0 ? (s.down ? ph : pw) / s.frame : 0;
  return s;
}

// The frame the poof shows `elapsed` ms after it started; count when it has played out.
int PoofIndex(uint32_t elapsed, int count) {
  const int k = static_cast<int>(static_cast<double>(elapsed) / kPoofMs * count);
  return k < 0 || k >= count ? count : k;
}

}  // namespace

bool StartZoomTransition(Dock& dock) {
  ZoomTransition& zoom = dock.ZoomFX;
  if (zoom.ZoomRunning) return false;
  zoom.ZoomTick = zoom.ZoomPrevTick = dock.Input.Now;
  zoom.ZoomRunning = true;
  return true;
}

bool StepZoomTransition(Dock& dock, bool over) {
  ZoomTransition& zoom = dock.ZoomFX;
  if (!zoom.ZoomRunning) return false;
  zoom.ZoomPrevTick = zoom.ZoomTick;
  zoom.ZoomTick = dock.Input.Now;
  const float dt = static_cast<float>(zoom.ZoomTick - zoom.ZoomPrevTick);
  const float ticks = static_cast<float>(static_cast<uint32_t>(std::max(dock.Settings.ZoomTicks, 1)));
  const float ceiling = dock.Px(dock.Settings.IconMax), base = dock.Zoom.BaseIconSize;
  // Without animations the transition ends at its first step.
  const float step = dock.ReducedMotion ? std::numeric_limits<float>::max() : dt / ticks * (ceiling - base);
  const float before = dock.Zoom.ZoomSize;
  float& size = dock.Zoom.ZoomSize;
  bool done = false;
  if (over && dock.Settings.HoverFX != HoverNone) {
    size += step;
    if (size >= ceiling) size = ceiling, done = true;
  } else {
    size -= step;
    if (size <= base) size = base, done = true;
  }
  if (done) zoom.ZoomRunning = false;
  return size != before;
}

void StartActivationEffect(Dock& dock, DockItem& item, Repeat repeat) {
  if (item.Minimizing && repeat == Repeat::Forever) return;
  switch (dock.Settings.IconActivationFX) {
    case LumivexFX:
      SendToLumivex(dock, item);
      break;
    case ActivationBounce:
      if (item.Bouncing || dock.ReducedMotion) break;  // without animations it rests where it is
      item.BounceStart = dock.Input.Now;
      item.Bouncing = true;
      item.BounceForever = repeat == Repeat::Forever;
      break;
    default:
      break;
  }
}

void StopBounce(DockItem& item) {
  item.Bouncing = false;
  item.BounceForever = false;
}

bool StepBounce(Dock& dock, DockItem& item) {
  if (!item.Bouncing) return false;
  if (!item.BounceForever && dock.Input.Now - item.BounceStart > kBounceMs) StopBounce(item);
  return true;  // a last frame at rest after the end
}

POINT BounceOffset(const Dock& dock, const DockItem& item, int w, int h) {
  if (!item.Bouncing) return POINT{0, 0};
  const uint32_t e = dock.Input.Now - item.BounceStart;
  if (e > kBounceMs && !item.BounceForever) return POINT{0, 0};
  constexpr float pi = 3.14159265358979f;
  const float m = static_cast<float>(std::max(w, h));
  const LONG o = static_cast<LONG>(std::fabs(std::sin(static_cast<float>(e) * pi / 700.0f)) * (m * 0.25f));
  switch (dock.Settings.Side) {
    case SideTop: return POINT{0, o};
    case SideBottom: return POINT{0, -o};
    case SideLeft: return POINT{o, 0};
    default: return POINT{-o, 0};
  }
}

void StartPoof(Dock& dock, std::unique_ptr<DockItem> item) {
  if (!item) return;
  if (item->Poofing || dock.ReducedMotion || !dock.PoofImage.IsValid() || StripOf(dock.PoofImage).count < 1) {
    // No cloud to play (none to play it with, or no animations wanted): the item goes once this
    // message is over.
    dock.Leaving.push_back(LeavingItem{std::move(item), false});
    return;
  }
  // A docklet lets go of its window before the cloud takes it over.
  if (item->Docklet && item->ReleaseDocklet) item->ReleaseDocklet(*item);
  StopBounce(*item);
  item->PoofStart = dock.Input.Now;
  item->Poofing = true;
  item->Running = false;
  dock.Poofing.push_back(std::move(item));
}

bool PoofOver(const Dock& dock, const DockItem& item) {
  const PoofStrip strip = StripOf(dock.PoofImage);
  return PoofIndex(dock.Input.Now - item.PoofStart, strip.count) >= strip.count;
}

void FinishPoof(Dock& dock, DockItem& item) {
  auto it = std::find_if(dock.Poofing.begin(), dock.Poofing.end(), [&](const auto& p) { return p.get() == &item; });
  if (it == dock.Poofing.end()) return;
  dock.Leaving.push_back(LeavingItem{std::move(*it), false});
  dock.Poofing.erase(it);
}

bool CurrentPoofFrame(const Dock& dock, const DockItem& item, RECT& source) {
  const PoofStrip strip = StripOf(dock.PoofImage);
  if (!item.Poofing || strip.count < 1) return false;
  const int k = std::min(PoofIndex(dock.Input.Now - item.PoofStart, strip.count), strip.count - 1);
  const int at = k * strip.frame;
  source = strip.down ? RECT{0, at, strip.frame, at + strip.frame} : RECT{at, 0, at + strip.frame, strip.frame};
  return true;
}

void ChangeHoverFX(Dock& dock, int fx) {
  dock.Settings.HoverFX = fx;
  StartZoomTransition(dock);
}

std::vector<uint8_t> LumivexRecord(const DockItem& item) {
  // An item in the list has let go of its natural-size picture and keeps the copy it is shown
  // from: that copy is the icon handed over.
  const DockBitmap& picture = item.IconImage.IsValid() ? item.IconImage : item.DisplayImage;
  Gdiplus::Bitmap* bitmap = picture.Get();
  if (!bitmap || !picture.IsValid()) return {};
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return {};
  constexpr size_t kHead = 556;
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (pixels > (std::numeric_limits<DWORD>::max() - kHead) / 4) return {};  // COPYDATASTRUCT counts in 32 bits
  std::vector<uint8_t> record(kHead + 4 * pixels, 0);
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(record.data() + at, &value, 4); };
  put32(0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item.Window())));
  const RectF& r = item.DisplayRect;
  put32(12, static_cast<uint32_t>(static_cast<int32_t>(r.left)));
  put32(16, static_cast<uint32_t>(static_cast<int32_t>(r.top)));
  put32(20, static_cast<uint32_t>(static_cast<int32_t>(r.right)));
  put32(24, static_cast<uint32_t>(static_cast<int32_t>(r.bottom)));
  const size_t units = std::min<size_t>(item.Title.size(), 259);
  std::memcpy(record.data() + 28, item.Title.data(), units * sizeof(wchar_t));  // the rest stays zero
  put32(548, static_cast<uint32_t>(w));
  put32(552, static_cast<uint32_t>(h));

  uint8_t* out = record.data() + kHead;
  Gdiplus::BitmapData data{};
  Gdiplus::Rect all(0, 0, w, h);
  const bool locked = bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, out += 4) {
      uint32_t argb = 0xFF000000u;  // a pixel that cannot be read goes as opaque black
      if (locked) {
        std::memcpy(&argb, static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride + x * 4, 4);
      } else {
        Gdiplus::Color c;
        if (bitmap->GetPixel(x, y, &c) == Gdiplus::Ok) argb = c.GetValue();
      }
      out[0] = static_cast<uint8_t>(argb >> 24);
      out[1] = static_cast<uint8_t>(argb >> 16);
      out[2] = static_cast<uint8_t>(argb >> 8);
      out[3] = static_cast<uint8_t>(argb);
    }
  if (locked) bitmap->UnlockBits(&data);
  return record;
}

bool SendToLumivex(Dock&, DockItem& item) {
  HWND target = FindWindowW(kLumivexClass, kLumivexTitle);
  if (!target) return false;
  // The record names the item by its window: an icon of the row gets one (hidden) for it.
  item.EnsureWindow();
  std::vector<uint8_t> record = LumivexRecord(item);
  if (record.empty()) return false;
  COPYDATASTRUCT data{12345, static_cast<DWORD>(record.size()), record.data()};
  // A hung effects program never holds the dock for longer than a moment.
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                           SMTO_ABORTIFHUNG | SMTO_BLOCK, kLumivexWaitMs, &answer);
  return sent != 0 && answer != 0;
}
