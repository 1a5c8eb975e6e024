// The skin's pictures drawn into small surfaces, checked pixel by pixel.
#include "appearance/SkinDraw.h"
#include "config/Settings.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

constexpr RECT kMonitor{0, 0, 1600, 900};

DockSettings On(int side, int opacity = 100) {
  DockSettings s;
  s.Side = side;
  s.ThemeOpacity = opacity;
  return s;
}

// A skin whose background is a w x h picture with the given insets.
SkinState Background(int w, int h, RECT insets, const Paint& paint) {
  SkinState skin;
  skin.BackgroundImage = MakePicture(w, h, paint);
  skin.BackgroundGrid.SetImageRect(0, 0, w, h);
  skin.BackgroundGrid.SetInsets(insets.left, insets.top, insets.right, insets.bottom);
  return skin;
}

TEST(SkinDraw_Background, StretchesEveryPieceIntoItsPlace) {
  const RECT insets{10, 10, 10, 10};
  const SkinState skin = Background(30, 30, insets, NineColours(30, 30, insets));
  Canvas canvas(100, 40);
  DrawSkinBackground(skin, On(SideBottom), RECT{200, 500, 300, 540}, kMonitor, canvas.g);
  // Every pixel carries its piece's colour, up to the borders between pieces: no seam, no
  // bleeding from the neighbour. Destination columns 0..10, 10..90, 90..100; rows 0..10,
  // 10..30, 30..40.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(canvas.At(x, y), kPieceColour[PieceOf(x, y, 100, 40, insets)]) << "at " << x << "," << y;
}

TEST(SkinDraw_Background, NothingAtThemeOpacityZero) {
  const SkinState skin = Background(30, 30, RECT{10, 10, 10, 10}, Solid(kRed));
  Canvas canvas(100, 40);
  DrawSkinBackground(skin, On(SideBottom, 0), RECT{0, 0, 100, 40}, kMonitor, canvas.g);
  EXPECT_TRUE(canvas.Untouched());
}

// Picture 30 x 30, insets 10: the centre is a checker of 5 px squares (red, blue / green,
// yellow); the top edge is red on its left half and blue on its right half.
ARGB TileFixture(int x, int y) {
  if (x >= 10 && x < 20 && y >= 10 && y < 20) {
    const bool right = x >= 15, lower = y >= 15;
    return lower ? (right ? kYellow : kGreen) : (right ? kBlue : kRed);
  }
  if (y < 10 && x >= 10 && x < 20) return x < 15 ? kRed : kBlue;
  return kPieceColour[0];
}

ARGB Checker(int phaseX, int phaseY) {
  const bool right = phaseX >= 5, lower = phaseY >= 5;
  return lower ? (right ? kYellow : kGreen) : (right ? kBlue : kRed);
}

int Mod10(int v) { return ((v % 10) + 10) % 10; }

TEST(SkinDraw_Background, TiledCentreRepeatsAtNaturalSizeWhileEdgesStretch) {
  struct Case {
    int side;
    RECT background;
    int originX, originY;  // where the pattern's top-left lies on the surface
  };
  // A horizontal dock hangs the pattern from screen x = 0; a vertical one from the piece's left
  // on the surface and from the screen's top less the top inset.
  const Case cases[] = {
      {SideBottom, RECT{103, 500, 303, 560}, -103, 10},
      {SideLeft, RECT{0, 103, 60, 303}, 10, -113},
  };
  for (const Case& c : cases) {
    SkinState skin = Background(30, 30, RECT{10, 10, 10, 10}, TileFixture);
    skin.TileX[8] = skin.TileY[8] = true;
    const int w = c.background.right - c.background.left, h = c.background.bottom - c.background.top;
    Canvas canvas(w, h);
    DrawSkinBackground(skin, On(c.side), c.background, kMonitor, canvas.g);
    int checked = 0;
    for (int y = 12; y < h - 12; ++y)
      for (int x = 12; x < w - 12; ++x) {
        const int px = Mod10(x - c.originX), py = Mod10(y - c.originY);
        if ((px != 2 && px != 7) || (py != 2 && py != 7)) continue;  // square centres only
        ASSERT_EQ(canvas.At(x, y), Checker(px, py)) << "side " << c.side << " at " << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 50);
    if (c.side == SideBottom) {
      // The top edge is stretched: one red half, one blue half.
      EXPECT_EQ(canvas.At(40, 5), kRed);
      EXPECT_EQ(canvas.At(160, 5), kBlue);
    }
  }
}

TEST(SkinDraw_Background, ScreenStretchedPatternStaysPutWhileTheDockGrows) {
  // Format A on a bottom dock: the 10 px wide centre is red then blue; one copy spans the
  // monitor width less the left inset, from screen x = 0.
  const RECT insets{10, 5, 10, 5};
  auto paint = [](int x, int y) {
    if (x >= 10 && x < 20) return x < 15 ? kRed : kBlue;
    return kPieceColour[0];
  };
  SkinState skin = Background(30, 20, insets, paint);
  for (int n : {1, 3, 8}) skin.TileX[n] = true;
  skin.ScreenStretch = true;
  const RECT monitor{0, 0, 1010, 900};  // (1010 - 10) / 10: one copy is 1000 px wide
  const RECT narrow{100, 800, 900, 840}, wide{20, 800, 990, 840};
  Canvas a(800, 40), b(970, 40);
  DrawSkinBackground(skin, On(SideBottom), narrow, monitor, a.g);
  DrawSkinBackground(skin, On(SideBottom), wide, monitor, b.g);
  // Each source pixel spans 100 screen pixels; these points lie clear of the red-blue blend.
  for (int screenX : {150, 300, 380, 620, 700, 850}) {
    const ARGB expected = screenX < 500 ? kRed : kBlue;
    EXPECT_EQ(a.At(screenX - narrow.left, 20), expected) << screenX;
    EXPECT_EQ(b.At(screenX - wide.left, 20), expected) << screenX;
  }
  for (int screenX = narrow.left + 12; screenX < narrow.right - 12; ++screenX)
    for (int y : {2, 20, 37})
      ASSERT_EQ(a.At(screenX - narrow.left, y), b.At(screenX - wide.left, y)) << screenX << "," << y;
}

