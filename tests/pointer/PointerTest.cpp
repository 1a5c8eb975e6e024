// The pointer poll on a dock record without windows, driven through the frame input and the
// window-under-the-pointer seam: hover, the drag threshold, the drop gap, the covering windows,
// the auto-hide slide and the hover effect.
#include "app/Dock.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "pointer/Pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class PointerModel : public ::testing::Test {
protected:
  PointerModel() {
    DockOptions options;
    options.InputSource = [this] { return input; };
    options.WindowAt = [this](const Dock&, POINT) { return under; };
    dock = std::make_unique<Dock>(std::move(options), DockStart::RecordOnly);
    Dock& d = *dock;
    d.MonitorRect = RECT{0, 0, 1600, 900};
    d.Settings.IconMin = 48;
    d.Settings.IconMax = 112;
    d.Settings.ZoomWidth = 4;
    d.Settings.HoverFX = HoverNone;  // the rectangles stay where the row put them
    d.Zoom.BaseIconSize = d.Zoom.ZoomSize = 48;
    d.Skin.EdgeMargin = RECT{5, 5, 5, 5};
    d.Skin.OutsideBorder = RECT{4, 4, 4, 4};
    Row(5, SideTop);
  }

  // End cap, `icons` windowless icons, end cap, on `side`; laid out, pointer away.
  void Row(int icons, int side) {
    Dock& d = *dock;
    d.Items.clear();
    d.Settings.Side = side;
    for (int i = 0; i < icons + 2; ++i) {
      auto item = std::make_unique<DockItem>(d, ItemFields{.Image = kTempImage});
      item->Temporary = item->EndCap = i == 0 || i == icons + 1;
      d.Items.push_back(std::move(item));
    }
    LayoutSlots(d, SlotMoves::Jump);
    Poll(POINT{800, 450});
    Poll(POINT{800, 450});
  }

  // One poll and the frame's decisions, `ms` after the last.
  bool Poll(POINT p, uint32_t ms = 16) {
    input.Now += ms;
    input.Pointer = p;
    const bool changed = PollPointer(*dock);
    LayFrame(*dock);
    return changed;
  }

  DockItem& At(size_t i) { return *dock->Items[i]; }
  DockItem* Hovered() { return Resolve(*dock, dock->Pointer.HoveredItem); }
  // A point `fraction` of the way along entry i, halfway across it.
  POINT Along(size_t i, float fraction) {
    const RectF& r = At(i).DisplayRect;
    const bool horizontal = dock->Settings.Side <= SideBottom;
    const float along = horizontal ? r.left + r.Width() * fraction : r.top + r.Height() * fraction;
    const float across = horizontal ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
    return horizontal ? POINT{static_cast<LONG>(along), static_cast<LONG>(across)}
                      : POINT{static_cast<LONG>(across), static_cast<LONG>(along)};
  }
  // The button goes down on whatever is hovered, as the press of the window procedure does.
  void Press() {
    DragState& drag = dock->Drag;
    drag.PressPos = dock->Pointer.PointerPos;
    drag.ButtonDown = true;
    drag.Dragging = false;
    drag.PressedItem = dock->Pointer.HoveredItem;
  }
  int Gaps() {
    return static_cast<int>(std::count_if(dock->Items.begin(), dock->Items.end(),
                                          [](const auto& e) { return e->Temporary && !e->EndCap; }));
  }

  FrameInput input{.Now = 1000};
  PointerWindow under;  // the dock's own window
  std::unique_ptr<Dock> dock;
};

