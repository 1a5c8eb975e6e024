// The context menu's content and its commands, decided without a window.
#include "config/Language.h"
#include "menu/MenuModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flattens entries to comparable numbers: a separator becomes 1, a submenu 2 (its contents are not
// entered), and any other entry its Id.
std::vector<UINT> Ids(const std::vector<MenuEntry>& entries) {
  std::vector<UINT> ids;
  for (const MenuEntry& e : entries) ids.push_back(e.Separator ? 1u : e.IsSubmenu() ? 2u : e.Id);
  return ids;
}

// Searches depth-first for the first command entry with id, entering each submenu in order.
// Returns a pointer into entries, valid only while that vector lives, or nullptr.
const MenuEntry* Find(const std::vector<MenuEntry>& entries, UINT id) {
  for (const MenuEntry& e : entries) {
    if (!e.Separator && !e.IsSubmenu() && e.Id == id) return &e;
    if (e.IsSubmenu())
      if (const MenuEntry* inner = Find(e.Submenu, id)) return inner;
  }
  return nullptr;
}

// Finds the top-level submenu whose Text equals key. Nested submenus are not searched.
const MenuEntry* SubmenuOf(const std::vector<MenuEntry>& entries, const wchar_t* key) {
  for (const MenuEntry& e : entries)
    if (e.IsSubmenu() && e.Text == key) return &e;
  return nullptr;
}

// 1 stands for a separator, 2 for a submenu.
TEST(MenuModel, EntriesInTheirOrderForEachKindOfItem) {
  // Each case gives the facts of a right click and what is expected: the item-menu kind, the main
  // menu, and the separate item entries, all as Ids codes.
  struct Case {
    const char* name;
    MenuFacts facts;
    ItemMenu item;
    std::vector<UINT> main;
    std::vector<UINT> itemEntries;
  };
  // The dock's own menu as Ids sees it: submenu, separator, dock settings, submenu, auto-hide,
  // lock icons, separator, quit.
  const std::vector<UINT> dock{2, 1, IdDockSettings, 2, IdAutoHide, IdLockIcons, 1, IdQuit};
  // Puts the item's own entries before the dock's menu. front is taken by value, so each case
  // builds its own vector.
  auto with = [](std::vector<UINT> front, const std::vector<UINT>& rest) {
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
  };
  // A program and a shell item get icon settings and delete before the dock menu, and a separator
  // gets only delete. A window keeps the plain dock menu in Main, with open and close in
  // ItemEntries.
  const Case cases[] = {
      {"empty space", {.Target = MenuTarget::None}, ItemMenu::None, dock, {}},
      {"a program", {.Target = MenuTarget::Ordinary}, ItemMenu::None, with({IdIconSettings, IdCloseOrDelete}, dock), {}},
      {"a shell item", {.Target = MenuTarget::Ordinary, .UseContext = true}, ItemMenu::Shell,
       with({IdIconSettings, IdCloseOrDelete}, dock), {}},
      {"a separator", {.Target = MenuTarget::Separator}, ItemMenu::None, with({IdCloseOrDelete}, dock), {}},
      {"a window", {.Target = MenuTarget::Window}, ItemMenu::Window, dock, {IdOpenWindow, IdCloseOrDelete}},
  };
  for (const Case& c : cases) {
    const MenuModel model = DecideMenu(c.facts);
    EXPECT_EQ(model.Item, c.item) << c.name;
    EXPECT_EQ(Ids(model.Main), c.main) << c.name;
    EXPECT_EQ(Ids(model.ItemEntries), c.itemEntries) << c.name;
  }
  // One id, two texts: IdCloseOrDelete reads CloseWindow for a window and DeleteItem for a
  // program.
  const MenuModel window = DecideMenu({.Target = MenuTarget::Window});
  EXPECT_EQ(window.ItemEntries[1].Text, L"CloseWindow");
  const MenuModel program = DecideMenu({.Target = MenuTarget::Ordinary});
  EXPECT_EQ(Find(program.Main, IdCloseOrDelete)->Text, L"DeleteItem");
  // The item menu ends with the dock's menu as the submenu "Zelvane".
  const std::vector<MenuEntry> tail = DockSubmenuTail(window.Main);
  // For a window, DockSubmenuTail yields a separator followed by a submenu holding exactly the
  // dock menu.
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_TRUE(tail[0].Separator);
  EXPECT_EQ(tail[1].Text, L"Zelvane");
  EXPECT_EQ(Ids(tail[1].Submenu), dock);
}

