// Plain rectangle types and the per-frame input value that decisions are computed from.
#pragma once

#include <windows.h>

#include <cstdint>

// Float rectangle in screen pixels: left, top, right, bottom.
struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  bool operator==(const RectF&) const = default;
};

inline RectF Offset(RectF r, float dx, float dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

inline RECT ToRect(const RectF& r) {  // truncates toward zero
  return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
              static_cast<LONG>(r.bottom)};
}
inline RectF ToRectF(const RECT& r) {
  return RectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
               static_cast<float>(r.bottom)};
}

// Everything a frame reads from the outside world, captured once at its start and handed
// down, so layout, zoom, hover, drag, slide and effects never read the clock or the keyboard
// themselves and tests can drive them millisecond by millisecond.
struct FrameInput {
  uint32_t Now = 0;       // tick count, milliseconds
  POINT Pointer{0, 0};    // screen coordinates
  bool LeftButton = false;
  bool RightButton = false;
  bool Shift = false;
  bool Ctrl = false;
};

// What lies under the pointer, as the system's windows see it: the window there (its root owner)
// is one of the dock's own, a menu, above the dock's main window in the z-order, and has windows
// below it. Read only while the pointer is over the dock.
struct PointerWindow {
  bool Own = true;         // a window of the dock (main, title, an item window), or none at all
  bool Menu = false;       // a popup menu ("#32768")
  bool AboveDock = false;  // above the dock's main window in the z-order
  bool AnyBelow = false;   // some window lies below it
};
