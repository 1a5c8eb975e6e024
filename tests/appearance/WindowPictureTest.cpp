// The size a snapshot of another program's window gets, decided on plain rectangles.
#include "appearance/WindowPicture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SnapshotSize, NonPositiveSidesGetTheDefaultAndTheVirtualScreenBoundsThePicture) {
  const RECT screen{-1280, 0, 1600, 1024};  // 2880 x 1024
  const struct {
    RECT rect;
    SIZE expected;
  } cases[] = {
      {{10, 20, 210, 180}, {200, 160}},
      {{10, 20, 10, 180}, {100, 160}},               // no width
      {{10, 20, 210, 20}, {200, 100}},               // no height
      {{300, 300, 100, 100}, {100, 100}},            // turned inside out
      {{-32000, -32000, -31840, -31972}, {160, 28}},  // parked off the desktop: its size is its own
      {{0, 0, 100000, 200}, {2880, 200}},            // wider than every monitor together
      {{0, 0, 400, 2000000000}, {400, 1024}},
      {{LONG_MIN / 2, 0, LONG_MAX / 2, 5}, {2880, 5}},
  };
  for (const auto& c : cases) {
    const SIZE s = SnapshotSize(c.rect, screen);
    EXPECT_EQ(s.cx, c.expected.cx) << c.rect.left << "," << c.rect.right;
    EXPECT_EQ(s.cy, c.expected.cy) << c.rect.top << "," << c.rect.bottom;
  }
}

}  // namespace