// A pointer pressed against the screen edge still hovers the icon at the edge; the same point
// off the far side of the row hovers nothing.
TEST_F(PointerModel, HoverReachesTheScreenEdgeOnEveryEdge) {
  for (const int side : {SideTop, SideBottom, SideLeft, SideRight}) {
    SCOPED_TRACE(side);
    Row(5, side);
    const POINT middle = Along(3, 0.5f);
    const bool horizontal = side <= SideBottom;
    const LONG edgeAcross = side == SideTop || side == SideLeft ? 0 : (horizontal ? 899 : 1599);
    const POINT atEdge = horizontal ? POINT{middle.x, edgeAcross} : POINT{edgeAcross, middle.y};
    Poll(atEdge);
    Poll(atEdge);
    EXPECT_TRUE(dock->Pointer.MouseOver);
    EXPECT_EQ(Hovered(), &At(3));
    const LONG beyond = side == SideTop || side == SideLeft ? 80 : (horizontal ? 819 : 1519);
    Poll(horizontal ? POINT{middle.x, beyond} : POINT{beyond, middle.y});
    EXPECT_FALSE(dock->Pointer.MouseOver);
    EXPECT_EQ(Hovered(), nullptr);
  }
}

// The hover itself: the end caps lie outside the pointer area of a poll, so the rule for the
// first and last entries is checked with the pointer counted as over the dock.
TEST_F(PointerModel, HoverAfterFollowsTheCentreButIsForcedOnTheFirstAndLastEntries) {
  struct Case {
    size_t entry;
    float fraction;
    bool after;
  };
  const Case cases[] = {
      {0, 0.2f, true},  {0, 0.8f, true},   // the first end cap: always after it
      {6, 0.2f, false}, {6, 0.8f, false},  // the last end cap: always before it
      {2, 0.2f, false}, {2, 0.5f, true}, {2, 0.8f, true},
  };
  for (const int side : {SideTop, SideLeft}) {
    Row(5, side);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << " entry " << c.entry << " at " << c.fraction);
      dock->Pointer.MouseOver = true;
      dock->Pointer.HoverAfter = !c.after;
      dock->Input.Pointer = Along(c.entry, c.fraction);
      UpdateHover(*dock);
      ASSERT_EQ(Hovered(), &At(c.entry));
      EXPECT_EQ(dock->Pointer.HoverAfter, c.after);
    }
    // Nothing under the pointer: the side stays as it was.
    dock->Input.Pointer = POINT{1590, 890};
    dock->Pointer.HoverAfter = true;
    UpdateHover(*dock);
    EXPECT_EQ(Hovered(), nullptr);
    EXPECT_TRUE(dock->Pointer.HoverAfter);
  }
}

