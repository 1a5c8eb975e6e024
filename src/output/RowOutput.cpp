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

bool PushRow(Dock& dock, const std::vector<RowEntry>& entries, const RECT& background, bool force) {
  HWND main = dock.MainWindow();
  if (!main) return false;
  std::shared_ptr<RowPicture>& kept = dock.Frame.Row;
  if (!kept) kept = std::make_shared<RowPicture>();
  RowPicture& row = *kept;
  if (!row.Valid) force = true;
  FrameStats& stats = dock.Frame.Stats;
  const Edge edge(dock.Settings.Side);

  // The pictures, and what the row needs room for.
  const bool backgroundShown =
      !IsRectEmpty(&background) && dock.Skin.BackgroundImage.IsValid() && dock.Settings.ThemeOpacity > 0;
  RECT needed = backgroundShown ? background : RECT{0, 0, 0, 0};
  std::vector<std::pair<const ItemPicture*, const RowEntry*>> shown;
  shown.reserve(entries.size());
  for (const RowEntry& entry : entries) {
    const ItemPicture* picture = PictureOf(dock, *entry.Item, entry.Value, force);
    if (!picture) continue;
    shown.emplace_back(picture, &entry);
    Grow(needed, entry.Value.Place());
  }
  if (IsRectEmpty(&needed)) needed = IsRectEmpty(&background) ? RECT{0, 0, 1, 1} : background;

  // A row that only moved as a whole (the auto-hide slide) keeps its picture: the window moves.
  // Across the dock the background is laid from its own edge, so it moves unchanged too.
  const LONG dx = needed.left - row.Needed.left, dy = needed.top - row.Needed.top;
  bool shifted = !force && row.Valid && (dx != 0 || dy != 0) && shown.size() == row.Items.size() &&
                 needed.right - needed.left == row.Needed.right - row.Needed.left &&
                 needed.bottom - needed.top == row.Needed.bottom - row.Needed.top &&
                 backgroundShown == !row.BackgroundPixels.empty();
  if (shifted && backgroundShown) {
    RECT was = row.Background;
    OffsetRect(&was, dx, dy);
    shifted = EqualRect(&was, &background) && row.BackgroundSource == BackgroundSource(dock);
  }
  for (size_t i = 0; shifted && i < shown.size(); ++i) {
    const auto found = row.Items.find(shown[i].second->Item->Id);
    RECT place = shown[i].second->Value.Place();
    OffsetRect(&place, -dx, -dy);
    shifted = found != row.Items.end() && EqualRect(&found->second.Place, &place) &&
              found->second.Alpha == shown[i].second->Value.Alpha && found->second.Stamp == shown[i].first->Stamp;
  }
  if (shifted) {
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
    return true;
  }
  const RECT drawnBackground = row.Background;
  const bool drawnHadBackground = !row.BackgroundPixels.empty();
  const uint64_t drawnBackgroundSource = row.BackgroundSource;
  if (!backgroundShown) {
    row.BackgroundPixels.clear();
    row.Background = background;
  } else if (!EnsureBackground(dock, row, background, force)) {
    // The dock window shows nothing rather than a row without its background.
    row.Valid = false;
    HideMainAfterFailure(dock);
    return false;
  }

  // Room for a whole magnification away from the edge, so a zoom changes pixels, not the window.
  const int reach = static_cast<int>(std::max(dock.Settings.IconMax - dock.Zoom.BaseIconSize, 0.0f));
  RECT window = DecideRowWindow(row.Window, needed, dock.Frame.Screen, dock.Settings.Side,
                                static_cast<int>(dock.Settings.IconMax), reach);
  if (IsRectEmpty(&window)) window = RECT{needed.left, needed.top, needed.left + 1, needed.top + 1};

  const bool whole = force || !row.Picture || !EqualRect(&window, &row.Window);
  RECT dirty{0, 0, 0, 0};
  if (!whole) {
    // Where any item's picture, place or alpha changed, and the background if it did.
    std::unordered_set<uint64_t> present;
    for (const auto& [picture, entry] : shown) {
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
    for (const auto& [id, drawn] : row.Items)
      if (!present.count(id)) Grow(dirty, drawn.Place);
    if (!EqualRect(&drawnBackground, &row.Background) || drawnHadBackground != backgroundShown ||
        drawnBackgroundSource != row.BackgroundSource) {
      // The background changed: its old and new extents.
      Grow(dirty, drawnBackground);
      Grow(dirty, row.Background);
    }
    OffsetRect(&dirty, -window.left, -window.top);
    const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
    if (!IntersectRect(&dirty, &dirty, &all)) dirty = RECT{0, 0, 0, 0};
    if (IsRectEmpty(&dirty)) {
      row.Needed = needed;
      return false;  // nothing on the screen changes
    }
  }

  const int w = window.right - window.left, h = window.bottom - window.top;
  if (whole) {
    const double started = StatClockMs();
    if (!row.Picture || row.Picture->Width() != w || row.Picture->Height() != h) {
      row.Picture = std::make_unique<Surface>(w, h);
      if (!row.Picture->Ok()) {
        row.Picture.reset();
        ++stats.FailedSurfaces;
        row.Valid = false;
        HideMainAfterFailure(dock);
        return false;
      }
    }
    stats.SurfaceMs += StatClockMs() - started;
    dirty = RECT{0, 0, w, h};
  }
  row.Window = window;
  row.Needed = needed;
  row.Picture->Finish();  // only its pixels are written here
  const double started = StatClockMs();
  ComposePart(row, shown, dirty);
  stats.DrawMs += StatClockMs() - started;
  stats.RowPixels += static_cast<uint64_t>(dirty.right - dirty.left) * static_cast<uint64_t>(dirty.bottom - dirty.top);

  row.Items.clear();
  std::vector<ScreenCall::Shown> items;
  items.reserve(shown.size());
  for (const auto& [picture, entry] : shown) {
    const RECT place = entry->Value.Place();
    row.Items[entry->Item->Id] = RowPicture::Drawn{place, entry->Value.Alpha, picture->Stamp};
    RECT visible;
    if (IntersectRect(&visible, &place, &window)) items.push_back(ScreenCall::Shown{entry->Item->Id, place});
  }
  ++stats.RowPushes;
  const bool ok = PushLayered(dock, main, *row.Picture, POINT{window.left, window.top}, SIZE{w, h}, POINT{0, 0}, 255,
                              whole ? nullptr : &dirty, std::move(items));
  if (!ok) {
    row.Valid = false;
    HideMainAfterFailure(dock);
    return false;
  }
  row.Valid = true;
  dock.Frame.MainHiddenAfterFailure = false;
  ShowWindowQuietly(dock, main);
  return true;
}
