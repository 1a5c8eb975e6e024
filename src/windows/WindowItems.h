// Other programs' windows taken into the dock as window items and given back.
//
// Every call that waits on the window's own thread is bounded (windows/ProgramCalls.h): a program
// that stopped pumping never holds a click, turning "ManageWindows" off or quitting for longer
// than kCallTimeoutMs per window (sends that time out fall back to posted or asynchronous
// commands, and the calls that can only be made synchronously are skipped for such a window).
#pragma once

#include "base/Choices.h"

#include <windows.h>

struct Dock;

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
// The one visible top-level window that the owner owns, or null.
HWND SoleOwnedWindow(HWND owner);
// A window in the dock changed its title: its items take it, and a label on show is redrawn.
void RetitleWindowItems(Dock& dock, HWND window);
