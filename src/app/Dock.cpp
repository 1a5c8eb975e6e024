#include "app/Dock.h"

#include "app/AccessibleDock.h"
#include "app/Commands.h"
#include "app/Input.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "launch/Launch.h"
#include "windows/WindowItems.h"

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

// A window item out of the list still holds its window: give it back.
void GiveBack(const DockItem* item) {
  if (item && item->IsWindowItem()) RestoreWindow(item->RepresentedWindow, item->Window());
}

}  // namespace

Dock::Dock(DockOptions options, DockStart start) : Options(std::move(options)) {
  InputSource = Options.InputSource ? Options.InputSource : CaptureSystemInput;
  WindowAt = Options.WindowAt ? Options.WindowAt : SystemWindowAt;
  if (start == DockStart::Running) Start();
}

Dock::~Dock() {
  if (Started)
    Teardown();
  else
    DisconnectAccessibleClients(*this);  // a record-only dock has no teardown to do it
}

void Dock::ReadReducedMotion() { ReducedMotion = Options.AnimationsOff ? Options.AnimationsOff() : SystemAnimationsOff(); }

float Dock::MonitorScale(const RECT& r) const {
  HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = Options.MonitorDpi ? Options.MonitorDpi(monitor) : SystemMonitorDpi(monitor);
  // Below 100 % or beyond 800 % a reading is taken for a fault: the dock keeps 100 %.
  if (dpi < 96 || dpi > 768) return 1.0f;
  return static_cast<float>(dpi) / 96.0f;
}

bool Dock::ReadHighContrast() {
  const std::optional<LabelContrast> now = Options.HighContrast ? Options.HighContrast() : SystemHighContrast();
  if (now == HighContrast) return false;
  HighContrast = now;
  return true;
}

int Dock::Ask(const std::wstring& text, const std::wstring& caption, UINT type) const {
  if (Options.AskUser) return Options.AskUser(text, caption, type);
  return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}

void Dock::Start() {
  const double started = StatClockMs();
  Started = true;
  g_Dock = this;
  CaptureInput();
  // 1., 2. Every member starts as declared.
  // 3. Windows version and desktop composition.
  OsMajorVersion = QueryOsMajorVersion();
  CompositionOn = QueryComposition();
  ReadReducedMotion();
  ReadHighContrast();
  // 4.
  KioskMessage = RegisterWindowMessageW(L"WM_ZVKIOSK_TOGGLE");
  EffectiveZ = zNormal;
  // 5. Main window, anchor window, drop target, title window.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Created hidden and shown without activation: a window shown active at creation becomes a
  // managed window under Wine's X11 driver, and every later hide then waits two seconds.
  Main.reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kMainClass, kMainTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, instance, this));
  if (Main) ShowWindow(Main.get(), SW_SHOWNOACTIVATE);
  Blank.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kBlankClass, kBlankTitle, WS_CHILD, 0, 0, 0, 0, Main.get(), nullptr,
                              instance, this));
  DropTarget = DropTargetRegistration(Main.get(), ShellIdListFormat());
  Title.reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kTitleClass, L"", WS_POPUP, 0, 0,
                              8, 8, Main.get(), nullptr, instance, this));
  if (Title) SetWindowLongPtrW(Title.get(), GWL_STYLE, WS_CHILD);  // shown with its first label
  // 6.
  PoofImage = LoadDockImage(kPoofPath);
  // The dialogs' way to the command layer.
  DialogCommands.Save = [](Dock& dock, bool iniFile) {
    SaveSettings(dock, iniFile ? SettingsTarget::IniFile : SettingsTarget::Usual);
  };
  DialogCommands.Load = [](Dock& dock, bool useDefaults) { LoadSettings(dock, {.UseDefaults = useDefaults, .KeepItems = true}); };
  DialogCommands.Quit = [](Dock& dock) { QuitDock(dock); };
  DialogCommands.OpenPage = [](Dock&, const std::wstring& address, HWND owner) {
    StartLaunch(LaunchRequest{.Owner = owner, .File = address, .Show = SW_SHOWNORMAL});
  };
  // 7.
  LoadSettings(*this, {});
  // 8. The hook library (tests that must not hook the desktop pass an empty name).
  if (!Options.HookLibrary.empty()) {
    HookLibrary.reset(LoadLibraryW(Options.HookLibrary.c_str()));
    if (!HookLibrary) {
      Ask(L"Couldn't Load Zelvane.dll", L"", MB_OK);
      PostQuitMessage(0);
    }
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
  if (Main && SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin)) && bin) {
    UniquePidl owned(bin);
    SHChangeNotifyEntry entry{owned.get(), TRUE};
    BinNotify.reset(SHChangeNotifyRegister(Main.get(), SHCNRF_InterruptLevel | SHCNRF_ShellLevel | SHCNRF_RecursiveInterrupt,
                                           static_cast<LONG>(0xFFFFFFFF), WM_ZV_BINCHANGED, 1, &entry));
  }
  // 11. The named find-me event and its thread.
  FindMe.Start(Main.get(), OsMajorVersion);
  // 12. Shell hook window.
  ShellHookMessage = RegisterWindowMessageW(L"SHELLHOOK");
  if (ShellHookMessage && Main && RegisterShellHookWindow(Main.get())) ShellHook.reset(Main.get());
  // 13. Let processes of any integrity level post the dock's messages.
  if (OsMajorVersion >= 6 && Main) {
    UniqueModule user32(LoadLibraryW(L"User32.dll"));
    using Fn = BOOL(WINAPI*)(UINT, DWORD);
    if (user32)
      if (auto fn = reinterpret_cast<Fn>(GetProcAddress(user32.get(), "ChangeWindowMessageFilter")))
        for (UINT m = WM_ZV_FIRST_OPEN; m <= WM_ZV_LAST_OPEN; ++m) fn(m, MSGFLT_ADD);
  }
  // 14.
  RequestFrame(*this, {.Poll = true});
  RunFollowUps(*this);
  Stats.StartMs = StatClockMs() - started;
}

