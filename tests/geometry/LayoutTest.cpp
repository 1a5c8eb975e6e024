// The layout and zoom model on plain item records: slots on every edge, the zoom profile and
// pass, eased moves driven millisecond by millisecond, fly-ins, removals, extents, icon size.
#include "app/Dock.h"
#include "base/Edge.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "pointer/Pointer.h"
#include "items/ItemList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

enum Kind { Icon, Separator, Cap, Gap };

// A plain dock record without windows, whose list holds only windowless records built by the
// test, on a known monitor.
class LayoutModel : public ::testing::Test {
protected:
  void SetUp() override {
    dock = std::make_unique<Dock>(DockOptions{}, DockStart::RecordOnly);
    dock->MonitorRect = RECT{100, 50, 1700, 950};
    dock->Skin.EdgeMargin = RECT{5, 6, 7, 8};
    dock->Settings.vOffset = 3;
    dock->Settings.Side = SideTop;
    dock->Settings.Offset = 0;
    dock->Settings.ZoomWidth = 4;
    dock->Settings.IconMin = 48;
    dock->Settings.IconMax = 112;
    dock->Settings.HoverFX = ZoomBubble;
    dock->Zoom.BaseIconSize = 48;
    dock->Zoom.ZoomSize = 48;
    dock->Slide.HideOffset = 0;
    dock->ModalCount = 0;
    SetSeparatorPicture(40, 10);
  }
  void TearDown() override { dock.reset(); }

  void SetSeparatorPicture(int w, int h) {
    dock->Skin.SeparatorImage.Attach(new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB));
  }

  DockItem& Push(Kind kind) {
    auto item = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
    item->Temporary = kind == Cap || kind == Gap;
    item->EndCap = kind == Cap;
    item->IsSeparator = kind == Separator;
    dock->Items.push_back(std::move(item));
    return *dock->Items.back();
  }
  // end cap, `icons` icons, end cap; laid out at rest.
  void Row(int icons) {
    Push(Cap);
    for (int i = 0; i < icons; ++i) Push(Icon);
    Push(Cap);
    LayoutSlots(*dock, SlotMoves::Jump);
  }
  DockItem& At(size_t i) { return *dock->Items[i]; }

  // One frame's geometry at time `now`, as the frame routine runs it.
  bool Frame(uint32_t now, bool shift = false) {
    input.Now = now;
    input.Shift = shift;
    dock->Input = input;
    LayoutSlots(*dock, SlotMoves::Animate);
    const bool moving = AdvanceMoves(*dock, input);
    ComputeZoom(*dock, FactsOf(*dock));
    return moving;
  }
  void PointAt(float x, float y) {
    dock->Pointer.PointerPos = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  }

  FrameInput input;
  std::unique_ptr<Dock> dock;
};

float Along(const Dock& dock, const RectF& r) {
  return dock.Settings.Side <= SideBottom ? r.left : r.top;
}
float AlongEnd(const Dock& dock, const RectF& r) {
  return dock.Settings.Side <= SideBottom ? r.right : r.bottom;
}
float Across(const Dock& dock, const RectF& r) {
  return dock.Settings.Side <= SideBottom ? r.top : r.left;
}

// ---------------------------------------------------------------------------------------
// The row on the monitor (100,50)-(1700,950) with margins (5,6,7,8), vOffset 3, five icons of
// 48 and a 40 x 10 separator picture: end caps are 40 long on top and bottom docks and 24 on
// left and right docks, and neither may push the row off-centre.

struct OriginCase {
  int side, offset;
  float firstIcon, lastIconEnd, across;
};
constexpr OriginCase kOriginCases[] = {
    {SideTop, 0, 780, 1020, 59},     {SideTop, 100, 1460, 1700, 59},    {SideTop, -100, 100, 340, 59},
    {SideTop, 50, 1120, 1360, 59},   {SideBottom, 0, 780, 1020, 939},   {SideBottom, 100, 1460, 1700, 939},
    {SideLeft, 0, 380, 620, 108},    {SideLeft, 100, 710, 950, 108},    {SideLeft, -100, 50, 290, 108},
    {SideRight, 0, 380, 620, 1690},  {SideRight, 50, 545, 785, 1690},   {SideRight, -100, 50, 290, 1690},
};

