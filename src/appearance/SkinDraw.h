// Laying the skin's pictures into the rectangles the frame composition hands over.
#pragma once

#include "appearance/Gdiplus.h"

struct Dock;
struct DockItem;

// Draws the background nine-slice; the surface's pixel (0, 0) lies at the top-left of
// dock.BackgroundRect (screen coordinates).
void DrawSkinBackground(const Dock& dock, Gdiplus::Graphics& g);
// Draws the tile picture into the icon rectangle r (window coordinates).
void DrawSkinTile(const Dock& dock, Gdiplus::Graphics& g, const RECT& r);
// The separator's window picture: its size, and the window's offset from the item's display
// rectangle; draws it when g is given. False when there is no separator picture.
bool DrawSeparatorItem(const Dock& dock, Gdiplus::Graphics* g, const DockItem& item, SIZE& size, POINT& offset);
// The running indicator at the screen-edge side of a W x H window picture.
void DrawRunningIndicator(const Dock& dock, Gdiplus::Graphics& g, const DockItem& item, int W, int H);
