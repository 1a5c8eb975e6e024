// The drop gap that follows the pointer during a drag, and the icon drag itself: its start past
// the threshold, the item taken out of the list, and the icon following the pointer.
#include "app/Dock.h"
#include "effects/Effects.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels the pointer moves from the press, in x or in y, before an icon is dragged.
constexpr LONG kDragThreshold = 6;

// A gap or separator into the list with the follow-ups such an item has (layout and restack);
// neither is a program, a bin or a docklet. A save goes to the command layer.
DockItem* AddPlainItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, Save save) {
  DockItem* placed = InsertItem(dock, std::move(item), mode);
  if (!placed) return nullptr;
  if (!placed->Temporary) LayoutSlots(dock, SlotMoves::Animate);
  if (save == Save::Yes && !dock.SettingsLoading && !placed->Temporary) dock.Pending.Save = true;
  if (!dock.LayoutSuspended && placed->Window()) LowerItemWindow(dock, placed);
  return placed;
}

std::unique_ptr<DockItem> MakeGap(Dock& dock, bool separator) {
  return CreateSpecialItem(dock, {.Temporary = true, .Separator = separator});
}

// Takes the pressed item out of the list for the drag, keeping the list never empty.
std::unique_ptr<DockItem> TakeForDrag(Dock& dock, DockItem& item) {
  std::unique_ptr<DockItem> taken = TakeItem(dock, &item);
  if (!taken) return nullptr;
  if (NeedsSeparator(dock)) AddPlainItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddBack, Save::Yes);
  if (!dock.LayoutSuspended) {
    UpdateHover(dock);
    LayoutSlots(dock, SlotMoves::Animate);
  }
  return taken;
}

// The icon floats above everything while it is dragged, its label with it.
void Float(HWND window) {
  if (window) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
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
  drag.DraggedItem = TakeForDrag(dock, *pressed);
  if (drag.DraggedItem) Float(drag.DraggedItem->Window());
  Float(dock.Title.get());
  if (CountItems(dock, Counting::Saved) < 1 && Resolve(dock, dock.Pointer.HoveredItem))
    AddPlainItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddNearPointer, Save::No);
  return true;
}

}  // namespace

void KeepDropGap(Dock& dock) {
  const DragState& drag = dock.Drag;
  const bool dragging = drag.ButtonDown && drag.Dragging;
  if (!dock.Pointer.DropHighlight && !dragging) return;
  const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
  if (hovered && !(hovered->Temporary && !hovered->EndCap)) {
    // The gap stands beside the hovered entry on the pointer's side; one gap, never two.
    const int at = IndexOf(dock, hovered) + (dock.Pointer.HoverAfter ? 1 : -1);
    const DockItem* neighbour = ItemAt(dock, at);
    if (!(neighbour && neighbour->Temporary && !neighbour->EndCap)) {
      RemoveTemporaryItems(dock);
      const bool separator = dragging && drag.DraggedItem && drag.DraggedItem->IsSeparator;
      AddPlainItem(dock, MakeGap(dock, separator), AddNearPointer, Save::No);
    }
  }
  if (!dock.Pointer.MouseOver) RemoveTemporaryItems(dock);
  LayoutSlots(dock, SlotMoves::Animate);
}

bool FollowDrag(Dock& dock) {
  DragState& drag = dock.Drag;
  const POINT p = dock.Input.Pointer;
  if (!drag.Dragging) return StartDrag(dock, p);
  if (DockItem* dragged = drag.DraggedItem.get()) {
    const float dx = static_cast<float>(p.x - drag.PressPos.x), dy = static_cast<float>(p.y - drag.PressPos.y);
    RectF& r = dragged->DisplayRect;
    r = RectF{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    DrawItemWindow(dock, *dragged, Force::No);
  }
  drag.PressPos = p;
  return false;
}
