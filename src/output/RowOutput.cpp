#include "output/RowOutput.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "base/Edge.h"
#include "items/StartStats.h"
#include "output/FrameOutput.h"
#include "output/ItemPicture.h"
#include "output/PixelCaches.h"
#include "output/Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

struct RowPicture {
  RECT Window{0, 0, 0, 0};    // the window's rectangle as last pushed
  RECT Needed{0, 0, 0, 0};    // what the row needed then
  std::unique_ptr<Surface> Picture;  // the window's pixels, kept between frames
  struct Drawn {
    RECT Place;
    BYTE Alpha;
    uint64_t Stamp;
  };
  std::unordered_map<uint64_t, Drawn> Items;  // what the picture holds, by ItemId
  // The background of one rectangle, composed once.
  RECT Background{0, 0, 0, 0};
  uint64_t BackgroundSource = 0;
  std::vector<uint32_t> BackgroundPixels;
  bool Valid = false;
};

namespace {

// The union of the two; an empty one adds nothing.
void Grow(RECT& r, const RECT& add) { UnionRect(&r, &r, &add); }

// What the background's pixels depend on besides its rectangle.
uint64_t BackgroundSource(const Dock& dock) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(dock.Skin.BackgroundImage.Version());
  mix(static_cast<uint64_t>(dock.Settings.ThemeOpacity));
  mix(static_cast<uint64_t>(dock.Settings.Side));
  for (LONG v : {dock.MonitorRect.left, dock.MonitorRect.top, dock.MonitorRect.right, dock.MonitorRect.bottom})
    mix(static_cast<uint64_t>(static_cast<uint32_t>(v)));
  return h;
}

// The background's pixels for `rect`, made when the rectangle or the skin changed; false when
// they cannot be made.
bool EnsureBackground(Dock& dock, RowPicture& row, const RECT& rect, bool force) {
  const uint64_t source = BackgroundSource(dock);
  if (!force && EqualRect(&rect, &row.Background) && source == row.BackgroundSource && !row.BackgroundPixels.empty())
    return true;
  const double started = StatClockMs();
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  Surface surface(w, h, Surface::InMemory);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  if (!ComposeFromStrip(dock.Frame, dock.Skin, dock.Settings, dock.MonitorRect, surface, rect))
    DrawSkinBackground(dock.Skin, dock.Settings, rect, dock.MonitorRect, g);
  surface.Finish();
  row.BackgroundPixels = CopyOut(surface);
  row.Background = rect;
  row.BackgroundSource = source;
  ++dock.Frame.Stats.BackgroundCompositions;
  dock.Frame.Stats.BackgroundMs += StatClockMs() - started;
  return true;
}

