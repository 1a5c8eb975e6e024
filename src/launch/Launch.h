// Launching items: what a click on an item (or a drop on it) opens, in its run mode. The
// decision is plain data; a short-lived thread makes the shell calls, so a slow shell never
// holds the dock.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct Dock;
struct DockItem;

// One launch, owned by the thread that carries it out. Texts are carried whole.
struct LaunchRequest {
  HWND Owner = nullptr;
  std::wstring Verb;        // empty: the default verb
  std::wstring File;        // what to open
  std::wstring Parameters;  // the argument line
  std::wstring Directory;   // start folder; empty for none
  int Show = SW_SHOWNORMAL;
};

enum class LaunchAction { IconSettings, Settings, Quit, Open };

struct LaunchPlan {
  LaunchAction Action = LaunchAction::Open;
  LaunchRequest Request;  // for Open
};

// The show command of a run mode: 0 normal, 1 minimized, 2 maximized, anything else normal.
int ShowForRunMode(int showCmd);
// What a launch of the item does: a blank item opens its icon settings, "[Settings]" the
// settings dialog, "[Quit]" ends the dock; anything else is opened with the item's arguments
// (and extraArguments after a space), its start folder and its run mode.
LaunchPlan PlanLaunch(const DockItem& item, const std::wstring& extraArguments, HWND owner);

// The two shell calls of a launch: the plain one (its result as ShellExecute gives it, above 32
// for success), and the second attempt through the file's shell item list.
struct ShellCalls {
  std::function<INT_PTR(const LaunchRequest&)> Open;
  std::function<void(const LaunchRequest&, const void* itemList)> OpenItemList;
};
ShellCalls SystemShellCalls();
// The launch thread's work: the plain call, and when it fails the item-list call.
void CarryOut(const LaunchRequest& request, const ShellCalls& calls);
// Starts the launch thread on the request; false (nothing launched) when it cannot start.
bool StartLaunch(LaunchRequest request);

// Carries out the item's launch; true when a launch was started or its handler took it.
bool LaunchItem(Dock& dock, DockItem& item, const std::wstring& extraArguments);
