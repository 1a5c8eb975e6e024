/*
 * Opens the context menu for the dock or the hovered item and carries out the chosen command.
 * ShowContextMenu gathers MenuFacts and the docklet listing, asks DecideMenu for a model, and
 * builds one popup: a shell menu or a window item's entries with the dock's entries appended, or
 * the dock's entries alone. It then tracks that popup modally. The hovered item crosses the modal
 * loop only as an ItemRef, and CarryOut resolves it again. dock.MenuOpen stays set from the
 * opening until tracking ends.
 */
#include "app/MenuCommands.h"

#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "config/Language.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Pickers.h"
#include "docklets/DockletHost.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Placement.h"
#include "items/ItemList.h"
#include "items/ItemResolution.h"
#include "items/Items.h"
#include "menu/ContextMenu.h"
#include "windows/WindowItems.h"

#include <shlobj.h>

#include <optional>
#include <utility>

namespace {


// A null item gives None. The window test comes before the separator test, so an item that is both
// counts as Window.
MenuTarget TargetOf(const DockItem* item) {
  if (!item) return MenuTarget::None;
  if (item->IsWindowItem()) return MenuTarget::Window;
  if (item->IsSeparator) return MenuTarget::Separator;
  return MenuTarget::Ordinary;
}

// TPM_RETURNCMD makes TrackPopupMenu return the chosen identifier instead of posting WM_COMMAND; 0
// means the menu was dismissed or could not be shown.
UINT TrackWithSystem(HWND owner, HMENU menu, POINT at) {
  return static_cast<UINT>(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NOANIMATION, at.x, at.y, 0,
                                          owner, nullptr));
}

std::unique_ptr<DockItem> MakeItem(Dock& dock, const wchar_t* image, std::wstring title, std::wstring command) {
  return std::make_unique<DockItem>(dock, ItemFields{.Image = image, .Title = std::move(title), .Command = std::move(command)});
}

// A null item, such as one MakeItemFromPath could not make, adds nothing. Otherwise it is placed
// by AddNearMenuItem and the list is saved.
void AddBesideMenuItem(Dock& dock, std::unique_ptr<DockItem> item) {
  if (item) AddItem(dock, std::move(item), AddNearMenuItem, Save::Yes);
}

// Carries out one command. The item the menu was opened on is looked up again here: the menu is
// modal, and the item may have left the list meanwhile; then its commands do nothing.
void CarryOut(Dock& dock, const MenuCommand& command, ItemRef clicked, bool hadItem,
              const std::vector<DockletListing>& docklets, ShellItemMenu* shell, bool shellShown) {
  DockItem* item = Resolve(dock, clicked);
  // hadItem tells a menu opened on the bare dock (no item, by design) from one whose item left the
  // list. Only the second drops the item-bound actions; dock-wide ones such as AddFile still run.
  if (hadItem && !item) {
    switch (command.Action) {
      case MenuAction::IconSettings: case MenuAction::OpenWindow: case MenuAction::CloseWindow:
      case MenuAction::DeleteItem: case MenuAction::ShellVerb:
        return;  // the item it was meant for has gone
      default:
        break;
    }
  }
  switch (command.Action) {
    case MenuAction::None:
      break;
    case MenuAction::DockSettings:
      OpenSettingsDialog(dock);
      break;
    case MenuAction::IconSettings:
      if (item) OpenItemIconSettings(dock, *item);
      break;
    case MenuAction::AddFile: {
      // A PickFile set in the options replaces the system picker. An empty path means the pick was
      // cancelled, and nothing is added.
      const std::wstring path = dock.Options.PickFile ? dock.Options.PickFile(dock.MainWindow()) : PickFileToAdd(dock.MainWindow());
      if (!path.empty()) AddBesideMenuItem(dock, MakeItemFromPath(dock, path));
      break;
    }
    case MenuAction::AddFolder: {
      const std::wstring name = dock.Options.PickFolder ? dock.Options.PickFolder() : PickFolderToAdd();
      if (!name.empty()) AddBesideMenuItem(dock, MakeItemFromPath(dock, name));
      break;
    }
    case MenuAction::AddSeparator:
      AddBesideMenuItem(dock, CreateSpecialItem(dock, {.Separator = true}));
      break;
    case MenuAction::AddSettingsItem:
      AddBesideMenuItem(dock, MakeItem(dock, L"Icons\\Zelvane Options.png", dock.Texts.Text(L"DockSettings"), L"[Settings]"));
      break;
    case MenuAction::AddRecycleBin:
      AddBesideMenuItem(dock, MakePlaceItem(dock, CSIDL_BITBUCKET, kBinImage, kFullBinImage));
      break;
    case MenuAction::AddQuitItem:
      AddBesideMenuItem(dock, MakeItem(dock, L"Icons\\Quit.png", dock.Texts.Text(L"Quit"), L"[Quit]"));
      break;
    case MenuAction::AddBlank:
      AddBesideMenuItem(dock, std::make_unique<DockItem>(dock, ItemFields{.Image = kUnknownIconPath}));
      break;
    case MenuAction::Side:
      SetSide(dock, command.Value, Redraw::Yes);
      break;
    case MenuAction::ToggleLockIcons:
      dock.Settings.LockIcons = !dock.Settings.LockIcons;
      break;
    case MenuAction::OpenWindow:
      if (item && item->IsWindowItem()) BringBackWindow(dock, item->RepresentedWindow, Animate::Yes);
      break;
    case MenuAction::CloseWindow:
      if (item && item->IsWindowItem()) PostMessageW(item->RepresentedWindow, WM_CLOSE, 0, 0);
      break;
    case MenuAction::DeleteItem:
      if (item && !item->IsWindowItem()) {
        if (std::unique_ptr<DockItem> gone = UnlinkItem(dock, item)) StartPoof(dock, std::move(gone));
      }
      break;
    case MenuAction::ToggleAutoHide:
      SetAutoHide(dock, !dock.Settings.AutoHide, Redraw::Yes);
      break;
    case MenuAction::Quit:
      dock.Pending.Quit = true;  // after the menu's own follow-ups
      break;
    case MenuAction::Monitor:
      SetMonitor(dock, command.Value, Setting::Store, Redraw::Yes);
      break;
    case MenuAction::AddDocklet:
      // Value indexes the docklets listed when this menu was built, so an out-of-range index adds
      // nothing. For example, with three docklets listed, Value 3 is ignored.
      if (command.Value >= 0 && static_cast<size_t>(command.Value) < docklets.size())
        AddBesideMenuItem(dock, CreateSpecialItem(dock, {.DockletFile = docklets[command.Value].File}));
      break;
    case MenuAction::ShellVerb:
      // The verb runs only when the shell menu exists and its entries were shown. Value is an
      // offset from IdShellFirst, so Value 2 invokes IdShellFirst + 2.
      if (shell && *shell && shellShown) shell->Invoke(IdShellFirst + static_cast<UINT>(command.Value));
      break;
  }
}

}  // namespace

