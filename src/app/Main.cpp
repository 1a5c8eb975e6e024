// Zelvane's entry point: one instance per desktop, the program folder as current directory,
// the window classes, OLE, GDI+, the Dock and the message loop, then everything in reverse.
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "base/Handles.h"
#include "base/Names.h"

#include "ZelvaneVersion.h"

#include <cwchar>
#include <string>

namespace {

bool FolderExists(const wchar_t* path) {
  const DWORD attrs = GetFileAttributesW(path);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of the program file becomes the current directory; every relative path of the
// program resolves against it.
void EnterProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  if (wchar_t* slash = wcsrchr(path, L'\\')) {
    *slash = 0;
    SetCurrentDirectoryW(path);
  }
}

// An update that found Zelvane.dll still loaded in other programs (the hooks) set the old copy
// aside as "Zelvane.dll.old-<n>" and installed the new one under its name. The copies nothing
// holds any more go now; one still held stays for a later start.
void RemoveSetAsideHookLibraries() {
  const std::wstring pattern = std::wstring(kHookLibrary) + L".old*";
  WIN32_FIND_DATAW found{};
  UniqueFindFile find(FindFirstFileW(pattern.c_str(), &found));
  if (!find) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(found.cFileName);
  } while (FindNextFileW(find.get(), &found));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // 1. Beta notice, only for release versions that carry a "b".
  if (wcschr(L"" ZV_VERSION_TEXT, L'b')) {
    const int answer = MessageBoxW(nullptr,
                                   L"This beta software is provided for testing and localization. Please send error "
                                   L"reports and translations to the Velmora Software forums.\n\nUse at your own risk!",
                                   L"Zelvane Beta", MB_OKCANCEL | MB_ICONINFORMATION);
    if (answer != IDOK) return 0;
  }
  // 2. Single instance: a second start only shows the running dock.
  UniqueHandle mutex(CreateMutexW(nullptr, TRUE, L"Zelvane_Mutex"));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (HWND running = FindWindowW(kMainClass, kMainTitle)) PostMessageW(running, WM_ZV_SHOWDOCK, 0, 0);
    return 0;
  }
  // 3., 4. The program folder and the folders it must hold.
  EnterProgramFolder();
  RemoveSetAsideHookLibraries();
  for (const wchar_t* folder : {L"Data", L"Defaults", L"Skins", L"Icons"})
    if (!FolderExists(folder)) return 0;
  // 5. - 7.
  RegisterDockClasses(instance);
  int exitCode = 0;
  {
    // OLE's result is not examined: drag and drop needs it, the dock runs without it.
    OleSession ole;
    GdiplusSession gdiplus;
    {
      // 8. The dock; 9. windows an earlier run left in the dock come back.
      Dock dock{DockOptions{.WindowsEndWithProcess = true}};
      RestoreStrayWindows();
      // 10. The message loop.
      MSG msg{};
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      exitCode = static_cast<int>(msg.wParam);
    }  // the dock's teardown
  }    // GDI+ shut down, then OLE
  mutex.reset();
  RestoreStrayWindows();
  return exitCode;
}
