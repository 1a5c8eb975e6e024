// What the context menu holds, decided on plain data: which entries, in which order, grayed or
// checked, and what a chosen identifier asks for. Building and tracking the real menu is
// ContextMenu.h's; carrying out a command is the command layer's.
#pragma once

#include "config/Language.h"

#include <windows.h>

#include <string>
#include <vector>

// Command identifiers of the context menu.
enum MenuId : UINT {
  IdNone = 0,
  IdDockSettings = 1055,
  IdIconSettings = 1056,
  IdItemFile = 1057,
  IdItemPath = 1058,
  IdItemSeparator = 1059,
  IdItemDockSettings = 1060,
  IdItemRecycleBin = 1061,
  IdItemQuit = 1062,
  IdItemBlank = 1063,
  IdSideLeft = 1064,
  IdSideTop = 1065,
  IdSideRight = 1066,
  IdSideBottom = 1067,
  IdLockIcons = 1068,
  IdOpenWindow = 1069,
  IdCloseOrDelete = 1070,
  IdAutoHide = 1072,
  IdQuit = 1074,
  IdMonitorAll = 1075,    // monitor -1: all monitors together
  IdMonitorFirst = 1076,  // + the monitor's index
  IdDockletFirst = 1177,  // + the docklet's place in the list
  IdShellFirst = 2178,    // + the shell verb's offset
  IdShellLast = 3178,
};
// The identifier ranges end where the next one starts: longer lists are cut.
inline constexpr int kMaxMonitorsListed = static_cast<int>(IdDockletFirst - IdMonitorFirst);  // 101
inline constexpr int kMaxDockletsListed = static_cast<int>(IdShellFirst - IdDockletFirst);    // 1001

struct MenuEntry {
  UINT Id = IdNone;
  std::wstring Text;
  bool Separator = false;
  bool Grayed = false;
  bool Checked = false;
  std::vector<MenuEntry> Submenu;  // a submenu captioned Text when not empty
  bool IsSubmenu() const { return !Submenu.empty(); }
};

enum class MenuTarget { None, Ordinary, Separator, Window };

// What the menu depends on, read from the dock when the menu opens.
struct MenuFacts {
  MenuTarget Target = MenuTarget::None;  // the kind of the right-clicked item
  bool UseContext = false;               // the item asks for the shell's verbs
  bool LockIcons = false;
  bool AutoHide = false;
  int Side = 1;
  int Monitors = 1;
  int CurrentMonitor = 0;
  std::vector<std::wstring> Docklets;  // the names the docklet libraries gave, in folder order
  const Translations* Texts = nullptr;  // the entries' texts; none: each entry shows its key
};

// Where the menu shown starts: the dock's own menu, the shell's verbs of the item (when the shell
// gives any), or a window item's own entries; the two last hold the dock's menu as a submenu.
enum class ItemMenu { None, Shell, Window };

struct MenuModel {
  std::vector<MenuEntry> Main;
  ItemMenu Item = ItemMenu::None;
  std::vector<MenuEntry> ItemEntries;  // a window item's entries, before the dock's submenu
};

MenuModel DecideMenu(const MenuFacts& facts);
// The item menu's tail: a separator and the dock's menu as the submenu "Zelvane".
std::vector<MenuEntry> DockSubmenuTail(const std::vector<MenuEntry>& main);

enum class MenuAction {
  None, DockSettings, IconSettings, AddFile, AddFolder, AddSeparator, AddSettingsItem, AddRecycleBin,
  AddQuitItem, AddBlank, Side, ToggleLockIcons, OpenWindow, CloseWindow, DeleteItem, ToggleAutoHide, Quit,
  Monitor, AddDocklet, ShellVerb,
};
struct MenuCommand {
  MenuAction Action = MenuAction::None;
  int Value = 0;  // the side, the monitor index, the docklet's place or the shell verb's offset
};
// What a chosen identifier asks for; a window item's 1070 closes the window, any other item's
// deletes it. Identifiers outside every range ask for nothing.
MenuCommand DecideCommand(UINT id, MenuTarget target);
