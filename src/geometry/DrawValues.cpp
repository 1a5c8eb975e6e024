#include "geometry/DrawValues.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "base/Edge.h"
#include "effects/Effects.h"
#include "geometry/Layout.h"

#include <algorithm>

namespace {

bool InFlyIn(const DockItem& item) { return item.FlyIn && item.MoveProgress < 1.0f; }

// The rectangle kept on the screen along the dock's axis only.
RECT ClippedAlong(RECT r, const RECT& screen, bool horizontal) {
  if (IsRectEmpty(&screen) || IsRectEmpty(&r)) return r;
  if (horizontal) {
    r.left = std::max(r.left, screen.left);
    r.right = std::min(r.right, screen.right);
  } else {
    r.top = std::max(r.top, screen.top);
    r.bottom = std::min(r.bottom, screen.bottom);
  }
  return IsRectEmpty(&r) ? RECT{0, 0, 0, 0} : r;
}

}  // namespace

bool IsDragged(const DockItem& item, const FrameFacts& facts) { return facts.Dragged.Is(item); }

bool ShownApart(const DockItem& item, const FrameFacts& facts) {
  return IsDragged(item, facts) || item.Poofing || InFlyIn(item) || item.Thumbnail;
}

BYTE IconAlpha(const Dock& dock, const DockItem& item, bool dragged) {
  const DockSettings& s = dock.Settings;
  const float opacity = static_cast<float>(std::clamp(s.IconOpacity, 0, 100));
  int a = static_cast<int>(opacity / 100.0f * 255.0f);
  const float base = dock.Zoom.BaseIconSize, top = dock.Px(s.IconMax);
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

bool PressedLook(const DockItem& item, const FrameFacts& facts) {
  const bool hovered = facts.Near.Hovered.Is(item);
  return (hovered && facts.ButtonDown && facts.Pressed.Is(item)) || item.Pressed || (hovered && facts.MenuOpen);
}

ItemDrawValue DecideItemDraw(const Dock& dock, const DockItem& item, const FrameFacts& facts, bool dockShown) {
  ItemDrawValue v;
  if (!dockShown) return v;
  if (item.Temporary && !item.IsSeparator) return v;
  const Edge edge(dock.Settings.Side);
  const bool dragged = IsDragged(item, facts);
  const RectF& d = item.DisplayRect;
  v.Rect = d;
  v.Separator = item.IsSeparator;
  // The indicator is part of the picture, on the screen-edge side.
  v.Running = dock.Settings.ShowRunning && item.Running && !item.IsDocklet;

  // The running pad: the picture reaches further toward the screen edge, the icon keeps its place.
  POINT offset{0, 0}, iconAt{0, 0};
  SIZE pad{0, 0};
  if (v.Running) {
    (edge.Horizontal() ? pad.cy : pad.cx) = kRunningPad;
    if (!edge.Far()) {
      offset = edge.Toward(kRunningPad);
      iconAt = edge.Toward(-kRunningPad);
    }
  }

  int w = static_cast<int>(d.right - d.left), h = static_cast<int>(d.bottom - d.top);
  // A separator's picture size and its place in the slot come from the skin, not the zoom.
  SIZE separatorSize{0, 0};
  POINT separatorOffset{0, 0};
  const bool separatorPlaced =
      item.IsSeparator && DrawSeparatorItem(dock.Skin, dock.Settings.Side, nullptr, d, separatorSize, separatorOffset);
  if (item.IsSeparator && !item.Poofing) {
    w = separatorPlaced ? separatorSize.cx : dock.Skin.SeparatorImage.Width();
    h = separatorPlaced ? separatorSize.cy : dock.Skin.SeparatorImage.Height();
  }
  v.Size = SIZE{w + pad.cx, h + pad.cy};
  if (v.Size.cx <= 0 || v.Size.cy <= 0) return v;
  v.Where = ShownApart(item, facts) ? Shown::OwnWindow : Shown::InRow;
  v.AboveAll = dragged || item.Poofing;
  v.Icon = RECT{iconAt.x, iconAt.y, iconAt.x + w, iconAt.y + h};
  v.Alpha = IconAlpha(dock, item, dragged);
  v.Pressed = PressedLook(item, facts);
  v.AtRest = item.DisplaySize == dock.Zoom.BaseIconSize;
  v.Poof = item.Poofing && dock.PoofImage.IsValid() && CurrentPoofFrame(dock, item, v.PoofSource);
  // A separator stands where its skin puts it, whatever the running pad says.
  if (!v.Poof && separatorPlaced) offset = separatorOffset;
  v.Window = DecideWindowLook(item, v.Icon);
  v.Overlay = item.IsDocklet && !v.Poof && item.OverlayImage.IsValid();
  v.Bounce = BounceOffset(dock, item, w, h);
  offset.x += v.Bounce.x;
  offset.y += v.Bounce.y;
  v.Position = POINT{static_cast<LONG>(d.left + static_cast<float>(offset.x)),
                     static_cast<LONG>(d.top + static_cast<float>(offset.y))};
  return v;
}

FrameRects DecideFrameRects(const Dock& dock, const FrameFacts& facts) {
  const Edge edge(dock.Settings.Side);
  FrameRects out;
  // Across the dock the background keeps the unmagnified row, moved by the slide; along it
  // the background follows the magnified icons.
  const POINT shift = HideShift(dock, facts.HideOffset);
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

RECT DecideRowWindow(const RECT& current, const RECT& needed, const RECT& screen, int side, int slackAlong,
                     int slackAway) {
  const Edge edge(side);
  const bool horizontal = edge.Horizontal();
  const RECT want = ClippedAlong(needed, screen, horizontal);
  if (IsRectEmpty(&want)) return RECT{0, 0, 0, 0};
  RECT both;
  const bool holds = !IsRectEmpty(&current) && UnionRect(&both, &current, &want) && EqualRect(&both, &current);
  // A window that stands past the row's screen-edge side or past the screen's ends was laid for
  // another screen: the display changed under it.
  const RECT clipped = ClippedAlong(current, screen, horizontal);
  const bool fits = edge.OnEdge(current) == edge.OnEdge(want) && EqualRect(&clipped, &current);
  const LONG alongExcess = edge.AlongLength(current) - edge.AlongLength(want);
  const LONG acrossExcess = edge.AcrossLength(current) - edge.AcrossLength(want);
  if (holds && fits && alongExcess <= 3 * slackAlong && acrossExcess <= 2 * slackAway + 8) return current;
  RECT grown = want;
  (horizontal ? grown.left : grown.top) -= slackAlong;
  (horizontal ? grown.right : grown.bottom) += slackAlong;
  switch (side) {
    case SideTop: grown.bottom += slackAway; break;
    case SideBottom: grown.top -= slackAway; break;
    case SideLeft: grown.right += slackAway; break;
    default: grown.left -= slackAway; break;
  }
  return ClippedAlong(grown, screen, horizontal);
}
