// The pointer poll and the hover as they stand before the interaction work: the pointer is over
// the dock inside its rectangle, the hovered entry is the first under it, and the slide, the
// drag and the raise of a resting pointer are stand-ins that change nothing.
#include "pointer/Pointer.h"

#include "app/Dock.h"
#include "effects/Effects.h"
#include "output/FrameOutput.h"

bool PollPointer(Dock& dock) {
  dock.CaptureInput();
  const POINT p = dock.Input.Pointer;
  PointerState& pointer = dock.Pointer;
  pointer.PrevMouseOver = pointer.MouseOver;
  pointer.MouseOver = PtInRect(&dock.DockRect, p) != FALSE;
  UpdateHover(dock);
  bool changed = dock.Moves.MoveRunning;
  if (pointer.MouseOver && (p.x != pointer.PointerPos.x || p.y != pointer.PointerPos.y)) {
    pointer.PointerPos = p;
    changed = true;
  }
  if (pointer.MouseOver != pointer.PrevMouseOver) {
    SetClickThrough(dock.MainWindow(), pointer.MouseOver);
    changed = true;
  }
  if (UpdateZoomTransition(dock)) changed = true;
  return changed;
}

void UpdateHover(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  pointer.HoveredItem = ItemRef{};
  if (!pointer.MouseOver) return;
  const POINT p = dock.Input.Pointer;
  for (auto& entry : dock.Items) {
    const DockItem& item = *entry;
    if (item.FlyIn && item.MoveProgress != 1.0f) continue;
    const RectF& r = item.DisplayRect;
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      pointer.HoveredItem = ItemRef::To(&item);
      pointer.HoverAfter = x >= (r.left + r.right) / 2;
      return;
    }
  }
}

void StartHideTimer(Dock&) {}
void RearmPopup(Dock&) {}
void ResyncHover(Dock&) {}

void ChangeAutoHide(Dock& dock, bool on) { dock.Settings.AutoHide = on; }
