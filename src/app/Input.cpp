#include "app/Input.h"

#include "app/Dock.h"

#include <cwchar>

FrameInput CaptureSystemInput() {
  FrameInput in;
  // QueryPerformanceCounter is exact here; GetTickCount moves in 10-16 ms steps.
  LARGE_INTEGER freq, now;
  if (QueryPerformanceFrequency(&freq) && QueryPerformanceCounter(&now) && freq.QuadPart > 0)
    in.Now = static_cast<uint32_t>((now.QuadPart / freq.QuadPart) * 1000 +
                                   (now.QuadPart % freq.QuadPart) * 1000 / freq.QuadPart);
  else
    in.Now = GetTickCount();
  GetCursorPos(&in.Pointer);
  in.LeftButton = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  in.RightButton = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
  in.Shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  in.Ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  return in;
}

namespace {

bool IsDockWindow(const Dock& dock, HWND w) {
  if (!w) return false;
  if (w == dock.MainWindow() || w == dock.Title.get() || w == dock.Blank.get()) return true;
  if (dock.Held.Dragged && w == dock.Held.Dragged->Window()) return true;
  for (const auto& item : dock.Items)
    if (item->Window() == w) return true;
  return false;
}

// Whether w lies above `main` in the z-order. Walked from w both ways at once: the walk ends at
// main or at either end of the z-order, so it costs the distance to the nearer of them, not the
// length of the z-order (the dock's own icon windows lie next to main).
bool IsAbove(HWND w, HWND main) {
  HWND up = w, down = w;
  for (int steps = 0; steps < 100000; ++steps) {
    down = GetWindow(down, GW_HWNDNEXT);
    if (down == main) return true;
    if (!down) return false;  // main is not below w
    up = GetWindow(up, GW_HWNDPREV);
    if (up == main) return false;
    if (!up) return true;  // main is not above w
  }
  return false;
}

}  // namespace

bool QueryComposition() {
  UniqueModule dwm(LoadLibraryW(L"dwmapi.dll"));
  if (!dwm) return false;
  using Fn = HRESULT(WINAPI*)(BOOL*);
  auto fn = reinterpret_cast<Fn>(GetProcAddress(dwm.get(), "DwmIsCompositionEnabled"));
  BOOL on = FALSE;
  return fn && SUCCEEDED(fn(&on)) && on;
}

PointerWindow SystemWindowAt(const Dock& dock, POINT p) {
  PointerWindow out;
  HWND at = WindowFromPoint(p);
  HWND root = at ? GetAncestor(at, GA_ROOTOWNER) : nullptr;
  // The dock's own windows never cover it, whatever their owner chain says: item and title
  // windows take a child style after creation, which cuts their owner out of the chain.
  if (!root || IsDockWindow(dock, at) || IsDockWindow(dock, root)) return out;
  out.Own = false;
  wchar_t name[16] = {};
  GetClassNameW(root, name, 16);
  out.Menu = wcscmp(name, L"#32768") == 0;
  out.AnyBelow = GetWindow(root, GW_HWNDNEXT) != nullptr;
  out.AboveDock = dock.MainWindow() && IsAbove(root, dock.MainWindow());
  return out;
}

bool SystemAnimationsOff() {
  BOOL on = TRUE;
  // A system that does not know the setting animates.
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return false;
  return on == FALSE;
}

std::optional<LabelContrast> SystemHighContrast() {
  HIGHCONTRASTW scheme{};
  scheme.cbSize = sizeof scheme;
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof scheme, &scheme, 0) || !(scheme.dwFlags & HCF_HIGHCONTRASTON))
    return std::nullopt;
  return LabelContrast{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
}

UINT SystemMonitorDpi(HMONITOR monitor) {
  // The shell's scaling library, bound once; systems before 8.1 have none and tell the
  // system's DPI only.
  using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  struct Scaling {
    UniqueModule module;
    Fn forMonitor = nullptr;
  };
  static const Scaling bound = [] {
    Scaling s;
    s.module.reset(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (s.module) s.forMonitor = reinterpret_cast<Fn>(GetProcAddress(s.module.get(), "GetDpiForMonitor"));
    return s;
  }();
  const Fn forMonitor = bound.forMonitor;
  UINT x = 0, y = 0;
  if (forMonitor && monitor && SUCCEEDED(forMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0) return x;
  int dpi = 0;
  if (WindowDC screen(nullptr); screen) dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}
