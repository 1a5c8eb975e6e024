// The drop gap that follows the pointer during a drag, and the icon drag itself: its start past
// the threshold, the item taken out of the list, and the icon following the pointer.
#include "app/Dock.h"
#include "base/Choices.h"
#include "effects/Effects.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "pointer/Pointer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels the pointer moves from the press, in x or in y, before an icon is dragged.
constexpr LONG kDragThreshold = 6;

// A gap or separator into the list, next to the pointer's hover. A gap is laid out by the
// frame; a separator is settled and saved by the command layer.
DockItem* AddPlainItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, Save save) {
  return InsertItem(dock, std::move(item), mode, FactsOf(dock).Near, save);
}

std::unique_ptr<DockItem> MakeGap(Dock& dock, bool separator) {
  return CreateSpecialItem(dock, {.Temporary = true, .Separator = separator});
}

// Starts dragging the pressed item once the pointer has gone far enough; false while it has not,
// or when the drag is refused.
bool StartDrag(Dock& dock, POINT p) {
  DragState& drag = dock.Drag;
  if (std::labs(p.x - drag.PressPos.x) <= kDragThreshold && std::labs(p.y - drag.PressPos.y) <= kDragThreshold)
    return false;
  DockItem* pressed = Resolve(dock, drag.PressedItem);
  if (!pressed || (dock.Settings.LockIcons && !dock.Input.Ctrl)) {
    // Locked icons move only with Ctrl held: this press ends here, and so does its capture.
    drag.ButtonDown = false;
    if (dock.MainWindow() && GetCapture() == dock.MainWindow()) ReleaseCapture();
    return false;
  }
  drag.Dragging = true;
  StopBounce(*pressed);
  const RectF& r = pressed->DisplayRect;
  const POINT at = dock.Pointer.PointerPos;
  drag.PressPos = POINT{std::clamp(at.x, static_cast<LONG>(r.left), static_cast<LONG>(r.right)),
                        std::clamp(at.y, static_cast<LONG>(r.top), static_cast<LONG>(r.bottom))};
  pressed->RememberedPosition = IndexOf(dock, pressed);
  AddPlainItem(dock, MakeGap(dock, pressed->IsSeparator), AddNearPointer, Save::No);
  // Out of the list for the drag, the list never left empty.
  dock.Held.Dragged = TakeItem(dock, pressed);
  if (NeedsSeparator(dock)) AddPlainItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddBack, Save::Yes);
  if (CountItems(dock, Counting::Saved) < 1 && Resolve(dock, dock.Pointer.HoveredItem))
    AddPlainItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddNearPointer, Save::No);
  return true;
}

}  // namespace

bool KeepDropGap(Dock& dock) {
  const DragState& drag = dock.Drag;
  const bool dragging = drag.ButtonDown && drag.Dragging;
  if (!dock.Pointer.DropHighlight && !dragging) return false;
  bool changed = false;
  const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
  if (hovered && !(hovered->Temporary && !hovered->EndCap)) {
    // The gap stands beside the hovered entry on the pointer's side; one gap, never two.
    const int at = IndexOf(dock, hovered) + (dock.Pointer.HoverAfter ? 1 : -1);
    const DockItem* neighbour = ItemAt(dock, at);
    if (!(neighbour && neighbour->Temporary && !neighbour->EndCap)) {
      RemoveTemporaryItems(dock);
      const bool separator = dragging && dock.Held.Dragged && dock.Held.Dragged->IsSeparator;
      AddPlainItem(dock, MakeGap(dock, separator), AddNearPointer, Save::No);
      changed = true;
    }
  }
  if (!dock.Pointer.MouseOver && RemoveTemporaryItems(dock)) changed = true;
  return changed;
}

DropPlan PlanDrop(bool overDock, bool windowItem) {
  if (windowItem) return DropPlan{.Mode = overDock ? AddNearPointer : AddRemembered, .Saved = Save::No};
  if (!overDock) return DropPlan{.Poof = true};
  return DropPlan{.Mode = AddNearPointer, .Saved = Save::Yes};
}

RectF MovedWithPointer(const RectF& r, POINT from, POINT to) {
  return Offset(r, static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
}

bool FollowDrag(Dock& dock) {
  DragState& drag = dock.Drag;
  const POINT p = dock.Input.Pointer;
  if (!drag.Dragging) return StartDrag(dock, p);
  const bool moved = p.x != drag.PressPos.x || p.y != drag.PressPos.y;
  if (DockItem* dragged = dock.Held.Dragged.get())
    dragged->DisplayRect = MovedWithPointer(dragged->DisplayRect, drag.PressPos, p);
  drag.PressPos = p;
  return moved;
}
