// Laying the skin's pictures into the rectangles the frame composition hands over.
#pragma once

#include "appearance/DockBitmap.h"
#include "appearance/Gdiplus.h"
#include "base/Geometry.h"

struct DockSettings;
struct SkinState;

// Draws the background nine-slice. backgroundRect and monitorRect are screen pixels; the
// surface's pixel (0, 0) lies at backgroundRect's top-left. Reads settings.ThemeOpacity and Side.
void DrawSkinBackground(const SkinState& skin, const DockSettings& settings, const RECT& backgroundRect,
                        const RECT& monitorRect, Gdiplus::Graphics& g);
// Draws the tile picture into the icon rectangle r (window coordinates).
void DrawSkinTile(const SkinState& skin, Gdiplus::Graphics& g, const RECT& r);
// The separator's window picture: its size, and the window's offset from the item's display
// rectangle; draws it when g is given. False when there is no separator picture.
bool DrawSeparatorItem(const SkinState& skin, int side, Gdiplus::Graphics* g, const RectF& displayRect, SIZE& size,
                       POINT& offset);
// The running indicator, when the skin has one, at the screen-edge side of a W x H window picture.
void DrawRunningIndicator(const SkinState& skin, int side, Gdiplus::Graphics& g, int W, int H);
// Draws the source rectangle s of a picture stretched into d (surface pixels); empty or
// negative rectangles draw nothing.
void StretchPiece(Gdiplus::Graphics& g, const DockBitmap& picture, const RECT& s, const RECT& d);
// Top-left of a w x h indicator inside a W x H window picture on screen edge side (pixels).
POINT IndicatorPosition(int side, int W, int H, int w, int h);
