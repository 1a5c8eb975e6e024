// What the pointer layer has made of the pointer for this frame, handed down to the layers
// below it: they decide on these facts instead of reading the pointer, drag, slide and menu
// state of the dock.
#pragma once

#include "items/ItemList.h"

#include <windows.h>

struct FrameFacts {
  bool MouseOver = false;
  POINT PointerPos{0, 0};  // the zoom's centre: the last pointer position over the dock (screen pixels)
  Beside Near;             // the hovered entry and its side, with the pointer, for insertions
  ItemRef Pressed;         // held down before any drag
  bool ButtonDown = false;
  ItemRef Dragged;         // being dragged, out of the list
  float HideOffset = 0;    // pixels slid off the edge; 0 while a dialog of the dock is open
  bool MenuOpen = false;   // the context menu is up, or a docklet locked the mouse effects
  bool HoldZOrder = false; // a dialog is open or an icon is dragged: the z-order stays as it is
};
