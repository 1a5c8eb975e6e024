/*
 * Keeps the dock's ordered item list, which has an end cap at each end. It finds each add mode's
 * place and inserts there, and it queues follow-up work through Dock::Pending. It also takes items
 * out, drops temporary gaps, counts entries, and finds items by pointer, position, id or nearness
 * to a point. InsertItem depends on InsertPosition, which uses Listed, IndexOf and NearestItem to
 * find an anchor.
 */
#include "items/ItemList.h"

#include "app/Dock.h"
#include "base/Edge.h"
#include "items/ItemPictures.h"

#include <algorithm>
#include <cmath>

namespace {

// Position at which to insert next to `anchor`: before it, or after it when `after`.
int PositionBeside(const Dock& dock, const DockItem* anchor, bool after) {
  // Every caller's anchor comes from the list itself (Listed or NearestItem), so IndexOf finds it.
  // With after set, an anchor at 2 gives 3.
  const int at = IndexOf(dock, anchor);
  return after ? at + 1 : at;
}

// The referenced item when it is in the list.
DockItem* Listed(const Dock& dock, ItemRef ref) {
  for (const auto& e : dock.Items)
    if (ref.Is(*e)) return e.get();
  return nullptr;
}

}  // namespace

int InsertPosition(const Dock& dock, const DockItem& item, AddMode mode, const Beside& beside) {
  const int count = static_cast<int>(dock.Items.size());
  switch (mode) {
    case AddNearPointer: {
      if (const DockItem* hovered = Listed(dock, beside.Hovered)) return PositionBeside(dock, hovered, beside.After);
      bool after = false;
      const DockItem* nearest = NearestItem(dock, beside.Pointer, after);
      if (nearest) return PositionBeside(dock, nearest, after);
      // A list of nothing but its end caps takes the item between them, wherever the pointer is.
      const bool onlyCaps = std::all_of(dock.Items.begin(), dock.Items.end(), [](const auto& e) { return e->EndCap; });
      // all_of holds on an empty list, which gives 0, and two end caps alone give 1. Otherwise no
      // item lay within 99999 pixels of the pointer, and the item is refused.
      return onlyCaps ? (count == 0 ? 0 : 1) : -1;
    }
    case AddFront:
      // With two caps and three items, count is 5: front gives 1 and back gives 4, just before the
      // last cap. An empty list gives 0 for both.
      return count == 0 ? 0 : 1;
    case AddBack:
      return count == 0 ? 0 : count - 1;
    case AddRemembered:
      // Only the position of an entry now present is accepted, 0 to count-1, so the item lands
      // before that entry. A remembered 7 in a list of 5 is refused.
      return (item.RememberedPosition >= 0 && item.RememberedPosition < count) ? item.RememberedPosition : -1;
    case AddNearMenuItem:
      if (const DockItem* remembered = Listed(dock, dock.RememberedItem))
        return PositionBeside(dock, remembered, dock.RememberedAfter);
      if (const DockItem* hovered = Listed(dock, beside.Hovered)) return PositionBeside(dock, hovered, beside.After);
      return -1;
    default:
      return -1;
  }
}

DockItem* InsertItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, const Beside& beside, Save save) {
  if (!item) return nullptr;
  const int at = InsertPosition(dock, *item, mode, beside);
  if (at < 0) return nullptr;  // the item goes with this unique_ptr: nothing stays loaded or shown
  if (!item->Temporary) ReleaseItemPictures(*item);
  DockItem* placed = dock.Items.insert(dock.Items.begin() + at, std::move(item))->get();
  if (!placed->Temporary) {
    // Only items that are not temporary are queued, so end caps and gaps never reach the command
    // layer.
    dock.Pending.Added.push_back(ItemRef::To(placed));
    if (save == Save::Yes && !dock.SettingsLoading) dock.Pending.Save = true;
  }
  return placed;
}

std::unique_ptr<DockItem> TakeItem(Dock& dock, const DockItem* item) {
  auto it = std::find_if(dock.Items.begin(), dock.Items.end(), [&](const auto& e) { return e.get() == item; });
  if (it == dock.Items.end()) return nullptr;
  std::unique_ptr<DockItem> taken = std::move(*it);
  dock.Items.erase(it);
  return taken;
}

// Counts every entry, including temporary ones and items being removed.
bool NeedsSeparator(const Dock& dock) { return dock.Items.size() <= 3; }

bool RemoveTemporaryItems(Dock& dock) {
  // remove_if keeps the order of the remaining entries. Temporary items are destroyed as kept
  // entries are moved over them, and erase drops the emptied tail.
  const auto gone = std::remove_if(dock.Items.begin(), dock.Items.end(),
                                   [](const auto& e) { return e->Temporary && !e->EndCap; });
  const bool any = gone != dock.Items.end();
  dock.Items.erase(gone, dock.Items.end());
  return any;
}

int CountItems(const Dock& dock, Counting counting) {
  int n = 0;
  for (const auto& e : dock.Items) {
    if (e->Removing) continue;
    if (counting == Counting::Saved && (e->Temporary || e->IsWindowItem())) continue;
    ++n;
  }
  return n;
}

int IndexOf(const Dock& dock, const DockItem* item) {
  for (size_t i = 0; i < dock.Items.size(); ++i)
    if (dock.Items[i].get() == item) return static_cast<int>(i);
  return static_cast<int>(dock.Items.size());
}

DockItem* ItemAt(const Dock& dock, int position) {
  if (position < 0 || position >= static_cast<int>(dock.Items.size())) return nullptr;
  return dock.Items[static_cast<size_t>(position)].get();
}

DockItem* Resolve(const Dock& dock, ItemRef ref) {
  if (!ref) return nullptr;
  if (DockItem* listed = Listed(dock, ref)) return listed;
  // The dragged item is outside the list, so it is checked only after the list fails.
  if (dock.Held.Dragged && ref.Is(*dock.Held.Dragged)) return dock.Held.Dragged.get();
  return nullptr;
}

DockItem* NearestItem(const Dock& dock, POINT p, bool& after) {
  const Edge edge(dock.Settings.Side);
  DockItem* best = nullptr;
  // Because the search starts at 99999, an item that far or farther from the point is never
  // chosen.
  double bestDistance = 99999.0;
  LONG bestCentreAlong = 0;
  for (const auto& entry : dock.Items) {
    if (entry->EndCap) continue;
    const RectF& r = entry->DisplayRect;
    const POINT centre{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
    const double dx = static_cast<double>(p.x) - centre.x, dy = static_cast<double>(p.y) - centre.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < bestDistance) {  // strictly smaller: on a tie the earlier item wins
      bestDistance = distance;
      best = entry.get();
      bestCentreAlong = edge.Horizontal() ? centre.x : centre.y;
    }
  }
  // Compares along the dock's axis only. On a horizontal edge with the centre at x 100, a pointer
  // at x 112 sets after, and PositionBeside then inserts behind that item.
  if (best) after = (edge.Horizontal() ? p.x : p.y) > bestCentreAlong;
  return best;
}