TEST_F(LayoutModel, RowStandsCentredOrFlushOnEveryEdge) {
  for (const OriginCase& c : kOriginCases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " offset " << c.offset);
    dock->Items.clear();
    dock->Settings.Side = c.side;
    dock->Settings.Offset = c.offset;
    Row(5);
    const Dock& d = *dock;
    EXPECT_EQ(Along(d, At(1).SlotRect), c.firstIcon);
    EXPECT_EQ(AlongEnd(d, At(5).SlotRect), c.lastIconEnd);
    EXPECT_EQ(Across(d, At(1).SlotRect), c.across);
    // The first end cap ends where the first icon starts; the last starts after the last icon.
    EXPECT_EQ(AlongEnd(d, At(0).SlotRect), c.firstIcon);
    EXPECT_EQ(Along(d, At(6).SlotRect), c.lastIconEnd);
    // The end caps lie over the first and last icons: the extent is the icons' span.
    for (auto& item : dock->Items) item->BaseRect = item->SlotRect;
    const RECT e = BaseExtent(d);
    EXPECT_EQ(d.Settings.Side <= SideBottom ? e.left : e.top, c.firstIcon);
    EXPECT_EQ(d.Settings.Side <= SideBottom ? e.right : e.bottom, c.lastIconEnd);
  }
}

TEST_F(LayoutModel, SeparatorsAndEndCapsMeasureTheirPictureAlongTheDock) {
  struct Case { int side, w, h, cap; };
  constexpr Case cases[] = {{SideTop, 40, 10, 40}, {SideLeft, 40, 10, 24}, {SideTop, 6, 60, 24}, {SideRight, 6, 60, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " picture " << c.w << "x" << c.h);
    dock->Settings.Side = c.side;
    SetSeparatorPicture(c.w, c.h);
    DockItem& separator = Push(Separator);
    DockItem& gap = Push(Gap);
    EXPECT_EQ(EndCapSize(*dock), c.cap);
    EXPECT_EQ(AlongSize(*dock, separator), c.cap);
    EXPECT_EQ(AlongSize(*dock, gap), 48);  // a gap keeps an icon's room
    dock->Items.clear();
  }
}

// ---------------------------------------------------------------------------------------
// The magnification profile: ZoomWidth 4 and sizes 48 / 112 make a 192 px half sine of 64.

TEST_F(LayoutModel, ZoomProfileIsAHalfSineOrAPlateau) {
  struct Case { int fx; float d, expected; };
  constexpr Case cases[] = {
      {ZoomBubble, 0, 64},      {ZoomBubble, 48, 45.2548f}, {ZoomBubble, -48, 45.2548f},
      {ZoomBubble, 95, 1.0471f}, {ZoomBubble, 96, 0},       {ZoomBubble, -96, 0},
      {ZoomBubble, 97, 0},       {ZoomBubble, -500, 0},
      {ZoomPlateau, 0, 64},     {ZoomPlateau, 40, 64},      {ZoomPlateau, -64, 64},
      {ZoomPlateau, 80, 33.1288f}, {ZoomPlateau, 96, 0},
  };
  Row(3);
  dock->Zoom.ZoomSize = 112;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fx " << c.fx << " d " << c.d);
    dock->Settings.HoverFX = c.fx;
    ComputeZoom(*dock, FactsOf(*dock));  // sets the span and the amplitude
    ASSERT_FLOAT_EQ(dock->Zoom.ZoomSpan, 192);
    ASSERT_FLOAT_EQ(dock->Zoom.ZoomAmplitude, 64);
    EXPECT_NEAR(ZoomBump(*dock, 700 + c.d, 700), c.expected, 0.01);
  }
}

TEST_F(LayoutModel, BubbleGrowsTheIconUnderThePointerToAbout110) {
  Row(9);
  dock->Zoom.ZoomSize = 112;
  const RectF centre = At(5).SlotRect;
  PointAt((centre.left + centre.right) / 2, centre.top + 10);
  Frame(1000);
  const DockItem& hovered = At(5);
  // 48 plus the mean of the profile over the icon's middle 48 pixels.
  EXPECT_NEAR(hovered.DisplaySize, 110.4, 0.5);
  EXPECT_NEAR(hovered.DisplayRect.Width(), hovered.DisplaySize, 0.001);
  EXPECT_NEAR((hovered.DisplayRect.left + hovered.DisplayRect.right) / 2, dock->Pointer.PointerPos.x, 0.5);
  // Icons beyond the profile's reach keep their size; the row spreads without gaps.
  EXPECT_FLOAT_EQ(At(1).DisplaySize, 48);
  EXPECT_FLOAT_EQ(At(9).DisplaySize, 48);
  EXPECT_LT(At(1).DisplayRect.left, At(1).BaseRect.left);
  EXPECT_GT(At(9).DisplayRect.left, At(9).BaseRect.left);
}

