#include "menu/MenuModel.h"

#include "config/Language.h"

#include <algorithm>

namespace {

MenuEntry Command(UINT id, const wchar_t* key, bool checked = false, bool grayed = false) {
  return MenuEntry{.Id = id, .Text = Translate(key), .Grayed = grayed, .Checked = checked};
}
MenuEntry Line() { return MenuEntry{.Separator = true}; }
MenuEntry Submenu(const wchar_t* key, std::vector<MenuEntry> entries) {
  return MenuEntry{.Text = Translate(key), .Submenu = std::move(entries)};
}

std::vector<MenuEntry> AddItemEntries(const MenuFacts& facts) {
  std::vector<MenuEntry> add{Command(IdItemFile, L"ItemFile"),          Command(IdItemPath, L"ItemPath"),
                             Command(IdItemBlank, L"ItemBlank"),        Line(),
                             Command(IdItemSeparator, L"ItemSeparator"), Command(IdItemRecycleBin, L"ItemRecycleBin"),
                             Command(IdItemDockSettings, L"ItemDockSettings"), Command(IdItemQuit, L"Quit")};
  const int docklets = std::min(static_cast<int>(facts.Docklets.size()), kMaxDockletsListed);
  if (docklets > 0) add.push_back(Line());
  for (int n = 0; n < docklets; ++n)
    add.push_back(MenuEntry{.Id = IdDockletFirst + static_cast<UINT>(n), .Text = facts.Docklets[n]});
  return add;
}

std::vector<MenuEntry> MonitorEntries(const MenuFacts& facts) {
  std::vector<MenuEntry> monitors;
  const int count = std::min(facts.Monitors, kMaxMonitorsListed);
  for (int index = -1; index < count; ++index) {
    monitors.push_back(MenuEntry{.Id = IdMonitorFirst + static_cast<UINT>(index),
                                 .Text = Translate(L"MonitorList") + L" " +
                                         (index < 0 ? std::wstring(L"*") : std::to_wstring(index + 1)),
                                 .Checked = index == facts.CurrentMonitor});
  }
  return monitors;
}

}  // namespace

MenuModel DecideMenu(const MenuFacts& facts) {
  MenuModel model;
  std::vector<MenuEntry>& main = model.Main;
  if (facts.Target == MenuTarget::Window) {
    model.Item = ItemMenu::Window;
    model.ItemEntries = {Command(IdOpenWindow, L"OpenWindow"), Command(IdCloseOrDelete, L"CloseWindow")};
  } else if (facts.Target == MenuTarget::Ordinary) {
    if (facts.UseContext) model.Item = ItemMenu::Shell;
    main.push_back(Command(IdIconSettings, L"IconSettings"));
    main.push_back(Command(IdCloseOrDelete, L"DeleteItem", false, facts.LockIcons));
  } else if (facts.Target == MenuTarget::Separator) {
    main.push_back(Command(IdCloseOrDelete, L"DeleteItem", false, facts.LockIcons));
  }
  main.push_back(Submenu(L"AddItem", AddItemEntries(facts)));
  main.push_back(Line());
  main.push_back(Command(IdDockSettings, L"DockSettings"));
  if (facts.Monitors > 1) main.push_back(Submenu(L"Monitor", MonitorEntries(facts)));
  main.push_back(Submenu(L"Side", {Command(IdSideTop, L"SideTop", facts.Side == 0),
                                   Command(IdSideBottom, L"SideBottom", facts.Side == 1), Line(),
                                   Command(IdSideLeft, L"SideLeft", facts.Side == 2),
                                   Command(IdSideRight, L"SideRight", facts.Side == 3)}));
  main.push_back(Command(IdAutoHide, L"AutoHide", facts.AutoHide));
  main.push_back(Command(IdLockIcons, L"LockIcons", facts.LockIcons));
  main.push_back(Line());
  main.push_back(Command(IdQuit, L"Quit"));
  return model;
}

std::vector<MenuEntry> DockSubmenuTail(const std::vector<MenuEntry>& main) {
  return {Line(), MenuEntry{.Text = L"Zelvane", .Submenu = main}};
}

MenuCommand DecideCommand(UINT id, MenuTarget target) {
  switch (id) {
    case IdDockSettings: return {MenuAction::DockSettings};
    case IdIconSettings: return {MenuAction::IconSettings};
    case IdItemFile: return {MenuAction::AddFile};
    case IdItemPath: return {MenuAction::AddFolder};
    case IdItemSeparator: return {MenuAction::AddSeparator};
    case IdItemDockSettings: return {MenuAction::AddSettingsItem};
    case IdItemRecycleBin: return {MenuAction::AddRecycleBin};
    case IdItemQuit: return {MenuAction::AddQuitItem};
    case IdItemBlank: return {MenuAction::AddBlank};
    case IdSideLeft: return {MenuAction::Side, 2};
    case IdSideTop: return {MenuAction::Side, 0};
    case IdSideRight: return {MenuAction::Side, 3};
    case IdSideBottom: return {MenuAction::Side, 1};
    case IdLockIcons: return {MenuAction::ToggleLockIcons};
    case IdOpenWindow: return {MenuAction::OpenWindow};
    case IdCloseOrDelete:
      if (target == MenuTarget::None) return {};
      return {target == MenuTarget::Window ? MenuAction::CloseWindow : MenuAction::DeleteItem};
    case IdAutoHide: return {MenuAction::ToggleAutoHide};
    case IdQuit: return {MenuAction::Quit};
    default: break;
  }
  if (id >= IdMonitorAll && id < IdDockletFirst) return {MenuAction::Monitor, static_cast<int>(id) - static_cast<int>(IdMonitorFirst)};
  if (id >= IdDockletFirst && id < IdShellFirst) return {MenuAction::AddDocklet, static_cast<int>(id - IdDockletFirst)};
  if (id >= IdShellFirst && id <= IdShellLast) return {MenuAction::ShellVerb, static_cast<int>(id - IdShellFirst)};
  return {};
}
