/*
 * Turns MenuEntry lists into Win32 popup menus, recursing through submenus. It also wraps the
 * shell's IContextMenu for one path, so that path's verbs can be added to a popup and carried out.
 * ShellItemMenu gets the interface from the path's parent folder; Fill and Invoke both give
 * nothing when it is missing.
 */
#include "menu/ContextMenu.h"

#include <shellapi.h>

void AppendEntries(HMENU popup, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.Separator) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    } else if (entry.IsSubmenu()) {
      // Submenus are built recursively. If appending fails, UniqueMenu destroys the unattached
      // submenu.
      UniqueMenu sub = MakePopup(entry.Submenu);
      if (sub && AppendMenuW(popup, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.get()), entry.Text.c_str()))
        sub.release();  // the popup owns it now
    } else {
      const UINT flags = MF_STRING | (entry.Grayed ? MF_GRAYED : 0) | (entry.Checked ? MF_CHECKED : 0);
      AppendMenuW(popup, flags, entry.Id, entry.Text.c_str());
    }
  }
}

UniqueMenu MakePopup(const std::vector<MenuEntry>& entries) {
  UniqueMenu popup(CreatePopupMenu());
  if (popup) AppendEntries(popup.get(), entries);
  return popup;
}

ShellItemMenu::ShellItemMenu(const std::wstring& path) {
  LPITEMIDLIST raw = nullptr;
  // An empty path or a failed parse leaves menu_ empty, so the object tests false.
  if (path.empty() || FAILED(SHParseDisplayName(path.c_str(), nullptr, &raw, 0, nullptr)) || !raw) return;
  UniquePidl list(raw);
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  // The child pointer points into list, which stays alive until GetUIObjectOf below has used it.
  if (FAILED(SHBindToParent(list.get(), IID_IShellFolder, parent.put_void(), &child)) || !parent) return;
  if (FAILED(parent->GetUIObjectOf(nullptr, 1, &child, IID_IContextMenu, nullptr, menu_.put_void()))) menu_.reset();
}

UniqueMenu ShellItemMenu::Fill() {
  if (!menu_) return {};
  UniqueMenu popup(CreatePopupMenu());
  if (!popup) return {};
  // The verbs are numbered from IdShellFirst, up to IdShellLast at most.
  const HRESULT hr = menu_->QueryContextMenu(popup.get(), 0, IdShellFirst, IdShellLast, CMF_VERBSONLY);
  // A popup with no entries counts as nothing to show.
  if (FAILED(hr) || GetMenuItemCount(popup.get()) <= 0) return {};
  return popup;
}

bool ShellItemMenu::Invoke(UINT id) {
  if (!menu_ || id < IdShellFirst || id > IdShellLast) return false;
  CMINVOKECOMMANDINFOEX info{};
  info.cbSize = sizeof info;  // the record at its real size on this system
  info.fMask = CMIC_MASK_UNICODE;
  // The verb is named by its offset from IdShellFirst, matching the numbering Fill asked for; id
  // 2180 becomes offset 2.
  info.lpVerb = MAKEINTRESOURCEA(id - IdShellFirst);
  info.lpVerbW = MAKEINTRESOURCEW(id - IdShellFirst);
  info.nShow = SW_SHOWNORMAL;
  return SUCCEEDED(menu_->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
}
