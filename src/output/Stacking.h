// The z-order of the dock's windows: the row (background and icons), the windows of items shown
// apart from it above the row, and the label above them, kept at the chosen level ("zTop",
// "zNormal", "zBottom").
#pragma once

#include "base/Choices.h"
#include "geometry/FrameFacts.h"

#include <windows.h>

struct Dock;
struct DockItem;

// Nothing moves while `facts` hold the z-order (a dialog of the dock open, an icon dragged); a
// hover ("ForNow") never lifts the dock to "zTop" over its own menu or a full-screen program.
void ApplyZOrder(Dock& dock, int mode, Setting setting, const FrameFacts& facts);
void RestackWindows(Dock& dock);
// An item's window that has begun to show a picture apart from the row: above every window, or
// with the dock's windows above the row, the label above it.
void RaiseApart(Dock& dock, HWND window, bool aboveAll);
// In "zBottom": a change of place that would lift one of the dock's windows (any z-order request
// but to the top or out of the topmost band) is turned into one below `below` (HWND_BOTTOM for
// the row, the anchor window for the label and the item windows); true when it was turned.
bool KeepAtBottom(WINDOWPOS* pos, HWND below);
// The window (null: the foreground window) covers the dock's monitor, or one of all monitors.
bool IsFullscreenWindow(Dock& dock, HWND window);
