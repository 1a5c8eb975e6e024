/*
 * Finds a monitor's screen rectangle by its place in the system's enumeration order, or the union
 * of all monitors for index -1, and moves the dock there. The dock records the monitor, stores it
 * in its settings only when asked, and lays its row out again.
 */
#include "geometry/Placement.h"

#include "app/Dock.h"
#include "geometry/Layout.h"

namespace {

struct MonitorSearch {
  int wanted;
  int seen = 0;
  bool found = false;
  RECT rect{0, 0, 0, 0};
};

BOOL CALLBACK FindMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
  auto* search = reinterpret_cast<MonitorSearch*>(data);
  // The post-increment makes the callback whose earlier count equals wanted take the rectangle:
  // wanted 1 skips the first monitor and takes the second, and FALSE ends the enumeration.
  if (search->seen++ == search->wanted) {
    search->rect = *rect;
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int MonitorCount() { return GetSystemMetrics(SM_CMONITORS); }

bool GetMonitorRect(int index, RECT& rect) {
  if (index == -1) {
    RECT all{0, 0, 0, 0};
    const int count = MonitorCount();
    for (int i = 0; i < count; ++i) {
      RECT one;
      if (!GetMonitorRect(i, one)) continue;
      RECT joined;
      UnionRect(&joined, &all, &one);
      all = joined;
    }
    rect = all;
    return true;
  }
  if (index < 0) return false;
  MonitorSearch search{index};
  EnumDisplayMonitors(nullptr, nullptr, FindMonitor, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  rect = search.rect;
  return true;
}

bool PlaceOnMonitor(Dock& dock, int index, Setting setting) {
  dock.CurrentMonitor = index;
  if (setting == Setting::Store) dock.Settings.Monitor = index;
  // On failure MonitorRect keeps its last value, and ForNow keeps the stored setting from becoming
  // monitor 0.
  if (!GetMonitorRect(index, dock.MonitorRect) && index != 0) {
    PlaceOnMonitor(dock, 0, Setting::ForNow);
    return false;
  }
  Relayout(dock);
  return true;
}

void Relayout(Dock& dock) {
  if (!dock.Items.empty()) LayoutSlots(dock, SlotMoves::Animate);
  LayoutSlots(dock, SlotMoves::Jump);
}

int DockAlign(const Dock& dock) {
  if (dock.Settings.Offset < -50) return 0;
  if (dock.Settings.Offset > 50) return 2;
  return 1;
}
