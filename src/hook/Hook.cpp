// Zelvane.dll: global hooks that run inside every desktop program. They keep no state that
// outlives a call except the last pointer position seen, never wait on the dock
// longer than a bounded send, and do nothing when the dock is gone.
#include "hook/HookContract.h"

namespace {

// The last position reported from this process and when; a benign race between threads at
// worst sets the event once more.
POINT lastPoint{LONG_MIN, LONG_MIN};
DWORD lastReport = 0;
// The same position is reported again after this long: the pointer may have left through places
// this process never sees (another program, the bare screen) and come back to the very pixel.
constexpr DWORD kSamePointAgainMs = 100;

void SignalFindMe() {
  HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, hook::kFindMeEvent);
  if (!e) return;  // no dock running
  SetEvent(e);
  CloseHandle(e);
}

bool IsMinimizeCommand(int cmd) {
  return cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE;
}

bool IsRestoreCommand(int cmd) {
  return cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWNA || cmd == SW_RESTORE;
}

// The dock's main window while it takes windows in; null otherwise.
HWND ManagingDock(HWND target) {
  HWND dock = FindWindowW(hook::kDockClass, hook::kDockTitle);
  if (!dock || !GetPropW(dock, hook::kManageWindowsProp)) return nullptr;
  DWORD dockProcess = 0;
  GetWindowThreadProcessId(dock, &dockProcess);
  if (dockProcess == GetCurrentProcessId()) return nullptr;  // the dock's own windows are not reported
  if (target == dock) return nullptr;
  return dock;
}

bool IsTopLevel(HWND w) {
  return w && IsWindow(w) && !(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) && GetAncestor(w, GA_ROOT) == w;
}

}  // namespace

extern "C" LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const DWORD now = GetTickCount();
    if (info->pt.x != lastPoint.x || info->pt.y != lastPoint.y || now - lastReport >= kSamePointAgainMs) {
      lastPoint = info->pt;
      lastReport = now;
      SignalFindMe();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" LRESULT CALLBACK WindowProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_MINMAX) {
    HWND target = reinterpret_cast<HWND>(wParam);
    const int cmd = LOWORD(lParam);
    if ((IsMinimizeCommand(cmd) || IsRestoreCommand(cmd)) && IsTopLevel(target)) {
      if (HWND dock = ManagingDock(target)) {
        DWORD_PTR reply = 0;
        // Bounded: a hung or busy dock never holds this program longer than the timeout.
        const LRESULT sent = SendMessageTimeoutW(dock, hook::kShowCmdMessage, reinterpret_cast<WPARAM>(target), cmd,
                                                 SMTO_ABORTIFHUNG | SMTO_NORMAL, hook::kReplyTimeoutMs, &reply);
        if (sent && reply && IsMinimizeCommand(cmd)) return 1;  // the dock took the window in
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
