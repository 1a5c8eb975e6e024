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

// A window under the pointer that covers the dock takes the pointer from it.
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

HoverHit HoverAt(const Dock& dock, POINT p, bool after) {
  const Edge edge(dock.Settings.Side);
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  const size_t count = dock.Items.size();
  for (size_t i = 0; i < count; ++i) {
    const DockItem& item = *dock.Items[i];
    if (item.FlyIn && item.MoveProgress != 1.0f) continue;
    const RectF& r = item.DisplayRect;
    const bool inX = (edge.Side() == SideLeft || x >= r.left) && (edge.Side() == SideRight || x < r.right);
    const bool inY = (edge.Side() == SideTop || y >= r.top) && (edge.Side() == SideBottom || y < r.bottom);
    if (!inX || !inY) continue;
    if (i == 0)
      after = true;
    else if (i + 1 == count)
      after = false;
    else
      after = (edge.Horizontal() ? x : y) >= (edge.AlongStart(r) + edge.AlongEnd(r)) / 2;
    return HoverHit{ItemRef::To(&item), after};
  }
  return HoverHit{ItemRef{}, after};
}

void UpdateHover(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  if (dock.Keys.Active) {
    // The focused entry stands where the pointer would.
    pointer.HoveredItem = dock.Keys.Focus;
    return;
  }
  if (!pointer.MouseOver) {
    pointer.HoveredItem = ItemRef{};
    return;
  }
  const HoverHit hit = HoverAt(dock, dock.Input.Pointer, pointer.HoverAfter);
  pointer.HoveredItem = hit.Item;
  pointer.HoverAfter = hit.After;
}

FrameFacts FactsOf(const Dock& dock) {
  const PointerState& pointer = dock.Pointer;
  const DragState& drag = dock.Drag;
  FrameFacts f;
  f.MouseOver = pointer.MouseOver;
  f.PointerPos = pointer.PointerPos;
  f.Near = Beside{pointer.HoveredItem, pointer.HoverAfter, dock.Input.Pointer};
  f.ButtonDown = drag.ButtonDown;
  const bool dragging = drag.ButtonDown && drag.Dragging;
  if (dragging)
    f.Dragged = ItemRef::To(dock.Held.Dragged.get());
  else if (drag.ButtonDown)
    f.Pressed = drag.PressedItem;
  f.HideOffset = dock.ModalCount != 0 ? 0.0f : dock.Slide.HideOffset;
  f.MenuOpen = dock.MenuOpen;
  f.HoldZOrder = dock.ModalCount != 0 || dragging || dock.Keys.Active;
  return f;
}

bool PollPointer(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  bool changed = false;
  dock.CaptureInput();
  const POINT p = dock.Input.Pointer;
  // The icon drag: begun past the threshold, or followed.
  if (dock.Drag.ButtonDown && FollowDrag(dock)) changed = true;
  // Over the dock or away.
  pointer.PrevMouseOver = pointer.MouseOver;
  const RECT area = PointerArea(dock);
  pointer.MouseOver = PtInRect(&area, p) != FALSE;
  if (pointer.MouseOver && CoveredAt(dock, p)) pointer.MouseOver = false;
  if ((dock.Settings.AutoHide || dock.Settings.MouseActivate) && InEdgeZone(dock, p)) pointer.MouseOver = true;
  POINT over = p;
  if (dock.Keys.Active) {
    // In keyboard mode the focused entry is magnified as if the pointer rested on its centre.
    pointer.MouseOver = true;
    if (const DockItem* focus = Resolve(dock, dock.Keys.Focus)) {
      const RectF& r = focus->BaseRect;
      over = POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
    }
  }
  if (pointer.MouseOver && (over.x != pointer.PointerPos.x || over.y != pointer.PointerPos.y)) {
    pointer.PointerPos = over;
    changed = true;
  }
  // The time-driven motions.
  if (dock.Slide.HideRunning && StepSlide(dock)) changed = true;
  if (dock.ZoomFX.ZoomRunning && StepZoomTransition(dock, pointer.MouseOver)) changed = true;
  if (dock.Moves.MoveRunning) changed = true;
  // Arrived or left.
  if (pointer.MouseOver != pointer.PrevMouseOver) {
    SetClickThrough(dock.MainWindow(), pointer.MouseOver);
    if (!pointer.MouseOver) RemoveTemporaryItems(dock);
    if (!FullyHidden(dock)) StartZoomTransition(dock);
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

void RestoreZOrder(Dock& dock) {
  if (dock.Settings.MouseActivate) {
    if (HWND main = dock.MainWindow()) {
      KillTimer(main, TimerPopup);
      SetTimer(main, TimerPopup, static_cast<UINT>(std::max(dock.Settings.PopupDelay, 0)), nullptr);
    }
    return;
  }
  if (dock.EffectiveZ != dock.Settings.zOrderMode)
    ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
}
