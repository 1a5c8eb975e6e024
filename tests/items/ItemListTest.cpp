// The item list: insertion modes, the nearest-item rule, the never-empty rule, counting and
// temporary items, on a real Dock with real item windows.
#include "app/Commands.h"
#include "app/Dock.h"
#include "items/ItemList.h"
#include "base/ShellNames.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ItemListTest : public ::testing::Test {
protected:
  void SetUp() override {
    dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
    // Start every test from a known list: the two end caps around A, B and C, laid out in a
    // row of 48-pixel icons at y 0..48.
    DestroyAllItems(*dock);
    for (int i = 0; i < 2; ++i) {
      AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    }
    for (const wchar_t* title : {L"A", L"B", L"C"}) AddItem(*dock, Make(title), AddBack, Save::No);
    PlaceInRow();
  }

  std::unique_ptr<DockItem> Make(const std::wstring& title) {
    return std::make_unique<DockItem>(*dock, ItemFields{.Title = title});
  }

  // Gives every entry a 48-pixel display rectangle in list order (end caps included).
  void PlaceInRow() {
    float x = 0;
    for (auto& e : dock->Items) {
      e->DisplayRect = RectF{x, 0, x + 48, 48};
      x += 48;
    }
  }

  DockItem* Find(const std::wstring& title) {
    for (auto& e : dock->Items)
      if (e->Title == title) return e.get();
    return nullptr;
  }

  // The list as text: caps are "|", separators "-", gaps "_", others their title.
  std::wstring Order() {
    std::wstring s;
    for (auto& e : dock->Items) {
      if (e->EndCap) s += L"|";
      else if (e->IsSeparator) s += L"-";
      else if (e->Temporary) s += L"_";
      else s += e->Title;
    }
    return s;
  }

  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  std::unique_ptr<Dock> dock;
};

struct InsertCase {
  const char* name;
  int mode;
  const wchar_t* hovered;     // HoveredItem by title, or null
  bool hoverAfter;
  const wchar_t* remembered;  // RememberedItem by title, or null
  bool rememberedAfter;
  int rememberedPosition;
  POINT pointer;
  const wchar_t* expected;    // the resulting order; null when the item cannot be placed
};

const InsertCase kInsertCases[] = {
    {"FrontGoesAfterFirstCap", AddFront, nullptr, false, nullptr, false, -1, {0, 0}, L"|XABC|"},
    {"BackGoesBeforeLastCap", AddBack, nullptr, false, nullptr, false, -1, {0, 0}, L"|ABCX|"},
    {"HoveredBefore", AddNearPointer, L"B", false, nullptr, false, -1, {0, 0}, L"|AXBC|"},
    {"HoveredAfter", AddNearPointer, L"B", true, nullptr, false, -1, {0, 0}, L"|ABXC|"},
    // Without a hovered item the centre nearest the pointer decides: C's centre is at 168.
    {"NearestBeforeCentre", AddNearPointer, nullptr, false, nullptr, false, -1, {160, 20}, L"|ABXC|"},
    {"NearestAfterCentre", AddNearPointer, nullptr, false, nullptr, false, -1, {175, 20}, L"|ABCX|"},
    // A's centre (72) and B's (120) are equally far from 96: the earlier item wins.
    {"NearestTieGoesToEarlier", AddNearPointer, nullptr, false, nullptr, false, -1, {96, 24}, L"|AXBC|"},
    {"RememberedPosition", AddRemembered, nullptr, false, nullptr, false, 2, {0, 0}, L"|AXBC|"},
    {"RememberedPositionGone", AddRemembered, nullptr, false, nullptr, false, 9, {0, 0}, nullptr},
    {"MenuItemAfter", AddNearMenuItem, L"A", false, L"C", true, -1, {0, 0}, L"|ABCX|"},
    {"MenuItemFallsBackToHovered", AddNearMenuItem, L"A", true, nullptr, false, -1, {0, 0}, L"|AXBC|"},
    {"MenuItemWithoutAnyItem", AddNearMenuItem, nullptr, false, nullptr, false, -1, {0, 0}, nullptr},
};

class ItemListInsert : public ItemListTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ItemListInsert, PutsTheItemWhereTheModeSays) {
  const InsertCase& c = GetParam();
  dock->Pointer.HoveredItem = ItemRef::To(c.hovered ? Find(c.hovered) : nullptr);
  dock->Pointer.HoverAfter = c.hoverAfter;
  dock->RememberedItem = ItemRef::To(c.remembered ? Find(c.remembered) : nullptr);
  dock->RememberedAfter = c.rememberedAfter;
  dock->Input.Pointer = c.pointer;
  auto item = Make(L"X");
  item->RememberedPosition = c.rememberedPosition;
  const long live = DockItem::LiveCount();

