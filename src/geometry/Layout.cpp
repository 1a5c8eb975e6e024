#include "geometry/Layout.h"

#include "app/Dock.h"
#include "base/Edge.h"
#include "items/ItemList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMoveMs = 250.0f;  // length of a slot move or fly-in

// 0 at the start of a move, 1 at its end; starts slowly and ends at full speed.
float Ease(float progress) { return 1.0f - std::sin((1.0f - progress) * kPi / 2.0f); }

bool InFlyIn(const DockItem& item) { return item.FlyIn && item.MoveProgress < 1.0f; }

RectF Truncated(const RectF& r) { return ToRectF(ToRect(r)); }

RectF Lerp(const RectF& from, const RectF& to, float f) {
  return RectF{from.left + (to.left - from.left) * f, from.top + (to.top - from.top) * f,
               from.right + (to.right - from.right) * f, from.bottom + (to.bottom - from.bottom) * f};
}

// Union of the rectangles that count for an extent (end caps moved inward by their own
// length, so they lie over the first and last icons); false when nothing counts.
template <class Pick>
bool ExtentOf(const Dock& dock, Pick pick, RectF& out) {
  const Edge edge(dock.Settings.Side);
  bool any = false;
  for (size_t i = 0; i < dock.Items.size(); ++i) {
    const DockItem& item = *dock.Items[i];
    if ((item.Temporary && !item.EndCap) || InFlyIn(item)) continue;
    RectF r = pick(item);
    if (item.EndCap) {
      const float length = edge.AlongLength(r);
      r = edge.ShiftedAlong(r, i == 0 ? length : -length);
    }
    r = Truncated(r);
    if (!any) {
      out = r;
      any = true;
    } else {
      out.left = std::min(out.left, r.left);
      out.top = std::min(out.top, r.top);
      out.right = std::max(out.right, r.right);
      out.bottom = std::max(out.bottom, r.bottom);
    }
  }
  return any;
}

int SeparatorLength(const Dock& dock) {
  const DockBitmap& image = dock.Skin.SeparatorImage;
  return Edge(dock.Settings.Side).Horizontal() ? image.Width() : image.Height();
}

}  // namespace

int AlongSize(const Dock& dock, const DockItem& item) {
  if (item.IsSeparator || item.EndCap) return EndCapSize(dock);
  return static_cast<int>(dock.Zoom.BaseIconSize);
}

// The end cap's length along the dock: the separator's width on top and bottom docks, its
// height on left and right docks, so the row stays centred whatever the picture's shape.
int EndCapSize(const Dock& dock) {
  return static_cast<int>(std::max(static_cast<float>(SeparatorLength(dock)), dock.Zoom.BaseIconSize / 2));
}

POINT DockOrigin(const Dock& dock) {
  const DockSettings& s = dock.Settings;
  const Edge edge(s.Side);
  const RECT& m = dock.MonitorRect;
  int length = 0;
  for (const auto& item : dock.Items)
    if (!item->EndCap && !item->Removing) length += AlongSize(dock, *item);

  // Along the edge: centred, then pushed toward either end by Offset percent.
  const int low = edge.AlongStart(m), high = edge.AlongEnd(m);
  const int centred = (low + high) / 2 - length / 2;
  const int o = std::clamp(s.Offset, -100, 100);
  int along;
  if (o >= 0)
    along = static_cast<int>(static_cast<float>(centred) + static_cast<float>(high - centred - length) * (o * 0.01f));
  else
    along = static_cast<int>(static_cast<float>(centred) - static_cast<float>(centred - low) * (-o * 0.01f));
  along -= EndCapSize(dock);  // the first end cap sits in front of the row

  // Across: away from the screen edge by the skin's margin and "vOffset".
  const LONG across = edge.OnEdge(m) + edge.Away() * (edge.OnEdge(dock.Skin.EdgeMargin) + static_cast<LONG>(std::lround(dock.Px(static_cast<float>(s.vOffset)))));
  return edge.Point(along, across);
}

int FittedIconSize(int iconMin, int edgeLength, int icons, int others, int separatorLength, int smallest) {
  const auto rowLength = [&](int size) { return icons * size + others * std::max(separatorLength, size / 2); };
  if (edgeLength <= 0 || iconMin <= smallest) return iconMin;
  int size = iconMin;
  while (size > smallest && rowLength(size) > edgeLength) --size;
  return size;
}