TEST_F(PointerModel, AnIconIsDraggedOncePastSixPixelsAndLockedIconsOnlyWithCtrl) {
  struct Case {
    const char* what;
    POINT move;
    bool lock, ctrl;
    bool dragging, buttonDown;
  };
  const Case cases[] = {
      {"6 and 6", {6, 6}, false, false, false, true},
      {"-6 and 6", {-6, 6}, false, false, false, true},
      {"7 along", {7, 0}, false, false, true, true},
      {"7 across", {0, 7}, false, false, true, true},
      {"-7 along", {-7, 0}, false, false, true, true},
      {"locked, 7 along", {7, 0}, true, false, false, false},
      {"locked, Ctrl, 7 along", {7, 0}, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row(5, SideTop);
    dock->Settings.LockIcons = c.lock;
    const POINT at = Along(2, 0.5f);
    Poll(at);
    DockItem* pressed = Hovered();
    ASSERT_EQ(pressed, &At(2));
    Press();
    input.Ctrl = c.ctrl;
    Poll(POINT{at.x + c.move.x, at.y + c.move.y});
    input.Ctrl = false;
    EXPECT_EQ(dock->Drag.Dragging, c.dragging);
    EXPECT_EQ(dock->Drag.ButtonDown, c.buttonDown);
    if (c.dragging) {
      // Out of the list, its place remembered, a gap where it was.
      EXPECT_EQ(dock->Held.Dragged.get(), pressed);
      EXPECT_EQ(pressed->RememberedPosition, 2);
      EXPECT_EQ(IndexOf(*dock, pressed), static_cast<int>(dock->Items.size()));
      EXPECT_EQ(Gaps(), 1);
    } else {
      EXPECT_EQ(dock->Held.Dragged, nullptr);
      EXPECT_EQ(IndexOf(*dock, pressed), 2);
      EXPECT_EQ(Gaps(), 0);
    }
    dock->Drag = DragState{};
    dock->Held.Dragged.reset();
  }
}

TEST_F(PointerModel, OneDropGapFollowsThePointerAndGoesWhenItLeaves) {
  Row(6, SideTop);
  const POINT start = Along(1, 0.5f);
  Poll(start);
  Press();
  Poll(POINT{start.x + 10, start.y});
  ASSERT_TRUE(dock->Drag.Dragging);
  const LONG end = dock->DockRect.right - 1;
  int moves = 0, firstGap = -1, lastGap = -1;
  for (LONG x = start.x; x < end; x += 7, ++moves) {
    Poll(POINT{x, start.y});
    ASSERT_EQ(Gaps(), 1) << "at x " << x;
    for (size_t i = 0; i < dock->Items.size(); ++i)
      if (At(i).Temporary && !At(i).EndCap) (firstGap < 0 ? firstGap : lastGap) = static_cast<int>(i);
  }
  EXPECT_GT(moves, 30);
  // It went along with the pointer, from the front of the row to its end.
  EXPECT_LE(firstGap, 2);
  EXPECT_EQ(lastGap, static_cast<int>(dock->Items.size()) - 2);
  Poll(POINT{start.x, 600});
  EXPECT_EQ(Gaps(), 0);
}

// A drop, decided on the two facts it depends on; the fly-in starts where the pointer let go.
TEST(DropDecision, ALauncherOffTheDockPoofsAWindowItemGoesBackAndNeitherIsLost) {
  struct Case { bool overDock, windowItem, poof; AddMode mode; Save saved; };
  constexpr Case cases[] = {{true, false, false, AddNearPointer, Save::Yes},
                            {false, false, true, AddNearPointer, Save::No},
                            {true, true, false, AddNearPointer, Save::No},
                            {false, true, false, AddRemembered, Save::No}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "over the dock " << c.overDock << ", window item " << c.windowItem);
    const DropPlan plan = PlanDrop(c.overDock, c.windowItem);
    EXPECT_EQ(plan.Poof, c.poof);
    if (!c.poof) {
      EXPECT_EQ(plan.Mode, c.mode);
      EXPECT_EQ(plan.Saved, c.saved);
    }
  }
  const RectF from = MovedWithPointer(RectF{100, 800, 148, 848}, POINT{120, 820}, POINT{130, 700});
  EXPECT_EQ(from, (RectF{110, 680, 158, 728}));
}

TEST_F(PointerModel, WindowsCoveringTheDockTakeThePointerFromIt) {
  struct Case {
    const char* what;
    PointerWindow under;
    int z;
    bool over;
  };
  const Case cases[] = {
      {"the dock's own window", {.Own = true}, zTop, true},
      {"a menu", {.Own = false, .Menu = true}, zTop, false},
      {"a window above the dock", {.Own = false, .AboveDock = true}, zNormal, false},
      {"a window below the dock", {.Own = false, .AnyBelow = true}, zTop, true},
      {"anything with windows below, in zBottom", {.Own = false, .AnyBelow = true}, zBottom, false},
      {"the dock's own window, in zBottom", {.Own = true, .AnyBelow = true}, zBottom, true},
  };
  const POINT at = Along(3, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock->EffectiveZ = c.z;
    under = c.under;
    Poll(at);
    EXPECT_EQ(dock->Pointer.MouseOver, c.over);
  }
}

