// Other programs' windows taken into the dock as window items and given back.
//
// Every call that waits on the window's own thread is bounded: a program that stopped pumping
// never holds a click, turning "ManageWindows" off or quitting for longer than kCallTimeoutMs
// per window (sends that time out fall back to posted or asynchronous commands, and the calls
// that can only be made synchronously are skipped for such a window).
#pragma once

#include "base/Choices.h"

#include <windows.h>

struct Dock;
class DockBitmap;

// The longest the dock waits for another program's window to answer one call.
inline constexpr UINT kCallTimeoutMs = 400;
// How often the window items are checked while the system sends no shell hook notices, and how
// many of them one check looks at (in turn: with more window items than that, a closed window or
// a new title takes a few checks to show).
inline constexpr UINT kWindowPollMs = 500;
inline constexpr size_t kWindowsPerPoll = 8;

// The system's minimize animation as the dock reads and switches it; the system's own calls
// unless a test puts stand-ins here (some systems keep no such setting to observe).
struct MinimizeAnimationCalls {
  bool (*Read)(bool& on);
  void (*Switch)(bool on);
};
MinimizeAnimationCalls& MinimizeAnimation();

// Takes a window that is being minimized into the dock: true when the dock took it (the caller
// then suppresses the system's own minimize).
bool TakeInWindow(Dock& dock, HWND window, int showCmd);
// Minimizes the window quietly (the system's minimize animation off for the moment), hides its
// taskbar button and marks it "ZV_HAS_MIN".
void MinimizeIntoDock(HWND window, int showCmd);
// Gives a window back to the desktop: restored, shown in the taskbar, its marks removed; the
// item window, when given, is hidden.
void RestoreWindow(HWND window, HWND itemWindow);
// Gives a window item's window back, with its picture flying to the window's rectangle when
// animated; false when the window has no item or its item is in flight.
bool BringBackWindow(Dock& dock, HWND window, Animate animate);
// Drops the window's item without touching the window (it was shown from outside or is gone):
// with animate it goes up in a poof.
void RemoveWindowItem(Dock& dock, HWND window, Animate animate);
void BringBackAllWindows(Dock& dock, Animate animate);
void SetManageWindows(Dock& dock, bool on);
// The taskbar buttons of windows as the dock removes and adds them: the system's taskbar list
// unless a test puts a stand-in here (some systems have no taskbar to observe).
struct TaskbarButtonCalls {
  void (*Set)(HWND window, bool shown);
};
TaskbarButtonCalls& TaskbarButtons();
// The window's taskbar button removed or added, whatever the program's answer time: the taskbar
// call never waits on the program.
void HideTaskbarButton(HWND window);
void ShowTaskbarButton(HWND window);
// The one visible top-level window that the owner owns, or null.
HWND SoleOwnedWindow(HWND owner);
// A picture of the window over `rect` (screen pixels): its own painting for a shaped window,
// else the screen there; transparent outside a shaped window's region. False (and the
// placeholder) when no picture could be made.
bool SnapshotWindow(DockBitmap& picture, HWND window, const RECT& rect);
// The size of a snapshot of `rect`: a side that is not positive is 100 pixels, and neither side
// exceeds the virtual screen's.
SIZE SnapshotSize(const RECT& rect, const RECT& virtualScreen);
// A window in the dock changed its title: its items take it, and a label on show is redrawn.
void RetitleWindowItems(Dock& dock, HWND window);
// Without shell hook notices: a window item whose window is gone poofs, a changed title is taken.
void PollWindowItems(Dock& dock);
// Runs the poll timer exactly while window items exist and no shell hook notices come.
void SyncWindowPoll(Dock& dock);
