#include "output/Stacking.h"

#include "app/Dock.h"
#include "base/Names.h"
#include "geometry/Placement.h"

#include <algorithm>

namespace {

// SetWindowPos flags: size, place and activation untouched, no WM_WINDOWPOSCHANGING to
// others; SWP_B also leaves the owner's windows where they are.
constexpr UINT kSwpA = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSENDCHANGING;  // 0x413
constexpr UINT kSwpB = kSwpA | SWP_NOOWNERZORDER;                                       // 0x613
constexpr UINT kSwpLower = SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;  // 0x603

void Place(HWND window, HWND after, UINT flags) {
  if (window && IsWindow(window)) SetWindowPos(window, after, 0, 0, 0, 0, flags);
}

bool IsTopmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Out of the topmost band. For a window that is not in it, HWND_NOTOPMOST changes nothing, but
// still costs a round of requests to the window system: it is not asked then.
void LeaveTopmostBand(HWND window, UINT flags) {
  if (window && IsWindow(window) && IsTopmost(window)) SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// Puts a window directly above `target` in the z-order. The icons and the label belong just
// above the dock window, each later one above the one before ("zNormal", "zBottom"). The anchor
// window is a child of the dock window, and SetWindowPos ignores an insert-after window that
// is not a sibling, so the place "just below the anchor" is reached through the top-level
// neighbours themselves. `passOver` (the label, placed above the icons afterwards) may stand
// between the two meanwhile: a window above it counts as in place, since the label's own move
// takes it out from between them.
void PlaceDirectlyAbove(HWND window, HWND target, UINT flags, HWND passOver = nullptr) {
  if (!window || !IsWindow(window) || !target) return;
  HWND above = GetWindow(target, GW_HWNDPREV);
  if (above == window) return;  // already there
  if (above && above == passOver && GetWindow(above, GW_HWNDPREV) == window) return;
  // A non-topmost window inserted after a topmost one would join the topmost band.
  if (!above || (IsTopmost(above) && !IsTopmost(window))) above = HWND_TOP;
  SetWindowPos(window, above, 0, 0, 0, 0, flags);
}

template <class Fn>
void ForEachItemWindow(Dock& dock, Fn fn) {
  for (auto& item : dock.Items)
    if (HWND w = item->Window(); w && IsWindow(w)) fn(w);
}

HWND FirstItemWindow(Dock& dock) {
  for (auto& item : dock.Items)
    if (HWND w = item->Window(); w && IsWindow(w)) return w;
  return nullptr;
}

// The dock window directly below the lowest icon, so the background stays under the icons.
void PlaceDockWindowUnderIcons(Dock& dock, UINT flags) {
  if (HWND first = FirstItemWindow(dock)) Place(dock.MainWindow(), first, flags);
}

// Lifts the dock window into the topmost band. Here a window that owns others is linked in
// after the owned windows that stand above it and then keeps its old level, whatever the
// insert-after value says; so the owned windows (icons, label) step below it first.
void MakeDockWindowTopmost(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main || IsTopmost(main)) return;
  ForEachItemWindow(dock, [&](HWND w) { Place(w, main, kSwpB); });
  Place(dock.Title.get(), main, kSwpB);
  Place(main, HWND_TOPMOST, kSwpB);
}

}  // namespace

