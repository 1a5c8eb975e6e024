// Pixels the frame output keeps between frames so that it never draws the same picture twice:
// the skin tile at each icon size, a strip of background along the dock, and premultiplied
// copies of the pictures it scales. Each cache checks what it was made from at every use.
#pragma once

#include "appearance/Gdiplus.h"
#include "output/FrameState.h"
#include "output/Surface.h"

#include <cstdint>
#include <vector>

class DockBitmap;
struct DockSettings;
struct SkinState;

// Interpolation by the "IconQuality" setting: 0 nearest neighbour, 1 bilinear, 2 high-quality
// bicubic; other values leave the graphics' own.
void SetQuality(Gdiplus::Graphics& g, int quality);

// The tile drawn into a w x h picture (premultiplied, rows top-down) as DrawSkinTile draws it
// into an icon surface; null when it cannot be drawn (the caller then draws the tile itself).
const std::vector<uint32_t>* TilePicture(FrameState& state, const SkinState& skin, int quality, int w, int h);

// Composes the background of `rect` (screen pixels) into the empty surface by copying from a
// strip drawn once over a wider span. False when the skin or the rectangle does not allow it:
// the caller draws the background itself.
bool ComposeFromStrip(FrameState& state, const SkinState& skin, const DockSettings& settings, const RECT& monitor,
                      Surface& surface, const RECT& rect);

// The premultiplied copy of a picture, so colours of transparent pixels never bleed into its
// scaled edges; made once per version of the picture. Null when its pixels cannot be read.
const std::vector<uint32_t>* PremultipliedSource(FrameState& state, const DockBitmap& picture);

// Copies a w x h premultiplied picture into the surface at (x, y), clipped to the surface.
void CopyInto(Surface& surface, const std::vector<uint32_t>& pixels, int x, int y, int w, int h);
// The surface's premultiplied pixels, rows top-down.
std::vector<uint32_t> CopyOut(Surface& surface);
