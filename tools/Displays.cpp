// Changes the primary display's size the way a program or the display settings do, and prints the
// monitors as programs see them, one "left top right bottom" line each in the order the system
// enumerates them (the order the dock's "Monitor" counts in).
//   zv_displays.exe               prints the monitors
//   zv_displays.exe WIDTH HEIGHT  sets the primary display to WIDTH x HEIGHT pixels first
//   zv_displays.exe again         sets the primary display to the size it has (the system then
//                                 announces the display as changed, after a monitor came or went
//                                 behind its back)
// The display-change campaign (scripts/display-changes.sh) runs it. Exit code 1 when the change
// was refused.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR, HDC, LPRECT rect, LPARAM) {
  std::wprintf(L"%ld %ld %ld %ld\n", rect->left, rect->top, rect->right, rect->bottom);
  return TRUE;
}

bool SetPrimarySize(DWORD width, DWORD height) {
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
  if (result != DISP_CHANGE_SUCCESSFUL) {
    std::fwprintf(stderr, L"zv_displays: %lux%lu refused (%ld)\n", width, height, result);
    return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool ok = true;
  if (argc == 2 && std::wcscmp(argv[1], L"again") == 0) {
    ok = SetPrimarySize(static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)), static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)));
  } else if (argc == 3) {
    const long width = std::wcstol(argv[1], nullptr, 10), height = std::wcstol(argv[2], nullptr, 10);
    if (width < 32 || height < 32 || width > 16384 || height > 16384) {
      std::fwprintf(stderr, L"zv_displays: no size %ls x %ls\n", argv[1], argv[2]);
      return 2;
    }
    ok = SetPrimarySize(static_cast<DWORD>(width), static_cast<DWORD>(height));
  } else if (argc != 1) {
    std::fwprintf(stderr, L"usage: zv_displays.exe [WIDTH HEIGHT | again]\n");
    return 2;
  }
  EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
  return ok ? 0 : 1;
}
