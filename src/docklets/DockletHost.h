// The docklet contract from the host's side: loading, creating, saving and feeding docklets.
#pragma once

struct Dock;
struct DockItem;

void LoadDocklet(Dock& dock, DockItem& item);
// At every save, for every item written: empties the item's section of the docklet settings
// file, then lets a docklet save its own settings there.
void SaveDocklet(Dock& dock, DockItem& item);
bool DockletLeftClick(Dock& dock, DockItem& item);
bool DockletDoubleClick(Dock& dock, DockItem& item);
bool DockletLeftHeld(Dock& dock, DockItem& item);
bool DockletRightClick(Dock& dock, DockItem& item);
