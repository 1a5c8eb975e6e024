#include "app/Dock.h"

#include "app/DropTarget.h"
#include "appearance/ImageLoader.h"
#include "config/SettingsIO.h"
#include "geometry/Frame.h"
#include "windows/Minimize.h"

#include <sddl.h>
#include <shlobj.h>

Dock* g_Dock = nullptr;

namespace {

int QueryOsMajorVersion() {
  // GetVersionEx lies for programs without a compatibility manifest; RtlGetVersion does not.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    if (auto fn = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion")))
      if (fn(&info) == 0) return static_cast<int>(info.dwMajorVersion);
  }
  return 6;
}

bool QueryComposition() {
  UniqueModule dwm(LoadLibraryW(L"dwmapi.dll"));
  if (!dwm) return false;
  using Fn = HRESULT(WINAPI*)(BOOL*);
  auto fn = reinterpret_cast<Fn>(GetProcAddress(dwm.get(), "DwmIsCompositionEnabled"));
  BOOL on = FALSE;
  return fn && SUCCEEDED(fn(&on)) && on;
}

// "FdMe": manual reset, starts clear; on Windows 6 and later usable from low integrity.
HANDLE CreateFindMeEvent(int osMajor) {
  if (osMajor >= 6) {
    PSECURITY_DESCRIPTOR sacl = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"S:(ML;;NW;;;LW)", SDDL_REVISION_1, &sacl, nullptr)) {
      SECURITY_DESCRIPTOR sd;
      InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
      SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);  // null DACL: everyone may use it
      BOOL present = FALSE, defaulted = FALSE;
      PACL label = nullptr;
      if (GetSecurityDescriptorSacl(sacl, &present, &label, &defaulted) && present)
        SetSecurityDescriptorSacl(&sd, TRUE, label, FALSE);
      SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};
      HANDLE e = CreateEventW(&sa, TRUE, FALSE, kFindMeEvent);
      LocalFree(sacl);
      if (e) return e;
    }
  }
  return CreateEventW(nullptr, TRUE, FALSE, kFindMeEvent);
}

// Waits on "FdMe" and the stop event; each set of "FdMe" becomes one WM_ZV_FINDME.
void EventWaitThread(HWND main, HANDLE findMe, HANDLE stop) {
  HANDLE handles[2] = {stop, findMe};
  for (;;) {
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) {
      PostMessageW(main, WM_ZV_FINDME, 0, 0);
      ResetEvent(findMe);
    } else {
      return;  // stop, or a wait that failed: never spin
    }
  }
}

}  // namespace

