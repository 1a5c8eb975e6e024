// Pictures of other programs' windows, as window items show them where the system draws no
// live preview.
#pragma once

#include "appearance/DockBitmap.h"

#include <windows.h>

// The size of a snapshot of `rect` (screen pixels): a side that is not positive is 100 pixels, and
// neither side exceeds the virtual screen's.
SIZE SnapshotSize(const RECT& rect, const RECT& virtualScreen);
// A picture of the window over `rect`: its own painting for a shaped window (asked of it only when
// `answers` says its thread answers now), else the screen there; transparent outside a shaped
// window's region. False (and the placeholder) when no picture could be made.
bool SnapshotWindow(DockBitmap& picture, HWND window, const RECT& rect, const RECT& virtualScreen,
                    bool (*answers)(HWND));
