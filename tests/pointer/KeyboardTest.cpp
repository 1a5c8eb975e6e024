// The keyboard's decisions along the row: which key does what on each kind of edge, and where
// the focus goes among items, separators and the list's temporary entries.
#include "pointer/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = KeyCommand;

TEST(KeyboardKeys, TheArrowsAlongTheEdgeMoveAndTheOthersAreLeftAlone) {
  struct Case {
    UINT key;
    bool shift;
    K horizontal, vertical;
  } cases[] = {
      {VK_LEFT, false, K::Previous, K::None}, {VK_RIGHT, false, K::Next, K::None},
      {VK_UP, false, K::None, K::Previous},   {VK_DOWN, false, K::None, K::Next},
      {VK_HOME, false, K::First, K::First},   {VK_END, false, K::Last, K::Last},
      {VK_RETURN, false, K::Click, K::Click}, {VK_SPACE, false, K::Click, K::Click},
      {VK_F10, true, K::Menu, K::Menu},       {VK_F10, false, K::None, K::None},
      {VK_APPS, false, K::Menu, K::Menu},     {VK_ESCAPE, false, K::Leave, K::Leave},
      {VK_TAB, false, K::None, K::None},      {'A', false, K::None, K::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideKey(c.key, c.shift, true), c.horizontal) << "key " << c.key << " shift " << c.shift;
    EXPECT_EQ(DecideKey(c.key, c.shift, false), c.vertical) << "key " << c.key << " shift " << c.shift;
  }
}

TEST(KeyboardFocus, MovesOverWhatCannotTakeItAndStopsAtTheEnds) {
  // end cap, item, separator, item, item, drop gap, item, end cap
  const std::vector<bool> row = {false, true, false, true, true, false, true, false};
  struct Case {
    size_t from;
    K command;
    size_t to;
  } cases[] = {
      {kNoFocus, K::First, 1}, {kNoFocus, K::Next, 1},  {kNoFocus, K::Last, 6}, {1, K::Next, 3},
      {3, K::Previous, 1},     {1, K::Previous, 1},     {4, K::Next, 6},       {6, K::Next, 6},
      {4, K::First, 1},        {1, K::Last, 6},         {3, K::Click, 3},      {99, K::Next, 1},
      // The focused entry went (its place is now a separator or a gap): the nearest, the key's
      // way first.
      {2, K::Next, 3},         {2, K::Previous, 1},     {5, K::Click, 6},      {7, K::Previous, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveFocus(row, c.from, c.command), c.to)
        << "from " << static_cast<long long>(c.from) << " command " << static_cast<int>(c.command);
  EXPECT_EQ(MoveFocus({false, false}, 0, K::Next), kNoFocus);
  EXPECT_EQ(MoveFocus({}, kNoFocus, K::First), kNoFocus);
}

}  // namespace
