// Where every item stands and how large it is drawn: the row origin, the slots, the eased
// moves, the per-pixel zoom pass, the extents and the auto-hide shift. Everything here works
// on the dock's fields and the frame's input; the only effects are timer 3 on the main window,
// the save request after a fly-in and the hand-back of a window whose removal ended.
#include "geometry/Layout.h"

#include "app/Dock.h"
#include "appearance/Label.h"
#include "appearance/SkinLoader.h"
#include "geometry/Frame.h"
#include "items/ItemList.h"
#include "windows/Minimize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMoveMs = 250.0f;  // length of a slot move or fly-in

bool Horizontal(const Dock& dock) {
  return dock.Settings.Side == SideTop || dock.Settings.Side == SideBottom;
}

// 0 at the start of a move, 1 at its end; starts slowly and ends at full speed.
float Ease(float progress) { return 1.0f - std::sin((1.0f - progress) * kPi / 2.0f); }

bool InFlyIn(const DockItem& item) { return item.FlyIn && item.MoveProgress < 1.0f; }

RectF Offset(RectF r, float dx, float dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

RectF Truncated(const RectF& r) { return ToRectF(ToRect(r)); }

RectF Lerp(const RectF& from, const RectF& to, float f) {
  return RectF{from.left + (to.left - from.left) * f, from.top + (to.top - from.top) * f,
               from.right + (to.right - from.right) * f, from.bottom + (to.bottom - from.bottom) * f};
}

// Union of the rectangles that count for an extent (end caps moved inward by their own
// length, so they lie over the first and last icons); false when nothing counts.
template <class Pick>
bool ExtentOf(const Dock& dock, Pick pick, RectF& out) {
  const bool horizontal = Horizontal(dock);
  bool any = false;
  for (size_t i = 0; i < dock.Items.size(); ++i) {
    const DockItem& item = *dock.Items[i];
    if ((item.Temporary && !item.EndCap) || InFlyIn(item)) continue;
    RectF r = pick(item);
    if (item.EndCap) {
      const float length = horizontal ? r.Width() : r.Height();
      const float step = i == 0 ? length : -length;
      r = horizontal ? Offset(r, step, 0) : Offset(r, 0, step);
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
  return Horizontal(dock) ? image.Width() : image.Height();
}

}  // namespace

int AlongSize(const Dock& dock, const DockItem& item) {
  if (item.IsSeparator || item.EndCap)
    return static_cast<int>(std::max(static_cast<float>(SeparatorLength(dock)), dock.BaseIconSize / 2));
  return static_cast<int>(dock.BaseIconSize);
}

// The end cap's length along the dock: the separator's width on top and bottom docks, its
// height on left and right docks, so the row stays centred whatever the picture's shape.
int EndCapSize(const Dock& dock) {
  return static_cast<int>(std::max(static_cast<float>(SeparatorLength(dock)), dock.BaseIconSize / 2));
}

POINT DockOrigin(const Dock& dock) {
  const DockSettings& s = dock.Settings;
  const RECT& m = dock.MonitorRect;
  const RECT& margin = dock.Skin.EdgeMargin;
  int length = 0;
  for (const auto& item : dock.Items)
    if (!item->EndCap && !item->Removing) length += AlongSize(dock, *item);

  // Along the edge: centred, then pushed toward either end by Offset percent.
  const bool horizontal = Horizontal(dock);
  const int low = horizontal ? m.left : m.top;
  const int high = horizontal ? m.right : m.bottom;
  const int centred = (low + high) / 2 - length / 2;
  const int o = std::clamp(s.Offset, -100, 100);
  int along;
  if (o >= 0)
    along = static_cast<int>(static_cast<float>(centred) + static_cast<float>(high - centred - length) * (o * 0.01f));
  else
    along = static_cast<int>(static_cast<float>(centred) - static_cast<float>(centred - low) * (-o * 0.01f));
  along -= EndCapSize(dock);  // the first end cap sits in front of the row

  int across = 0;
  switch (s.Side) {
    case SideTop: across = m.top + margin.top + s.vOffset; break;
    case SideBottom: across = m.bottom - (margin.bottom + s.vOffset); break;
    case SideLeft: across = m.left + margin.left + s.vOffset; break;
    default: across = m.right - (margin.right + s.vOffset); break;
  }
  return horizontal ? POINT{along, across} : POINT{across, along};
}

void LayoutSlots(Dock& dock, bool force) {
  const POINT origin = DockOrigin(dock);
  float cx = static_cast<float>(origin.x), cy = static_cast<float>(origin.y);
  const bool horizontal = Horizontal(dock);
  bool moved = false;
  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (item.Removing) continue;
    const RectF old = item.SlotRect;
    const float s = static_cast<float>(AlongSize(dock, item));
    RectF& slot = item.SlotRect;
    slot.left = cx;
    slot.top = cy;
    if (horizontal) {
      slot.right = cx + s;
      slot.bottom = cy + dock.BaseIconSize;
      cx = slot.right;
    } else {
      slot.right = cx + dock.BaseIconSize;
      slot.bottom = cy + s;
      cy = slot.bottom;
    }
    item.DisplaySize = s;
    if (!(slot == old)) {
      moved = true;
      if (!force && !dock.LayoutSuspended && !item.FirstLayout) {
        if (item.MoveProgress >= 1.0f)
          item.FromRect = old;
        else
          item.FromRect = item.FlyIn ? item.DisplayRect : item.BaseRect;
        StartMove(dock, item, item.FlyIn);
      }
    }
    item.FirstLayout = false;
  }
  if (force) {
    for (auto& item : dock.Items) item->FromRect = item->SlotRect;
  } else if (moved && !dock.MoveRunning) {
    EnsureMoveTimer(dock);  // only first placements moved: draw once more
  }
}

bool AdvanceMoves(Dock& dock, const FrameInput& input) {
  for (auto& item : dock.Items) item->BaseRect = item->SlotRect;
  if (!dock.MoveRunning) return false;

  // Elapsed time in float: with Shift ten times slower, and frames closer than 10 ms apart
  // still move.
  float dt = static_cast<float>(input.Now - dock.MoveTick);
  dock.MovePrevTick = dock.MoveTick;
  dock.MoveTick = input.Now;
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
        // Taken out after the walk: unlinking changes the list being walked.
        finishedRemovals.push_back(&item);
        continue;
      }
      if (!item.IsWindowItem() && item.FlyIn && dock.MainWindow())
        PostMessageW(dock.MainWindow(), WM_ZV_SAVESETTINGS, 0, 0);  // a dragged icon has landed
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

  for (DockItem* item : finishedRemovals) {
    item->Removing = false;
    RestoreWindow(item->RepresentedWindow, item->Window());
    std::unique_ptr<DockItem> gone = UnlinkItem(dock, item);
    gone.reset();
  }

  if (!anyMoving) {
    dock.MoveRunning = false;
    if (dock.MainWindow()) KillTimer(dock.MainWindow(), TimerMove);
    return false;
  }
  return true;
}

