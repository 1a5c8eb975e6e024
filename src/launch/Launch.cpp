/*
 * Turns a dock item into a launch. PlanLaunch picks a dock action or builds a LaunchRequest from
 * the item's command, arguments, start folder and run mode. LaunchItem either hands that action to
 * its dialog or flag, or passes the request to StartLaunch. StartLaunch moves the request onto a
 * new thread, which takes ownership of it and runs CarryOut with the system shell calls. CarryOut
 * tries the plain ShellExecuteW first, and only when its result is 32 or below does it retry
 * through the file's shell item list.
 */
#include "launch/Launch.h"

#include "app/Dock.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "dialogs/Dialogs.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

// Run modes 1 and 2 map to minimized and maximized; 0 and every unknown value fall to normal.
int ShowForRunMode(int showCmd) {
  switch (showCmd) {
    case 1: return SW_SHOWMINIMIZED;
    case 2: return SW_SHOWMAXIMIZED;
    default: return SW_SHOWNORMAL;
  }
}

LaunchPlan PlanLaunch(const DockItem& item, const std::wstring& extraArguments, HWND owner) {
  LaunchPlan plan;
  // A blank command never reaches the shell: it opens the item's icon settings instead.
  if (item.Command.empty()) {
    plan.Action = LaunchAction::IconSettings;
    return plan;
  }
  if (item.Command == L"[Settings]") {
    plan.Action = LaunchAction::Settings;
    return plan;
  }
  if (item.Command == L"[Quit]") {
    plan.Action = LaunchAction::Quit;
    return plan;
  }
  LaunchRequest& r = plan.Request;
  r.Owner = owner;
  r.Show = ShowForRunMode(item.ShowCmd);
  r.File = NormalizePath(item.Command, true);
  r.Directory = NormalizePath(item.WorkingDirectory, false);
  r.Parameters = item.Arguments;
  // With Arguments "-a" and extraArguments "x.txt" the line is "-a x.txt"; with empty Arguments it
  // is " x.txt", leading space included.
  if (!extraArguments.empty()) r.Parameters += L" " + extraArguments;
  return plan;
}

namespace {

// Empty texts go to the shell as null, so an empty Verb means the default verb and an empty
// Directory means no start folder.
const wchar_t* OrNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

// The shell item list of a path (null when the shell cannot parse it).
UniquePidl ShellItemList(const std::wstring& path) {
  PIDLIST_ABSOLUTE list = nullptr;
  // On failure an empty holder is returned, and OpenItemList then receives a null list.
  if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr))) return UniquePidl{};
  return UniquePidl{list};
}

DWORD WINAPI LaunchThread(void* parameter) {
  // Takes back the request StartLaunch released; it is freed when the thread returns.
  std::unique_ptr<LaunchRequest> request(static_cast<LaunchRequest*>(parameter));
  // Held for the whole of CarryOut, so it lasts as long as both shell calls.
  ComApartment com;
  CarryOut(*request, SystemShellCalls());
  // The thread's result is 1 whatever the launch did.
  return 1;
}

}  // namespace

ShellCalls SystemShellCalls() {
  ShellCalls calls;
  // ShellExecuteW's HINSTANCE result is passed on as a number, so CarryOut can compare it with 32.
  calls.Open = [](const LaunchRequest& r) {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(r.Owner, OrNull(r.Verb), r.File.c_str(), OrNull(r.Parameters), OrNull(r.Directory), r.Show));
  };
  calls.OpenItemList = [](const LaunchRequest& r, const void* list) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_UNICODE;
    info.hwnd = r.Owner;
    info.lpVerb = OrNull(r.Verb);
    info.lpFile = r.File.c_str();
    info.lpParameters = OrNull(r.Parameters);
    info.lpDirectory = OrNull(r.Directory);
    info.nShow = r.Show;
    // lpIDList takes a non-const pointer, hence the cast.
    info.lpIDList = const_cast<void*>(list);
    ShellExecuteExW(&info);
  };
  return calls;
}

void CarryOut(const LaunchRequest& request, const ShellCalls& calls) {
  // ShellExecute results above 32 mean success, and then the item-list attempt is skipped.
  if (calls.Open(request) > 32) return;
  const UniquePidl list = ShellItemList(request.File);
  // The list may be null when the path does not parse; the call is made anyway.
  calls.OpenItemList(request, list.get());  // its result is not examined
}

bool StartLaunch(LaunchRequest request) {
  auto owned = std::make_unique<LaunchRequest>(std::move(request));
  // The thread gets a raw pointer. Ownership passes to it only after CreateThread succeeds, so a
  // failure frees the request here.
  HANDLE thread = CreateThread(nullptr, 0, LaunchThread, owned.get(), 0, nullptr);
  if (!thread) return false;  // the request goes with `owned`
  owned.release();            // the thread frees it
  // Closing the handle does not stop the thread; nothing waits for it.
  CloseHandle(thread);
  return true;
}

bool LaunchItem(Dock& dock, DockItem& item, const std::wstring& extraArguments) {
  LaunchPlan plan = PlanLaunch(item, extraArguments, dock.MainWindow());
  switch (plan.Action) {
    case LaunchAction::IconSettings:
      return OpenIconSettings(dock, item);
    case LaunchAction::Settings:
      return OpenSettingsDialog(dock);
    case LaunchAction::Quit:
      dock.Pending.Quit = true;  // once the message that asked for it has returned
      return true;
    case LaunchAction::Open:
      break;
  }
  // Reached only for Open; the request is moved into the thread's copy.
  return StartLaunch(std::move(plan.Request));
}
