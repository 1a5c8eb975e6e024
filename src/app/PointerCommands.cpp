// The command layer's answers to the mouse buttons over the dock: the press, the click and the
// drop of a dragged item.
#include "app/PointerCommands.h"

#include "app/Commands.h"
#include "app/Dock.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "pointer/Pointer.h"

#include <memory>

namespace {

// The dragged item let go: a poof, or in beside the pointer (a window item back to its place),
// flying in from where the pointer let it go.
void DropDragged(Dock& dock, POINT pointer) {
  RearmPopup(dock);
  std::unique_ptr<DockItem> item = std::move(dock.Held.Dragged);
  RequestFrame(dock, {});
  if (!item) return;
  const DropPlan plan = PlanDrop(dock.Pointer.MouseOver, item->IsWindowItem());
  if (plan.Poof) {
    StartPoof(dock, std::move(item));
    return;
  }
  DockItem* placed = item.get();
  const bool added = AddItem(dock, std::move(item), plan.Mode, plan.Saved);
  if (added && !placed->IsSeparator) {
    placed->FromRect = MovedWithPointer(placed->DisplayRect, dock.Drag.PressPos, pointer);
    StartMove(dock, *placed, MoveStyle::FlyIn);
  }
  RemoveTemporaryItems(dock);
  LayoutSlots(dock, SlotMoves::Animate);
  if (added && placed->IsSeparator) placed->FromRect = placed->SlotRect;
}

void ClickHovered(Dock& dock) {
  RequestFrame(dock, {});
  if (DockItem* item = Resolve(dock, dock.Pointer.HoveredItem)) ClickItem(dock, *item);
}

}  // namespace

void PressOnDock(Dock& dock, HWND window) {
  // The item under the pointer at the press, on this frame's layout.
  const HoverHit hit = dock.Pointer.MouseOver ? HoverAt(dock, dock.Input.Pointer, dock.Pointer.HoverAfter) : HoverHit{};
  const DockItem* pressed = Resolve(dock, hit.Item);
  if (!pressed || pressed->Temporary) return;
  SetCapture(window);
  DragState& drag = dock.Drag;
  drag.PressPos = dock.Pointer.PointerPos;
  drag.ButtonDown = true;
  drag.Dragging = false;
  drag.PressedItem = hit.Item;
  dock.Pointer.HoveredItem = hit.Item;
  dock.Pointer.HoverAfter = hit.After;
  RequestFrame(dock, {});
}

void ReleaseOnDock(Dock& dock) {
  DragState& drag = dock.Drag;
  if (!drag.ButtonDown) return;
  // The press ends before the capture goes: losing the capture otherwise cancels a press.
  drag.ButtonDown = false;
  ReleaseCapture();
  RequestFrame(dock, {});
  if (drag.Dragging) {
    drag.Dragging = false;
    DropDragged(dock, dock.Input.Pointer);
  } else {
    ClickHovered(dock);
  }
}

bool HoveredIsDocklet(const Dock& dock) {
  const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
  return hovered && hovered->IsDocklet;
}
