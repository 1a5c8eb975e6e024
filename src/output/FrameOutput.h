// The frame's last layer: draw values and pictures pushed into the dock's layered windows, the
// label shown or hidden, the background composed and pushed, and the small window switches
// the frame needs. Decisions come from geometry/DrawValues.h.
#pragma once

#include "base/Choices.h"
#include "base/Geometry.h"
#include "geometry/DrawValues.h"

#include <windows.h>

struct Dock;
struct DockItem;
class DockBitmap;



// Updates one icon window: decides its draw value and applies it. False when nothing was
// drawn (no window, hidden on purpose, or a surface that could not be made).
bool DrawItemWindow(Dock& dock, DockItem& item, Force force);
// Applies a draw value to the item's window and notes what the window now shows.
bool ApplyItemDraw(Dock& dock, DockItem& item, const ItemDrawValue& value);
// Shows a label picture with its top-left at (x, y) (screen pixels), or hides the title window
// when label is null.
bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y);
// Composes the skin background of dock.BackgroundRect and pushes it to the dock window at
// `where`; on failure the dock window is hidden until a later frame succeeds.
bool PushBackground(Dock& dock, const RectF& where);
// Where labels are kept: the monitor, or the whole desktop while the dock has not been placed.
// The whole desktop over every monitor.
RECT VirtualScreen();
RECT LabelBounds(const Dock& dock);
// Timer 3 runs exactly while the move animation is marked running.
void SyncMoveTimer(Dock& dock);

void ShowIfHidden(HWND window);
void HideIfVisible(HWND window);
// The window lets clicks through (WS_EX_TRANSPARENT) unless the pointer is over the dock.
void SetClickThrough(HWND window, bool over);