MenuFacts MenuFactsOf(const Dock& dock, const DockItem* item) {
  MenuFacts facts;
  facts.Target = TargetOf(item);
  // Only ordinary items use the shell's context menu: separators and window items never do.
  facts.UseContext = item && item->UseContext && !item->IsSeparator && !item->IsWindowItem();
  facts.LockIcons = dock.Settings.LockIcons;
  facts.AutoHide = dock.Settings.AutoHide;
  facts.Side = dock.Settings.Side;
  facts.Monitors = MonitorCount();
  facts.CurrentMonitor = dock.CurrentMonitor;
  facts.Texts = &dock.Texts;
  return facts;
}

void ShowContextMenu(Dock& dock) { ShowContextMenu(dock, dock.Input.Pointer); }

void ShowContextMenu(Dock& dock, POINT at) {
  HWND main = dock.MainWindow();
  dock.MenuOpen = true;
  // A docklet other than the clock that handles the right click itself ends the menu here.
  // MenuOpen is cleared, and no save or frame follows.
  DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
  // The clock docklet shows the dock's menu; other docklets may handle the right click themselves.
  if (hovered && hovered->IsDocklet && !IsClockDocklet(*hovered) && DockletRightClick(dock, *hovered)) {
    dock.MenuOpen = false;
    return;
  }
  const ItemRef clicked = ItemRef::To(hovered);
  const bool hadItem = hovered != nullptr;

  // This same listing goes to CarryOut, so an AddDocklet index always refers to the entries that
  // were shown.
  std::vector<DockletListing> docklets = ListDocklets(kMaxDockletsListed);
  MenuFacts facts = MenuFactsOf(dock, hovered);
  for (const DockletListing& d : docklets) facts.Docklets.push_back(d.Name);
  const MenuModel model = DecideMenu(facts);

  std::optional<ShellItemMenu> shell;
  UniqueMenu itemMenu;
  if (model.Item == ItemMenu::Shell) {
    shell.emplace(hovered->Command);
    itemMenu = shell->Fill();
  } else if (model.Item == ItemMenu::Window) {
    itemMenu = MakePopup(model.ItemEntries);
  }
  // When Fill yields no menu, the dock's popup is shown instead, and any ShellVerb choice is then
  // ignored.
  const bool shellVerbsShown = model.Item == ItemMenu::Shell && itemMenu;
  UniqueMenu shown;
  if (itemMenu) {
    // The item menu takes the dock's entries as its tail, so a single popup carries both.
    AppendEntries(itemMenu.get(), DockSubmenuTail(model.Main));
    shown = std::move(itemMenu);
  } else {
    shown = MakePopup(model.Main);
  }

  // The icon under the menu shows pressed while the menu is up: drawn before its modal loop.
  RequestFrame(dock, {});
  DrawRequestedFrame(dock);
  if (main) SetForegroundWindow(main);
  if (hovered) {
    dock.RememberedItem = clicked;
    dock.RememberedAfter = dock.Pointer.HoverAfter;
  }
  // When no popup could be made, the choice is 0, as if the menu were dismissed. It still reaches
  // CarryOut and the follow-ups below.
  const UINT chosen = !shown ? 0
                      : dock.Options.TrackMenu ? dock.Options.TrackMenu(shown.get(), at)
                                               : TrackWithSystem(main, shown.get(), at);
  dock.MenuOpen = false;
  if (main) PostMessageW(main, WM_NULL, 0, 0);  // lets the menu's owner notice the menu has gone

  CarryOut(dock, DecideCommand(chosen, facts.Target), clicked, hadItem, docklets, shell ? &*shell : nullptr,
           shellVerbsShown);
  // The menus are released only after CarryOut, because a shell verb is invoked through the
  // still-live ShellItemMenu.
  shown.reset();
  shell.reset();
  // A dismissed menu also reaches this point, so every opening that gets this far ends in a save
  // and a frame, unless the dock is quitting.
  if (!dock.Quitting) {
    SaveSettings(dock);
    RequestFrame(dock, {});
  }
}