TEST(MenuModel, AddItemSubmenuListsEveryKindThenTheDocklets) {
  // Default facts name no docklets, so AddItem lists only the eight item kinds, with one separator
  // after the blank.
  const MenuModel plain = DecideMenu({});
  const MenuEntry* add = SubmenuOf(plain.Main, L"AddItem");
  ASSERT_NE(add, nullptr);
  const std::vector<UINT> kinds{IdItemFile,      IdItemPath,          IdItemBlank, 1, IdItemSeparator,
                                IdItemRecycleBin, IdItemDockSettings, IdItemQuit};
  EXPECT_EQ(Ids(add->Submenu), kinds);

  // Two docklets add a separator, then one entry each, numbered up from IdDockletFirst in list
  // order and shown by name.
  const MenuModel two = DecideMenu({.Docklets = {L"Clock", L"Weather"}});
  add = SubmenuOf(two.Main, L"AddItem");
  std::vector<UINT> withDocklets = kinds;
  withDocklets.insert(withDocklets.end(), {1, IdDockletFirst, IdDockletFirst + 1});
  EXPECT_EQ(Ids(add->Submenu), withDocklets);
  EXPECT_EQ(add->Submenu.back().Text, L"Weather");

  // The docklets' identifiers end where the shell's begin: a longer list is cut.
  MenuFacts many;
  // With 1500 docklets, the eight kinds, a separator and 1001 docklet entries remain, the last at
  // IdShellFirst - 1. The other 499 get no entry, so no docklet id enters the shell range.
  many.Docklets.assign(1500, L"d");
  const MenuModel cut = DecideMenu(many);
  add = SubmenuOf(cut.Main, L"AddItem");
  EXPECT_EQ(add->Submenu.size(), kinds.size() + 1 + 1001);
  EXPECT_EQ(add->Submenu.back().Id, IdShellFirst - 1);
}

TEST(MenuModel, ChecksGraysAndTheMonitorList) {
  struct Case {
    int monitors, current;
    std::vector<std::wstring> texts;
    UINT checked;
  };
  const std::wstring list = std::wstring(L"MonitorList ");
  // One monitor gives no Monitor submenu. With two, the list is an all-monitors entry marked *
  // plus one entry per monitor. The check sits on the current monitor, or on the all entry when
  // current is -1.
  const Case cases[] = {
      {1, 0, {}, 0},
      {2, 1, {list + L"*", list + L"1", list + L"2"}, IdMonitorFirst + 1},
      {2, -1, {list + L"*", list + L"1", list + L"2"}, IdMonitorAll},
  };
  for (const Case& c : cases) {
    const MenuModel model = DecideMenu({.Monitors = c.monitors, .CurrentMonitor = c.current});
    const MenuEntry* monitors = SubmenuOf(model.Main, L"Monitor");
    if (c.texts.empty()) {
      EXPECT_EQ(monitors, nullptr) << "one monitor needs no list";
      continue;
    }
    ASSERT_NE(monitors, nullptr);
    std::vector<std::wstring> texts;
    for (const MenuEntry& e : monitors->Submenu) {
      texts.push_back(e.Text);
      // Every entry other than the expected one must be unchecked, so exactly one check is allowed
      // per case.
      EXPECT_EQ(e.Checked, e.Id == c.checked) << e.Id;
    }
    EXPECT_EQ(texts, c.texts);
  }
  // Past 101 monitors the list stops at the last identifier of its range.
  const MenuModel wall = DecideMenu({.Monitors = 300});
  const MenuEntry* monitors = SubmenuOf(wall.Main, L"Monitor");
  // 300 monitors give 102 entries, the all entry plus 101 monitors. The last sits at
  // IdDockletFirst - 1, so the monitor range ends where the docklet range begins.
  EXPECT_EQ(monitors->Submenu.size(), 102u);
  EXPECT_EQ(monitors->Submenu.back().Id, IdDockletFirst - 1);

  for (int side = 0; side < 4; ++side) {
    const MenuModel model = DecideMenu({.Target = MenuTarget::Ordinary, .LockIcons = true, .AutoHide = true, .Side = side});
    // sideIds is indexed by side number: 0 top, 1 bottom, 2 left, 3 right. These match the values
    // DecideCommand returns for the side ids below.
    const UINT sideIds[] = {IdSideTop, IdSideBottom, IdSideLeft, IdSideRight};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(Find(model.Main, sideIds[s])->Checked, s == side);
    // With LockIcons on, delete is grayed for an ordinary item. The lock and auto-hide entries
    // show their settings as checks.
    EXPECT_TRUE(Find(model.Main, IdCloseOrDelete)->Grayed) << "locked icons are not deleted";
    EXPECT_TRUE(Find(model.Main, IdLockIcons)->Checked);
    EXPECT_TRUE(Find(model.Main, IdAutoHide)->Checked);
  }
  const MenuModel unlocked = DecideMenu({.Target = MenuTarget::Ordinary});
  EXPECT_FALSE(Find(unlocked.Main, IdCloseOrDelete)->Grayed);
  EXPECT_FALSE(Find(unlocked.Main, IdLockIcons)->Checked);
  // Locking grays only the deleting of items; closing a window stays enabled.
  const MenuModel window = DecideMenu({.Target = MenuTarget::Window, .LockIcons = true});
  EXPECT_FALSE(Find(window.ItemEntries, IdCloseOrDelete)->Grayed)
      << "a window is closed even with locked icons";
}

