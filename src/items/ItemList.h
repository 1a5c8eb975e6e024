// The ordered item list: two end caps around the dock's items, and the operations that put
// items in, take them out and find them. These change the list alone; what follows a change
// (layout, saving, z-order, running state, docklets) is the command layer's AddItem and
// UnlinkItem.
#pragma once

#include "base/Choices.h"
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

// Where the pointer is for an insertion next to it: the hovered entry and the side of its
// centre the pointer is on, and the pointer itself (screen pixels) for the nearest entry.
struct Beside {
  ItemRef Hovered;
  bool After = false;
  POINT Pointer{0, 0};
};

// Items that are the dock's while out of its list: the one being dragged.
struct HeldItems {
  std::unique_ptr<DockItem> Dragged;
};

// The list position the mode gives the item, or -1 when it cannot be placed.
int InsertPosition(const Dock& dock, const DockItem& item, AddMode mode, const Beside& beside);
// The one way an item joins the list (a command, a drag, a window taken in): put in at the
// mode's place, an item that is not temporary letting go of its natural-size picture first.
// It asks the command layer, through Dock::Pending, for what follows: an item that is not
// temporary is settled (laid out, running state, Recycle Bin pictures, docklet) and, with
// Save::Yes and outside the settings' load, saved. Returns the placed item, or null when it
// cannot be placed: the item is then destroyed with its window, and nothing is asked.
DockItem* InsertItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, const Beside& beside,
                     Save save = Save::No);
// Takes the item out without destroying it; null when it is not in the list.
std::unique_ptr<DockItem> TakeItem(Dock& dock, const DockItem* item);
// The list is never left empty: with the two end caps and at most one item, a separator must
// join.
bool NeedsSeparator(const Dock& dock);
// Removes and destroys every temporary item that is not an end cap; false when there was none.
bool RemoveTemporaryItems(Dock& dock);

enum class Counting { Saved, All };
// Saved: entries that are neither temporary, window items nor being removed (those SaveItems
// writes); All: every entry that is not being removed.
int CountItems(const Dock& dock, Counting counting);
int IndexOf(const Dock& dock, const DockItem* item);  // the entry count when absent
DockItem* ItemAt(const Dock& dock, int position);
// The item a reference names: in the list, or the item being dragged. Null for a reference to
// no item or to one that has left the dock.
DockItem* Resolve(const Dock& dock, ItemRef ref);
// The item whose display-rectangle centre is nearest to the point; ties go to the earlier one.
// after: the point lies beyond that centre along the dock. Null when there is no candidate.
DockItem* NearestItem(const Dock& dock, POINT p, bool& after);
