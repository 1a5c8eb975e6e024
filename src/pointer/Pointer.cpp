#include "pointer/Pointer.h"

#include "app/Dock.h"
#include "base/Edge.h"
#include "base/Names.h"
#include "effects/Effects.h"
#include "items/ItemList.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"

#include <algorithm>

namespace {

// Where the pointer counts as over the dock: the dock's rectangle, reaching on the screen-edge
// side to the monitor's edge with "AutoHide" and by the skin's outside border without.
RECT PointerArea(const Dock& dock) {
  const Edge edge(dock.Settings.Side);
  RECT r = dock.DockRect;
  if (dock.Settings.AutoHide)
    edge.OnEdgeRef(r) = edge.OnEdge(dock.MonitorRect);
  else
    edge.OnEdgeRef(r) -= edge.Away() * edge.OnEdge(dock.Skin.OutsideBorder);
  return r;
}

// The pointer touches the screen edge (within 4 pixels, on the monitor) along the dock's span.
bool InEdgeZone(const Dock& dock, POINT p) {
  const Edge edge(dock.Settings.Side);
  const RECT& m = dock.MonitorRect;
  if (!PtInRect(&m, p)) return false;
  const LONG across = edge.Horizontal() ? p.y : p.x, along = edge.Horizontal() ? p.x : p.y;
  if (edge.Away() * across > edge.Away() * edge.OnEdge(m) + 4) return false;
  return along >= edge.AlongStart(dock.DockRect) && along <= edge.AlongEnd(dock.DockRect);
}

// Step 7: a window under the pointer that covers the dock takes the pointer from it.
bool CoveredAt(const Dock& dock, POINT p) {
  if (!dock.WindowAt) return false;
  const PointerWindow at = dock.WindowAt(dock, p);
  if (at.Own) return false;
  return (dock.EffectiveZ == zBottom && at.AnyBelow) || at.Menu || at.AboveDock;
}

// While the pointer counts as over the dock a short timer reads it: where no hooked program
// sees a move (an elevated window, the bare screen) the dock would not hear it leave.
void WatchPointer(Dock& dock, bool on) {
  if (HWND main = dock.MainWindow()) {
    if (on)
      SetTimer(main, TimerPointerWatch, 50, nullptr);
    else
      KillTimer(main, TimerPointerWatch);
  }
}

}  // namespace

void UpdateHover(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  pointer.HoveredItem = ItemRef{};
  if (!pointer.MouseOver) return;
  const Edge edge(dock.Settings.Side);
  const float x = static_cast<float>(dock.Input.Pointer.x), y = static_cast<float>(dock.Input.Pointer.y);
  const size_t count = dock.Items.size();
  for (size_t i = 0; i < count; ++i) {
    const DockItem& item = *dock.Items[i];
    if (item.FlyIn && item.MoveProgress != 1.0f) continue;
    const RectF& r = item.DisplayRect;
    // The bound on the screen-edge side is not tested: a pointer pressed against the edge still
    // hovers the icon there.
    const bool inX = (edge.Side() == SideLeft || x >= r.left) && (edge.Side() == SideRight || x < r.right);
    const bool inY = (edge.Side() == SideTop || y >= r.top) && (edge.Side() == SideBottom || y < r.bottom);
    if (!inX || !inY) continue;
    pointer.HoveredItem = ItemRef::To(&item);
    if (i == 0)
      pointer.HoverAfter = true;
    else if (i + 1 == count)
      pointer.HoverAfter = false;
    else
      pointer.HoverAfter = (edge.Horizontal() ? x : y) >= (edge.AlongStart(r) + edge.AlongEnd(r)) / 2;
    return;
  }
}

bool PollPointer(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  bool changed = false;
  dock.CaptureInput();
  // 1. - 3.
  UpdateHover(dock);
  KeepDropGap(dock);
  const POINT p = dock.Input.Pointer;
  // 4.
  if (dock.Drag.ButtonDown && FollowDrag(dock)) changed = true;
  // 5., 6.
  pointer.PrevMouseOver = pointer.MouseOver;
  const RECT area = PointerArea(dock);
  pointer.MouseOver = PtInRect(&area, p) != FALSE;
  // 7.
  if (pointer.MouseOver && CoveredAt(dock, p)) pointer.MouseOver = false;
  // 8.
  if ((dock.Settings.AutoHide || dock.Settings.MouseActivate) && InEdgeZone(dock, p)) pointer.MouseOver = true;
  // 9.
  if (pointer.MouseOver && (p.x != pointer.PointerPos.x || p.y != pointer.PointerPos.y)) {
    pointer.PointerPos = p;
    changed = true;
  }
  // 10. - 12.
  if (dock.Slide.HideRunning && StepSlide(dock)) changed = true;
  if (dock.ZoomFX.ZoomRunning && StepZoomTransition(dock)) changed = true;
  if (dock.Moves.MoveRunning) changed = true;
  // 13.
  if (pointer.MouseOver != pointer.PrevMouseOver) {
    SetClickThrough(dock.MainWindow(), pointer.MouseOver);
    if (!pointer.MouseOver) RemoveTemporaryItems(dock);
    if (!FullyHidden(dock)) StartZoomTimer(dock);
    if (dock.Settings.AutoHide) StartHideTimer(dock);
    if (dock.Settings.MouseActivate) RearmPopup(dock);
    WatchPointer(dock, pointer.MouseOver);
    changed = true;
  }
  return changed;
}

void RearmPopup(Dock& dock) {
  if (!dock.Settings.MouseActivate) {
    RestoreZOrder(dock);
    return;
  }
  if (HWND main = dock.MainWindow()) {
    KillTimer(main, TimerPopup);
    SetTimer(main, TimerPopup, static_cast<UINT>(std::max(dock.Settings.PopupDelay, 0)), nullptr);
  }
}
