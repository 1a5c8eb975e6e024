// Icon drags on a real dock through its window messages: a quit in the middle of a drag keeps
// the icon, a capture taken away puts it back, locked icons leave no capture behind and give a
// drag from outside no highlight, a window item thrown off the dock goes back to its place, and
// the temporary entries have no menu.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DockDrag : public ::testing::Test {
protected:
  DockDrag() {
    dock->Settings.HoverFX = HoverNone;  // the icons stay where the row put them
    RunFrame(*dock, {.Force = true});
    for (auto& item : dock->Items)
      if (!item->Temporary && !item->IsSeparator) icons.push_back(item.get());
  }

  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input, int* menus) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    o.TrackMenu = [menus](HMENU, POINT) {
      ++*menus;
      return 0u;
    };
    return o;
  }

  static POINT Centre(const DockItem& item) {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  void MoveTo(POINT p) {
    input.Now += 16;
    input.Pointer = p;
    RunFrame(*dock, {.Poll = true});
  }

  // Presses on the item and drags it `dx` pixels along the dock.
  void PressAndDrag(DockItem& item, LONG dx) {
    const POINT at = Centre(item);
    MoveTo(at);
    MoveTo(at);
    SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_TRUE(dock->Drag.ButtonDown);
    ASSERT_TRUE(dock->Drag.PressedItem.Is(item));
    MoveTo(POINT{at.x + dx, at.y});
  }

  // The stored titles, in order.
  std::vector<std::wstring> StoredTitles() {
    std::vector<std::wstring> titles;
    const std::wstring key = sandbox.prefix + L"Software\\Zelvane\\Icons";
    const int count = std::stoi(zvtest::RegText(key, L"count").value_or(L"0"));
    for (int i = 0; i < count; ++i) titles.push_back(zvtest::RegText(key, std::to_wstring(i) + L"-Title").value_or(L"?"));
    return titles;
  }

  std::vector<std::wstring> ListedTitles() {
    std::vector<std::wstring> titles;
    for (auto& item : dock->Items)
      if (!item->Temporary) titles.push_back(item->Title);
    return titles;
  }

  FrameInput input{.Now = 5000};
  int menus = 0;  // context menus shown
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock = std::make_unique<Dock>(Options(sandbox, &input, &menus));
  std::vector<DockItem*> icons;
};

TEST_F(DockDrag, AQuitInTheMiddleOfADragKeepsTheIconInTheStoredList) {
  ASSERT_GE(icons.size(), 3u);
  const std::vector<std::wstring> before = ListedTitles();
  DockItem& dragged = *icons[1];
  PressAndDrag(dragged, 20);
  ASSERT_TRUE(dock->Drag.Dragging);
  ASSERT_EQ(dock->Held.Dragged.get(), &dragged);

  QuitDock(*dock);
  EXPECT_EQ(StoredTitles(), before) << "saved at its place while out of the list";
  dock.reset();  // the teardown puts it back and saves again
  EXPECT_EQ(StoredTitles(), before);
}

TEST_F(DockDrag, ACaptureTakenAwayPutsTheIconBackWhereItWas) {
  for (const UINT message : {WM_CANCELMODE, WM_CAPTURECHANGED}) {
    SCOPED_TRACE(message);
    const std::vector<std::wstring> before = ListedTitles();
    DockItem& dragged = *icons[1];
    PressAndDrag(dragged, 30);
    ASSERT_TRUE(dock->Drag.Dragging);
    SendMessageW(dock->MainWindow(), message, 0, 0);
    EXPECT_FALSE(dock->Drag.ButtonDown);
    EXPECT_FALSE(dock->Drag.Dragging);
    EXPECT_EQ(dock->Held.Dragged, nullptr);
    EXPECT_EQ(ListedTitles(), before);
    for (auto& item : dock->Items) EXPECT_FALSE(item->Temporary && !item->EndCap) << "a drop gap stayed";
    EXPECT_NE(GetCapture(), dock->MainWindow());
    MoveTo(POINT{800, 600});
  }
}

