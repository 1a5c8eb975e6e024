// A click, a right click and a drag begun on an icon reach that icon whatever its size: at rest,
// while the magnification swells, and fully magnified, on all four edges. The icons are drawn in
// the row's window; what the pointer is over is decided on the frame's rectangles, and the window
// messages go to the dock window.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Edge.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "support/DialogSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Act { Click, RightClick, Drag };
enum class Zoom { AtRest, Swelling, Full };

class MagnifiedPointer : public ::testing::Test {
protected:
  // Six blank items on the given edge (a click on one bounces it and opens its icon settings,
  // which `cancelDialogs` cancels).
  void Start(int side) {
    dock.reset();
    input = FrameInput{.Now = 10000, .Pointer = POINT{800, 450}};
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    o.TrackMenu = [this](HMENU, POINT) {
      menuFor = dock->RememberedItem;
      return 0u;
    };
    dock = std::make_unique<Dock>(o);
    DestroyAllItems(*dock);
    AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    for (int i = 0; i < 6; ++i)
      AddItem(*dock, std::make_unique<DockItem>(*dock, ItemFields{.Title = L"Icon " + std::to_wstring(i)}), AddBack,
              Save::No);
    SetSide(*dock, side, Redraw::No);
    dock->Settings.IconActivationFX = ActivationBounce;
    dock->Settings.HoverFX = ZoomBubble;
    dock->Settings.ZoomTicks = 200;
    dock->Settings.IconMin = dock->Zoom.BaseIconSize = dock->Zoom.ZoomSize = 48;
    dock->Settings.IconMax = 112;
    LayoutSlots(*dock, SlotMoves::Jump);
    Frames(POINT{800, 450}, 20);
  }

  // Frames every 16 ms with the pointer at p.
  void Frames(POINT p, int n) { zvtest::PointerFrames(*dock, input, p, n); }

  POINT Centre(const DockItem& item) const {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  // Brings the pointer onto the icon and lets the magnification reach `zoom`; the icon moves
  // under a pointer that rests on it while it grows, so the pointer follows its centre.
  POINT Aim(DockItem& item, Zoom zoom) {
    if (zoom == Zoom::AtRest) dock->Settings.HoverFX = HoverNone;
    POINT at = Centre(item);
    Frames(at, 1);
    const int steps = zoom == Zoom::Swelling ? 5 : zoom == Zoom::Full ? 20 : 3;  // 200 ms swell
    for (int i = 0; i < steps; ++i) {
      at = Centre(item);
      Frames(at, 1);
    }
    return Centre(item);
  }

  DockItem& Icon(int n) {
    int seen = 0;
    for (auto& item : dock->Items)
      if (!item->Temporary && seen++ == n) return *item;
    throw std::logic_error("no such icon");
  }

  LRESULT Send(UINT message) { return SendMessageW(dock->MainWindow(), message, 0, 0); }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input;
  ItemRef menuFor;
  zvtest::DialogCanceller cancelDialogs{GetCurrentThreadId()};
  std::unique_ptr<Dock> dock;
};

TEST_F(MagnifiedPointer, ClickRightClickAndDragReachTheIconUnderThePointer) {
  for (const int side : {SideTop, SideBottom, SideLeft, SideRight}) {
    Start(side);
    for (const Zoom zoom : {Zoom::AtRest, Zoom::Swelling, Zoom::Full})
      for (const Act act : {Act::Click, Act::RightClick, Act::Drag}) {
        SCOPED_TRACE(testing::Message() << "side " << side << ", zoom " << static_cast<int>(zoom) << ", act "
                                        << static_cast<int>(act));
        // Away until every effect has faded.
        dock->Settings.HoverFX = ZoomBubble;
        for (auto& item : dock->Items) StopBounce(*item);
        menuFor = ItemRef{};
        Frames(POINT{800, 450}, 20);
        DockItem& target = Icon(3);
        const POINT at = Aim(target, zoom);
        const float size = Edge(side).AcrossLength(target.DisplayRect);
        if (zoom == Zoom::AtRest) {
          EXPECT_EQ(size, 48.0f);
        } else if (zoom == Zoom::Swelling) {
          EXPECT_TRUE(size > 56 && size < 100) << size;
        } else {
          EXPECT_GT(size, 100.0f);
        }
        ASSERT_TRUE(dock->Pointer.HoveredItem.Is(target));
        switch (act) {
          case Act::Click:
            Send(WM_LBUTTONDOWN);
            EXPECT_TRUE(dock->Drag.PressedItem.Is(target));
            Send(WM_LBUTTONUP);
            EXPECT_TRUE(target.Bouncing) << "the click reached another icon";
            for (int n : {0, 1, 2, 4, 5}) EXPECT_FALSE(Icon(n).Bouncing);
            break;
          case Act::RightClick:
            Send(WM_RBUTTONUP);
            EXPECT_TRUE(menuFor.Is(target)) << "the menu was opened for another icon";
            break;
          case Act::Drag: {
            Send(WM_LBUTTONDOWN);
            const POINT away = Edge(side).Horizontal() ? POINT{at.x + 30, at.y} : POINT{at.x, at.y + 30};
            Frames(POINT{at.x + (away.x - at.x) / 3, at.y + (away.y - at.y) / 3}, 1);
            Frames(away, 1);
            ASSERT_TRUE(dock->Drag.Dragging);
            EXPECT_EQ(dock->Held.Dragged.get(), &target) << "another icon left the row";
            Send(WM_CANCELMODE);  // the icon goes back
            break;
          }
        }
      }
  }
}

// The second press of a double click on an icon that is not a docklet is a press: it shows the
// pressed look and, moved, drags; its release opens nothing more, so a double click opens the
// item once. A click after the double-click time opens it again.
TEST_F(MagnifiedPointer, TheSecondPressOfADoubleClickIsAPressAndOpensNothingMore) {
  Start(SideBottom);
  const UINT doubleClick = GetDoubleClickTime();
  DockItem& target = Icon(2);
  const POINT at = Aim(target, Zoom::AtRest);
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "pressed again and dragged" : "double click");
    Frames(at, 1);
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    ASSERT_TRUE(dock->LastLaunch.Item.Is(target));
    const uint32_t opened = dock->LastLaunch.At;
    input.Now += 120;
    dock->CaptureInput();
    Send(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(dock->Drag.ButtonDown) << "the second press was swallowed";
    EXPECT_TRUE(dock->Drag.PressedItem.Is(target));
    if (drag) {
      Frames(POINT{at.x + 10, at.y}, 1);
      Frames(POINT{at.x + 30, at.y}, 1);
      EXPECT_TRUE(dock->Drag.Dragging);
      EXPECT_EQ(dock->Held.Dragged.get(), &target);
      Send(WM_CANCELMODE);  // the icon goes back
      Frames(at, 20);
    } else {
      Send(WM_LBUTTONUP);
      EXPECT_EQ(dock->LastLaunch.At, opened) << "the double click opened the item twice";
    }
    input.Now += doubleClick + 50;
    Frames(at, 1);
    for (auto& item : dock->Items) StopBounce(*item);
  }
  // Later, a click opens it again.
  const uint32_t before = dock->LastLaunch.At;
  Send(WM_LBUTTONDOWN);
  Send(WM_LBUTTONUP);
  EXPECT_GT(dock->LastLaunch.At, before);
}

}  // namespace
