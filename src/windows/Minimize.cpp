// Windows given back to the desktop and window items dropped. Taking windows in, and the
// taskbar buttons, are stand-ins until minimizing to the dock is built: no window is taken in.
#include "windows/Minimize.h"

#include "app/Dock.h"
#include "base/Names.h"
#include "effects/Effects.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "pointer/Pointer.h"

void RestoreWindow(HWND window, HWND) {
  if (!IsWindow(window)) return;
  // Never wait on a hung program here: post the restore.
  PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  RemovePropW(window, kPropHasMin);
  RemovePropW(window, kPropInitMin);
}

bool TakeInWindow(Dock&, HWND, int) { return false; }

bool BringBackWindow(Dock&, HWND, Animate) { return false; }

void RemoveWindowItem(Dock& dock, HWND window, Animate animate) {
  if (!window) return;
  DockItem* found = nullptr;
  for (auto& item : dock.Items)
    if (item->RepresentedWindow == window) {
      found = item.get();
      break;
    }
  if (!found) return;
  std::unique_ptr<DockItem> item = TakeItem(dock, found);
  dock.Pending.CheckNotEmpty = true;
  if (!dock.LayoutSuspended) {
    UpdateHover(dock);
    LayoutSlots(dock, SlotMoves::Animate);
  }
  RemovePropW(window, kPropHasMin);
  ShowTaskbarButton(window);
  if (animate == Animate::Yes)
    StartPoof(dock, std::move(item));
  else
    dock.Leaving.push_back(LeavingItem{std::move(item), false});
}

void HideTaskbarButton(HWND) {}
void ShowTaskbarButton(HWND) {}

void SetManageWindows(Dock& dock, bool on) { dock.Settings.ManageWindows = on; }
