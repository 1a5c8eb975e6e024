// Scaling a picture straight into a surface's premultiplied rows, bilinear, for the icons of a zoom.
#pragma once

#include "output/FrameState.h"
#include "output/Surface.h"

#include <windows.h>

class DockBitmap;

// Draws the picture scaled into `dest` (surface pixels): over what is there (source over) or,
// on an empty surface, as it is. The same pixels through this Wine's GDI+ cost about ten times
// as much, and icons are scaled on every frame of a zoom. Edges are clamped, not faded. Only
// before GDI+ has drawn into the surface. False when the picture cannot be read.
bool ScaleBilinear(FrameState& state, Surface& surface, const DockBitmap& picture, const RECT& dest, bool over);
