// References to items held across frames and messages (hovered, pressed, remembered, under a
// dialog) find nothing once their item has gone, whether the item list took it out or a posted
// message did, and the frames and messages that follow never reach the item that went.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class ItemReferences : public ::testing::Test {
protected:
  // The pointer rests on the first icon.
  ItemReferences() {
    RunFrame(dock, {.Force = true});
    input.Pointer = Centre(FirstIcon());
    RunFrame(dock, {.Poll = true, .Force = true});
  }

  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    o.TrackMenu = [](HMENU, POINT) { return 0u; };  // the menu a right click opens is closed at once
    return o;
  }

  DockItem& FirstIcon() {
    for (auto& item : dock.Items)
      if (!item->Temporary && !item->IsSeparator) return *item;
    throw std::logic_error("no icon");
  }

  static POINT Centre(const DockItem& item) {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  // Hovered, pressed (a button held on it), remembered by the menu and under the icon dialog.
  void ReferToFromEverywhere(const DockItem& item) {
    const ItemRef ref = ItemRef::To(&item);
    dock.Pointer.HoveredItem = ref;
    dock.Drag.PressedItem = ref;
    dock.Drag.ButtonDown = true;
    dock.RememberedItem = ref;
    dock.ItemUnderDialog = ref;
  }

  // No reference finds the item that went (a reference the dock has moved on, such as the
  // hover, may name another item).
  void ExpectGone(ItemId gone) {
    EXPECT_EQ(Resolve(dock, ItemRef{gone}), nullptr);
    for (const ItemRef ref : {dock.Pointer.HoveredItem, dock.Drag.PressedItem, dock.RememberedItem, dock.ItemUnderDialog}) {
      if (const DockItem* found = Resolve(dock, ref)) {
        EXPECT_NE(found->Id, gone);
      }
    }
    EXPECT_EQ(Resolve(dock, dock.RememberedItem), nullptr);
    EXPECT_EQ(Resolve(dock, dock.ItemUnderDialog), nullptr);
  }

  // The operations that act on those references, by frames and by messages, with the pointer
  // gone from the dock.
  void RunTheReferencesOperations() {
    input.Pointer = POINT{800, 800};
    dock.CaptureInput();
    RunFrame(dock, {.Force = true});
    HWND main = dock.MainWindow();
    PostMessageW(main, WM_LBUTTONUP, 0, 0);  // the release of the press: a click on nothing
    PostMessageW(main, WM_LBUTTONDBLCLK, 0, 0);
    PostMessageW(main, WM_MBUTTONDOWN, 0, 0);
    PostMessageW(main, WM_RBUTTONUP, 0, 0);
    PostMessageW(main, WM_ZV_REDRAW, 1, 0);
    zvtest::PumpMessages(200);
    // Mode 4 puts a new item next to the remembered one: that one has gone, and so has the
    // hovered one, so the new item has no place.
    auto fresh = std::make_unique<DockItem>(dock, ItemFields{.Title = L"Fresh"});
    EXPECT_FALSE(AddItem(dock, std::move(fresh), AddNearMenuItem, Save::No));
    RunFrame(dock, {.Poll = true, .Force = true});
  }

  FrameInput input;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock{Options(sandbox, &input)};
};

TEST_F(ItemReferences, AnItemTakenOutByTheListIsFoundByNoReference) {
  DockItem& icon = FirstIcon();
  const ItemId gone = icon.Id;
  ReferToFromEverywhere(icon);
  const long live = DockItem::LiveCount();
  std::unique_ptr<DockItem> taken = UnlinkItem(dock, &icon);
  ASSERT_TRUE(taken);
  taken.reset();
  EXPECT_EQ(DockItem::LiveCount(), live - 1);
  ExpectGone(gone);
  RunTheReferencesOperations();
  ExpectGone(gone);
  EXPECT_FALSE(dock.Drag.ButtonDown);
}

TEST_F(ItemReferences, AWindowItemRemovedByAPostedMessageIsFoundByNoReference) {
  HWND program = CreateWindowExW(0, L"STATIC", L"program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(program);
  auto windowItem = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = L"Program"});
  windowItem->RepresentedWindow = program;
  DockItem& item = *windowItem;
  const ItemId gone = item.Id;
  ASSERT_TRUE(AddItem(dock, std::move(windowItem), AddFront, Save::No));
  RunFrame(dock, {.Force = true});
  ReferToFromEverywhere(item);
  const long live = DockItem::LiveCount();

  // The program's window is gone: the shell hook posts this, and the item leaves the dock.
  DestroyWindow(program);
  PostMessageW(dock.MainWindow(), WM_ZV_WINDOWGONE, reinterpret_cast<WPARAM>(program), 0);
  zvtest::PumpMessages(100);
  for (const auto& entry : dock.Items) EXPECT_NE(entry->RepresentedWindow, program);
  ExpectGone(gone);
  // It leaves in a poof, and is destroyed once the cloud has played.
  input.Now += 400;
  zvtest::PumpMessages(200);
  EXPECT_EQ(DockItem::LiveCount(), live - 1);
  for (const auto& entry : dock.Items) EXPECT_NE(entry->RepresentedWindow, program);
  ExpectGone(gone);
  RunTheReferencesOperations();
  ExpectGone(gone);
}

// An item that goes up in a poof at the release of a press goes once that message has returned
// and its cloud has played, never inside the message.
TEST_F(ItemReferences, AnItemThrownOffTheDockGoesAfterTheReleasesMessage) {
  DockItem& icon = FirstIcon();
  HWND main = dock.MainWindow();
  input.Pointer = Centre(icon);
  SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_TRUE(dock.Drag.ButtonDown);
  ASSERT_TRUE(dock.Drag.PressedItem.Is(icon));
  // As the drag would have it: the item out of the list, the pointer away from the dock.
  dock.Drag.Dragging = true;
  dock.Held.Dragged = TakeItem(dock, &icon);
  dock.Pointer.MouseOver = false;
  const long live = DockItem::LiveCount();
  SendMessageW(main, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(DockItem::LiveCount(), live) << "still alive while its cloud plays";
  EXPECT_EQ(dock.Poofing.size(), 1u);
  input.Now += 400;  // the poof's cloud has played
  zvtest::PumpMessages(200);
  EXPECT_EQ(DockItem::LiveCount(), live - 1);
  EXPECT_TRUE(dock.Poofing.empty());
  EXPECT_EQ(Resolve(dock, dock.Drag.PressedItem), nullptr);
}

}  // namespace