void Dock::Teardown() {
  TeardownStats spent;
  const double started = StatClockMs();
  // 0. Accessible objects that clients keep answer "disconnected" from here on: the teardown
  // below runs messages, and a client's call must not find the dock half gone.
  DisconnectAccessibleClients(*this);
  // 1. The hot keys. 2. The find-me thread, waited for.
  ToggleHotKey.Reset();
  FocusHotKey.Reset();
  FindMe.Stop();
  // The copies and deletes drops asked for end first: none is cut short.
  FileWork.Finish();
  // 3.
  BinNotify.reset();
  ShellHook.reset();
  // 4. Settings and items; an icon in the middle of a drag goes back to its place first.
  PutBackDraggedItem(*this);
  {
    StatTimer timer(spent.SaveMs);
    SaveSettings(*this);
  }
  // 5. Items, each window item giving its window back first; then those out of the list. When
  // the process ends next, the item windows go with it: destroyed here, each would cost a round of
  // requests to the window system (its drop target revoked, the window hidden, then destroyed),
  // about a millisecond an item, while the process's end takes them all at once.
  const bool leaveWindows = Options.WindowsEndWithProcess;
  {
    StatTimer timer(spent.ItemsMs);
    if (leaveWindows)
      for (auto& item : Items) item->WindowOutlives = true;
    DestroyAllItems(*this);
    for (LeavingItem& gone : Leaving)
      if (gone.GiveWindowBack) GiveBack(gone.Item.get());
    Leaving.clear();
    Poofing.clear();
  }
  // 6. Windows: no message reaches the dock from here on; the main window takes its owned and
  // child windows along (or, as the item windows, they are left to the process's end).
  {
    StatTimer timer(spent.WindowsMs);
    Ready = false;
    DropTarget.Revoke();
    if (Main) SetWindowLongPtrW(Main.get(), GWLP_USERDATA, 0);
    if (Title) SetWindowLongPtrW(Title.get(), GWLP_USERDATA, 0);
    if (leaveWindows) {
      Blank.release();
      Title.release();
      Main.release();
    } else {
      Main.reset();
      Title.reset();
      Blank.reset();
    }
  }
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
  if (g_Dock == this) g_Dock = nullptr;
  spent.WholeMs = StatClockMs() - started;
  if (Options.TeardownSink) *Options.TeardownSink = spent;
}
