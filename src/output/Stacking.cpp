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

// The shown windows of items whose pictures stand apart from the row (hidden ones take their
// place when they show).
template <class Fn>
void ForEachItemWindow(Dock& dock, Fn fn) {
  auto visit = [&](const DockItem* item) {
    if (!item) return;
    if (HWND w = item->Window(); w && IsWindow(w) && IsWindowVisible(w)) fn(w);
  };
  for (auto& item : dock.Items) visit(item.get());
  visit(dock.Held.Dragged.get());
  for (auto& item : dock.Poofing) visit(item.get());
}

HWND FirstItemWindow(Dock& dock) {
  HWND first = nullptr;
  ForEachItemWindow(dock, [&](HWND w) {
    if (!first) first = w;
  });
  return first;
}

// The dock window directly below the lowest item window, so the row stays under them.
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

void ApplyZOrder(Dock& dock, int mode, Setting setting, const FrameFacts& facts) {
  if (setting == Setting::Store) dock.Settings.zOrderMode = mode;
  if (facts.HoldZOrder) return;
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
  if (setting == Setting::ForNow && (facts.MenuOpen || IsFullscreenWindow(dock, nullptr))) return;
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

void RaiseApart(Dock& dock, HWND window, bool aboveAll) {
  if (!window) return;
  if (aboveAll) {
    Place(window, HWND_TOPMOST, kSwpB);
    Place(dock.Title.get(), HWND_TOPMOST, kSwpB);
    return;
  }
  switch (dock.EffectiveZ) {
    case zTop:
      RestackWindows(dock);  // the shown windows in list order, in the topmost band
      return;
    case zBottom:
      ApplyZOrder(dock, zBottom, Setting::ForNow, FrameFacts{});
      return;
    default:
      // Just above the row, the label above it: the dock keeps its place among other windows.
      LeaveTopmostBand(window, kSwpB);
      PlaceDirectlyAbove(window, dock.MainWindow(), kSwpB);
      PlaceDirectlyAbove(dock.Title.get(), window, kSwpB);
      return;
  }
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

bool KeepAtBottom(WINDOWPOS* pos, HWND below) {
  if (!pos || (pos->flags & SWP_NOZORDER) || pos->hwndInsertAfter == HWND_TOP || pos->hwndInsertAfter == HWND_NOTOPMOST)
    return false;
  pos->hwndInsertAfter = below;
  return true;
}
