// The docklet contract from the host's side: loading, creating, saving and feeding docklets.
#pragma once

#include <string>
#include <vector>

struct Dock;
struct DockItem;

// A docklet library found in the folder "Docklets" and the name it gives itself.
struct DockletListing {
  std::wstring Name;
  std::wstring File;  // "Docklets\" + its folder + "\" + its file
};
// Every "*.dll" in every folder of "Docklets" (at most max of them) that answers
// "OnGetInformation", in the folders' order; each library is loaded only for the question.
std::vector<DockletListing> ListDocklets(size_t max);

void LoadDocklet(Dock& dock, DockItem& item);
// At every save, for every item written (in the order written): empties the item's section of
// the docklet settings file, then lets a docklet save its own settings there.
void SaveDocklets(Dock& dock, const std::vector<DockItem*>& written);
bool DockletLeftClick(Dock& dock, DockItem& item);
bool DockletDoubleClick(Dock& dock, DockItem& item);
bool DockletLeftHeld(Dock& dock, DockItem& item);
bool DockletRightClick(Dock& dock, DockItem& item);
