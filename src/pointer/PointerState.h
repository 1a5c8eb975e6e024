// What the pointer has made of the dock, kept between frames: over it or away, the hovered
// entry, an icon pressed or dragged, and the auto-hide slide.
#pragma once

#include "items/DockItem.h"

#include <windows.h>

#include <cstdint>
#include <memory>

struct PointerState {
  POINT PointerPos{0, 0};   // last position seen while over the dock (screen pixels)
  bool MouseOver = true;
  bool PrevMouseOver = true;
  ItemRef HoveredItem;      // the entry under the pointer
  bool HoverAfter = false;  // the pointer lies at or beyond the hovered entry's centre
  bool DropHighlight = false;  // a shell drag is over the dock
  ItemRef DragOverItem;        // the item a shell drag is over (asked once whether it takes it)
};

// Keyboard mode: the focus hot key gave the dock the keyboard. The focused entry is magnified
// as if the pointer were over it and shows its label; the real pointer is not read meanwhile.
struct KeyboardState {
  bool Active = false;
  ItemRef Focus;
  HWND Returned = nullptr;  // the window that had the keyboard before, given it back by Escape
};

struct DragState {
  ItemRef PressedItem;
  POINT PressPos{0, 0};
  bool ButtonDown = false;
  bool Dragging = false;  // the pressed item is dragged: out of the list, in Dock::Held
};

struct SlideState {
  float HideOffset = 0;     // pixels the dock has slid off its edge; 0 fully shown
  int HideDistance = 0;     // pixels at which it is fully hidden
  bool HideRunning = false; // timer 1 runs
  uint32_t HideTick = 0, HidePrevTick = 0;  // ms
  uint32_t HideElapsed = 0;                 // ms since timer 1 started
};
