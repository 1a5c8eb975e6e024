// Shell objects dropped on a whole dock through the drop's message, as the drop target hands
// them over: new items, a program launched with the paths, copies into a folder item, the
// Recycle Bin, and the drops that must take nothing.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DropCommands.h"
#include "base/DropData.h"
#include "base/DropTarget.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/ShellData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for drops on a whole dock: a Dropped folder holds a.txt, b.txt and c.txt, each
// containing its own name, and the dock reads its pointer, clock and keys from the `input` field.
class DropOnDockTest : public ::testing::Test {
protected:
  DropOnDockTest() {
    files = folder.path + L"\\Dropped";
    CreateDirectoryW(files.c_str(), nullptr);
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) zvtest::WriteUtf16(files + L"\\" + name, name);
    DockOptions o = zvtest::QuietOptions(sandbox);
    // The lambda returns `input` by value on each call, so a test changes `input` and then calls
    // CaptureInput for the dock to see the change.
    o.InputSource = [this] { return input; };
    dock = std::make_unique<Dock>(o);
    RunFollowUps(*dock);
  }
  ~DropOnDockTest() override { dock.reset(); }

  // Adds the item at the back without storing it. The clock is moved on 2000 and a frame is
  // forced, so the row is laid out with the new item and DropOn can aim at its DisplayRect.
  DockItem* Add(ItemFields fields) {
    auto item = std::make_unique<DockItem>(*dock, std::move(fields));
    DockItem* placed = item.get();
    AddItem(*dock, std::move(item), AddBack, Save::No);
    RunFollowUps(*dock);
    input.Now += 2000;
    dock->CaptureInput();
    RunFrame(*dock, {.Force = true});
    return placed;
  }
  // The pointer over the item (or, for none, over the dock beside its last item), then the drop
  // as the drop target hands it over.
  void DropOn(DockItem* item, const std::vector<BYTE>& block, bool over = true) {
    // Forwards the vector's bytes and full size; the cases that need a shorter size or guarded
    // memory call the overload below.
    DropOn(item, block.data(), block.size(), over);
  }
  void DropOn(DockItem* item, const BYTE* block, size_t size, bool over) {
    // With no item, Items[size - 2] is the entry just before the last end cap. The list must
    // therefore hold at least two entries.
    const DockItem* beside = item ? item : dock->Items[dock->Items.size() - 2].get();
    // Two pixels inside the top-left corner of that entry, so the pointer is over it and not on
    // its border.
    input.Pointer = POINT{static_cast<LONG>(beside->DisplayRect.left) + 2, static_cast<LONG>(beside->DisplayRect.top) + 2};
    dock->CaptureInput();
    dock->Pointer.HoveredItem = ItemRef::To(item);
    // The highlight is switched on here so that every test can check the drop clears it.
    dock->Pointer.HoverAfter = true;
    dock->Pointer.MouseOver = over;
    dock->Pointer.DropHighlight = true;
    DropUnderWay drop;
    // The block's address and size travel in wParam and lParam. The message is sent from this
    // process, so the pointer is valid inside the dock, unlike the one sent from another process
    // in the program test.
    SendMessageW(dock->MainWindow(), WM_ZV_DROP, reinterpret_cast<WPARAM>(block), static_cast<LPARAM>(size));
  }
  // An ID list array naming the given files in the Dropped folder, in the form the drop target
  // hands over.
  std::vector<BYTE> Files(const std::vector<std::wstring>& names) const { return zvtest::IdListArray(files, names); }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::wstring files;
  FrameInput input;
  std::unique_ptr<Dock> dock;
};

TEST_F(DropOnDockTest, FilesOnEmptySpaceBecomeItemsThatFlyOutOfTheFirstOnesSlot) {
  const size_t before = dock->Items.size();
  DropOn(nullptr, Files({L"a.txt", L"b.txt", L"c.txt"}));
  ASSERT_EQ(dock->Items.size(), before + 3);
  std::vector<DockItem*> added;
  // rfind(files, 0) == 0 is a prefix test: only items whose command lies in the Dropped folder are
  // counted.
  for (auto& item : dock->Items)
    if (item->Command.rfind(files, 0) == 0) added.push_back(item.get());
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(IndexOf(*dock, added[1]), IndexOf(*dock, added[0]) + 1) << "side by side";
  EXPECT_EQ(IndexOf(*dock, added[2]), IndexOf(*dock, added[1]) + 1);
  EXPECT_FALSE(dock->Pointer.DropHighlight);
  // Stored at once.
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"count").value_or(L""),
            std::to_wstring(CountItems(*dock, Counting::Saved)));
}