float ZoomBump(const Dock& dock, float p, float pointer) {
  const float span = dock.ZoomSpan;
  if (!(span > 0)) return 0;
  const float d = p - pointer;
  const float h = span * 0.5f;
  if (d < -h || d > h) return 0;
  const float x = std::clamp(d + h, 0.0f, span);
  float v = std::max(std::sin(x * kPi / span) * dock.ZoomAmplitude, 0.0f);
  if (dock.Settings.HoverFX == ZoomPlateau) v = std::min(2 * v, dock.ZoomAmplitude);
  return v;
}

void ComputeZoom(Dock& dock) {
  const bool horizontal = Horizontal(dock);
  for (auto& item : dock.Items) {
    item->DisplayRect = item->BaseRect;
    item->DisplaySize = static_cast<float>(AlongSize(dock, *item));  // so a second pass gives the same
  }
  dock.ZoomSpan = dock.Settings.ZoomWidth * dock.BaseIconSize;
  dock.ZoomAmplitude = dock.ZoomSize - dock.BaseIconSize;
  const RECT extent = BaseExtent(dock);

  // Every pixel of the row lends its share of magnification to the item over it and pushes
  // the items beyond it away from the pointer.
  if (dock.BaseIconSize > 0) {
    const bool flat = dock.Settings.HoverFX == ZoomFlat;
    const int first = horizontal ? extent.left : extent.top;
    const int last = horizontal ? extent.right : extent.bottom;
    const float pointer = static_cast<float>(horizontal ? dock.PointerPos.x : dock.PointerPos.y);
    for (int p = first; p <= last; ++p) {
      const float fp = static_cast<float>(p);
      const float e = flat ? dock.ZoomAmplitude : ZoomBump(dock, fp, pointer);
      const float step = e / dock.BaseIconSize;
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
    const float across = std::max(item.DisplaySize, dock.BaseIconSize);
    if (horizontal) {
      r.right = r.left + along;
      r.bottom = r.top + across;
    } else {
      r.right = r.left + across;
      r.bottom = r.top + along;
    }
    // Icons grow away from the screen edge on every side.
    if (dock.Settings.Side == SideBottom) {
      const float up = item.IsSeparator ? dock.BaseIconSize : static_cast<float>(static_cast<int>(r.Height()));
      r = Offset(r, 0, -up);
    } else if (dock.Settings.Side == SideRight) {
      const float left = item.IsSeparator ? dock.BaseIconSize : static_cast<float>(static_cast<int>(r.Width()));
      r = Offset(r, -left, 0);
    }
  }

  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (!InFlyIn(item)) continue;
    const RectF target = Truncated(item.Removing ? item.SlotRect : item.DisplayRect);
    item.DisplayRect = Lerp(item.FromRect, target, Ease(item.MoveProgress));
    item.DisplaySize = horizontal ? item.DisplayRect.Width() : item.DisplayRect.Height();
  }

  const POINT shift = HideShift(dock);
  if (shift.x || shift.y)
    for (auto& item : dock.Items)
      item->DisplayRect = Offset(item->DisplayRect, static_cast<float>(shift.x), static_cast<float>(shift.y));
}

