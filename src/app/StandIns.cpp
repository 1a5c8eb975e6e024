// Stand-ins: behaviour that is not built yet, behind its final name and signature. Each body
// here is replaced (and removed from this file) when the part that owns it is built, so call
// sites never change. Everything in this file is deliberately minimal.

#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"
#include "appearance/SkinDraw.h"
#include "appearance/SkinLoader.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/SettingsIO.h"
#include "docklets/DockletHost.h"
#include "geometry/Effects.h"
#include "geometry/Frame.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "geometry/Pointer.h"
#include "items/Items.h"
#include "items/ShellNames.h"
#include "windows/Minimize.h"
#include "windows/Running.h"

// --- Skins ------------------------------------------------------------------------------


// --- Layout, pointer, placement, effects, frames ------------------------------------------

bool PollPointer(Dock& dock) {
  // Takes a fresh input snapshot and returns true when anything a frame shows may have changed: a
  // running move, the pointer moving while over the dock, entering or leaving the dock, or a new
  // zoom size.
  dock.Input = dock.InputSource();
  const POINT p = dock.Input.Pointer;
  dock.PrevMouseOver = dock.MouseOver;
  dock.MouseOver = PtInRect(&dock.DockRect, p) != FALSE;
  UpdateHover(dock);
  // A move under way counts as a change on every poll, even if the pointer is still.
  bool changed = dock.MoveRunning;
  // Pointer moves outside the dock rectangle are not recorded and do not count as a change.
  if (dock.MouseOver && (p.x != dock.PointerPos.x || p.y != dock.PointerPos.y)) {
    dock.PointerPos = p;
    changed = true;
  }
  if (dock.MouseOver != dock.PrevMouseOver) {
    // Called only when the pointer crosses the dock's edge, with the new over state.
    SetClickThrough(dock.MainWindow(), dock.MouseOver);
    changed = true;
  }
  // The zoom transition, without its animation: the ceiling jumps.
  const float zoom = dock.MouseOver && dock.Settings.HoverFX != HoverNone ? dock.Settings.IconMax : dock.BaseIconSize;
  if (zoom != dock.ZoomSize) {
    dock.ZoomSize = zoom;
    changed = true;
  }
  return changed;
}
void UpdateHover(Dock& dock) {
  // Cleared first, so leaving the dock or standing in a gap between icons leaves no item hovered.
  dock.HoveredItem = nullptr;
  if (!dock.MouseOver) return;
  const POINT p = dock.Input.Pointer;
  for (auto& entry : dock.Items) {
    const DockItem& item = *entry;
    // An item still flying in (progress below 1) cannot be hovered, so the pointer may hit the
    // item behind it.
    if (item.FlyIn && item.MoveProgress != 1.0f) continue;
    const RectF& r = item.DisplayRect;
    // Half-open test: the left and top edges belong to the item, the right and bottom do not, so
    // adjacent icons never both match.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      dock.HoveredItem = entry.get();
      // For a rect from 0 to 48, x = 24 gives true: the right half, including the exact middle,
      // counts as after.
      dock.HoverAfter = p.x >= (r.left + r.right) / 2;
      return;
    }
  }
}
void ShowDock(Dock& dock, bool show) {
  // Hiding is refused while a button is held, so a press never loses its window.
  if (!show && dock.ButtonDown) return;
  if (!show) dock.Frame.MainHiddenAfterFailure = false;  // hidden on purpose now
  const int cmd = show ? SW_SHOWNOACTIVATE : SW_HIDE;
  ShowWindow(dock.MainWindow(), cmd);
  // Every item window follows the main window's show or hide.
  for (auto& item : dock.Items)
    if (item->Window()) ShowWindow(item->Window(), cmd);
  // The title is only ever hidden here; showing it is left to whoever draws the label.
  if (!show && dock.TitleWindow) ShowWindow(dock.TitleWindow, SW_HIDE);
}
void SetAutoHide(Dock& dock, bool on, bool) { dock.Settings.AutoHide = on; }
void StartHideTimer(Dock&) {}
void RearmPopup(Dock&) {}
void ResyncHover(Dock&) {}

bool StartZoomTimer(Dock&) { return false; }
void StartActivationEffect(Dock&, DockItem&, bool) {}
void StopBounce(DockItem& item) {
  item.Bouncing = false;
  item.BounceForever = false;
}
void StartPoof(Dock&, DockItem&) {}
void SetHoverFX(Dock& dock, int fx, bool) { dock.Settings.HoverFX = fx; }
POINT BounceOffset(Dock&, DockItem&, int, int) { return POINT{0, 0}; }
bool CurrentPoofFrame(Dock&, DockItem&, RECT&) { return false; }
bool SendToLumivex(Dock&, DockItem&) { return false; }

// --- Items, running programs, windows, docklets, commands ---------------------------------

void UpdateRecycleBinPictures(Dock&) {}

std::wstring NormalizePath(const std::wstring& path, bool) { return path; }
// Compares the whole strings without regard to case; with NormalizePath returning its input,
// differently spelled paths to one file compare unequal.
bool SamePath(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }
void RefreshRunning(Dock&, bool) {}
void SetShowRunning(Dock& dock, bool on, bool) { dock.Settings.ShowRunning = on; }
bool IsProgramRunning(Dock&, DockItem&) { return false; }
bool ActivateRunningWindow(Dock&, DockItem&) { return false; }

void RestoreWindow(HWND window, HWND) {
  if (!IsWindow(window)) return;
  // Never wait on a hung program here: post the restore.
  PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  RemovePropW(window, kPropHasMin);
  RemovePropW(window, kPropInitMin);
}
bool TakeInWindow(Dock&, HWND, int) { return false; }
void BringBackWindow(Dock&, HWND, bool) {}
void RemoveWindowItem(Dock&, HWND, bool) {}
void HideTaskbarButton(HWND) {}
void SetManageWindows(Dock& dock, bool on) { dock.Settings.ManageWindows = on; }

void LoadDocklet(Dock&, DockItem&) {}
void SaveDocklet(Dock& dock, DockItem& item) {
  IniFile file;
  // The section number is one below the item's index: an item at index 3 clears "Docklet2".
  // Nothing happens when the file does not open.
  if (file.Open(L"Docklets\\Settings.ini")) file.ClearSection(L"Docklet" + std::to_wstring(IndexOf(dock, &item) - 1));
}
void UnloadDocklet(DockItem&) {}
bool DockletLeftClick(Dock&, DockItem&) { return false; }
bool DockletDoubleClick(Dock&, DockItem&) { return false; }
bool DockletLeftHeld(Dock&, DockItem&) { return false; }
bool DockletRightClick(Dock&, DockItem&) { return false; }

// Every launch reports success.
bool LaunchItem(Dock&, DockItem&, const std::wstring&) { return true; }
void ShowContextMenu(Dock&) {}
