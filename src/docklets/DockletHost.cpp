// Stand-ins until docklets are hosted: no library is loaded and no docklet answers; saving
// empties each item's section of the docklet settings file as the host will.
#include "docklets/DockletHost.h"

#include "app/Dock.h"
#include "config/IniFile.h"
#include "items/ItemList.h"

#include <string>

void LoadDocklet(Dock&, DockItem&) {}

void SaveDocklet(Dock& dock, DockItem& item) {
  IniFile file;
  if (file.Open(L"Docklets\\Settings.ini")) file.ClearSection(L"Docklet" + std::to_wstring(IndexOf(dock, &item) - 1));
}

bool DockletLeftClick(Dock&, DockItem&) { return false; }
bool DockletDoubleClick(Dock&, DockItem&) { return false; }
bool DockletLeftHeld(Dock&, DockItem&) { return false; }
bool DockletRightClick(Dock&, DockItem&) { return false; }