TEST_F(DockDrag, ALockedIconLeavesNoCaptureBehind) {
  dock->Settings.LockIcons = true;
  DockItem& icon = *icons[1];
  const POINT at = Centre(icon);
  MoveTo(at);
  MoveTo(at);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_TRUE(dock->Drag.ButtonDown);
  EXPECT_EQ(GetCapture(), dock->MainWindow());
  MoveTo(POINT{at.x + 7, at.y});
  EXPECT_FALSE(dock->Drag.ButtonDown);
  EXPECT_FALSE(dock->Drag.Dragging);
  EXPECT_NE(GetCapture(), dock->MainWindow()) << "the refused drag let the capture go";
  // With Ctrl the same press drags.
  MoveTo(at);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  input.Ctrl = true;
  MoveTo(POINT{at.x + 7, at.y});
  EXPECT_TRUE(dock->Drag.Dragging);
  SendMessageW(dock->MainWindow(), WM_LBUTTONUP, 0, 0);
  EXPECT_NE(GetCapture(), dock->MainWindow());
}

}  // namespace

namespace {

// A window item thrown off the dock is no launcher to poof: it goes back to the place it was
// dragged from, and the drag saves nothing (window items are never stored).
TEST_F(DockDrag, AWindowItemDraggedOffTheDockGoesBackToItsPlaceUnsaved) {
  UniqueWindow window = zvtest::PlainWindow(L"in the dock", RECT{0, 0, 100, 80});
  SetPropW(window.get(), kPropHasMin, reinterpret_cast<HANDLE>(1));
  auto made = std::make_unique<DockItem>(*dock, ItemFields{.Image = kWindowImage, .Title = L"in the dock"});
  made->RepresentedWindow = window.get();
  DockItem& item = *made;
  AddItem(*dock, std::move(made), AddBack, Save::No);
  // Between the first two icons, so that its old place is not where any new item goes.
  auto at = std::find_if(dock->Items.begin(), dock->Items.end(), [&](const auto& i) { return i.get() == &item; });
  std::rotate(dock->Items.begin() + 2, at, at + 1);
  LayoutSlots(*dock, SlotMoves::Jump);
  RunFrame(*dock, {.Force = true});
  const std::vector<std::wstring> listed = ListedTitles(), stored = StoredTitles();
  ASSERT_EQ(listed[1], L"in the dock");

  PressAndDrag(item, 20);
  ASSERT_TRUE(dock->Drag.Dragging);
  MoveTo(POINT{800, 300});  // far off the dock
  MoveTo(POINT{800, 300});
  ASSERT_FALSE(dock->Pointer.MouseOver);
  SendMessageW(dock->MainWindow(), WM_LBUTTONUP, 0, 0);
  RunFollowUps(*dock);
  for (int i = 0; i < 30; ++i) MoveTo(POINT{800, 300});  // the flight home ends

  EXPECT_TRUE(dock->Poofing.empty()) << "a window item went up in a poof";
  EXPECT_EQ(ListedTitles(), listed);
  EXPECT_EQ(StoredTitles(), stored) << "the drag saved the list";
  EXPECT_TRUE(item.IsWindowItem());
  item.RepresentedWindow = nullptr;  // the window is the test's own: not given back at the end
}

// A drag from another program entering the dock: highlighted and accepted, unless the icons are
// locked.
TEST_F(DockDrag, WithLockedIconsADragEnteringTheDockGetsNoHighlight) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    dock->Settings.LockIcons = locked;
    const LRESULT accepted = SendMessageW(dock->MainWindow(), WM_ZV_DRAGENTER, 0, 0);
    EXPECT_EQ(accepted != 0, !locked);
    EXPECT_EQ(dock->Pointer.DropHighlight, !locked);
    SendMessageW(dock->MainWindow(), WM_ZV_DRAGLEAVE, 0, 0);
    EXPECT_FALSE(dock->Pointer.DropHighlight);
  }
}

// A right click on a temporary entry (either end cap, a drop gap) shows no menu; on an icon it does.
TEST_F(DockDrag, ARightClickOnATemporaryEntryShowsNoMenu) {
  auto gap = CreateSpecialItem(*dock, {.Temporary = true});
  DockItem* gapItem = gap.get();
  AddItem(*dock, std::move(gap), AddBack, Save::No);
  struct Case { const char* name; DockItem* item; int menus; };
  const Case cases[] = {{"first end cap", dock->Items.front().get(), 0},
                        {"last end cap", dock->Items.back().get(), 0},
                        {"drop gap", gapItem, 0},
                        {"icon", icons[0], 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menus = 0;
    dock->Pointer.HoveredItem = ItemRef::To(c.item);
    SendMessageW(dock->MainWindow(), WM_RBUTTONUP, 0, 0);
    RunFollowUps(*dock);
    EXPECT_EQ(menus, c.menus);
  }
}

}  // namespace
