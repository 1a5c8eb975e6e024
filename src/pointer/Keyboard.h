// The keyboard along the row: which key does what on the dock's edge, and where the focus goes.
// Plain decisions; the command layer carries them out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

enum class KeyCommand {
  None,      // not a key of the dock: left to the system
  Previous,  // the focus one entry toward the row's start
  Next,      // one entry toward its end
  First,
  Last,
  Click,  // Enter and Space
  Menu,   // Shift+F10 and the menu key
  Leave,  // Escape: the keyboard back to the window that had it
};

// What a key pressed in keyboard mode does on a dock along a horizontal edge (top, bottom) or a
// vertical one: the arrows across the row do nothing.
KeyCommand DecideKey(UINT key, bool shift, bool horizontalEdge);

inline constexpr size_t kNoFocus = static_cast<size_t>(-1);

// The entry the focus goes to among the row's entries (true: it can take the focus), from
// `current` (kNoFocus: none yet, or gone). Previous and Next stop at the ends; with no entry that
// takes the focus the answer is kNoFocus. A current entry that cannot take the focus (the list
// changed) moves to the nearest one that can, in the key's direction first.
size_t MoveFocus(const std::vector<bool>& focusable, size_t current, KeyCommand command);
