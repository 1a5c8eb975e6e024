// What the command layer carries out after the code below has asked for it: a window item whose
// removal ended gives its window back and goes, the list stays never empty, a landed icon saves.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

namespace {

TEST(FollowUps, AnEndedRemovalGivesTheWindowBackAndKeepsTheListNeverEmpty) {
  FrameInput input;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.InputSource = [&input] { return input; };
  Dock dock(options);
  // One icon between the end caps, and the window item beside it.
  DestroyAllItems(dock);
  for (int i = 0; i < 2; ++i) AddItem(dock, CreateEndCap(dock), AddBack, Save::No);
  AddItem(dock, std::make_unique<DockItem>(dock, ItemFields{.Title = L"Icon"}), AddBack, Save::No);
  ASSERT_EQ(dock.Items.size(), 3u);

  HWND program = CreateWindowExW(0, L"STATIC", L"program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(program);
  SetPropW(program, kPropHasMin, reinterpret_cast<HANDLE>(1));
  auto windowItem = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = L"Program"});
  windowItem->RepresentedWindow = program;
  DockItem& item = *windowItem;
  ASSERT_TRUE(AddItem(dock, std::move(windowItem), AddBack, Save::No));
  RunFrame(dock, {.Force = true});

  // The picture flies back to its window; when the flight ends the item leaves the list.
  input.Now += 1000;
  dock.CaptureInput();
  item.Removing = true;
  StartMove(dock, item, MoveStyle::FlyIn);
  const long live = DockItem::LiveCount();
  input.Now += 300;
  dock.CaptureInput();
  RunFrame(dock, {.Force = true});
  EXPECT_EQ(dock.Leaving.size(), 1u);
  EXPECT_NE(GetPropW(program, kPropHasMin), nullptr) << "given back only once the frame is over";

  RunFollowUps(dock);
  EXPECT_TRUE(dock.Leaving.empty());
  EXPECT_EQ(DockItem::LiveCount(), live);  // the window item went, a separator came
  EXPECT_EQ(GetPropW(program, kPropHasMin), nullptr);
  ASSERT_EQ(dock.Items.size(), 4u);
  EXPECT_TRUE(dock.Items[2]->IsSeparator);
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"1-IsSeparator"), L"1");
  DestroyWindow(program);
}

// Every way in (a command, a drag's separator, a window taken in) is InsertItem: an item asks
// to be settled and, when it is to be kept, saved; a gap asks nothing; the command layer
// settles what was asked once the code that asked has returned.
TEST(FollowUps, AnItemPutInBelowTheCommandsIsSettledAndSavedAfterwards) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock(zvtest::QuietOptions(sandbox));
  DestroyAllItems(dock);
  for (int i = 0; i < 2; ++i) AddItem(dock, CreateEndCap(dock), AddBack, Save::No);
  AddItem(dock, std::make_unique<DockItem>(dock, ItemFields{.Title = L"Icon"}), AddBack, Save::No);
  EXPECT_TRUE(dock.Pending.Added.empty()) << "the command settles at once";
  RunFollowUps(dock);

  DockItem* kept = InsertItem(dock, std::make_unique<DockItem>(dock, ItemFields{.Title = L"Kept"}), AddBack, {},
                              Save::Yes);
  ASSERT_TRUE(kept);
  InsertItem(dock, CreateSpecialItem(dock, {.Temporary = true}), AddFront, {}, Save::Yes);
  ASSERT_EQ(dock.Pending.Added.size(), 1u) << "a gap asks for nothing";
  EXPECT_TRUE(dock.Pending.Added[0].Is(*kept));
  EXPECT_TRUE(dock.Pending.Save);
  EXPECT_NE(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"1-Title"), L"Kept");
  EXPECT_EQ(kept->SlotRect.Width(), 0.0f) << "not laid out yet";

  RunFollowUps(dock);
  EXPECT_TRUE(dock.Pending.Added.empty());
  EXPECT_FALSE(dock.Pending.Save);
  EXPECT_GT(kept->SlotRect.Width(), 0.0f);
  // The gap is never stored: the kept item is stored second, after "Icon".
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"1-Title"), L"Kept");

  // While the settings load, nothing is saved: the load writes what it read at its end.
  dock.SettingsLoading = true;
  InsertItem(dock, std::make_unique<DockItem>(dock, ItemFields{.Title = L"Read"}), AddBack, {}, Save::Yes);
  EXPECT_FALSE(dock.Pending.Save);
  dock.SettingsLoading = false;
  RunFollowUps(dock);
}

