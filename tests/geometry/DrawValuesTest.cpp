// Per-item draw values decided on a plain dock record, without windows: where the picture goes
// (in the row or apart in a window of its own), its size and place, its alpha and look, the
// running pad on every edge; and the rectangle of the row's window.
#include "app/Dock.h"
#include "geometry/DrawValues.h"
#include "support/DrawCases.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DrawValues : public ::testing::Test {
protected:
  // A windowless record that is neither temporary nor a window item.
  DockItem& Add() {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kTempImage});
    item->Temporary = false;
    dock.Items.push_back(std::move(item));
    return *dock.Items.back();
  }

  Dock dock{DockOptions{}, DockStart::RecordOnly};
};

// The table the output tests push into real windows.
TEST_F(DrawValues, EveryCaseOfTheTable) {
  for (const zvtest::DrawCase& c : zvtest::DrawCases()) {
    SCOPED_TRACE(c.what);
    DockItem& item = Add();
    const FrameFacts facts = zvtest::Arrange(dock, item, c);
    const ItemDrawValue v = DecideItemDraw(dock, item, facts);
    EXPECT_EQ(v.Where, c.where);
    EXPECT_EQ(v.Alpha, c.alpha);
    EXPECT_EQ(v.Position.x, 100 + c.offset.x);
    EXPECT_EQ(v.Position.y, 10 + c.offset.y);
    EXPECT_EQ(v.Size.cx, c.picture.cx);
    EXPECT_EQ(v.Size.cy, c.picture.cy);
    EXPECT_EQ(v.Pressed, c.pressed);
    EXPECT_EQ(v.Running, c.indicator);
    EXPECT_EQ(v.Separator, c.separator);
    // Only the unmagnified size is scaled with high-quality bicubic.
    EXPECT_EQ(v.AtRest, c.size == 48);
    // The running pad keeps the icon where it was.
    if (c.indicator) {
      EXPECT_EQ(v.Icon.right - v.Icon.left, 48);
      EXPECT_EQ(v.Icon.left + c.offset.x, 0);
      EXPECT_EQ(v.Icon.top + c.offset.y, 0);
    }
    // Dragged and thrown-off pictures stand above every window, flights just above the dock.
    EXPECT_EQ(v.AboveAll, c.dragged || c.poofing);
    dock.Items.pop_back();
  }
}

TEST_F(DrawValues, GapsTheDockHiddenAndPicturesWithoutASizeShowNothing) {
  DockItem& item = Add();
  zvtest::Arrange(dock, item, zvtest::DrawCase{.what = "plain"});
  EXPECT_EQ(DecideItemDraw(dock, item, {}, /*dockShown=*/false).Where, Shown::No);
  item.DisplayRect.bottom = item.DisplayRect.top;
  EXPECT_EQ(DecideItemDraw(dock, item, {}).Where, Shown::No);
  DockItem& gap = Add();
  gap.Temporary = true;
  gap.DisplayRect = RectF{200, 10, 248, 58};
  EXPECT_EQ(DecideItemDraw(dock, gap, {}).Where, Shown::No);
  // A docklet never shows the running indicator, whatever its flag says.
  DockItem& docklet = Add();
  zvtest::Arrange(dock, docklet, zvtest::DrawCase{.what = "docklet", .running = true});
  docklet.IsDocklet = true;
  EXPECT_FALSE(DecideItemDraw(dock, docklet, {}).Running);
}

// What is composed again is decided by the look: a picture whose whole-pixel size, look and
// sources are unchanged is the same picture, however its rectangle moved.
TEST_F(DrawValues, SubPixelGrowthKeepsTheLookUnlessThePictureChanges) {
  struct Case {
    const char* what;
    float from, to;
    int opacity;
    bool same;
  };
  const Case cases[] = {
      {"same whole-pixel size", 80.2f, 80.7f, 100, true},
      {"next whole-pixel size", 80.7f, 81.1f, 100, false},
      {"leaves the resting size", 48.0f, 48.5f, 100, false},
  };
  DockItem& item = Add();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::Arrange(dock, item, zvtest::DrawCase{.what = c.what, .opacity = c.opacity, .zoomOpaque = true, .size = c.from});
    const ItemDrawValue before = DecideItemDraw(dock, item, {});
    item.DisplayRect = RectF{203, 10, 203 + c.to, 10 + c.to};
    item.DisplaySize = c.to;
    const ItemDrawValue after = DecideItemDraw(dock, item, {});
    EXPECT_EQ(after.SameLook(before), c.same);
    EXPECT_EQ(after.Position.x, 203);
  }
}

// The row's window keeps its rectangle while it holds the row and is not much larger, so a zoom
// changes pixels only, but not once the screen changed under it; a new one has room along the
// dock and away from the edge, and along the dock never reaches past the screen (a long row's
// far icons are nowhere to be seen).
TEST(RowWindow, KeepsItsRectangleWhileItHoldsTheRow) {
  const RECT screen{0, 0, 1600, 900};
  struct Case {
    const char* what;
    int side;
    RECT current, needed, want;
  };
  const Case cases[] = {
      {"first push, top", SideTop, {0, 0, 0, 0}, {500, 0, 1100, 60}, {400, 0, 1200, 108}},
      {"first push, bottom", SideBottom, {0, 0, 0, 0}, {500, 840, 1100, 900}, {400, 792, 1200, 900}},
      {"first push, left", SideLeft, {0, 0, 0, 0}, {0, 200, 60, 700}, {0, 100, 108, 800}},
      {"first push, right", SideRight, {0, 0, 0, 0}, {1540, 200, 1600, 700}, {1492, 100, 1600, 800}},
      {"a zoom inside it", SideTop, {400, 0, 1200, 108}, {450, 0, 1150, 100}, {400, 0, 1200, 108}},
      {"grown past it", SideTop, {400, 0, 1200, 108}, {380, 0, 1150, 100}, {280, 0, 1250, 148}},
      {"much smaller now", SideTop, {0, 0, 1600, 108}, {700, 0, 800, 60}, {600, 0, 900, 108}},
      {"a long row", SideTop, {0, 0, 0, 0}, {-20000, 0, 20000, 60}, {0, 0, 1600, 108}},
      {"slid off the screen", SideTop, {0, 0, 0, 0}, {500, -70, 1100, -10}, {400, -70, 1200, 38}},
      {"beside the screen", SideTop, {0, 0, 0, 0}, {1700, 0, 1800, 60}, {0, 0, 0, 0}},
      // The display changed under a window laid for a screen 48 pixels taller, or 200 wider.
      {"screen shorter now, bottom", SideBottom, {400, 840, 1200, 948}, {500, 840, 1100, 900}, {400, 792, 1200, 900}},
      {"screen narrower now, top", SideTop, {1100, 0, 1800, 108}, {1150, 0, 1600, 60}, {1050, 0, 1600, 108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT got = DecideRowWindow(c.current, c.needed, screen, c.side, 100, 48);
    EXPECT_TRUE(EqualRect(&got, &c.want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

}  // namespace