TEST(SkinDraw_Background, EmptyAndNegativePiecesAreSkipped) {
  // Insets as wide as the picture: no centre and no top or bottom edge to draw.
  {
    const RECT insets{10, 10, 10, 10};
    const SkinState skin = Background(20, 20, insets, NineColours(20, 20, insets));
    Canvas canvas(100, 40);
    DrawSkinBackground(skin, On(SideBottom), RECT{0, 0, 100, 40}, kMonitor, canvas.g);
    EXPECT_EQ(canvas.At(50, 20), kBackdrop);
    EXPECT_EQ(canvas.At(50, 5), kBackdrop);
    EXPECT_EQ(canvas.At(5, 5), kPieceColour[4]);
    EXPECT_EQ(canvas.At(95, 35), kPieceColour[7]);
  }
  // A rectangle 12 px wide with insets of 10 and 10: the centre, top and bottom pieces are
  // -8 px wide. Drawn mirrored they would cover the left edge; skipped, the right edge (drawn
  // after the left one) shows where the two overlap.
  for (bool tiled : {false, true}) {
    const RECT insets{10, 10, 10, 10};
    SkinState skin = Background(30, 30, insets, NineColours(30, 30, insets));
    for (int n = 0; n < 9; ++n) skin.TileX[n] = skin.TileY[n] = tiled;
    Canvas canvas(12, 40);
    DrawSkinBackground(skin, On(SideBottom), RECT{0, 0, 12, 40}, kMonitor, canvas.g);
    EXPECT_EQ(canvas.At(1, 20), kPieceColour[0]) << "tiled " << tiled;
    EXPECT_EQ(canvas.At(6, 20), kPieceColour[2]) << "tiled " << tiled;
    EXPECT_EQ(canvas.At(6, 5), kPieceColour[5]) << "tiled " << tiled;
  }
}

TEST(SkinDraw_Indicator, RightDockPutsItOnTheRightEdgeCentred) {
  SkinState skin;
  skin.IndicatorImage = MakePicture(6, 10, Solid(kRed));
  Canvas canvas(64, 48);
  DrawRunningIndicator(skin, SideRight, canvas.g, 64, 48);
  // At (58, 19) .. (64, 29).
  EXPECT_EQ(canvas.At(58, 19), kRed);
  EXPECT_EQ(canvas.At(63, 28), kRed);
  EXPECT_EQ(canvas.At(57, 24), kBackdrop);
  EXPECT_EQ(canvas.At(60, 18), kBackdrop);
  EXPECT_EQ(canvas.At(60, 29), kBackdrop);

  struct Case {
    int side, W, H, w, h;
    POINT expected;
  };
  const Case cases[] = {
      {SideTop, 64, 48, 7, 3, {28, 0}},   {SideBottom, 64, 48, 7, 3, {28, 45}},
      {SideLeft, 64, 49, 3, 8, {0, 20}},  {SideRight, 64, 49, 3, 8, {61, 20}},
      {SideBottom, 4, 4, 9, 2, {-2, 2}},  // a picture wider than the window: halves truncate toward zero
  };
  for (const Case& c : cases) {
    const POINT p = IndicatorPosition(c.side, c.W, c.H, c.w, c.h);
    EXPECT_EQ(p.x, c.expected.x) << "side " << c.side;
    EXPECT_EQ(p.y, c.expected.y) << "side " << c.side;
  }
}

TEST(SkinDraw_Separator, WindowSizeAndOffsetFromTheSlot) {
  struct Case {
    int side;
    RectF display;
    SIZE picture;
    POINT offset;
  };
  const Case cases[] = {
      {SideBottom, {100, 800, 148, 848}, {10, 60}, {19, -6}},
      {SideTop, {100, 0, 141, 48}, {10, 60}, {15, -6}},        // 15.5 truncates
      {SideLeft, {0, 300, 48, 348}, {60, 10}, {-4, 19}},
      {SideRight, {900, 300, 948, 305}, {60, 10}, {-4, -2}},   // -2.5 truncates toward zero
  };
  for (const Case& c : cases) {
    SkinState skin;
    skin.SeparatorImage = MakePicture(c.picture.cx, c.picture.cy, Solid(kGreen));
    skin.EdgeMargin = RECT{4, 6, 8, 10};
    Canvas canvas(c.picture.cx, c.picture.cy);
    SIZE size{};
    POINT offset{};
    ASSERT_TRUE(DrawSeparatorItem(skin, c.side, &canvas.g, c.display, size, offset));
    EXPECT_EQ(size.cx, c.picture.cx);
    EXPECT_EQ(size.cy, c.picture.cy);
    EXPECT_EQ(offset.x, c.offset.x) << "side " << c.side;
    EXPECT_EQ(offset.y, c.offset.y) << "side " << c.side;
    EXPECT_EQ(canvas.At(c.picture.cx - 1, c.picture.cy - 1), kGreen);
  }
  SkinState none;
  SIZE size{1, 1};
  POINT offset{1, 1};
  EXPECT_FALSE(DrawSeparatorItem(none, SideBottom, nullptr, RectF{0, 0, 48, 48}, size, offset));
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(offset.x, 0);
}

}  // namespace