POINT HideShift(const Dock& dock) {
  if (dock.ModalCount != 0 || dock.HideOffset == 0) return POINT{0, 0};
  const int h = static_cast<int>(dock.HideOffset);
  switch (dock.Settings.Side) {
    case SideTop: return POINT{0, -h};
    case SideBottom: return POINT{0, h};
    case SideLeft: return POINT{-h, 0};
    default: return POINT{h, 0};
  }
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

void SetIconSize(Dock& dock, float size) {
  if (!(size >= 16)) size = 16;  // also catches NaN
  if (size > 128) size = 128;
  DockSettings& s = dock.Settings;
  if (size == s.IconMin) return;
  dock.ZoomSize = size;
  s.IconMax += size - s.IconMin;  // the zoom range keeps its width
  s.IconMin = size;
  dock.BaseIconSize = size;
  if (dock.SettingsLoading) return;
  ReloadSkin(dock);
  RenderAllLabels(dock);
  LayoutSlots(dock, true);
  RunFrame(dock, false, true);
}

void StartMove(Dock& dock, DockItem& item, bool flyIn) {
  item.MoveProgress = 0;
  item.FlyIn = flyIn;
  EnsureMoveTimer(dock);
}

void EnsureMoveTimer(Dock& dock) {
  if (dock.MoveRunning || dock.LayoutSuspended) return;
  dock.MoveTick = dock.MovePrevTick = dock.Now();
  dock.MoveRunning = true;
  if (dock.MainWindow()) SetTimer(dock.MainWindow(), TimerMove, 16, nullptr);
}