bool FitIconSize(Dock& dock) {
  int icons = 0, others = 0;
  for (const auto& item : dock.Items) {
    if (item->Removing || (item->Temporary && !item->EndCap)) continue;  // a drop gap is no part of the row at rest
    if (item->IsSeparator || item->EndCap)
      ++others;
    else
      ++icons;
  }
  const Edge edge(dock.Settings.Side);
  const int edgeLength = edge.AlongEnd(dock.MonitorRect) - edge.AlongStart(dock.MonitorRect);
  // At the display scale: the rest size and the smallest a fitted row may show.
  const float fitted = static_cast<float>(FittedIconSize(static_cast<int>(std::lround(dock.Px(dock.Settings.IconMin))),
                                                         edgeLength, icons, others, SeparatorLength(dock),
                                                         static_cast<int>(std::lround(dock.Px(kSmallestFittedIcon)))));
  ZoomState& zoom = dock.Zoom;
  if (fitted == zoom.BaseIconSize) return false;
  // At rest the ceiling is the rest size; a magnified dock keeps its ceiling.
  zoom.ZoomSize = zoom.ZoomSize > zoom.BaseIconSize ? std::max(zoom.ZoomSize, fitted) : fitted;
  zoom.BaseIconSize = fitted;
  return true;
}

void LayoutSlots(Dock& dock, SlotMoves moves) {
  FitIconSize(dock);
  const Edge edge(dock.Settings.Side);
  const POINT origin = DockOrigin(dock);
  float along = static_cast<float>(edge.Horizontal() ? origin.x : origin.y);
  const float across = static_cast<float>(edge.Horizontal() ? origin.y : origin.x);
  const float thickness = dock.Zoom.BaseIconSize;
  bool moved = false;
  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (item.Removing) continue;
    const RectF old = item.SlotRect;
    const float s = static_cast<float>(AlongSize(dock, item));
    item.SlotRect = edge.Make<RectF>(along, along + s, across, across + thickness);
    along += s;
    item.DisplaySize = s;
    if (!(item.SlotRect == old)) {
      moved = true;
      if (moves == SlotMoves::Animate && !dock.LayoutSuspended && !item.FirstLayout) {
        if (item.MoveProgress >= 1.0f)
          item.FromRect = old;
        else
          item.FromRect = item.FlyIn ? item.DisplayRect : item.BaseRect;
        StartMove(dock, item, item.FlyIn ? MoveStyle::FlyIn : MoveStyle::Slide);
      }
    }
    item.FirstLayout = false;
  }
  if (moves == SlotMoves::Jump) {
    for (auto& item : dock.Items) item->FromRect = item->SlotRect;
  } else if (moved && !dock.Moves.MoveRunning) {
    EnsureMoves(dock);  // only first placements moved: draw once more
  }
}

bool AdvanceMoves(Dock& dock, const FrameInput& input) {
  for (auto& item : dock.Items) item->BaseRect = item->SlotRect;
  MoveState& moves = dock.Moves;
  if (!moves.MoveRunning) return false;

  // Elapsed time in float: with Shift ten times slower, and frames closer than 10 ms apart
  // still move.
  float dt = static_cast<float>(input.Now - moves.MoveTick);
  moves.MovePrevTick = moves.MoveTick;
  moves.MoveTick = input.Now;
  if (input.Shift) dt /= 10.0f;

  bool anyMoving = false;
  std::vector<DockItem*> finishedRemovals;
  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (item.MoveProgress >= 1.0f) continue;
    anyMoving = true;
    item.MoveProgress += dt / kMoveMs;
    if (item.MoveProgress >= 1.0f) {
      if (item.Removing) {
        // Taken out after the walk: taking changes the list being walked.
        finishedRemovals.push_back(&item);
        continue;
      }
      if (!item.IsWindowItem() && item.FlyIn) dock.Pending.Save = true;  // a dragged icon has landed
      item.MoveProgress = 1.0f;
      item.FlyIn = false;
      item.Removing = false;
      item.Minimizing = false;
    }
    if (!item.FlyIn) {
      item.BaseRect = Lerp(item.FromRect, item.SlotRect, Ease(item.MoveProgress));
      if (item.MoveProgress == 1.0f) item.FromRect = item.SlotRect;
    }
  }

  // An item whose removal ended leaves the list; the command layer gives its window back and
  // destroys it.
  for (DockItem* item : finishedRemovals) {
    item->Removing = false;
    if (std::unique_ptr<DockItem> gone = TakeItem(dock, item))
      dock.Leaving.push_back(LeavingItem{std::move(gone), true});
    dock.Pending.CheckNotEmpty = true;
  }
  if (!finishedRemovals.empty() && !dock.LayoutSuspended) LayoutSlots(dock, SlotMoves::Animate);

  if (!anyMoving) {
    moves.MoveRunning = false;
    return false;
  }
  return true;
}

float ZoomBump(const Dock& dock, float p, float pointer) {
  const float span = dock.Zoom.ZoomSpan;
  if (!(span > 0)) return 0;
  const float d = p - pointer;
  const float h = span * 0.5f;
  if (d < -h || d > h) return 0;
  const float x = std::clamp(d + h, 0.0f, span);
  float v = std::max(std::sin(x * kPi / span) * dock.Zoom.ZoomAmplitude, 0.0f);
  if (dock.Settings.HoverFX == ZoomPlateau) v = std::min(2 * v, dock.Zoom.ZoomAmplitude);
  return v;
}