// The bin's change notice never comes on this Wine: while the dock holds a Recycle Bin item, timer
// 8 and the pointer's arrival read the bin, and the item's picture follows it both ways; without
// the item the timer stops.
TEST(FollowUps, TheBinItemsPictureFollowsTheBinThroughItsPoll) {
  zvtest::EmptyRecycleBin();
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock(zvtest::QuietOptions(sandbox));
  DestroyAllItems(dock);  // the default set holds a bin of its own
  for (int i = 0; i < 2; ++i) AddItem(dock, CreateEndCap(dock), AddBack, Save::No);
  RunFollowUps(dock);
  EXPECT_FALSE(dock.BinPollSet);
  auto binItem = std::make_unique<DockItem>(dock, ItemFields{.Image = L"Icons\\Recycle Bin.png", .Title = L"Bin",
                                                           .Command = L"[RecycleBin]"});
  binItem->FileName2 = L"Icons\\Recycle Bin (full).png";
  DockItem& bin = *binItem;
  ASSERT_TRUE(bin.RecycleBin);
  ASSERT_TRUE(AddItem(dock, std::move(binItem), AddBack, Save::No));
  RunFollowUps(dock);
  EXPECT_TRUE(dock.BinPollSet);
  PollRecycleBin(dock);
  EXPECT_EQ(bin.BinState, 0);
  const uint64_t emptyPicture = bin.DisplayImage.Version();

  const std::wstring file = zvtest::TempDir() + L"\\zv_thrown_away.txt";
  ASSERT_TRUE(zvtest::ThrowIntoRecycleBin(file));
  // Read when the pointer arrives over the dock, not while it stays away.
  dock.Pointer.MouseOver = false;
  RunFollowUps(dock);
  EXPECT_EQ(bin.BinState, 0);
  dock.Pointer.MouseOver = true;
  RunFollowUps(dock);
  EXPECT_EQ(bin.BinState, 1);
  EXPECT_NE(bin.DisplayImage.Version(), emptyPicture);
  dock.Pointer.MouseOver = false;
  zvtest::EmptyRecycleBin();
  PollRecycleBin(dock);
  EXPECT_EQ(bin.BinState, 0);
  RunFollowUps(dock);
  // And by the timer's reading.
  ASSERT_TRUE(zvtest::ThrowIntoRecycleBin(file));
  PollRecycleBin(dock);
  EXPECT_EQ(bin.BinState, 1);
  EXPECT_NE(bin.DisplayImage.Version(), emptyPicture);
  EXPECT_TRUE(dock.Pending.ForceRedraw) << "the new picture is not drawn";
  RunFollowUps(dock);

  zvtest::EmptyRecycleBin();
  PollRecycleBin(dock);
  EXPECT_EQ(bin.BinState, 0);
  RunFollowUps(dock);

  std::unique_ptr<DockItem> gone = UnlinkItem(dock, &bin);
  RunFollowUps(dock);
  EXPECT_FALSE(dock.BinPollSet);
}

// Item windows hear from the system outside the dock's own messages (moves and exposures reported
// by the display server, many a frame on a long row); while follow-ups wait, one notice to the
// main window carries them all, not one per item message.
TEST(FollowUps, ManyItemMessagesOutsideTheDocksOwnPostOneNotice) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock(zvtest::QuietOptions(sandbox));
  // Items with windows of their own: docklets', window items', flights'.
  for (int i = 0; i < 20; ++i) {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Title = L"Icon " + std::to_wstring(i)});
    item->EnsureWindow();
    AddItem(dock, std::move(item), AddBack, Save::No);
  }
  RunFollowUps(dock);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);

  auto notices = [&] {
    int n = 0;
    while (PeekMessageW(&msg, dock.MainWindow(), WM_ZV_FOLLOWUPS, WM_ZV_FOLLOWUPS, PM_REMOVE)) {
      ++n;
      DispatchMessageW(&msg);
    }
    return n;
  };
  dock.Pending.Redraw = true;
  for (int round = 0; round < 3; ++round)
    for (auto& item : dock.Items)
      if (item->Window()) SendMessageW(item->Window(), WM_NULL, 0, 0);
  EXPECT_EQ(notices(), 1);
  EXPECT_FALSE(dock.Pending.Redraw) << "the notice ran the follow-ups";

  // Once they ran, the next wait posts again.
  dock.Pending.Redraw = true;
  for (auto& item : dock.Items)
    if (item->Window()) SendMessageW(item->Window(), WM_NULL, 0, 0);
  EXPECT_EQ(notices(), 1);
  for (auto& item : dock.Items)
    if (item->Window()) SendMessageW(item->Window(), WM_NULL, 0, 0);
  EXPECT_EQ(notices(), 0) << "nothing waits, nothing is posted";
}

}  // namespace