// DecideCommand maps a clicked id and the menu's target to an action and a value. The value
// carries the side index, the monitor index (-1 for all), or the offset into the docklet or shell
// range.
TEST(MenuModel, EachIdentifierAsksForItsCommand) {
  struct Case {
    UINT id;
    MenuTarget target;
    MenuAction action;
    int value;
  };
  const MenuTarget item = MenuTarget::Ordinary;
  // IdCloseOrDelete splits by target: close for a window, delete for an ordinary item or a
  // separator, nothing for empty space. Id 0, ids between the named ones and ids past IdShellLast
  // ask for nothing. 1176 and 2177 expect offsets 100 and 1000, and IdShellLast also gives 1000.
  const Case cases[] = {
      {0, item, MenuAction::None, 0},
      {IdDockSettings, item, MenuAction::DockSettings, 0},
      {IdIconSettings, item, MenuAction::IconSettings, 0},
      {IdItemFile, item, MenuAction::AddFile, 0},
      {IdItemPath, item, MenuAction::AddFolder, 0},
      {IdItemSeparator, item, MenuAction::AddSeparator, 0},
      {IdItemDockSettings, item, MenuAction::AddSettingsItem, 0},
      {IdItemRecycleBin, item, MenuAction::AddRecycleBin, 0},
      {IdItemQuit, item, MenuAction::AddQuitItem, 0},
      {IdItemBlank, item, MenuAction::AddBlank, 0},
      {IdSideLeft, item, MenuAction::Side, 2},
      {IdSideTop, item, MenuAction::Side, 0},
      {IdSideRight, item, MenuAction::Side, 3},
      {IdSideBottom, item, MenuAction::Side, 1},
      {IdLockIcons, item, MenuAction::ToggleLockIcons, 0},
      {IdOpenWindow, MenuTarget::Window, MenuAction::OpenWindow, 0},
      {IdCloseOrDelete, MenuTarget::Window, MenuAction::CloseWindow, 0},
      {IdCloseOrDelete, item, MenuAction::DeleteItem, 0},
      {IdCloseOrDelete, MenuTarget::Separator, MenuAction::DeleteItem, 0},
      {IdCloseOrDelete, MenuTarget::None, MenuAction::None, 0},
      {1071, item, MenuAction::None, 0},
      {IdAutoHide, item, MenuAction::ToggleAutoHide, 0},
      {1073, item, MenuAction::None, 0},
      {IdQuit, item, MenuAction::Quit, 0},
      {IdMonitorAll, item, MenuAction::Monitor, -1},
      {IdMonitorFirst, item, MenuAction::Monitor, 0},
      {1176, item, MenuAction::Monitor, 100},
      {IdDockletFirst, item, MenuAction::AddDocklet, 0},
      {2177, item, MenuAction::AddDocklet, 1000},
      {IdShellFirst, item, MenuAction::ShellVerb, 0},
      {IdShellLast, item, MenuAction::ShellVerb, 1000},
      {IdShellLast + 1, item, MenuAction::None, 0},
      {900, item, MenuAction::None, 0},
  };
  for (const Case& c : cases) {
    const MenuCommand command = DecideCommand(c.id, c.target);
    // The id in the message names the failing case, since many cases share an action.
    EXPECT_EQ(command.Action, c.action) << c.id;
    EXPECT_EQ(command.Value, c.value) << c.id;
  }
}

}  // namespace