// Every mode on every edge, with the pointer on an icon, between two, and off the dock: the
// display rectangles follow one another without gap or overlap, the sizes match the mode, and
// icons grow away from the screen edge.
TEST_F(LayoutModel, ZoomPassKeepsTheRowContiguousInEveryModeAndEdge) {
  constexpr int fxs[] = {HoverNone, ZoomBubble, ZoomPlateau, ZoomFlat};
  constexpr float pointers[] = {0.5f, 0.0f, -3.0f};  // fraction into icon 4; -3: far off the row
  for (int side = SideTop; side <= SideRight; ++side)
    for (int fx : fxs)
      for (float where : pointers) {
        SCOPED_TRACE(testing::Message() << "side " << side << " fx " << fx << " pointer " << where);
        dock->Items.clear();
        dock->Settings.Side = side;
        dock->Settings.HoverFX = fx;
        dock->Zoom.ZoomSize = fx == HoverNone ? 48 : 112;
        Push(Cap);
        for (int i = 0; i < 7; ++i) Push(i == 2 ? Separator : Icon);
        Push(Cap);
        LayoutSlots(*dock, SlotMoves::Jump);
        const bool horizontal = side <= SideBottom;
        const RectF& s = At(4).SlotRect;
        const float p = (horizontal ? s.left : s.top) + where * 48 * (where < 0 ? 100 : 1);
        if (horizontal) PointAt(p, s.top + 5); else PointAt(s.left + 5, p);
        Frame(1000);
        for (size_t i = 1; i + 1 < dock->Items.size(); ++i) {
          const DockItem& item = At(i);
          const RectF& r = item.DisplayRect;
          if (i + 1 < dock->Items.size() - 1) {
            EXPECT_NEAR(AlongEnd(*dock, r), Along(*dock, At(i + 1).DisplayRect), 0.05) << "after entry " << i;
          }
          if (item.IsSeparator) continue;
          const float size = horizontal ? r.Width() : r.Height();
          if (fx == HoverNone) {
            EXPECT_FLOAT_EQ(size, 48);
          }
          if (fx == ZoomFlat) {
            EXPECT_NEAR(size, 112, 0.01);
          }
          // The screen-edge side of an icon stays on the row's outer edge.
          switch (side) {
            case SideTop: EXPECT_FLOAT_EQ(r.top, item.SlotRect.top); break;
            case SideLeft: EXPECT_FLOAT_EQ(r.left, item.SlotRect.left); break;
            case SideBottom: EXPECT_NEAR(r.bottom, item.SlotRect.top, 1.0); EXPECT_LE(r.bottom, item.SlotRect.top + 1); break;
            case SideRight: EXPECT_NEAR(r.right, item.SlotRect.left, 1.0); break;
          }
        }
        if (where < 0 && fx != ZoomFlat) {
          for (auto& item : dock->Items) EXPECT_EQ(Along(*dock, item->DisplayRect), Along(*dock, item->BaseRect));
        }
      }
}

TEST_F(LayoutModel, SeparatorOnTheFarEdgesMovesInByTheIconSizeOnly) {
  for (int side : {SideBottom, SideRight}) {
    SCOPED_TRACE(testing::Message() << "side " << side);
    dock->Items.clear();
    dock->Settings.Side = side;
    dock->Zoom.ZoomSize = 112;
    Push(Cap);
    Push(Icon);
    DockItem& separator = Push(Separator);
    Push(Icon);
    Push(Cap);
    LayoutSlots(*dock, SlotMoves::Jump);
    const RectF s = separator.SlotRect;
    if (side == SideBottom) PointAt((s.left + s.right) / 2, s.top - 5); else PointAt(s.left - 5, (s.top + s.bottom) / 2);
    Frame(1000);
    ASSERT_GT(separator.DisplaySize, 48);  // magnified, yet it moves by 48 only
    if (side == SideBottom)
      EXPECT_FLOAT_EQ(separator.DisplayRect.top, s.top - 48);
    else
      EXPECT_FLOAT_EQ(separator.DisplayRect.left, s.left - 48);
  }
}

