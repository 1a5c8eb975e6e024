/*
 * Builds the context menu as plain MenuEntry trees from a MenuFacts snapshot, and maps a chosen
 * identifier back to a MenuCommand. Entries looks each text up by key in the translations, falling
 * back to the key itself when none are given. DecideMenu puts the entries for the right-clicked
 * item first and then the shared dock entries. DecideCommand reverses the identifiers, including
 * the monitor, docklet and shell-verb ranges, whose offsets become the command's Value.
 */
#include "menu/MenuModel.h"

#include "config/Language.h"

#include <algorithm>

namespace {

// A separator carries IdNone and no text.
MenuEntry Line() { return MenuEntry{.Separator = true}; }

// Makes entries in the menu's language.
class Entries {
public:
  explicit Entries(const Translations* texts) : texts_(texts) {}
  // Without translations the key itself is shown, e.g. "ItemFile".
  std::wstring Text(const wchar_t* key) const { return texts_ ? texts_->Text(key) : std::wstring(key); }
  MenuEntry Command(UINT id, const wchar_t* key, bool checked = false, bool grayed = false) const {
    return MenuEntry{.Id = id, .Text = Text(key), .Grayed = grayed, .Checked = checked};
  }
  MenuEntry Submenu(const wchar_t* key, std::vector<MenuEntry> entries) const {
    return MenuEntry{.Text = Text(key), .Submenu = std::move(entries)};
  }

private:
  const Translations* texts_;
};

std::vector<MenuEntry> AddItemEntries(const MenuFacts& facts) {
  const Entries e(facts.Texts);
  // The add-quit entry reuses the text key "Quit" but carries IdItemQuit, not IdQuit.
  std::vector<MenuEntry> add{e.Command(IdItemFile, L"ItemFile"),          e.Command(IdItemPath, L"ItemPath"),
                             e.Command(IdItemBlank, L"ItemBlank"),        Line(),
                             e.Command(IdItemSeparator, L"ItemSeparator"), e.Command(IdItemRecycleBin, L"ItemRecycleBin"),
                             e.Command(IdItemDockSettings, L"ItemDockSettings"), e.Command(IdItemQuit, L"Quit")};
  // The cap keeps docklet identifiers below IdShellFirst. The separator appears only when there is
  // at least one docklet.
  const int docklets = std::min(static_cast<int>(facts.Docklets.size()), kMaxDockletsListed);
  if (docklets > 0) add.push_back(Line());
  for (int n = 0; n < docklets; ++n)
    add.push_back(MenuEntry{.Id = IdDockletFirst + static_cast<UINT>(n), .Text = facts.Docklets[n]});
  return add;
}

std::vector<MenuEntry> MonitorEntries(const MenuFacts& facts) {
  const Entries e(facts.Texts);
  std::vector<MenuEntry> monitors;
  const int count = std::min(facts.Monitors, kMaxMonitorsListed);
  // Starting at -1 adds the all-monitors entry first. Index -1 gets IdMonitorFirst - 1 =
  // IdMonitorAll, shown as "MonitorList *"; index 0 gets 1076, shown as "MonitorList 1". A
  // CurrentMonitor of -1 checks the all-monitors entry.
  for (int index = -1; index < count; ++index) {
    monitors.push_back(MenuEntry{.Id = IdMonitorFirst + static_cast<UINT>(index),
                                 .Text = e.Text(L"MonitorList") + L" " +
                                         (index < 0 ? std::wstring(L"*") : std::to_wstring(index + 1)),
                                 .Checked = index == facts.CurrentMonitor});
  }
  return monitors;
}

}  // namespace

MenuModel DecideMenu(const MenuFacts& facts) {
  const Entries e(facts.Texts);
  MenuModel model;
  std::vector<MenuEntry>& main = model.Main;
  // A window item's own entries go to ItemEntries, not to Main; Main still receives the shared
  // dock entries below.
  if (facts.Target == MenuTarget::Window) {
    model.Item = ItemMenu::Window;
    model.ItemEntries = {e.Command(IdOpenWindow, L"OpenWindow"), e.Command(IdCloseOrDelete, L"CloseWindow")};
  } else if (facts.Target == MenuTarget::Ordinary) {
    // Only the choice of the shell menu is recorded here; the shell's verbs themselves are not
    // part of the model.
    if (facts.UseContext) model.Item = ItemMenu::Shell;
    main.push_back(e.Command(IdIconSettings, L"IconSettings"));
    // Deleting is grayed while icons are locked; a separator item below gets only this entry.
    main.push_back(e.Command(IdCloseOrDelete, L"DeleteItem", false, facts.LockIcons));
  } else if (facts.Target == MenuTarget::Separator) {
    main.push_back(e.Command(IdCloseOrDelete, L"DeleteItem", false, facts.LockIcons));
  }
  main.push_back(e.Submenu(L"AddItem", AddItemEntries(facts)));
  main.push_back(Line());
  main.push_back(e.Command(IdDockSettings, L"DockSettings"));
  // The monitor submenu appears only with more than one monitor.
  if (facts.Monitors > 1) main.push_back(e.Submenu(L"Monitor", MonitorEntries(facts)));
  // Side numbers are 0 top, 1 bottom, 2 left, 3 right, the same values DecideCommand returns.
  main.push_back(e.Submenu(L"Side", {e.Command(IdSideTop, L"SideTop", facts.Side == 0),
                                   e.Command(IdSideBottom, L"SideBottom", facts.Side == 1), Line(),
                                   e.Command(IdSideLeft, L"SideLeft", facts.Side == 2),
                                   e.Command(IdSideRight, L"SideRight", facts.Side == 3)}));
  main.push_back(e.Command(IdAutoHide, L"AutoHide", facts.AutoHide));
  main.push_back(e.Command(IdLockIcons, L"LockIcons", facts.LockIcons));
  main.push_back(Line());
  main.push_back(e.Command(IdQuit, L"Quit"));
  return model;
}

std::vector<MenuEntry> DockSubmenuTail(const std::vector<MenuEntry>& main) {
  // The whole main list is copied into the submenu.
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
      // With no right-clicked item, 1070 asks for nothing.
      if (target == MenuTarget::None) return {};
      return {target == MenuTarget::Window ? MenuAction::CloseWindow : MenuAction::DeleteItem};
    case IdAutoHide: return {MenuAction::ToggleAutoHide};
    case IdQuit: return {MenuAction::Quit};
    default: break;
  }
  // The range starts at IdMonitorAll and the subtraction is signed, so 1075 gives -1 (all
  // monitors) and 1078 gives 2.
  if (id >= IdMonitorAll && id < IdDockletFirst) return {MenuAction::Monitor, static_cast<int>(id) - static_cast<int>(IdMonitorFirst)};
  // Value is the docklet's place: 1177 gives 0.
  if (id >= IdDockletFirst && id < IdShellFirst) return {MenuAction::AddDocklet, static_cast<int>(id - IdDockletFirst)};
  if (id >= IdShellFirst && id <= IdShellLast) return {MenuAction::ShellVerb, static_cast<int>(id - IdShellFirst)};
  // Unused identifiers such as 1071, 1073 or anything above IdShellLast give MenuAction::None.
  return {};
}
