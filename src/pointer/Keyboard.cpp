/*
 * Turns a key pressed in keyboard mode into a dock command, and moves the focus index over a row
 * of entries flagged as focusable. MoveFocus does all its scanning through Search, which walks one
 * step at a time from a start index and returns kNoFocus once it leaves the vector.
 */
#include "pointer/Keyboard.h"

KeyCommand DecideKey(UINT key, bool shift, bool horizontalEdge) {
  switch (key) {
    // On a horizontal edge, Left and Right run along the row; on a vertical edge, Up and Down do.
    case VK_LEFT: return horizontalEdge ? KeyCommand::Previous : KeyCommand::None;
    case VK_RIGHT: return horizontalEdge ? KeyCommand::Next : KeyCommand::None;
    case VK_UP: return horizontalEdge ? KeyCommand::None : KeyCommand::Previous;
    case VK_DOWN: return horizontalEdge ? KeyCommand::None : KeyCommand::Next;
    case VK_HOME: return KeyCommand::First;
    case VK_END: return KeyCommand::Last;
    case VK_RETURN: case VK_SPACE: return KeyCommand::Click;
    case VK_APPS: return KeyCommand::Menu;
    case VK_F10: return shift ? KeyCommand::Menu : KeyCommand::None;
    case VK_ESCAPE: return KeyCommand::Leave;
    default: return KeyCommand::None;
  }
}

namespace {

// The start index itself is tested first; a start of kNoFocus casts to -1, so the loop ends at
// once.
size_t Search(const std::vector<bool>& focusable, size_t from, int step) {
  for (long long i = static_cast<long long>(from); i >= 0 && i < static_cast<long long>(focusable.size()); i += step)
    if (focusable[static_cast<size_t>(i)]) return static_cast<size_t>(i);
  return kNoFocus;
}

}  // namespace

size_t MoveFocus(const std::vector<bool>& focusable, size_t current, KeyCommand command) {
  const size_t n = focusable.size();
  const size_t first = Search(focusable, 0, 1);
  if (first == kNoFocus) return kNoFocus;
  // Here n is at least 1, because a first entry was found, so n - 1 cannot wrap.
  const size_t last = Search(focusable, n - 1, -1);
  if (command == KeyCommand::First) return first;
  if (command == KeyCommand::Last) return last;
  // This also catches kNoFocus, which is larger than any index.
  if (current >= n) return first;
  const int step = command == KeyCommand::Previous ? -1 : 1;
  if (!focusable[current]) {
    // The entry under the focus went: the nearest one that stays, the key's way first.
    const size_t ahead = Search(focusable, current, step);
    return ahead != kNoFocus ? ahead : Search(focusable, current, -step);
  }
  if (command != KeyCommand::Previous && command != KeyCommand::Next) return current;
  if (command == KeyCommand::Previous && current == 0) return current;
  // For example, with flags {true, false, true}, current 0 and Next, the scan skips 1 and returns
  // 2; at the row's end the focus stays put.
  const size_t moved = Search(focusable, current + step, step);
  return moved != kNoFocus ? moved : current;
}
