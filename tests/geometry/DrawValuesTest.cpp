// Per-item draw values decided on a plain dock record, without windows: the window's alpha,
// size and place, the running pad on every edge, the pressed look, and when a window is
// composed anew, only moved, hidden or left alone.
#include "app/Dock.h"
#include "geometry/DrawValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kBase = 48, kMax = 112;

class DrawValues : public ::testing::Test {
protected:
  DrawValues() {
    dock.Zoom.BaseIconSize = dock.Zoom.ZoomSize = kBase;
    dock.Settings.IconMin = kBase;
    dock.Settings.IconMax = kMax;
    dock.Settings.Side = SideTop;
    icon = &Add(false);
    Place(*icon, 100, kBase);
  }

  // A windowless record that is neither temporary nor a window item.
  DockItem& Add(bool separator) {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kTempImage});
    item->Temporary = false;
    item->IsSeparator = separator;
    dock.Items.push_back(std::move(item));
    return *dock.Items.back();
  }

  static void Place(DockItem& item, float left, float size) {
    item.DisplayRect = RectF{left, 10, left + size, 10 + size};
    item.DisplaySize = size;
  }

  // The item as a composition of `drawn` left it on screen.
  static void DrawnAs(DockItem& item, const RectF& drawn, BYTE alpha, bool atRest) {
    item.Drawn = true;
    item.DrawnRect = drawn;
    item.DrawnAlpha = alpha;
    item.DrawnAtRest = atRest;
  }

  ItemDrawValue Decide(const DockItem& item, ItemDrawInputs inputs = {}) { return DecideItemDraw(dock, item, inputs); }

  Dock dock{DockOptions{}, DockStart::RecordOnly};
  DockItem* icon = nullptr;
};

TEST_F(DrawValues, AlphaFollowsOpacityZoomFlyInAndDrag) {
  struct Case {
    const char* what;
    int opacity;
    bool zoomOpaque;
    float size;
    float moveProgress;  // below 1: flying in
    bool dragged;
    BYTE alpha;
  };
  const Case cases[] = {
      {"at rest", 50, true, 48, 1, false, 127},
      {"full zoom", 50, true, 112, 1, false, 255},
      {"half zoom", 50, true, 80, 1, false, 191},
      {"beyond full zoom", 50, true, 130, 1, false, 255},
      {"zoom without ZoomOpaque", 50, false, 112, 1, false, 127},
      {"opaque icons", 100, true, 48, 1, false, 255},
      {"fly-in starts at 127", 100, true, 48, 0, false, 127},
      {"fly-in half way", 100, true, 48, 0.5f, false, 191},
      {"fly-in never above the icon's alpha", 20, false, 48, 0, false, 51},
      {"dragged", 100, true, 112, 1, true, 127},
      {"opacity out of range", 250, false, 48, 1, false, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Settings.IconOpacity = c.opacity;
    dock.Settings.ZoomOpaque = c.zoomOpaque;
    Place(*icon, 100, c.size);
    icon->MoveProgress = c.moveProgress;
    icon->FlyIn = c.moveProgress < 1;
    dock.Drag.ButtonDown = dock.Drag.Dragging = c.dragged;
    dock.Drag.PressedItem = c.dragged ? ItemRef::To(icon) : ItemRef{};
    const ItemDrawValue v = Decide(*icon);
    ASSERT_EQ(v.Action, DrawAction::Compose);
    EXPECT_EQ(v.Alpha, c.alpha);
    // The picture has the magnified size; only the unmagnified one is scaled with bicubic.
    EXPECT_EQ(v.Size.cx, static_cast<LONG>(c.size));
    EXPECT_EQ(v.AtRest, c.size == kBase);
  }
}

TEST_F(DrawValues, SeparatorsAreOpaqueAndSizedByTheSkin) {
  DockItem& separator = Add(true);
  Place(separator, 200, 24);
  dock.Settings.IconOpacity = 20;
  dock.Skin.SeparatorImage.Attach(new Gdiplus::Bitmap(10, 70, PixelFormat32bppARGB));
  dock.Skin.EdgeMargin = RECT{0, 6, 0, 0};
  const ItemDrawValue v = Decide(separator);
  ASSERT_EQ(v.Action, DrawAction::Compose);
  EXPECT_TRUE(v.Separator);
  EXPECT_EQ(v.Alpha, 255);
  EXPECT_EQ(v.Size.cx, 10);
  EXPECT_EQ(v.Size.cy, 70);
  // Centred in its slot along the dock, reaching the edge margin toward the screen edge.
  EXPECT_EQ(v.Position.x, 200 + 7);
  EXPECT_EQ(v.Position.y, 10 - 6);
}

TEST_F(DrawValues, RunningIconGetsFivePixelsOnTheScreenEdgeSide) {
  struct Case {
    int side;
    POINT offset;  // of the window from the display rectangle
    SIZE grow;
    POINT icon;    // the icon's place in the picture
  };
  const Case cases[] = {
      {SideTop, {0, -5}, {0, 5}, {0, 5}},
      {SideBottom, {0, 0}, {0, 5}, {0, 0}},
      {SideLeft, {-5, 0}, {5, 0}, {5, 0}},
      {SideRight, {0, 0}, {5, 0}, {0, 0}},
  };
  dock.Settings.ShowRunning = true;
  icon->Running = icon->WasRunning = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    dock.Settings.Side = c.side;
    const ItemDrawValue v = Decide(*icon);
    ASSERT_EQ(v.Action, DrawAction::Compose);
    EXPECT_TRUE(v.Running);
    EXPECT_EQ(v.Position.x, 100 + c.offset.x);
    EXPECT_EQ(v.Position.y, 10 + c.offset.y);
    EXPECT_EQ(v.Size.cx, 48 + c.grow.cx);
    EXPECT_EQ(v.Size.cy, 48 + c.grow.cy);
    EXPECT_EQ(v.Icon.left, c.icon.x);
    EXPECT_EQ(v.Icon.top, c.icon.y);
    EXPECT_EQ(v.Icon.right - v.Icon.left, 48);
  }
  // Without "ShowRunning" a running program has neither pad nor indicator.
  dock.Settings.ShowRunning = false;
  const ItemDrawValue plain = Decide(*icon);
  EXPECT_FALSE(plain.Running);
  EXPECT_EQ(plain.Size.cx, 48);
  EXPECT_EQ(plain.Size.cy, 48);
}

