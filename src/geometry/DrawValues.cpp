#include "geometry/DrawValues.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "base/Edge.h"
#include "effects/Effects.h"
#include "geometry/Layout.h"

#include <algorithm>

namespace {

bool InFlyIn(const DockItem& item) { return item.FlyIn && item.MoveProgress < 1.0f; }

}  // namespace

bool IsDragged(const Dock& dock, const DockItem& item) {
  const DragState& drag = dock.Drag;
  return drag.ButtonDown && drag.Dragging && (drag.DraggedItem.get() == &item || drag.PressedItem.Is(item));
}

BYTE IconAlpha(const Dock& dock, const DockItem& item, bool dragged) {
  const DockSettings& s = dock.Settings;
  const float opacity = static_cast<float>(std::clamp(s.IconOpacity, 0, 100));
  int a = static_cast<int>(opacity / 100.0f * 255.0f);
  const float base = dock.Zoom.BaseIconSize, top = s.IconMax;
  if (s.ZoomOpaque && s.IconOpacity < 100 && base < top) {
    const float size = std::min(item.DisplaySize, top);
    a = static_cast<int>((size - base) / (top - base) * static_cast<float>(255 - a) + static_cast<float>(a));
  }
  if (item.IsSeparator) a = 255;
  a = std::clamp(a, 0, 255);
  int alpha = a;
  if (InFlyIn(item) && !item.Minimizing)
    alpha = static_cast<int>(static_cast<float>(std::max(a - 127, 0)) * item.MoveProgress + 127.0f);
  if (dragged) alpha = 127;
  return static_cast<BYTE>(std::clamp(std::min(alpha, a), 0, 255));
}

WindowItemLook DecideWindowLook(const DockItem& item, const RECT& icon) {
  WindowItemLook look;
  if (!item.IsWindowItem()) return look;
  const int w = icon.right - icon.left, h = icon.bottom - icon.top;
  look.Snapshot = item.Minimizing && item.MoveProgress < 1.0f;
  if (item.Thumbnail) {
    look.Thumbnail = true;
    const RECT& r = item.WindowRect;
    look.ThumbnailRect = CenterFitRect(r.right - r.left, r.bottom - r.top, w, h);
    OffsetRect(&look.ThumbnailRect, icon.left, icon.top);
  } else if (!item.Minimizing && item.OverlayImage.IsValid()) {
    const int side = std::max(w, h) / 3;
    look.Overlay = side > 0;
    look.OverlayRect = RECT{icon.left + w - side, icon.top + h - side, icon.left + w, icon.top + h};
  }
  return look;
}

bool PressedLook(const Dock& dock, const DockItem& item) {
  const bool hovered = dock.Pointer.HoveredItem.Is(item);
  const DragState& drag = dock.Drag;
  return (hovered && drag.ButtonDown && !drag.Dragging && drag.PressedItem.Is(item)) || item.Pressed ||
         (hovered && dock.MenuOpen);
}

ItemDrawValue DecideItemDraw(const Dock& dock, const DockItem& item, const ItemDrawInputs& inputs) {
  ItemDrawValue v;
  bool force = inputs.Force;
  if (!inputs.WindowVisible) {
    // A window the frame itself hid for want of a size comes back once it has one again; one
    // hidden on purpose (the dock hidden, a window given back) stays hidden.
    if (!item.HiddenAfterFailedPush || !inputs.MainVisible) return v;
    force = true;
  }
  if (item.Poofing || item.Bouncing) force = true;
  // The indicator is part of the picture: a window whose mark differs from the one it shows is
  // composed again, once; after that it only moves like any other.
  v.Running = dock.Settings.ShowRunning && item.Running && !item.IsDocklet;
  if (v.Running != item.DrawnRunning) force = true;
  if (item.Temporary && !item.IsSeparator) return v;
  const Edge edge(dock.Settings.Side);
  const bool dragged = IsDragged(dock, item);
  const RectF& d = item.DisplayRect;
  v.Rect = d;
  v.Separator = item.IsSeparator;

  // The running pad: the window reaches further toward the screen edge, the icon keeps its place.
  POINT offset{0, 0}, iconAt{0, 0};
  SIZE pad{0, 0};
  if (v.Running) {
    (edge.Horizontal() ? pad.cy : pad.cx) = kRunningPad;
    if (!edge.Far()) {
      offset = edge.Toward(kRunningPad);
      iconAt = edge.Toward(-kRunningPad);
    }
  }

  // A separator's picture size and its place in the slot come from the skin, not the zoom.
  SIZE separatorSize{0, 0};
  POINT separatorOffset{0, 0};
  const bool separatorPlaced =
      item.IsSeparator && DrawSeparatorItem(dock.Skin, dock.Settings.Side, nullptr, d, separatorSize, separatorOffset);

  // An icon whose size across the dock is unchanged only moves. A separator's picture does not
  // follow the zoom, so it only moves too while its rectangle keeps its whole size, at the
  // offset its skin gives it.
  bool moveOnly = !force && !InFlyIn(item) && !dragged && item.Drawn;
  if (moveOnly && item.IsSeparator) {
    moveOnly = d.Width() == item.DrawnRect.Width() && d.Height() == item.DrawnRect.Height();
    if (separatorPlaced) offset = separatorOffset;
  } else if (moveOnly) {
    moveOnly = edge.AcrossLength(d) == edge.AcrossLength(item.DrawnRect);
    // A size that changed by less than a pixel gives the same picture when the picture's
    // whole-pixel size, its alpha and its interpolation are unchanged: the window only moves.
    // A zoom passes through such sizes on most frames near the top and the foot of its curve.
    const RectF& was = item.DrawnRect;
    if (!moveOnly && static_cast<int>(d.right - d.left) == static_cast<int>(was.right - was.left) &&
        static_cast<int>(d.bottom - d.top) == static_cast<int>(was.bottom - was.top) &&
        IconAlpha(dock, item, dragged) == item.DrawnAlpha &&
        (item.DisplaySize == dock.Zoom.BaseIconSize) == item.DrawnAtRest)
      moveOnly = true;
  }
  if (moveOnly) {
    v.Action = DrawAction::Move;
    v.Position = POINT{static_cast<LONG>(d.left) + offset.x, static_cast<LONG>(d.top) + offset.y};
    return v;
  }

  int w = static_cast<int>(d.right - d.left), h = static_cast<int>(d.bottom - d.top);
  if (item.IsSeparator && !item.Poofing) {
    if (separatorPlaced) {
      w = separatorSize.cx;
      h = separatorSize.cy;
    } else {
      w = dock.Skin.SeparatorImage.Width();
      h = dock.Skin.SeparatorImage.Height();
    }
  }
  v.Size = SIZE{w + pad.cx, h + pad.cy};
  if (v.Size.cx <= 0 || v.Size.cy <= 0) {
    v.Action = DrawAction::Hide;
    return v;
  }
  v.Action = DrawAction::Compose;
  v.Icon = RECT{iconAt.x, iconAt.y, iconAt.x + w, iconAt.y + h};
  v.Alpha = IconAlpha(dock, item, dragged);
  v.Pressed = PressedLook(dock, item);
  v.AtRest = item.DisplaySize == dock.Zoom.BaseIconSize;
  v.Poof = item.Poofing && dock.PoofImage.IsValid() && CurrentPoofFrame(dock, item, v.PoofSource);
  // A separator's window stands where its skin puts it, whatever the running pad says.
  if (!v.Poof && separatorPlaced) offset = separatorOffset;
  v.Window = DecideWindowLook(item, v.Icon);
  v.Bounce = BounceOffset(dock, item, w, h);
  offset.x += v.Bounce.x;
  offset.y += v.Bounce.y;
  v.Position = POINT{static_cast<LONG>(d.left + static_cast<float>(offset.x)),
                     static_cast<LONG>(d.top + static_cast<float>(offset.y))};
  return v;
}