TEST_F(PointerModel, WithoutAHoverEffectNothingMagnifies) {
  Row(5, SideTop);
  for (float f = 0.1f; f < 0.9f; f += 0.2f) {
    Poll(Along(3, f));
    EXPECT_TRUE(dock->Pointer.MouseOver);
    EXPECT_FLOAT_EQ(dock->Zoom.ZoomSize, 48);
    for (auto& item : dock->Items) EXPECT_FLOAT_EQ(item->DisplayRect.Height(), 48);
  }
  // With one, the icons under the pointer grow, to full size once the zoom's time has passed.
  dock->Settings.HoverFX = ZoomBubble;
  Poll(POINT{800, 600});
  for (uint32_t t = 0; t <= 250; t += 16) Poll(Along(3, 0.5f));
  EXPECT_FLOAT_EQ(dock->Zoom.ZoomSize, 112);
  EXPECT_GT(At(3).DisplayRect.Height(), 100);
}

class AutoHide : public PointerModel {
protected:
  AutoHide() {
    dock->Settings.AutoHide = true;
    dock->Settings.AutoHideDelay = 500;
    dock->Settings.AutoHideTicks = 200;
    over = Along(3, 0.5f);
    // The pointer comes and rests: the slide's timer, started as it came, runs out.
    Poll(over);
    started = input.Now;
    PollUntil(over, 600);
  }
  // The pointer leaves: the slide's timer starts at this poll.
  void Leave() {
    Poll(away);
    started = input.Now;
  }
  // Polls every 16 ms at p until `elapsed` ms after the slide's timer started.
  void PollUntil(POINT p, uint32_t elapsed) {
    while (input.Now - started < elapsed) Poll(p);
  }
  float Offset() const { return dock->Slide.HideOffset; }
  int Distance() const { return dock->Slide.HideDistance; }
  POINT over;
  const POINT away{800, 600};
  uint32_t started = 0;
};

TEST_F(AutoHide, TheDockSlidesOffAfterTheDelayAndBackAtTheEdge) {
  ASSERT_TRUE(dock->Pointer.MouseOver);
  ASSERT_FALSE(dock->Slide.HideRunning);
  ASSERT_EQ(Offset(), 0);
  Leave();
  ASSERT_TRUE(dock->Slide.HideRunning);
  PollUntil(away, 496);
  EXPECT_EQ(Offset(), 0) << "still within the delay";
  PollUntil(away, 512);
  EXPECT_GT(Offset(), 0) << "the delay is over";
  EXPECT_EQ(Distance(), 4 + 48 + 4);
  PollUntil(away, 688);
  EXPECT_LT(Offset(), Distance());
  PollUntil(away, 704);
  EXPECT_EQ(Offset(), Distance()) << "gone about 200 ms after the delay";
  EXPECT_FALSE(dock->Slide.HideRunning);

  // Fully hidden, the dock takes the pointer only at the screen edge, along its span; then it
  // waits out the delay again before it slides back.
  Poll(POINT{over.x, 30});
  EXPECT_FALSE(dock->Pointer.MouseOver);
  Poll(POINT{over.x, 0});
  started = input.Now;
  EXPECT_TRUE(dock->Pointer.MouseOver);
  EXPECT_TRUE(dock->Slide.HideRunning);
  PollUntil(POINT{over.x, 0}, 496);
  EXPECT_EQ(Offset(), Distance());
  PollUntil(POINT{over.x, 0}, 704);
  EXPECT_EQ(Offset(), 0);
  EXPECT_FALSE(dock->Slide.HideRunning);
}

TEST_F(AutoHide, APointerBackDuringTheSlideTurnsItAtOnce) {
  Leave();
  PollUntil(away, 608);
  const float out = Offset();
  ASSERT_GT(out, 0);
  ASSERT_LT(out, Distance());
  Poll(POINT{over.x, 10});
  EXPECT_TRUE(dock->Pointer.MouseOver);
  EXPECT_LT(Offset(), out);
}

TEST_F(AutoHide, WithoutSlideTimeTheDockGoesInOneStep) {
  dock->Settings.AutoHideTicks = 0;
  dock->Settings.AutoHideDelay = 0;
  Leave();
  Poll(away);
  EXPECT_EQ(Offset(), Distance());
  EXPECT_FALSE(dock->Slide.HideRunning);
}

}  // namespace