// The indicator is part of the icon's picture: an icon at rest is composed again only when the
// mark it shows changes (its program starts or ends, "ShowRunning" is switched), once, and
// otherwise only moves, with the pad's offset while it runs.
TEST_F(DrawValues, ARunningIconIsComposedOnceWhenItsMarkChangesThenOnlyMoves) {
  struct Step {
    const char* what;
    bool showRunning, running;
    DrawAction action;
    bool indicator;
    LONG y;  // the window's top: 5 pixels higher with the pad on a top dock
  };
  const Step steps[] = {
      {"not running", true, false, DrawAction::Move, false, 10},
      {"its program starts", true, true, DrawAction::Compose, true, 5},
      {"still running", true, true, DrawAction::Move, true, 5},
      {"still running, next frame", true, true, DrawAction::Move, true, 5},
      {"\"ShowRunning\" switched off", false, true, DrawAction::Compose, false, 10},
      {"running without the setting", false, true, DrawAction::Move, false, 10},
      {"\"ShowRunning\" switched on", true, true, DrawAction::Compose, true, 5},
      {"its program ends", true, false, DrawAction::Compose, false, 10},
      {"not running again", true, false, DrawAction::Move, false, 10},
  };
  const ItemDrawValue first = Decide(*icon, {.Force = true});
  NoteComposed(*icon, first, true);
  icon->DrawnRect = icon->DisplayRect;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    dock.Settings.ShowRunning = step.showRunning;
    icon->Running = step.running;
    const ItemDrawValue v = Decide(*icon);
    EXPECT_EQ(v.Action, step.action);
    EXPECT_EQ(v.Running, step.indicator);
    EXPECT_EQ(v.Position.y, step.y);
    if (v.Action == DrawAction::Compose) {
      EXPECT_EQ(v.Size.cy, 48 + (step.indicator ? kRunningPad : 0));
      NoteComposed(*icon, v, true);
      icon->DrawnRect = icon->DisplayRect;
    }
  }
  // A docklet never shows the indicator, whatever its flag says.
  icon->IsDocklet = true;
  icon->Running = true;
  EXPECT_FALSE(Decide(*icon, {.Force = true}).Running);
}