// The fixture program writes its command line to the file named by ZV_TARGET_LOG. The test waits
// up to 15 s for that file to appear, then 300 ms more so the write can finish.
TEST_F(DropOnDockTest, FilesOnAProgramItemAreItsArgumentsInQuotes) {
  const std::wstring log = zvtest::TempDir() + L"\\zv_drop_target_log.txt";
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", log.c_str());
  DockItem* program = Add(ItemFields{.Image = L"Icons\\My Computer.png", .Title = L"Target",
                                     .Command = zvtest::FixtureExe(L"zv_target.exe"), .Arguments = L"X"});
  DropOn(program, Files({L"a.txt", L"b.txt"}));
  ASSERT_TRUE(zvtest::WaitFor([&] { return GetFileAttributesW(log.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000));
  zvtest::PumpMessages(300);
  const std::string text = zvtest::ReadBytes(log);
  // The log is UTF-16: its bytes are reread as wide characters, and its first line is the command
  // line.
  std::wstring logged(reinterpret_cast<const wchar_t*>(text.data()), text.size() / sizeof(wchar_t));
  const std::wstring commandLine = logged.substr(0, logged.find(L'\n'));
  // The item's own argument "X" comes first, then each dropped path in quotes, set off by two
  // spaces. Only the tail is compared because the line begins with the program's path; a line
  // shorter than expected is compared whole.
  const std::wstring expected = L"X  \"" + files + L"\\a.txt\"  \"" + files + L"\\b.txt\"";
  EXPECT_EQ(commandLine.substr(commandLine.size() >= expected.size() ? commandLine.size() - expected.size() : 0), expected)
      << zvtest::Narrow(commandLine);
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", nullptr);
  DeleteFileW(log.c_str());
}

TEST_F(DropOnDockTest, AFileOnAFolderItemIsCopiedThereAfterTheDropHasReturned) {
  const std::wstring target = folder.path + L"\\Target folder";
  CreateDirectoryW(target.c_str(), nullptr);
  DockItem* item = Add(ItemFields{.Image = L"Icons\\My Documents.png", .Title = L"Folder", .Command = target});
  DropOn(item, Files({L"a.txt"}));
  // Checked at once after the drop message returns: a copy made inside the handler would already
  // be there.
  EXPECT_EQ(GetFileAttributesW((target + L"\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES)
      << "copied inside the drop: the dragging program waited for it";
  ASSERT_TRUE(zvtest::WaitFor([&] { return GetFileAttributesW((target + L"\\a.txt").c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000));
  EXPECT_EQ(zvtest::ReadBytes(target + L"\\a.txt"), zvtest::ReadBytes(files + L"\\a.txt"));
  EXPECT_NE(GetFileAttributesW((files + L"\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES) << "the original stays";
}

TEST_F(DropOnDockTest, AFileOnTheRecycleBinGoesThereWithoutAQuestion) {
  // The "[RecycleBin]" command marks the item as the bin. Only the file's disappearance is
  // checked, within 5 s.
  DockItem* bin = Add(ItemFields{.Title = L"Bin", .Command = L"[RecycleBin]"});
  ASSERT_TRUE(bin->RecycleBin);
  DropOn(bin, Files({L"b.txt"}));
  EXPECT_TRUE(zvtest::WaitFor([&] { return GetFileAttributesW((files + L"\\b.txt").c_str()) == INVALID_FILE_ATTRIBUTES; }, 5000));
}

TEST_F(DropOnDockTest, DropsThatTakeNothing) {
  DockItem* separator = nullptr;
  {
    auto item = CreateSpecialItem(*dock, {.Separator = true});
    separator = item.get();
    AddItem(*dock, std::move(item), AddBack, Save::No);
    RunFollowUps(*dock);
  }
  // added is the number of items the case expects. Cases 0 and 2 get their real block size below;
  // case 1 sends a full two-file block with a size of zero.
  struct Case {
    std::string name;
    std::vector<BYTE> block;
    size_t size;
    bool over;
    size_t added;
  };
  const std::vector<BYTE> two = Files({L"a.txt", L"b.txt"});
  std::vector<Case> cases = {
      {"the pointer away from a dock with items", Files({L"a.txt"}), 0, false, 0},
      {"a size of zero", two, 0, true, 0},
      {"on a separator: new items beside it", Files({L"c.txt"}), 0, true, 1},
  };
  cases[0].size = cases[0].block.size();
  cases[2].size = cases[2].block.size();
  // Each spoilt form of the two-file array has its own name, bytes and size. All of them are sent
  // with the pointer over the dock and must add nothing.
  for (const zvtest::SpoiltArray& spoilt : zvtest::SpoiltArrays(two))
    cases.push_back(Case{spoilt.name, spoilt.block, spoilt.size, true, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = dock->Items.size();
    // From memory that ends where the block ends: a read past it would fault.
    const zvtest::GuardedBlock block(c.block, c.size);
    // Only the separator case has a target item; every other case drops on empty space.
    DropOn(c.added ? separator : nullptr, block.data(), block.size(), c.over);
    EXPECT_EQ(dock->Items.size(), before + c.added);
    EXPECT_FALSE(dock->Pointer.DropHighlight) << "the highlight stays after the drop";
    if (c.added) {
      const int at = IndexOf(*dock, separator);
      // The new item must sit directly after the separator in the list.
      EXPECT_EQ(dock->Items[static_cast<size_t>(at) + 1]->Command, files + L"\\c.txt") << "not beside the separator";
    }
  }
}

TEST_F(DropOnDockTest, ADockWithoutSavedItemsTakesADropWhereverThePointerIs) {
  // The list keeps a separator once it runs down to one entry; its bare state, reached here
  // through the list itself, takes a drop from anywhere.
  std::vector<DockItem*> stored;
  for (auto& item : dock->Items)
    if (!item->Temporary) stored.push_back(item.get());
  // Every stored item is taken out through the list itself, leaving only the temporary entries.
  for (DockItem* item : stored) TakeItem(*dock, item).reset();
  ASSERT_EQ(CountItems(*dock, Counting::Saved), 0);
  // over is false, so this drop succeeds only because the dock has no saved items left.
  DropOn(nullptr, Files({L"a.txt"}), false);
  EXPECT_EQ(CountItems(*dock, Counting::Saved), 1);
}

TEST_F(DropOnDockTest, TheDragShowsWhatADropThereWouldDo) {
  const std::wstring target = folder.path + L"\\Target folder";
  CreateDirectoryW(target.c_str(), nullptr);
  DockItem* item = Add(ItemFields{.Image = L"Icons\\My Documents.png", .Title = L"Folder", .Command = target});
  // The drag offers copy, move and link at once, and the dock's answer picks one of them. The
  // point is packed into lParam with MAKELPARAM.
  constexpr DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  auto over = [&](POINT p) {
    return static_cast<DWORD>(SendMessageW(dock->MainWindow(), WM_ZV_DRAGOVER, all, MAKELPARAM(p.x, p.y)));
  };
  const POINT onItem{static_cast<LONG>(item->DisplayRect.left) + 3, static_cast<LONG>(item->DisplayRect.top) + 3};
  // 200 px to the left of the dock, at the item's height: off every icon.
  const POINT away{static_cast<LONG>(dock->DockRect.left) - 200, static_cast<LONG>(item->DisplayRect.top) + 3};
  EXPECT_EQ(over(onItem), static_cast<DWORD>(DROPEFFECT_COPY)) << "on a folder item: a copy";
  EXPECT_EQ(over(away), static_cast<DWORD>(DROPEFFECT_LINK)) << "off the icons: new items, linked";
  dock->Settings.LockIcons = true;
  EXPECT_EQ(over(away), static_cast<DWORD>(DROPEFFECT_NONE)) << "LockIcons: the background takes nothing";
  EXPECT_EQ(over(onItem), static_cast<DWORD>(DROPEFFECT_COPY)) << "LockIcons: the icons still take drops";
}

// The drop targets: the main window's is the dock's one, whatever comes and goes in the row, and a
// dock that ends leaves none registered (a registered target is held by the system, so a count
// back at its start means every one was revoked).
TEST(DropTargets, TwoHundredItemsComeAndGoAndTheCountStaysAndAnEndedDockLeavesNone) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  CreateDirectoryW((folder.path + L"\\Docklets\\Plain").c_str(), nullptr);
  const std::wstring docklet = L"Docklets\\Plain\\plain.dll";
  CopyFileW(zvtest::FixtureExe(L"zv_docklet_plain.dll").c_str(), (folder.path + L"\\" + docklet).c_str(), FALSE);
  const long before = CDropTarget::LiveCount();
  HWND main = nullptr;
  {
    Dock dock(zvtest::QuietOptions(sandbox));
    RunFollowUps(dock);
    main = dock.MainWindow();
    ASSERT_NE(main, nullptr);
    const long running = CDropTarget::LiveCount();
    EXPECT_EQ(running, before + 1) << "the main window's";
    const int stored = CountItems(dock, Counting::Saved);
    std::vector<DockItem*> added;
    // Every fourth item (i = 0, 4, ..., 196, 50 in all) is a docklet item; the rest are launchers.
    // Both kinds must leave the number of drop targets unchanged.
    for (int i = 0; i < 200; ++i) {
      std::unique_ptr<DockItem> item =
          i % 4 == 0 ? CreateSpecialItem(dock, {.DockletFile = docklet})
                     : std::make_unique<DockItem>(dock, ItemFields{.Image = L"Icons\\My Computer.png",
                                                                   .Title = L"Item " + std::to_wstring(i),
                                                                   .Command = L"C:\\windows\\notepad.exe"});
      added.push_back(item.get());
      AddItem(dock, std::move(item), AddBack, Save::No);
    }
    RunFollowUps(dock);
    EXPECT_EQ(CountItems(dock, Counting::Saved), stored + 200);
    EXPECT_EQ(CDropTarget::LiveCount(), running);
    // Each added item is unlinked and destroyed at once through the returned pointer.
    for (DockItem* item : added) UnlinkItem(dock, item).reset();
    RunFollowUps(dock);
    zvtest::PumpMessages(100);
    EXPECT_EQ(CDropTarget::LiveCount(), running);
  }
  // The dock has been destroyed at the end of the block above. Messages are pumped so that work
  // queued by its teardown can run before the window and the target count are checked.
  zvtest::PumpMessages(100);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(CDropTarget::LiveCount(), before) << "a drop target is still registered";
}

}  // namespace