  const bool placed = AddItem(*dock, std::move(item), static_cast<AddMode>(c.mode), Save::No);

  if (c.expected) {
    EXPECT_TRUE(placed);
    EXPECT_EQ(Order(), c.expected);
  } else {
    // What cannot be placed is gone: not in the list, the record destroyed.
    EXPECT_FALSE(placed);
    EXPECT_EQ(Order(), L"|ABC|");
    EXPECT_EQ(DockItem::LiveCount(), live - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ItemListInsert, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemListTest, NearestItemOnVerticalDocksLooksAlongY) {
  dock->Settings.Side = SideLeft;
  float y = 0;
  for (auto& e : dock->Items) {
    e->DisplayRect = RectF{0, y, 48, y + 48};
    y += 48;
  }
  bool after = false;
  // B's centre is (24, 120): a pointer below it and far to the right is "after" on a left dock.
  EXPECT_EQ(NearestItem(*dock, POINT{30, 125}, after), Find(L"B"));
  EXPECT_TRUE(after);
  EXPECT_EQ(NearestItem(*dock, POINT{30, 110}, after), Find(L"B"));
  EXPECT_FALSE(after);
}

TEST_F(ItemListTest, UnlinkKeepsTheItemAliveAndTheListNeverEmpty) {
  std::unique_ptr<DockItem> b = UnlinkItem(*dock, Find(L"B"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Title, L"B");
  EXPECT_EQ(Order(), L"|AC|");
  EXPECT_EQ(UnlinkItem(*dock, b.get()), nullptr);  // not in the list any more

  // Down to one item: a separator joins at the back so the dock never empties.
  auto a = UnlinkItem(*dock, Find(L"A"));
  EXPECT_EQ(Order(), L"|C-|");
  // The rule looks only at the number of entries, so a lone separator gets company.
  auto c = UnlinkItem(*dock, Find(L"C"));
  EXPECT_EQ(Order(), L"|--|");
  EXPECT_EQ(CountItems(*dock, Counting::Saved), 2);
}

TEST_F(ItemListTest, CountsOnlyWhatIsSaved) {
  EXPECT_EQ(CountItems(*dock, Counting::Saved), 3);
  EXPECT_EQ(CountItems(*dock, Counting::All), 5);  // end caps count among all entries

  AddItem(*dock, CreateSpecialItem(*dock, {.Temporary = true}), AddBack, Save::No);  // a gap
  auto windowItem = std::make_unique<DockItem>(*dock, ItemFields{.Image = kWindowImage, .Title = L"W"});
  windowItem->RepresentedWindow = dock->Title.get();  // any window: it is only borrowed
  AddItem(*dock, std::move(windowItem), AddBack, Save::No);
  Find(L"C")->Removing = true;

  EXPECT_EQ(CountItems(*dock, Counting::Saved), 2);  // A and B: not the gap, the window item, or C
  EXPECT_EQ(CountItems(*dock, Counting::All), 6);   // everything but the removing C
  Find(L"W")->RepresentedWindow = nullptr;
}

TEST_F(ItemListTest, TemporaryItemsHaveNoWindowAndGoTogether) {
  auto gap = CreateSpecialItem(*dock, {.Temporary = true, .Separator = true});
  EXPECT_EQ(gap->Window(), nullptr);
  EXPECT_TRUE(gap->IsSeparator);
  AddItem(*dock, std::move(gap), AddFront, Save::No);
  AddItem(*dock, CreateSpecialItem(*dock, {.Temporary = true}), AddBack, Save::No);
  EXPECT_EQ(Order(), L"|-ABC_|");
  EXPECT_EQ(CountItems(*dock, Counting::Saved), 3);

  EXPECT_TRUE(RemoveTemporaryItems(*dock));
  EXPECT_EQ(Order(), L"|ABC|");  // the end caps stay
  EXPECT_FALSE(RemoveTemporaryItems(*dock));
}

TEST_F(ItemListTest, PositionsCountEndCapsFromZero) {
  EXPECT_EQ(IndexOf(*dock, Find(L"A")), 1);
  EXPECT_EQ(ItemAt(*dock, 3), Find(L"C"));
  EXPECT_EQ(ItemAt(*dock, 5), nullptr);
  EXPECT_EQ(ItemAt(*dock, -1), nullptr);
  DockItem outsider(*dock, ItemFields{.Image = kTempImage});
  EXPECT_EQ(IndexOf(*dock, &outsider), 5);  // absent: the entry count
}

TEST_F(ItemListTest, OnlyDockletsAndWindowItemsHaveWindowsOfTheirOwn) {
  // The row is drawn in the dock window: a launcher or a separator has no window until its
  // picture leaves the row; a docklet and a window item have one from the start.
  EXPECT_EQ(Find(L"A")->Window(), nullptr);
  EXPECT_EQ(CreateSpecialItem(*dock, {.Separator = true})->Window(), nullptr);
  auto docklet = CreateSpecialItem(*dock, {.DockletFile = L"Docklets\\Some\\Some.dll"});
  EXPECT_TRUE(IsWindow(docklet->Window()));
  EXPECT_FALSE(IsWindowVisible(docklet->Window()));
  auto windowItem = std::make_unique<DockItem>(*dock, ItemFields{.Image = kWindowImage, .Title = L"W"});
  EXPECT_TRUE(IsWindow(windowItem->Window()));
  // A launcher's window, made for a flight, goes when the flight ends; a docklet keeps its own.
  DockItem& a = *Find(L"A");
  ASSERT_TRUE(a.EnsureWindow());
  HWND flight = a.Window();
  a.ReleaseWindow();
  EXPECT_FALSE(IsWindow(flight));
  HWND own = docklet->Window();
  docklet->ReleaseWindow();
  EXPECT_EQ(docklet->Window(), own);
}

TEST_F(ItemListTest, RecycleBinCommandBecomesTheBinsShellPath) {
  auto bin = std::make_unique<DockItem>(*dock, ItemFields{.Title = L"Bin", .Command = L"[RecycleBin]"});
  EXPECT_TRUE(bin->RecycleBin);
  EXPECT_TRUE(bin->UseContext);  // forced on for the bin
  EXPECT_NE(bin->Command, L"[RecycleBin]");
  EXPECT_EQ(bin->Command.rfind(L"::", 0), 0u);
  bin->SetCommand(L"C:\\windows");
  EXPECT_FALSE(bin->RecycleBin);
}

}  // namespace

namespace {

TEST(DefaultItems, AFirstStartBuildsTheSetInOrder) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  Dock dock(zvtest::QuietOptions(sandbox));

  struct Expected { int csidl; const wchar_t* image; };
  const Expected folders[] = {
      {CSIDL_DRIVES, L"Icons\\My Computer.png"},     {CSIDL_NETWORK, L"Icons\\My Network Places.png"},
      {CSIDL_PERSONAL, L"Icons\\My Documents.png"},  {CSIDL_MYMUSIC, L"Icons\\My Music.png"},
      {CSIDL_MYPICTURES, L"Icons\\My Pictures.png"}, {CSIDL_CONTROLS, L"Icons\\Control Panel.png"},
  };
  std::vector<std::wstring> images;
  for (const auto& f : folders)
    if (SpecialFolderExists(f.csidl)) images.push_back(f.image);
  images.push_back(L"");  // the separator
  images.push_back(L"Icons\\Internet Shortcut.png");
  images.push_back(L"Icons\\Shirt.png");
  images.push_back(L"Icons\\Zelvane Options.png");
  if (SpecialFolderExists(CSIDL_BITBUCKET)) images.push_back(L"Icons\\Recycle Bin.png");

  ASSERT_EQ(dock.Items.size(), images.size() + 2);
  EXPECT_TRUE(dock.Items.front()->EndCap);
  EXPECT_TRUE(dock.Items.back()->EndCap);
  for (size_t i = 0; i < images.size(); ++i) {
    const DockItem& item = *dock.Items[i + 1];
    EXPECT_EQ(item.FileName, images[i]) << "entry " << i + 1;
    EXPECT_EQ(item.IsSeparator, images[i].empty()) << "entry " << i + 1;
  }
  const size_t web = images.size() - (SpecialFolderExists(CSIDL_BITBUCKET) ? 4 : 3);
  EXPECT_EQ(dock.Items[web + 1]->Title, L"Velmora Software");
  EXPECT_EQ(dock.Items[web + 1]->Command.rfind(L"https://", 0), 0u);
  EXPECT_EQ(dock.Items[web + 2]->Title, L"Show Your Support");
  EXPECT_EQ(dock.Items[web + 3]->Command, L"[Settings]");
  if (SpecialFolderExists(CSIDL_BITBUCKET)) {
    const DockItem& bin = *dock.Items[dock.Items.size() - 2];
    EXPECT_TRUE(bin.RecycleBin);
    EXPECT_TRUE(bin.UseContext);
    EXPECT_EQ(bin.FileName2, L"Icons\\Recycle Bin (full).png");
  }
  // Shell places keep the shell's own names and parsing paths.
  if (SpecialFolderExists(CSIDL_DRIVES)) {
    EXPECT_EQ(dock.Items[1]->Title, SpecialFolderName(CSIDL_DRIVES));
    EXPECT_EQ(dock.Items[1]->Command.rfind(L"::", 0), 0u);
  }
}

}  // namespace