inline uint32_t Scale(uint32_t c, uint32_t a) {  // c * a / 255, rounded
  const uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

// Lays the premultiplied pixels `src` (w x h, rows top-down) at (x, y) of the picture over what
// is there, with the constant alpha `alpha`, within `clip` (picture pixels). A pixel that takes
// the pointer (alpha above 0) keeps some alpha at any constant alpha, as its own window would.
void Blend(Surface& picture, const uint32_t* src, int w, int h, int x, int y, BYTE alpha, const RECT& clip) {
  const int left = std::max<int>(x, clip.left), right = std::min<int>(x + w, clip.right);
  const int top = std::max<int>(y, clip.top), bottom = std::min<int>(y + h, clip.bottom);
  for (int row = top; row < bottom; ++row) {
    uint32_t* out = picture.Row(row) + left;
    const uint32_t* in = src + static_cast<size_t>(row - y) * w + (left - x);
    for (int i = 0; i < right - left; ++i) {
      uint32_t s = in[i];
      uint32_t sa = s >> 24;
      if (sa == 0) continue;
      if (alpha != 255) {
        const uint32_t na = std::max<uint32_t>(Scale(sa, alpha), 1);
        s = (na << 24) | (Scale((s >> 16) & 0xFF, alpha) << 16) | (Scale((s >> 8) & 0xFF, alpha) << 8) |
            Scale(s & 0xFF, alpha);
        sa = na;
      }
      if (sa == 255) {
        out[i] = s;
        continue;
      }
      const uint32_t d = out[i], keep = 255 - sa;
      const uint32_t a = std::min<uint32_t>(sa + Scale(d >> 24, keep), 255);
      const uint32_t r = std::min<uint32_t>(((s >> 16) & 0xFF) + Scale((d >> 16) & 0xFF, keep), 255);
      const uint32_t g = std::min<uint32_t>(((s >> 8) & 0xFF) + Scale((d >> 8) & 0xFF, keep), 255);
      const uint32_t b = std::min<uint32_t>((s & 0xFF) + Scale(d & 0xFF, keep), 255);
      out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

// Composes the part `dirty` (picture pixels) of the row's picture anew.
void ComposePart(RowPicture& row, const std::vector<std::pair<const ItemPicture*, const RowEntry*>>& shown,
                 const RECT& dirty) {
  Surface& picture = *row.Picture;
  const LONG ox = row.Window.left, oy = row.Window.top;
  for (LONG y = dirty.top; y < dirty.bottom; ++y) std::fill(picture.Row(y) + dirty.left, picture.Row(y) + dirty.right, 0u);
  if (!row.BackgroundPixels.empty()) {
    const RECT& b = row.Background;
    const int bw = b.right - b.left;
    const int left = std::max<int>(b.left - ox, dirty.left), right = std::min<int>(b.right - ox, dirty.right);
    const int top = std::max<int>(b.top - oy, dirty.top), bottom = std::min<int>(b.bottom - oy, dirty.bottom);
    for (int y = top; y < bottom; ++y)
      if (right > left)
        std::memcpy(picture.Row(y) + left, &row.BackgroundPixels[static_cast<size_t>(y + oy - b.top) * bw + (left + ox - b.left)],
                    static_cast<size_t>(right - left) * 4);
  }
  for (const auto& [item, entry] : shown) {
    const RECT place = entry->Value.Place();
    Blend(picture, item->Pixels.data(), item->Width, item->Height, place.left - ox, place.top - oy, entry->Value.Alpha,
          dirty);
  }
}

}  // namespace

RECT RowWindowRect(const FrameState& state) { return state.Row ? state.Row->Window : RECT{0, 0, 0, 0}; }

void ForgetRowPicture(FrameState& state) {
  if (state.Row) state.Row->Valid = false;
}

uint32_t RowPixelAt(const FrameState& state, POINT p) {
  const RowPicture* row = state.Row.get();
  if (!row || !row->Picture || !PtInRect(&row->Window, p)) return 0;
  return row->Picture->Pixel(p.x - row->Window.left, p.y - row->Window.top);
}

namespace {

using ShownList = std::vector<std::pair<const ItemPicture*, const RowEntry*>>;

// What a frame shows of the row: each item's picture with its entry, whether the background is
// shown, and the rectangle all of it needs.
struct RowContent {
  ShownList Shown;
  bool BackgroundShown = false;
  RECT Needed{0, 0, 0, 0};
};

RowContent CollectContent(Dock& dock, const std::vector<RowEntry>& entries, const RECT& background, bool force) {
  RowContent c;
  c.BackgroundShown = !IsRectEmpty(&background) && dock.Skin.BackgroundImage.IsValid() && dock.Settings.ThemeOpacity > 0;
  c.Needed = c.BackgroundShown ? background : RECT{0, 0, 0, 0};
  c.Shown.reserve(entries.size());
  for (const RowEntry& entry : entries) {
    const ItemPicture* picture = PictureOf(dock, *entry.Item, entry.Value, force);
    if (!picture) continue;
    c.Shown.emplace_back(picture, &entry);
    Grow(c.Needed, entry.Value.Place());
  }
  if (IsRectEmpty(&c.Needed)) c.Needed = IsRectEmpty(&background) ? RECT{0, 0, 1, 1} : background;
  return c;
}

// The row only moved as a whole by (dx, dy) since it was drawn (the auto-hide slide): every item
// and the background stand where they stood, shifted, with the same pictures and alpha. Across
// the dock the background is laid from its own edge, so it moves unchanged too.
bool OnlyShifted(const RowPicture& row, const RowContent& c, const RECT& background, uint64_t backgroundSource,
                 LONG dx, LONG dy) {
  const RECT& needed = c.Needed;
  bool shifted = row.Valid && (dx != 0 || dy != 0) && c.Shown.size() == row.Items.size() &&
                 needed.right - needed.left == row.Needed.right - row.Needed.left &&
                 needed.bottom - needed.top == row.Needed.bottom - row.Needed.top &&
                 c.BackgroundShown == !row.BackgroundPixels.empty();
  if (shifted && c.BackgroundShown) {
    RECT was = row.Background;
    OffsetRect(&was, dx, dy);
    shifted = EqualRect(&was, &background) && row.BackgroundSource == backgroundSource;
  }
  for (size_t i = 0; shifted && i < c.Shown.size(); ++i) {
    const auto& [picture, entry] = c.Shown[i];
    const auto found = row.Items.find(entry->Item->Id);
    RECT place = entry->Value.Place();
    OffsetRect(&place, -dx, -dy);
    shifted = found != row.Items.end() && EqualRect(&found->second.Place, &place) &&
              found->second.Alpha == entry->Value.Alpha && found->second.Stamp == picture->Stamp;
  }
  return shifted;
}

// Moves the row's window by (dx, dy) with the picture it has.
void MoveRow(Dock& dock, HWND main, RowPicture& row, const RECT& needed, LONG dx, LONG dy) {
  RECT moved = row.Window;
  OffsetRect(&moved, dx, dy);
  std::vector<ScreenCall::Shown> items;
  for (auto& [id, drawn] : row.Items) {
    OffsetRect(&drawn.Place, dx, dy);
    RECT visible;
    if (IntersectRect(&visible, &drawn.Place, &moved)) items.push_back(ScreenCall::Shown{id, drawn.Place});
  }
  OffsetRect(&row.Background, dx, dy);
  row.Window = moved;
  row.Needed = needed;
  MoveLayeredWindow(dock, main, POINT{moved.left, moved.top}, std::move(items));
}

// The background as it was drawn before this frame.
struct DrawnBackground {
  RECT Rect;
  bool Shown;
  uint64_t Source;
};

// Where the picture (in its own pixels, within `window`) must be composed again: wherever an
// item's picture, place or alpha changed, an item came or went, and the background's old and new
// extents if it changed; empty when nothing did.
RECT ChangedArea(const RowPicture& row, const RowContent& c, const DrawnBackground& drawn, const RECT& window) {
  RECT dirty{0, 0, 0, 0};
  std::unordered_set<uint64_t> present;
  for (const auto& [picture, entry] : c.Shown) {
    const RECT place = entry->Value.Place();
    present.insert(entry->Item->Id);
    const auto found = row.Items.find(entry->Item->Id);
    if (found == row.Items.end()) {
      Grow(dirty, place);
    } else if (!EqualRect(&found->second.Place, &place) || found->second.Alpha != entry->Value.Alpha ||
               found->second.Stamp != picture->Stamp) {
      Grow(dirty, place);
      Grow(dirty, found->second.Place);
    }
  }
  for (const auto& [id, was] : row.Items)
    if (!present.count(id)) Grow(dirty, was.Place);
  if (!EqualRect(&drawn.Rect, &row.Background) || drawn.Shown != c.BackgroundShown || drawn.Source != row.BackgroundSource) {
    Grow(dirty, drawn.Rect);
    Grow(dirty, row.Background);
  }
  OffsetRect(&dirty, -window.left, -window.top);
  const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
  if (!IntersectRect(&dirty, &dirty, &all)) dirty = RECT{0, 0, 0, 0};
  return dirty;
}

// The row's picture at w x h pixels, made anew when its size changed; false when it could not be.
bool EnsureRowSurface(RowPicture& row, int w, int h, FrameStats& stats) {
  const double started = StatClockMs();
  if (!row.Picture || row.Picture->Width() != w || row.Picture->Height() != h) {
    row.Picture = std::make_unique<Surface>(w, h);
    if (!row.Picture->Ok()) {
      row.Picture.reset();
      ++stats.FailedSurfaces;
      return false;
    }
  }
  stats.SurfaceMs += StatClockMs() - started;
  return true;
}

// The row shows nothing rather than a broken picture.
bool FailRow(Dock& dock, RowPicture& row) {
  row.Valid = false;
  HideMainAfterFailure(dock);
  return false;
}

}  // namespace

bool PushRow(Dock& dock, const std::vector<RowEntry>& entries, const RECT& background, bool force) {
  HWND main = dock.MainWindow();
  if (!main) return false;
  std::shared_ptr<RowPicture>& kept = dock.Frame.Row;
  if (!kept) kept = std::make_shared<RowPicture>();
  RowPicture& row = *kept;
  if (!row.Valid) force = true;
  FrameStats& stats = dock.Frame.Stats;

  const RowContent content = CollectContent(dock, entries, background, force);
  const RECT& needed = content.Needed;
  const LONG dx = needed.left - row.Needed.left, dy = needed.top - row.Needed.top;
  if (!force && OnlyShifted(row, content, background, BackgroundSource(dock), dx, dy)) {
    MoveRow(dock, main, row, needed, dx, dy);
    return true;
  }

  const DrawnBackground drawn{row.Background, !row.BackgroundPixels.empty(), row.BackgroundSource};
  if (!content.BackgroundShown) {
    row.BackgroundPixels.clear();
    row.Background = background;
  } else if (!EnsureBackground(dock, row, background, force)) {
    return FailRow(dock, row);  // never a row without its background
  }

  // Room for a whole magnification away from the edge, so a zoom changes pixels, not the window.
  const float peak = dock.Px(dock.Settings.IconMax);
  const int reach = static_cast<int>(std::max(peak - dock.Zoom.BaseIconSize, 0.0f));
  // Along the dock the window ends where the dock's monitor ends: past it, its clear pixels would
  // lie over the next monitor and take that monitor's clicks here.
  RECT window = DecideRowWindow(row.Window, needed, dock.MonitorRect, dock.Settings.Side, static_cast<int>(peak), reach);
  if (IsRectEmpty(&window)) window = RECT{needed.left, needed.top, needed.left + 1, needed.top + 1};

  const int w = window.right - window.left, h = window.bottom - window.top;
  const bool whole = force || !row.Picture || !EqualRect(&window, &row.Window);
  RECT dirty{0, 0, w, h};
  if (whole) {
    if (!EnsureRowSurface(row, w, h, stats)) return FailRow(dock, row);
  } else {
    dirty = ChangedArea(row, content, drawn, window);
    if (IsRectEmpty(&dirty)) {
      row.Needed = needed;
      return false;  // nothing on the screen changes
    }
  }
  row.Window = window;
  row.Needed = needed;
  row.Picture->Finish();  // only its pixels are written here
  const double started = StatClockMs();
  ComposePart(row, content.Shown, dirty);
  stats.DrawMs += StatClockMs() - started;
  stats.RowPixels += static_cast<uint64_t>(dirty.right - dirty.left) * static_cast<uint64_t>(dirty.bottom - dirty.top);

  row.Items.clear();
  std::vector<ScreenCall::Shown> items;
  items.reserve(content.Shown.size());
  for (const auto& [picture, entry] : content.Shown) {
    const RECT place = entry->Value.Place();
    row.Items[entry->Item->Id] = RowPicture::Drawn{place, entry->Value.Alpha, picture->Stamp};
    RECT visible;
    if (IntersectRect(&visible, &place, &window)) items.push_back(ScreenCall::Shown{entry->Item->Id, place});
  }
  ++stats.RowPushes;
  if (!PushLayered(dock, main, *row.Picture, POINT{window.left, window.top}, SIZE{w, h}, POINT{0, 0}, 255,
                   whole ? nullptr : &dirty, std::move(items)))
    return FailRow(dock, row);
  row.Valid = true;
  dock.Frame.MainHiddenAfterFailure = false;
  ShowWindowQuietly(dock, main);
  return true;
}