void NoteComposed(DockItem& item, const ItemDrawValue& v, bool pushed) {
  item.Drawn = pushed;
  item.DrawnAlpha = v.Alpha;
  item.DrawnAtRest = v.AtRest;
  item.DrawnRunning = v.Running;
}

FrameRects DecideFrameRects(const Dock& dock) {
  const Edge edge(dock.Settings.Side);
  FrameRects out;
  // Across the dock the background keeps the unmagnified row, moved by the slide; along it
  // the background follows the magnified icons.
  const POINT shift = HideShift(dock);
  RECT row = BaseExtent(dock);
  OffsetRect(&row, shift.x, shift.y);
  if (edge.Far()) {
    // Icons stand away from the far edges by their own size: so does the row.
    const POINT up = edge.Toward(-static_cast<LONG>(dock.Zoom.BaseIconSize));
    OffsetRect(&row, up.x, up.y);
  }
  const RECT shown = ToRect(DisplayExtent(dock));
  out.Background = edge.Make<RECT>(edge.AlongStart(shown), edge.AlongEnd(shown), edge.AcrossStart(row), edge.AcrossEnd(row));
  const RECT& border = dock.Skin.OutsideBorder;
  out.Background.left -= border.left;
  out.Background.top -= border.top;
  out.Background.right += border.right;
  out.Background.bottom += border.bottom;
  // The pointer test reaches to the screen-edge side on every frame, not only on frames that
  // recompose the background, so the margin never flickers in and out of the dock.
  out.Dock = shown;
  edge.OnEdgeRef(out.Dock) -= edge.Away() * edge.OnEdge(dock.Skin.EdgeMargin);
  return out;
}

POINT LabelPosition(const Dock& dock, const DockItem& hovered, int w, int h, const RECT& bounds) {
  const Edge edge(dock.Settings.Side);
  const RectF& d = hovered.DisplayRect;
  const float lw = static_cast<float>(w), lh = static_cast<float>(h);
  const float labelAlong = edge.Horizontal() ? lw : lh, labelAcross = edge.Horizontal() ? lh : lw;
  const float along = (edge.AlongStart(d) + edge.AlongEnd(d)) / 2 - labelAlong / 2;
  float across = edge.OnEdge(d) + static_cast<float>(edge.Away()) * dock.Zoom.ZoomSize;
  if (edge.Far()) across -= labelAcross;
  float x = edge.Horizontal() ? along : across, y = edge.Horizontal() ? across : along;
  // Kept on the bounds; left and top win for a label larger than them.
  if (x + lw > static_cast<float>(bounds.right)) x = static_cast<float>(bounds.right) - lw;
  if (y + lh > static_cast<float>(bounds.bottom)) y = static_cast<float>(bounds.bottom) - lh;
  if (x < static_cast<float>(bounds.left)) x = static_cast<float>(bounds.left);
  if (y < static_cast<float>(bounds.top)) y = static_cast<float>(bounds.top);
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}
