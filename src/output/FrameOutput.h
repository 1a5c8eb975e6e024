// The frame's last layer: the calls that change what the screen shows (pictures pushed to the
// dock's layered windows, windows placed, shown and hidden, each written to the journal tests
// read), the pictures of items shown apart from the row in windows of their own, the label,
// and the small window switches the frame needs. Decisions come from geometry/DrawValues.h.
#pragma once

#include "base/Geometry.h"
#include "geometry/DrawValues.h"
#include "output/FrameState.h"

#include <windows.h>

#include <vector>

struct Dock;
struct DockItem;
class DockBitmap;
class Surface;

// Hands the part of `surface` at `source` with `size` to the layered window at `point` with the
// constant alpha; with `dirty` (surface pixels), only that part changed and the window keeps its
// place and size. `items`: what the window's picture holds now, for the journal.
bool PushLayered(Dock& dock, HWND window, Surface& surface, POINT point, SIZE size, POINT source, BYTE alpha,
                 const RECT* dirty, std::vector<ScreenCall::Shown> items);
// Places a layered window without a new picture; `items` as for PushLayered.
void MoveLayeredWindow(Dock& dock, HWND window, POINT point, std::vector<ScreenCall::Shown> items);
// ShowWindow without activation when hidden, SW_HIDE when shown; each written to the journal.
void ShowWindowQuietly(Dock& dock, HWND window);
void HideWindowQuietly(Dock& dock, HWND window);
// The dock window's picture could not be made or pushed: it is hidden until a frame succeeds.
void HideMainAfterFailure(Dock& dock);

// Shows the item's picture in its own window (made when it has none), placed and raised where
// the draw value says; false when nothing could be shown.
bool DrawApart(Dock& dock, DockItem& item, const ItemDrawValue& value, bool force);
// The item's own window shows nothing any more: hidden, and let go where the item needs none.
void EndApart(Dock& dock, DockItem& item);

// Shows a label picture with its top-left at (x, y) (screen pixels), or hides the title window
// when label is null.
bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y);
// The whole desktop over every monitor.
RECT VirtualScreen();
// Where labels are kept: the monitor, or the whole desktop while the dock has not been placed.
RECT LabelBounds(const Dock& dock);

void HideIfVisible(HWND window);
// The window lets clicks through (WS_EX_TRANSPARENT) unless the pointer is over the dock.
void SetClickThrough(HWND window, bool over);
