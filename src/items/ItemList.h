// The ordered item list: two end caps around the dock's items, and the operations that put
// items in, take them out and find them.
#pragma once

#include "items/DockItem.h"

#include <memory>
#include <vector>

struct Dock;

using ItemList = std::vector<std::unique_ptr<DockItem>>;

enum AddMode : int {
  AddNearPointer = 0,    // next to the hovered item, else the item nearest the pointer
  AddFront = 1,          // right after the first end cap
  AddBack = 2,           // right before the last end cap
  AddRemembered = 3,     // before the entry at the item's remembered position
  AddNearMenuItem = 4,   // next to the item the context menu was opened on
};

// Inserts the item. Returns false when it cannot be placed; the item is then destroyed.
bool AddItem(Dock& dock, std::unique_ptr<DockItem> item, bool save, int mode);
// Takes the item out without destroying it; null when it is not in the list. The list never
// runs empty: with at most one item left a separator is added.
std::unique_ptr<DockItem> UnlinkItem(Dock& dock, DockItem* item);
bool RemoveTemporaryItems(Dock& dock);
int CountItems(const Dock& dock, bool all);
int IndexOf(const Dock& dock, const DockItem* item);  // the entry count when absent
DockItem* ItemAt(const Dock& dock, int position);
void DestroyAllItems(Dock& dock);
// The item whose display-rectangle centre is nearest to the point; ties go to the earlier one.
// after: the point lies beyond that centre along the dock. Null when there is no candidate.
DockItem* NearestItem(const Dock& dock, POINT p, bool& after);