// ---------------------------------------------------------------------------------------
// Moves: an item inserted later pushes its neighbours over 250 ms (2.5 s with Shift), however
// close together the frames come; the new item itself is placed at once.

TEST_F(LayoutModel, InsertedItemPushesNeighboursOverTheMoveTime) {
  // The first frame at or past half the move time comes `half` ms in, where the neighbour has
  // gone `eased` of its way (1 - sin((1 - p) pi / 2) at p = half / duration, worked out apart).
  struct Case { bool shift; uint32_t step, duration, half; float eased; };
  constexpr Case cases[] = {{false, 16, 250, 128, 0.3063f}, {false, 5, 250, 125, 0.2929f}, {true, 16, 2500, 1264, 0.2991f},
                            {true, 5, 2500, 1250, 0.2929f},  {true, 1, 2500, 1250, 0.2929f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " step " << c.step);
    dock->Items.clear();
    dock->Moves.MoveRunning = false;
    Row(4);
    Frame(1000);
    DockItem& neighbour = At(1);
    const RectF from = neighbour.SlotRect;

    input.Now = 2000;
    dock->Input = input;
    auto fresh = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
    fresh->Temporary = false;
    DockItem& inserted = *fresh;
    dock->Items.insert(dock->Items.begin() + 1, std::move(fresh));
    LayoutSlots(*dock, SlotMoves::Animate);
    ASSERT_TRUE(dock->Moves.MoveRunning);
    ASSERT_EQ(neighbour.MoveProgress, 0);
    const RectF to = neighbour.SlotRect;
    ASSERT_NE(from.left, to.left);

    uint32_t now = 2000, landed = 0;
    bool checkedHalf = false;
    while (now < 2000 + 2 * c.duration) {
      now += c.step;
      Frame(now, c.shift);
      EXPECT_EQ(inserted.BaseRect, inserted.SlotRect);
      if (!checkedHalf && now - 2000 >= c.duration / 2) {
        EXPECT_EQ(now - 2000, c.half);
        EXPECT_NEAR(neighbour.BaseRect.left, from.left + (to.left - from.left) * c.eased, 0.02);
        checkedHalf = true;
      }
      if (neighbour.MoveProgress >= 1) {
        landed = now;
        break;
      }
    }
    EXPECT_GE(landed, 2000 + c.duration);
    EXPECT_LE(landed, 2000 + c.duration + c.step);  // float sums may land one frame late
    EXPECT_EQ(neighbour.BaseRect, to);
    EXPECT_EQ(neighbour.FromRect, to);
    // One more frame finds nothing moving and stops the animation.
    EXPECT_FALSE(Frame(now + c.step));
    EXPECT_FALSE(dock->Moves.MoveRunning);
  }
}