Dock::Dock(DockOptions options) : Options(std::move(options)) {
  g_Dock = this;
  AskUser = Options.AskUser ? Options.AskUser : [](const std::wstring& text, const std::wstring& caption, UINT type) {
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
  };
  InputSource = Options.InputSource ? Options.InputSource : CaptureSystemInput;

  // 1. The unnamed mutex, the language table, an unnamed event in place of the find-me event.
  UnnamedMutex.reset(CreateMutexW(nullptr, FALSE, nullptr));
  FindMeEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  StopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // 2. Flags start as declared.
  // 3. Windows version and desktop composition.
  OsMajorVersion = QueryOsMajorVersion();
  CompositionOn = QueryComposition();
  // 4.
  KioskMessage = RegisterWindowMessageW(L"WM_ZVKIOSK_TOGGLE");
  EffectiveZ = zNormal;
  // 5. Main window, anchor window, drop target, title window.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Created hidden and shown without activation: a window shown active at creation becomes a
  // managed window under Wine's X11 driver, and every later hide then waits two seconds.
  mainWindow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kMainClass, kMainTitle, WS_POPUP, 0, 0,
                               0, 0, nullptr, nullptr, instance, this);
  if (mainWindow) ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
  BlankWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kBlankClass, kBlankTitle, WS_CHILD, 0, 0, 0, 0, mainWindow,
                                nullptr, instance, this);
  if (mainWindow) DropTarget = RegisterDropTarget(mainWindow, ShellIdListFormat(), 4);
  TitleWindow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kTitleClass, L"",
                                WS_POPUP, 0, 0, 8, 8, mainWindow, nullptr, instance, this);
  if (TitleWindow) SetWindowLongPtrW(TitleWindow, GWL_STYLE, WS_CHILD);  // shown with its first label
  // 6.
  PoofImage = LoadDockImage(kPoofPath);
  // 7.
  LoadSettings(*this, false, false);
  // 8. The hook library (tests that must not hook the desktop pass an empty name).
  if (!Options.HookLibrary.empty()) HookLibrary.reset(LoadLibraryW(Options.HookLibrary.c_str()));
  if (!HookLibrary && !Options.HookLibrary.empty()) {
    Ask(L"Couldn't Load Zelvane.dll", L"", MB_OK);
    PostQuitMessage(0);
  }
  // 9. Global hooks; a missing export leaves its hook out.
  if (HookLibrary) {
    if (auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(HookLibrary.get(), "MouseProc")))
      MouseHook.reset(SetWindowsHookExW(WH_MOUSE, proc, HookLibrary.get(), 0));
    if (auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(HookLibrary.get(), "WindowProc")))
      WindowHook.reset(SetWindowsHookExW(WH_CBT, proc, HookLibrary.get(), 0));
  }
  // 10. Recycle Bin change notification.
  LPITEMIDLIST bin = nullptr;
  if (mainWindow && SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin)) && bin) {
    UniquePidl owned(bin);
    SHChangeNotifyEntry entry{owned.get(), TRUE};
    ShellNotifyId = SHChangeNotifyRegister(mainWindow, SHCNRF_InterruptLevel | SHCNRF_ShellLevel | SHCNRF_RecursiveInterrupt,
                                           static_cast<LONG>(0xFFFFFFFF), WM_ZV_BINCHANGED, 1, &entry);
  }
  // 11. The named find-me event and its thread.
  FindMeEvent.reset(CreateFindMeEvent(OsMajorVersion));
  if (FindMeEvent && StopEvent && mainWindow)
    EventThread = std::thread(EventWaitThread, mainWindow, FindMeEvent.get(), StopEvent.get());
  // 12. Shell hook window.
  ShellHookMessage = RegisterWindowMessageW(L"SHELLHOOK");
  if (ShellHookMessage && mainWindow) ShellHookRegistered = RegisterShellHookWindow(mainWindow) != FALSE;
  // 13. Let processes of any integrity level post the dock's messages.
  if (OsMajorVersion >= 6 && mainWindow) {
    UniqueModule user32(LoadLibraryW(L"User32.dll"));
    using Fn = BOOL(WINAPI*)(UINT, DWORD);
    if (user32)
      if (auto fn = reinterpret_cast<Fn>(GetProcAddress(user32.get(), "ChangeWindowMessageFilter")))
        for (UINT m = WM_USER + 55; m <= WM_USER + 65; ++m) fn(m, MSGFLT_ADD);
  }
  // 14.
  RunFrame(*this, true, false);
  RunFrame(*this, false, false);
}

Dock::~Dock() {
  // 1. The toggle hot key.
  if (mainWindow) UnregisterHotKey(mainWindow, 1);
  // 2. Stop the event-wait thread and wait for it.
  if (StopEvent) SetEvent(StopEvent.get());
  if (EventThread.joinable()) EventThread.join();
  // 3.
  if (ShellNotifyId) SHChangeNotifyDeregister(ShellNotifyId);
  ShellNotifyId = 0;
  if (ShellHookRegistered) DeregisterShellHookWindow(mainWindow);
  // 4. Save settings and items.
  SaveSettings(*this, false);
  // 5. Items, each window item giving its window back first.
  DestroyAllItems(*this);
  DraggedItem.reset();
  Poofing.clear();
  // 6. Windows: the main window, then the title window.
  Ready = false;
  if (mainWindow) {
    RevokeDropTarget(mainWindow, DropTarget);
    SetWindowLongPtrW(mainWindow, GWLP_USERDATA, 0);
    DestroyWindow(mainWindow);
  }
  if (TitleWindow && IsWindow(TitleWindow)) DestroyWindow(TitleWindow);
  mainWindow = TitleWindow = BlankWindow = nullptr;
  // 7. Hooks, then the library.
  WindowHook.reset();
  MouseHook.reset();
  const bool hadLibrary = static_cast<bool>(HookLibrary);
  HookLibrary.reset();
  // 8. Wake every process once so it lets go of the hook library; never wait on a hung one.
  if (hadLibrary) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 100, &result);
  }
  // 9. Remaining members go in reverse order of declaration.
  if (g_Dock == this) g_Dock = nullptr;
}

void QuitDock() {
  Dock* dock = g_Dock;
  if (!dock || dock->Quitting) return;
  dock->Quitting = true;
  SaveSettings(*dock, false);
  PostQuitMessage(0);
}

namespace {
BOOL CALLBACK RestoreIfMarked(HWND window, LPARAM) {
  if (GetPropW(window, kPropHasMin)) RestoreWindow(window, nullptr);
  return TRUE;
}
}  // namespace

void RestoreStrayWindows() { EnumWindows(RestoreIfMarked, 0); }