TEST_F(DrawValues, PressedLookWhileHeldMarkedOrUnderTheMenu) {
  struct Case {
    const char* what;
    bool hovered, buttonDown, pressedHere, dragging, pressedFlag, menuOpen;
    bool pressed;
  };
  const Case cases[] = {
      {"resting", false, false, false, false, false, false, false},
      {"hovered", true, false, false, false, false, false, false},
      {"held on it", true, true, true, false, false, false, true},
      {"held on another", true, true, false, false, false, false, false},
      {"held but dragging", true, true, true, true, false, false, false},
      {"pressed flag", false, false, false, false, true, false, true},
      {"hovered under the menu", true, false, false, false, false, true, true},
      {"menu over another item", false, false, false, false, false, true, false},
  };
  DockItem& other = Add(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Pointer.HoveredItem = c.hovered ? ItemRef::To(icon) : ItemRef{};
    dock.Drag.ButtonDown = c.buttonDown;
    dock.Drag.Dragging = c.dragging;
    dock.Drag.PressedItem = ItemRef::To(c.pressedHere ? icon : &other);
    icon->Pressed = c.pressedFlag;
    dock.MenuOpen = c.menuOpen;
    EXPECT_EQ(PressedLook(dock, *icon), c.pressed);
    const ItemDrawValue v = Decide(*icon, {.Force = true});
    EXPECT_EQ(v.Pressed, c.pressed);
  }
}

TEST_F(DrawValues, OnlyWhatChangedIsComposedTheRestMovesOrStays) {
  const RectF drawn{100, 10, 148, 58};
  struct Case {
    const char* what;
    RectF now;
    int opacity;
    bool force, flyIn, drawnBefore, windowVisible, hiddenAfterFailure;
    DrawAction action;
  };
  const Case cases[] = {
      {"same rectangle", drawn, 100, false, false, true, true, false, DrawAction::Move},
      {"moved along", {103, 10, 151, 58}, 100, false, false, true, true, false, DrawAction::Move},
      {"grown", {100, 10, 160, 70}, 100, false, false, true, true, false, DrawAction::Compose},
      {"forced", drawn, 100, true, false, true, true, false, DrawAction::Compose},
      {"flying in", drawn, 100, false, true, true, true, false, DrawAction::Compose},
      {"never drawn", drawn, 100, false, false, false, true, false, DrawAction::Compose},
      {"no size", {100, 10, 100, 10}, 100, false, false, true, true, false, DrawAction::Hide},
      {"hidden on purpose", drawn, 100, false, false, true, false, false, DrawAction::Stay},
      {"hidden for want of a size", drawn, 100, false, false, true, false, true, DrawAction::Compose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Settings.IconOpacity = c.opacity;
    DrawnAs(*icon, drawn, 255, true);
    icon->Drawn = c.drawnBefore;
    icon->DisplayRect = c.now;
    icon->DisplaySize = c.now.Width();
    icon->FlyIn = c.flyIn;
    icon->MoveProgress = c.flyIn ? 0.5f : 1.0f;
    icon->HiddenAfterFailedPush = c.hiddenAfterFailure;
    const ItemDrawValue v = Decide(*icon, {.Force = c.force, .WindowVisible = c.windowVisible});
    EXPECT_EQ(v.Action, c.action);
    if (v.Action == DrawAction::Move) {
      EXPECT_EQ(v.Position.x, static_cast<LONG>(c.now.left));
      EXPECT_EQ(v.Position.y, static_cast<LONG>(c.now.top));
    }
  }
}

// A size that changed by less than a pixel keeps the picture unless its alpha or its
// interpolation changes with it.
TEST_F(DrawValues, SubPixelGrowthOnlyMovesUnlessThePictureChanges) {
  struct Case {
    const char* what;
    float from, to;
    int opacity;
    DrawAction action;
  };
  const Case cases[] = {
      {"same whole-pixel size", 80.2f, 80.7f, 100, DrawAction::Move},
      {"next whole-pixel size", 80.7f, 81.1f, 100, DrawAction::Compose},
      {"same size, alpha rises with the zoom", 80.2f, 80.7f, 50, DrawAction::Compose},
      {"leaves the resting size", 48.0f, 48.5f, 100, DrawAction::Compose},
  };
  dock.Settings.ZoomOpaque = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Settings.IconOpacity = c.opacity;
    Place(*icon, 200, c.from);
    const ItemDrawValue first = Decide(*icon, {.Force = true});
    DrawnAs(*icon, icon->DisplayRect, first.Alpha, first.AtRest);
    Place(*icon, 203, c.to);
    EXPECT_EQ(Decide(*icon).Action, c.action);
  }
}

TEST_F(DrawValues, TemporaryGapsAreNeverDrawn) {
  DockItem& gap = Add(false);
  gap.Temporary = true;
  Place(gap, 300, kBase);
  EXPECT_EQ(Decide(gap, {.Force = true}).Action, DrawAction::Stay);
}

}  // namespace