TEST_F(LayoutModel, FlyInsAndRemovalsEndAsTheyShould) {
  Row(3);
  Frame(1000);
  // An icon flies in from far away; two window items next to each other are animated out.
  DockItem& flying = At(2);
  flying.FromRect = RectF{10, 10, 58, 58};
  input.Now = 1000;
  dock->Input = input;
  StartMove(*dock, flying, MoveStyle::FlyIn);

  HWND stray = CreateWindowExW(0, L"STATIC", L"stray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(stray);
  for (int i = 0; i < 2; ++i) {
    auto item = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
    item->Temporary = false;
    item->RepresentedWindow = stray;
    item->Removing = true;
    dock->Items.insert(dock->Items.end() - 1, std::move(item));
  }
  LayoutSlots(*dock, SlotMoves::Animate);
  for (size_t i = 4; i <= 5; ++i) StartMove(*dock, At(i), MoveStyle::FlyIn);
  ASSERT_EQ(dock->Items.size(), 7u);

  Frame(1000);
  EXPECT_EQ(flying.DisplayRect, flying.FromRect);  // a fly-in starts where it was dropped
  const RECT extent = BaseExtent(*dock);
  EXPECT_EQ(extent.left, static_cast<LONG>(At(1).SlotRect.left));  // the flying icon does not count

  Frame(1125);
  EXPECT_GT(flying.DisplayRect.left, 10);
  EXPECT_LT(flying.DisplayRect.left, flying.SlotRect.left);
  EXPECT_NEAR(flying.DisplaySize, flying.DisplayRect.Width(), 0.001);

  EXPECT_FALSE(dock->Pending.Save);
  Frame(1250);
  // Both window items have left the list, to give their window back once the frame is over;
  // the landed icon asks for a save.
  EXPECT_EQ(dock->Items.size(), 5u);
  ASSERT_EQ(dock->Leaving.size(), 2u);
  for (const LeavingItem& gone : dock->Leaving) {
    EXPECT_TRUE(gone.GiveWindowBack);
    EXPECT_EQ(gone.Item->RepresentedWindow, stray);
  }
  EXPECT_FALSE(flying.FlyIn);
  EXPECT_EQ(flying.MoveProgress, 1);
  EXPECT_TRUE(dock->Pending.Save);
  EXPECT_TRUE(dock->Pending.CheckNotEmpty);
  for (LeavingItem& gone : dock->Leaving) gone.Item->RepresentedWindow = nullptr;
  DestroyWindow(stray);
}

// ---------------------------------------------------------------------------------------

TEST_F(LayoutModel, IconSizeIsClampedAndTheZoomRangeFollows) {
  struct Case { float from, requested, size, iconMax; };
  constexpr Case cases[] = {{48, 10, 16, 80}, {48, 200, 128, 192}, {48, 64, 64, 128}, {48, 48, 48, 112}, {64, 32, 32, 96}};
  Row(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.requested);
    dock->Settings.IconMin = dock->Zoom.BaseIconSize = dock->Zoom.ZoomSize = c.from;
    dock->Settings.IconMax = c.from + 64;
    LayoutSlots(*dock, SlotMoves::Jump);
    EXPECT_EQ(ChangeIconSize(*dock, c.requested), c.size != c.from);
    LayoutSlots(*dock, SlotMoves::Jump);
    EXPECT_EQ(dock->Settings.IconMin, c.size);
    EXPECT_EQ(dock->Zoom.BaseIconSize, c.size);
    EXPECT_EQ(dock->Zoom.ZoomSize, c.size);
    EXPECT_EQ(dock->Settings.IconMax, c.iconMax);
    EXPECT_EQ(At(1).SlotRect.Width(), c.size);  // laid out again at the new size
  }
}