void ComputeZoom(Dock& dock, const FrameFacts& facts) {
  const Edge edge(dock.Settings.Side);
  ZoomState& zoom = dock.Zoom;
  const float base = zoom.BaseIconSize;
  for (auto& item : dock.Items) {
    item->DisplayRect = item->BaseRect;
    item->DisplaySize = static_cast<float>(AlongSize(dock, *item));  // so a second pass gives the same
  }
  zoom.ZoomSpan = dock.Settings.ZoomWidth * base;
  zoom.ZoomAmplitude = zoom.ZoomSize - base;
  const RECT extent = BaseExtent(dock);

  // Every pixel of the row lends its share of magnification to the item over it and pushes
  // the items beyond it away from the pointer.
  if (base > 0) {
    const bool flat = dock.Settings.HoverFX == ZoomFlat;
    const int first = edge.AlongStart(extent), last = edge.AlongEnd(extent);
    const POINT& pointerPos = facts.PointerPos;
    const float pointer = static_cast<float>(edge.Horizontal() ? pointerPos.x : pointerPos.y);
    // The innermost loop of a frame: the axis is decided once, not per pixel and item.
    const bool horizontal = edge.Horizontal();
    for (int p = first; p <= last; ++p) {
      const float fp = static_cast<float>(p);
      const float e = flat ? zoom.ZoomAmplitude : ZoomBump(dock, fp, pointer);
      const float step = e / base;
      if (step == 0) continue;
      for (auto& entry : dock.Items) {
        DockItem& item = *entry;
        float& start = horizontal ? item.DisplayRect.left : item.DisplayRect.top;
        const float baseStart = horizontal ? item.BaseRect.left : item.BaseRect.top;
        const float baseEnd = horizontal ? item.BaseRect.right : item.BaseRect.bottom;
        if (fp < pointer) start -= step;
        if (baseStart > fp)
          start += step;
        else if (fp < baseEnd)
          item.DisplaySize += step;
      }
    }
  }

  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    RectF& r = item.DisplayRect;
    const float along = std::max(item.DisplaySize, static_cast<float>(AlongSize(dock, item)));
    const float across = std::max(item.DisplaySize, base);
    const float alongStart = edge.AlongStart(r), acrossStart = edge.AcrossStart(r);
    r = edge.Make<RectF>(alongStart, alongStart + along, acrossStart, acrossStart + across);
    // Icons grow away from the screen edge on every side.
    if (edge.Far()) {
      const float up = item.IsSeparator ? base : static_cast<float>(static_cast<int>(edge.AcrossLength(r)));
      r = edge.ShiftedToward(r, -up);
    }
  }

  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (!InFlyIn(item)) continue;
    const RectF target = Truncated(item.Removing ? item.SlotRect : item.DisplayRect);
    item.DisplayRect = Lerp(item.FromRect, target, Ease(item.MoveProgress));
    item.DisplaySize = edge.AlongLength(item.DisplayRect);
  }

  const POINT shift = HideShift(dock, facts.HideOffset);
  if (shift.x || shift.y)
    for (auto& item : dock.Items)
      item->DisplayRect = Offset(item->DisplayRect, static_cast<float>(shift.x), static_cast<float>(shift.y));
}

POINT HideShift(const Dock& dock, float hideOffset) {
  if (hideOffset == 0) return POINT{0, 0};
  return Edge(dock.Settings.Side).Toward(static_cast<LONG>(hideOffset));
}

RECT BaseExtent(const Dock& dock) {
  RectF out;
  if (!ExtentOf(dock, [](const DockItem& item) { return item.BaseRect; }, out)) return RECT{0, 0, 0, 0};
  return ToRect(out);
}

RectF DisplayExtent(const Dock& dock) {
  RectF out;
  ExtentOf(dock, [](const DockItem& item) { return item.DisplayRect; }, out);
  return out;
}

bool ChangeIconSize(Dock& dock, float size) {
  if (!(size >= 16)) size = 16;  // also catches NaN
  if (size > 128) size = 128;
  DockSettings& s = dock.Settings;
  if (size == s.IconMin) return false;
  s.IconMax += size - s.IconMin;  // the zoom range keeps its width
  s.IconMin = size;
  dock.Zoom.ZoomSize = dock.Zoom.BaseIconSize = std::round(dock.Px(size));
  FitIconSize(dock);
  return true;
}

void StartMove(Dock& dock, DockItem& item, MoveStyle style) {
  item.MoveProgress = 0;
  item.FlyIn = style == MoveStyle::FlyIn;
  EnsureMoves(dock);
}

void EnsureMoves(Dock& dock) {
  if (dock.Moves.MoveRunning || dock.LayoutSuspended) return;
  dock.Moves.MoveTick = dock.Moves.MovePrevTick = dock.Input.Now;
  dock.Moves.MoveRunning = true;
}
