#include "items/ItemList.h"

#include "app/Dock.h"
#include "appearance/Label.h"
#include "config/SettingsIO.h"
#include "docklets/DockletHost.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "geometry/Pointer.h"
#include "items/ShellNames.h"
#include "windows/Minimize.h"
#include "windows/Running.h"

#include <algorithm>
#include <cmath>

namespace {

bool Horizontal(const Dock& dock) { return dock.Settings.Side == SideTop || dock.Settings.Side == SideBottom; }

// Position at which to insert next to `anchor`: before it, or after it when `after`.
int PositionBeside(const Dock& dock, const DockItem* anchor, bool after) {
  const int at = IndexOf(dock, anchor);
  return after ? at + 1 : at;
}

// Where an item goes for the mode, or -1 when it cannot be placed.
int InsertPosition(Dock& dock, const DockItem& item, int mode) {
  const int count = static_cast<int>(dock.Items.size());
  switch (mode) {
    case AddNearPointer: {
      if (dock.HoveredItem && IndexOf(dock, dock.HoveredItem) < count)
        return PositionBeside(dock, dock.HoveredItem, dock.HoverAfter);
      bool after = false;
      const DockItem* nearest = NearestItem(dock, dock.Input.Pointer, after);
      return nearest ? PositionBeside(dock, nearest, after) : -1;
    }
    case AddFront:
      return count == 0 ? 0 : 1;
    case AddBack:
      return count == 0 ? 0 : count - 1;
    case AddRemembered:
      return (item.RememberedPosition >= 0 && item.RememberedPosition < count) ? item.RememberedPosition : -1;
    case AddNearMenuItem:
      if (dock.RememberedItem && IndexOf(dock, dock.RememberedItem) < count)
        return PositionBeside(dock, dock.RememberedItem, dock.RememberedAfter);
      if (dock.HoveredItem && IndexOf(dock, dock.HoveredItem) < count)
        return PositionBeside(dock, dock.HoveredItem, dock.HoverAfter);
      return -1;
    default:
      return -1;
  }
}

}  // namespace

DockItem* NearestItem(const Dock& dock, POINT p, bool& after) {
  DockItem* best = nullptr;
  double bestDistance = 99999.0;
  float bestCentreAlong = 0;
  for (const auto& entry : dock.Items) {
    if (entry->EndCap) continue;
    const RectF& r = entry->DisplayRect;
    const int cx = static_cast<int>((r.left + r.right) / 2);
    const int cy = static_cast<int>((r.top + r.bottom) / 2);
    const double dx = static_cast<double>(p.x) - cx, dy = static_cast<double>(p.y) - cy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < bestDistance) {  // strictly smaller: on a tie the earlier item wins
      bestDistance = distance;
      best = entry.get();
      bestCentreAlong = static_cast<float>(Horizontal(dock) ? cx : cy);
    }
  }
  if (best) after = (Horizontal(dock) ? p.x : p.y) > bestCentreAlong;
  return best;
}

bool AddItem(Dock& dock, std::unique_ptr<DockItem> item, bool save, int mode) {
  if (!item) return false;
  const int at = InsertPosition(dock, *item, mode);
  if (at < 0) return false;  // the item goes with this unique_ptr: nothing stays loaded or shown
  if (!item->Temporary) ReleaseItemPictures(*item);
  DockItem& placed = **dock.Items.insert(dock.Items.begin() + at, std::move(item));
  if (!placed.Temporary) LayoutSlots(dock, false);
  if (save && !dock.SettingsLoading && !placed.Temporary) SaveSettings(dock, false);
  if (!dock.LayoutSuspended) LowerItemWindow(dock, &placed);
  RefreshRunning(dock, true);
  if (placed.RecycleBin) UpdateRecycleBinPictures(dock);
  LoadDocklet(dock, placed);
  return true;
}

std::unique_ptr<DockItem> UnlinkItem(Dock& dock, DockItem* item) {
  auto it = std::find_if(dock.Items.begin(), dock.Items.end(), [&](const auto& e) { return e.get() == item; });
  if (it == dock.Items.end()) return nullptr;
  std::unique_ptr<DockItem> taken = std::move(*it);
  dock.Items.erase(it);
  if (dock.HoveredItem == item) dock.HoveredItem = nullptr;
  // Never empty: the two end caps and at most one item get a separator at the back.
  if (dock.Items.size() <= 3) AddItem(dock, CreateSpecialItem(dock, false, true, L""), true, AddBack);
  if (!dock.LayoutSuspended) {
    UpdateHover(dock);
    LayoutSlots(dock, false);
  }
  return taken;
}

bool RemoveTemporaryItems(Dock& dock) {
  bool any = false;
  for (auto it = dock.Items.begin(); it != dock.Items.end();) {
    if ((*it)->Temporary && !(*it)->EndCap) {
      if (dock.HoveredItem == it->get()) dock.HoveredItem = nullptr;
      it = dock.Items.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

int CountItems(const Dock& dock, bool all) {
  int n = 0;
  for (const auto& e : dock.Items) {
    if (e->Removing) continue;
    if (!all && (e->Temporary || e->IsWindowItem())) continue;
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

void DestroyAllItems(Dock& dock) {
  for (auto& e : dock.Items)
    if (e->IsWindowItem()) RestoreWindow(e->RepresentedWindow, e->Window());
  dock.HoveredItem = nullptr;
  dock.PressedItem = nullptr;
  // Destroy in order, then empty the list.
  for (auto& e : dock.Items) e.reset();
  dock.Items.clear();
}