// A row longer than its edge: the icons' rest size shrinks until the row with its end caps fits
// the monitor (1600 x 900 here; a 40 x 10 separator picture, so end caps and separators are 40
// long on top and bottom docks and 10 or half an icon on left and right docks), never below 16;
// a row too long even at 16 keeps 16 and runs past the edge. "IconMin" stays as stored, and the
// magnification still reaches "IconMax".
TEST_F(LayoutModel, ARowTooLongForItsEdgeShrinksItsRestSizeToFit) {
  struct Case { int side; float iconMin; int icons, separators; float rest; bool fits; };
  constexpr Case cases[] = {
      {SideRight, 128, 10, 0, 81, true},   // 10 x 81 + 2 x 40 = 890 of 900 (82 would need 902)
      {SideLeft, 64, 12, 2, 64, true},     // fits as it is: 12 x 64 + 4 x 32 = 896
      {SideLeft, 64, 13, 2, 60, true},     // 13 x 60 + 4 x 30 = 900 exactly
      {SideTop, 128, 10, 0, 128, true},    // 1,408 of 1,600 on the long edge
      {SideBottom, 48, 40, 0, 38, true},   // 40 x 38 + 2 x 40 = 1,600
      {SideRight, 48, 100, 0, 16, false},  // 1,620 even at 16: it keeps 16 and runs past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " IconMin " << c.iconMin << ", " << c.icons << " icons");
    dock->Items.clear();
    dock->Settings.Side = c.side;
    dock->Settings.IconMin = dock->Zoom.BaseIconSize = dock->Zoom.ZoomSize = c.iconMin;
    dock->Settings.IconMax = c.iconMin + 64;
    dock->Skin.IconSize = c.iconMin;  // the skin as drawn for the stored size
    Push(Cap);
    for (int i = 0; i < c.icons; ++i) Push(Icon);
    for (int i = 0; i < c.separators; ++i) Push(Separator);
    Push(Cap);
    LayoutSlots(*dock, SlotMoves::Jump);

    EXPECT_EQ(dock->Zoom.BaseIconSize, c.rest);
    EXPECT_EQ(dock->Zoom.ZoomSize, c.rest) << "at rest the ceiling is the rest size";
    EXPECT_EQ(dock->Settings.IconMin, c.iconMin) << "the stored size changed";
    EXPECT_EQ(!SkinFollowsRestSize(*dock), c.rest != c.iconMin) << "the skin's separator is to follow";
    EXPECT_EQ(At(1).SlotRect.Width(), c.rest);
    EXPECT_EQ(At(1).SlotRect.Height(), c.rest);
    const Edge edge(c.side);
    const float start = edge.AlongStart(At(0).SlotRect), end = edge.AlongEnd(dock->Items.back()->SlotRect);
    EXPECT_EQ(start >= edge.AlongStart(dock->MonitorRect) && end <= edge.AlongEnd(dock->MonitorRect), c.fits)
        << start << " .. " << end;

    // Magnified, the wave is as wide as ZoomWidth rest sizes and still reaches "IconMax".
    dock->Zoom.ZoomSize = dock->Settings.IconMax;
    for (auto& item : dock->Items) item->BaseRect = item->SlotRect;
    const RectF& middle = At(c.icons / 2).SlotRect;
    PointAt((middle.left + middle.right) / 2, (middle.top + middle.bottom) / 2);
    ComputeZoom(*dock, FactsOf(*dock));
    EXPECT_EQ(dock->Zoom.ZoomSpan, dock->Settings.ZoomWidth * c.rest);
    EXPECT_EQ(dock->Zoom.ZoomAmplitude, dock->Settings.IconMax - c.rest);
  }

  // Items that leave give the room back, up to "IconMin"; a magnified dock keeps its ceiling.
  dock->Items.clear();
  dock->Settings.Side = SideRight;
  dock->Settings.IconMin = dock->Zoom.BaseIconSize = dock->Zoom.ZoomSize = 128;
  dock->Settings.IconMax = 192;
  Row(10);
  ASSERT_EQ(dock->Zoom.BaseIconSize, 81);
  dock->Zoom.ZoomSize = 192;
  dock->Items.erase(dock->Items.begin() + 1, dock->Items.begin() + 5);
  LayoutSlots(*dock, SlotMoves::Jump);
  EXPECT_EQ(dock->Zoom.BaseIconSize, 128);  // 6 x 128 + 2 x 64 = 896
  EXPECT_EQ(dock->Zoom.ZoomSize, 192);

  // "IconMin" set while the row does not fit is stored as asked; the rest size is fitted.
  dock->Zoom.ZoomSize = 128;
  for (int i = 0; i < 4; ++i) {
    Push(Icon);
    std::rotate(dock->Items.begin() + 1, dock->Items.end() - 1, dock->Items.end());  // before the last end cap
  }
  EXPECT_TRUE(ChangeIconSize(*dock, 100));
  EXPECT_EQ(dock->Settings.IconMin, 100);
  EXPECT_EQ(dock->Settings.IconMax, 164);
  EXPECT_EQ(dock->Zoom.BaseIconSize, 81);
  EXPECT_EQ(dock->Zoom.ZoomSize, 81);
}

TEST_F(LayoutModel, AutoHideSlidesOffTheScreenEdge) {
  struct Case { int side; float offset; int modal; POINT shift; };
  constexpr Case cases[] = {{SideTop, 30.7f, 0, {0, -30}}, {SideBottom, 30.7f, 0, {0, 30}}, {SideLeft, 12, 0, {-12, 0}},
                            {SideRight, 12, 0, {12, 0}},   {SideBottom, 30, 1, {0, 0}},     {SideTop, 0, 0, {0, 0}}};
  Row(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " offset " << c.offset << " modal " << c.modal);
    dock->Settings.Side = c.side;
    dock->Slide.HideOffset = c.offset;
    dock->ModalCount = c.modal;
    const POINT s = HideShift(*dock, FactsOf(*dock).HideOffset);
    EXPECT_EQ(s.x, c.shift.x);
    EXPECT_EQ(s.y, c.shift.y);
    LayoutSlots(*dock, SlotMoves::Jump);
    Frame(1000);
    EXPECT_EQ(At(1).DisplayRect.left, At(1).BaseRect.left + s.x + (c.side == SideRight ? -48 : 0));
  }
}

}  // namespace
