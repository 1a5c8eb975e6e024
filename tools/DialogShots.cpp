// Pictures of the dock's two dialogs as the screen shows them: every page of the settings dialog
// and the icon settings dialog (opened on a picture folder), in US English and in German, each a
// PNG named after the dialog, its page and the language (scripts/dialogshots.sh).
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "appearance/ImageFile.h"
#include "base/Handles.h"
#include "config/Language.h"
#include "dialogs/Dialogs.h"
#include "dialogs/IconDialog.h"
#include "items/ItemList.h"

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

std::wstring WindowsPath(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return w;
}

HWND FindDialog(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM out) {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
          *reinterpret_cast<HWND*>(out) = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The dialog's window as the screen shows it.
bool Shoot(HWND dialog, const std::wstring& path) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  UniqueGdiObject bitmap(CreateCompatibleBitmap(screen, w, h));
  HGDIOBJ old = SelectObject(memory, bitmap.get());
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  Gdiplus::Bitmap picture(static_cast<HBITMAP>(bitmap.get()), nullptr);
  return SavePng(picture, path);
}

// Runs `open` on this thread while a second thread waits for its dialog, lets `steps` work on
// it, waits for it to settle, shoots it to `path` and cancels it.
bool WithDialog(const std::function<void()>& open, const std::function<void(HWND)>& steps, const std::wstring& path) {
  const DWORD thread = GetCurrentThreadId();
  bool shot = false;
  std::thread driver([&] {
    HWND dialog = nullptr;
    for (int i = 0; i < 500 && !(dialog = FindDialog(thread)); ++i) Sleep(20);
    if (!dialog) return;
    steps(dialog);
    Sleep(600);
    shot = Shoot(dialog, path);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  open();
  driver.join();
  return shot;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring folder = argc > 1 ? argv[1] : WindowsPath(ZV_STAGE_DIR);
  const std::wstring output = argc > 2 ? argv[2] : WindowsPath(ZV_BINARY_DIR) + L"\\dialogshots";
  OleSession ole;
  GdiplusSession gdiplus;
  if (!gdiplus.Ok() || !SetCurrentDirectoryW(folder.c_str())) return 2;
  CreateDirectoryW(output.c_str(), nullptr);
  RegisterDockClasses(GetModuleHandleW(nullptr));

  DockOptions options;
  options.Storage.RegistryPrefix = L"Software\\ZelvaneDialogShots\\";
  options.HookLibrary = L"";
  options.AskUser = [](const std::wstring&, const std::wstring&, UINT) { return IDCANCEL; };
  int failures = 0;
  {
    Dock dock(options);
    RunFollowUps(dock);
    DockItem* computer = nullptr;
    for (const auto& item : dock.Items)
      if (item->FileName == L"Icons\\My Computer.png") computer = item.get();
    const wchar_t* pages[] = {L"General", L"Icons", L"Position", L"Style", L"Behavior", L"About"};
    for (const auto& [language, tag] : {std::pair<uint16_t, const wchar_t*>{1033, L"en"}, {1031, L"de"}}) {
      dock.Texts = Translations::Load(language);
      for (int page = 1; page <= 6; ++page) {
        const std::wstring path = output + L"\\settings-" + std::to_wstring(page) + L"-" + pages[page - 1] + L"-" + tag + L".png";
        if (!WithDialog([&] { OpenSettingsDialog(dock, page); }, [](HWND) {}, path)) ++failures;
        else std::wprintf(L"%ls\n", path.c_str());
      }
      if (computer) {
        const std::wstring path = output + L"\\icons-" + std::wstring(tag) + L".png";
        if (!WithDialog([&] { OpenIconSettings(dock, *computer); }, [](HWND) {}, path)) ++failures;
        else std::wprintf(L"%ls\n", path.c_str());
      } else {
        ++failures;
      }
    }
  }
  // What the dialogs stored goes with the tool's own key.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZelvaneDialogShots");
  return failures == 0 ? 0 : 1;
}
