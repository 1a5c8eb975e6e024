// The real context menu: popups made from the decided entries, and the shell's own verbs of an
// item.
#pragma once

#include "base/Handles.h"
#include "menu/MenuModel.h"

#include <shlobj.h>

#include <string>
#include <vector>

// A popup holding the entries, submenus included (each owned by the popup it is in).
UniqueMenu MakePopup(const std::vector<MenuEntry>& entries);
// Appends the entries to a popup that exists.
void AppendEntries(HMENU popup, const std::vector<MenuEntry>& entries);

// The shell's context menu of one path: its verbs fill a popup with the identifiers from
// IdShellFirst to IdShellLast, and one of them can be carried out.
class ShellItemMenu {
public:
  // No interface when the path's folder does not give one.
  explicit ShellItemMenu(const std::wstring& path);
  explicit operator bool() const { return static_cast<bool>(menu_); }
  // A new popup with the verbs only; none when the shell adds nothing or fails.
  UniqueMenu Fill();
  // Carries out the command with identifier id (IdShellFirst and above).
  bool Invoke(UINT id);

private:
  ComPtr<IContextMenu> menu_;
};
