#include "frame/Frame.h"

#include "app/Dock.h"
#include "geometry/DrawValues.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "output/FrameOutput.h"
#include "pointer/Pointer.h"

void LayFrame(Dock& dock) {
  dock.Pointer.HoveredItem = ItemRef{};
  LayoutSlots(dock, SlotMoves::Animate);
  AdvanceMoves(dock, dock.Input);
  ComputeZoom(dock);
  UpdateHover(dock);
  const FrameRects rects = DecideFrameRects(dock);
  dock.BackgroundRect = rects.Background;
  dock.DockRect = rects.Dock;
}

bool RunFrame(Dock& dock, FrameOptions options) {
  HWND main = dock.MainWindow();
  if (!main) return false;
  if (options.Poll && !PollPointer(dock)) return false;
  bool force = options.Force;
  if (!IsWindowVisible(main)) {
    if (!dock.Frame.MainHiddenAfterFailure) return false;
    force = true;  // a dock hidden by a failed push tries again
  }
  ++dock.Frame.Stats.Frames;
  ++dock.Stats.Frames;
  StatTimer timer(dock.Stats.FrameMs);
  // Read once and again after a display change: every reading of the screen's size is a check
  // of the system's display list, three requests to the Wine server each.
  if (IsRectEmpty(&dock.Frame.Screen)) dock.Frame.Screen = VirtualScreen();

  LayFrame(dock);

  const DockItem* hovered = dock.Pointer.MouseOver ? Resolve(dock, dock.Pointer.HoveredItem) : nullptr;
  if (hovered && !(dock.Drag.ButtonDown && dock.Drag.Dragging) && !dock.MenuOpen) {
    const DockBitmap& label = hovered->LabelImage;
    const POINT at = LabelPosition(dock, *hovered, label.Width(), label.Height(), LabelBounds(dock));
    ShowTitle(dock, &label, at.x, at.y);
  } else if (IsWindowVisible(main)) {
    HideIfVisible(dock.Title.get());
    dock.LastTitle = 0;
  }

  const bool mainVisible = IsWindowVisible(main) != FALSE;
  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    bool itemForce = force;
    if (!dock.Pointer.HoveredItem.Is(item) && item.Pressed) {
      itemForce = true;
      item.Pressed = false;
    }
    if (!item.Window()) continue;
    const ItemDrawInputs inputs{.Force = itemForce,
                                .WindowVisible = IsWindowVisible(item.Window()) != FALSE,
                                .MainVisible = mainVisible};
    ApplyItemDraw(dock, item, DecideItemDraw(dock, item, inputs));
  }
  SyncMoveTimer(dock);

  const RectF S = ToRectF(dock.BackgroundRect);
  if (!force && S == dock.LastBackgroundRect) return false;
  dock.LastBackgroundRect = S;
  PushBackground(dock, S);
  return true;
}