void ApplyZOrder(Dock& dock, int mode, Setting setting) {
  if (setting == Setting::Store) dock.Settings.zOrderMode = mode;
  if (dock.ModalCount != 0 || (dock.Drag.ButtonDown && dock.Drag.Dragging)) return;
  HWND main = dock.MainWindow();

  if (mode == zNormal) {
    // Windows already where they belong are not moved: icon windows made one after the other
    // lie in list order above the dock window already, with at most the label between.
    dock.EffectiveZ = zNormal;
    LeaveTopmostBand(main, kSwpB);
    HWND lowest = main;
    HWND title = dock.Title.get();
    ForEachItemWindow(dock, [&](HWND w) {
      LeaveTopmostBand(w, kSwpB);
      PlaceDirectlyAbove(w, lowest, kSwpB, title);
      lowest = w;
    });
    LeaveTopmostBand(title, kSwpB);
    PlaceDirectlyAbove(title, lowest, kSwpB);
    if (dock.DialogWindow) Place(dock.DialogWindow, HWND_TOPMOST, kSwpA);
    return;
  }

  if (mode == zBottom) {
    dock.EffectiveZ = zNormal;  // the window procedures let these moves through
    Place(main, HWND_NOTOPMOST, kSwpA);
    ForEachItemWindow(dock, [&](HWND w) { Place(w, HWND_NOTOPMOST, kSwpB); });
    Place(dock.Title.get(), HWND_NOTOPMOST, kSwpB);
    Place(main, HWND_BOTTOM, kSwpA);
    HWND lowest = main;
    ForEachItemWindow(dock, [&](HWND w) {
      PlaceDirectlyAbove(w, lowest, kSwpB);
      lowest = w;
    });
    PlaceDirectlyAbove(dock.Title.get(), lowest, kSwpB);
    if (dock.DialogWindow) Place(dock.DialogWindow, HWND_TOPMOST, kSwpA);
    dock.EffectiveZ = zBottom;
    return;
  }

  // "zTop": a hover never lifts the dock over a menu of its own or a full-screen program.
  if (setting == Setting::ForNow && (dock.MenuOpen || IsFullscreenWindow(dock, nullptr))) return;
  dock.EffectiveZ = mode;
  MakeDockWindowTopmost(dock);
  ForEachItemWindow(dock, [&](HWND w) { Place(w, HWND_TOPMOST, kSwpB); });
  Place(dock.Title.get(), HWND_TOPMOST, kSwpB);
  PlaceDockWindowUnderIcons(dock, kSwpB);
  PlaceDockWindowUnderIcons(dock, kSwpA);
}

void RestackWindows(Dock& dock) {
  if (dock.EffectiveZ != zTop && dock.EffectiveZ != zNormal) return;
  HWND after = dock.EffectiveZ == zTop ? HWND_TOPMOST : HWND_TOP;
  if (dock.EffectiveZ == zTop) MakeDockWindowTopmost(dock);
  ForEachItemWindow(dock, [&](HWND w) { Place(w, after, kSwpA); });
  Place(dock.Title.get(), after, kSwpA);
  PlaceDockWindowUnderIcons(dock, kSwpB);
}

void LowerItemWindow(Dock& dock, DockItem* item) {
  switch (dock.EffectiveZ) {
    case zBottom:
      ApplyZOrder(dock, zBottom, Setting::ForNow);
      break;
    case zNormal:
      if (item) Place(item->Window(), HWND_NOTOPMOST, kSwpLower);
      Place(dock.Title.get(), HWND_NOTOPMOST, kSwpLower);
      break;
    default:
      // A window made after the last restack starts at the normal level, below the topmost
      // dock window: stack it with the others, or the background would cover the new icon.
      if (item && item->Window()) RestackWindows(dock);
      break;
  }
}

void RestoreZOrder(Dock& dock) {
  if (dock.Settings.MouseActivate) {
    if (HWND main = dock.MainWindow()) {
      KillTimer(main, TimerPopup);
      SetTimer(main, TimerPopup, static_cast<UINT>(std::max(dock.Settings.PopupDelay, 0)), nullptr);
    }
    return;
  }
  if (dock.EffectiveZ != dock.Settings.zOrderMode) ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow);
}

bool IsFullscreenWindow(Dock& dock, HWND window) {
  if (!window) window = GetForegroundWindow();
  if (!window || !GetWindow(window, GW_HWNDNEXT)) return false;
  HWND root = GetAncestor(window, GA_ROOT);
  if (!root) return false;
  const LONG_PTR style = GetWindowLongPtrW(root, GWL_STYLE);
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME)) return false;
  RECT r;
  if (!GetWindowRect(root, &r)) return false;
  auto same = [&](const RECT& m) { return EqualRect(&r, &m) != FALSE; };
  if (dock.CurrentMonitor == -1) {
    RECT m;
    for (int i = 0; GetMonitorRect(i, m); ++i)
      if (same(m)) return true;
    return false;
  }
  RECT m;
  return GetMonitorRect(dock.CurrentMonitor, m) && same(m);
}

