// The row's window: the skin background and every item shown in the row, composed into one
// picture in the dock window and pushed only where it changed.
#pragma once

#include "geometry/DrawValues.h"

#include <windows.h>

#include <vector>

struct Dock;
struct DockItem;
struct FrameState;

struct RowEntry {
  const DockItem* Item = nullptr;
  ItemDrawValue Value;
};

// Composes the row from the background of `background` (screen pixels) and the entries shown in
// the row, in list order, and hands what changed to the dock window; `force` composes all of it
// again. False when nothing was pushed (nothing changed, or the push failed: the dock window is
// then hidden until a later frame succeeds).
bool PushRow(Dock& dock, const std::vector<RowEntry>& entries, const RECT& background, bool force);
// The row window's rectangle as last pushed (screen pixels); empty before the first push.
RECT RowWindowRect(const FrameState& state);
// The row's picture is composed whole by the next push (its window was hidden, the skin changed).
void ForgetRowPicture(FrameState& state);
// The premultiplied pixel of the row's picture at a point of the screen (0 outside it): what the
// window system sees there. A point of alpha 0 lets a click through to what lies below on
// systems that test layered windows' pixels.
uint32_t RowPixelAt(const FrameState& state, POINT p);
