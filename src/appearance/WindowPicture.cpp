// Pictures of other programs' windows for window items: the window's own painting where it is
// shaped, else the screen where it lies.
#include "appearance/WindowPicture.h"

#include "appearance/ImageLoader.h"
#include "base/Handles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// A 32-bit bottom-up DIB section in its own memory DC; zero-filled as the system makes it.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h) {
    dc.reset(CreateCompatibleDC(nullptr));
    if (!dc) return;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    BITMAPINFO info{};
    info.bmiHeader = header;
    void* p = nullptr;
    dib.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &p, nullptr, 0));
    if (!dib || !p) {
      dib.reset();
      return;
    }
    bits = static_cast<uint32_t*>(p);
    select.emplace(dc.get(), dib.get());
  }
  bool Ok() const { return bits != nullptr; }
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  bool AllZero() const { return std::all_of(bits, bits + Count(), [](uint32_t p) { return p == 0; }); }
  bool NoAlpha() const { return std::all_of(bits, bits + Count(), [](uint32_t p) { return (p >> 24) == 0; }); }
  void Opaque() {
    for (size_t i = 0; i < Count(); ++i) bits[i] |= 0xFF000000u;
  }

  int width, height;
  BITMAPINFOHEADER header{};
  UniqueMemoryDC dc;
  UniqueGdiObject dib;
  uint32_t* bits = nullptr;
  std::optional<ScopedSelect> select;
};

// The window prints itself into the canvas; false when it cannot, does not answer or drew nothing
// (as other programs' windows do on some systems).
bool PrintInto(Canvas& canvas, HWND window, bool (*answers)(HWND)) {
  using PrintWindowFn = BOOL(WINAPI*)(HWND, HDC, UINT);
  UniqueModule user(LoadLibraryW(L"User32.dll"));
  auto print = user ? reinterpret_cast<PrintWindowFn>(GetProcAddress(user.get(), "PrintWindow")) : nullptr;
  if (!print || !answers(window)) return false;
  return print(window, canvas.dc.get(), 0) && !canvas.AllZero();
}

bool CopyScreen(Canvas& canvas, const RECT& rect, bool layered) {
  WindowDC screen(nullptr);
  if (!screen) return false;
  return BitBlt(canvas.dc.get(), 0, 0, canvas.width, canvas.height, screen.get(), rect.left, rect.top,
                SRCCOPY | (layered ? CAPTUREBLT : 0)) != FALSE;
}

int ScreenBits() {
  WindowDC screen(nullptr);
  return screen ? GetDeviceCaps(screen.get(), BITSPIXEL) : 0;
}

}  // namespace

SIZE SnapshotSize(const RECT& rect, const RECT& virtualScreen) {
  LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0) w = 100;
  if (h <= 0) h = 100;
  const LONG maxW = std::max<LONG>(virtualScreen.right - virtualScreen.left, 1);
  const LONG maxH = std::max<LONG>(virtualScreen.bottom - virtualScreen.top, 1);
  return SIZE{std::min(w, maxW), std::min(h, maxH)};
}

bool SnapshotWindow(DockBitmap& picture, HWND window, const RECT& rect, const RECT& virtualScreen, bool (*answers)(HWND)) {
  picture.Reset();
  const SIZE size = SnapshotSize(rect, virtualScreen);
  Canvas canvas(size.cx, size.cy);
  if (!canvas.Ok()) return false;
  const bool layered = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  UniqueGdiObject region(CreateRectRgn(0, 0, 0, 0));
  const bool shaped = region && GetWindowRgn(window, static_cast<HRGN>(region.get())) != ERROR;

  if (shaped && !layered) {
    // A shaped window paints itself and keeps its shape. When it cannot print itself, the
    // screen shows it (the dock brought it up and had it painted first).
    if (!PrintInto(canvas, window, answers) && !CopyScreen(canvas, rect, false)) return false;
    canvas.Opaque();
    Canvas clipped(size.cx, size.cy);
    if (!clipped.Ok()) return false;
    // The region lies in the window's coordinates; the canvas starts at the rectangle.
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    OffsetRgn(static_cast<HRGN>(region.get()), windowRect.left - rect.left, windowRect.top - rect.top);
    SelectClipRgn(clipped.dc.get(), static_cast<HRGN>(region.get()));
    BitBlt(clipped.dc.get(), 0, 0, size.cx, size.cy, canvas.dc.get(), 0, 0, SRCCOPY);
    SelectClipRgn(clipped.dc.get(), nullptr);
    GdiFlush();
    std::memcpy(canvas.bits, clipped.bits, canvas.Count() * sizeof(uint32_t));
  } else {
    if (shaped) PrintInto(canvas, window, answers);  // a shaped layered window: its own painting first
    if (!CopyScreen(canvas, rect, layered)) return false;
    GdiFlush();
    // A layered window keeps the alpha a 32-bit screen gives, unless the screen gave none at all
    // (a screen need not carry alpha): then it is opaque like any other.
    if (!(layered && ScreenBits() >= 32) || canvas.NoAlpha()) canvas.Opaque();
  }
  GdiFlush();
  Gdiplus::Bitmap* bitmap = BitmapFromBottomUpDib(canvas.header, canvas.bits);
  if (!bitmap) return false;
  picture.Attach(bitmap);
  return true;
}
