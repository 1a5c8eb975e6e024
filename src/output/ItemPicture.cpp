/*
 * Keeps one composed picture per item, by ItemId, in the cache on the frame state. PictureOf
 * compares the look and source versions stored with the picture against the current ones, and
 * calls Compose only on a mismatch, when forced, or when there is no entry. Compose makes an
 * in-memory surface and draws one of four things into it: a poof frame, a separator, a blank under
 * a live preview, or the icon content from DrawIconContent. Each lookup marks its entry used, and
 * ForgetUnusedPictures then drops the entries no lookup has marked since its previous call.
 */
#include "output/ItemPicture.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "items/StartStats.h"
#include "output/PixelCaches.h"
#include "output/Scaler.h"
#include "output/Surface.h"

#include <algorithm>
#include <unordered_map>

// What a picture was composed from: the draw value's look and the versions of its sources.
struct PictureSources {
  // Compared through SameLook rather than field by field, so only what the look depends on can
  // force a new composition.
  ItemDrawValue Look;
  // Versions of every bitmap the picture may be drawn from; a change in any one of them makes the
  // picture stale, even if this item never drew it.
  uint64_t Icon = 0, Display = 0, Overlay = 0, Tile = 0, Separator = 0, Indicator = 0, Poof = 0;
  int Quality = 0, Side = 0;
  bool operator==(const PictureSources& o) const {
    return Look.SameLook(o.Look) && Icon == o.Icon && Display == o.Display && Overlay == o.Overlay &&
           Tile == o.Tile && Separator == o.Separator && Indicator == o.Indicator && Poof == o.Poof &&
           Quality == o.Quality && Side == o.Side;
  }
};

struct ItemPictureCache {
  struct Entry {
    PictureSources Sources;
    ItemPicture Picture;
    // Starts true, so a new entry survives the next sweep; the sweep clears it and erases the
    // entry one sweep later unless a lookup sets it again.
    bool Used = true;
  };
  std::unordered_map<uint64_t, Entry> Items;  // by ItemId
  // Pre-incremented before use, so the first stamp is 1 and no composed picture keeps the default
  // stamp 0.
  uint64_t NextStamp = 0;
};

namespace {

PictureSources SourcesOf(const Dock& dock, const DockItem& item, const ItemDrawValue& v) {
  PictureSources s;
  s.Look = v;
  s.Icon = item.IconImage.Version();
  s.Display = item.DisplayImage.Version();
  s.Overlay = item.OverlayImage.Version();
  s.Tile = dock.Skin.TileImage.Version();
  s.Separator = dock.Skin.SeparatorImage.Version();
  s.Indicator = dock.Skin.IndicatorImage.Version();
  s.Poof = dock.PoofImage.Version();
  s.Quality = dock.Settings.IconQuality;
  s.Side = dock.Settings.Side;
  return s;
}

// The icon, its tile, overlay and running indicator, as the draw value places them.
void DrawIconContent(Dock& dock, const DockItem& item, const ItemDrawValue& v, Surface& surface) {
  Gdiplus::Graphics& g = surface.Graphics();
  const int ix = v.Icon.left, iy = v.Icon.top, w = v.Icon.right - v.Icon.left, h = v.Icon.bottom - v.Icon.top;
  const bool tile = dock.Skin.TileImage.IsValid();
  // Whether GDI+ has drawn into the surface yet: pixels are only written directly before.
  bool gdiplusDrew = false;
  if (tile) {
    // A cached tile is copied straight into the pixels; only when it cannot be made does GDI+ draw
    // the tile, which then rules out the direct scaler below.
    if (const std::vector<uint32_t>* picture = TilePicture(dock.Frame, dock.Skin, dock.Settings.IconQuality, w, h)) {
      CopyInto(surface, *picture, ix, iy, w, h);
    } else {
      DrawSkinTile(dock.Skin, g, RECT{ix, iy, ix + w, iy + h});
      gdiplusDrew = true;
    }
    // Compose left the mode at SourceCopy for the tile; the icon must blend over it instead of
    // replacing it.
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  }
  const Gdiplus::InterpolationMode mode = g.GetInterpolationMode();
  // A resting icon always gets the finest scaling, whatever the quality setting; the mode is
  // restored after the icon.
  if (v.AtRest) g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

  Gdiplus::ImageAttributes attributes;
  if (v.Pressed) {
    Gdiplus::ColorMatrix m{};
    // Scales red, green and blue by 0.75 and keeps alpha, e.g. a channel of 200 becomes 150.
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 0.75f;
    m.m[3][3] = m.m[4][4] = 1.0f;
    attributes.SetColorMatrix(&m, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  }
  const DockBitmap& picture =
      v.Window.Snapshot || !item.DisplayImage.IsValid() ? item.IconImage : item.DisplayImage;
  if (picture.IsValid()) {
    const int pw = picture.Width(), ph = picture.Height();
    RECT fit = CenterFitRect(pw, ph, w, h);
    OffsetRect(&fit, ix, iy);
    // The direct scaler only runs while nothing has gone through GDI+, the icon is not pressed and
    // the mode is bilinear (quality 1, not at rest); if it declines, DrawImage draws instead.
    const bool direct = !gdiplusDrew && !v.Pressed && g.GetInterpolationMode() == Gdiplus::InterpolationModeBilinear;
    if (!direct || !ScaleBilinear(dock.Frame, surface, picture, fit, tile))
      g.DrawImage(picture.Get(), Gdiplus::Rect(fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top), 0, 0, pw,
                  ph, Gdiplus::UnitPixel, v.Pressed ? &attributes : nullptr);
  }
  g.SetInterpolationMode(mode);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  if (v.Overlay && item.OverlayImage.IsValid()) {
    // Thin hands keep their shape at every size only with the finest scaling.
    const DockBitmap& overlay = item.OverlayImage;
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.DrawImage(overlay.Get(), Gdiplus::Rect(ix, iy, w, h), 0, 0, overlay.Width(), overlay.Height(), Gdiplus::UnitPixel,
                v.Pressed ? &attributes : nullptr);
    g.SetInterpolationMode(mode);
  }
  if (v.Window.Overlay && item.OverlayImage.IsValid()) {
    const DockBitmap& overlay = item.OverlayImage;
    const RECT& o = v.Window.OverlayRect;
    g.DrawImage(overlay.Get(), Gdiplus::Rect(o.left, o.top, o.right - o.left, o.bottom - o.top), 0, 0, overlay.Width(),
                overlay.Height(), Gdiplus::UnitPixel, v.Pressed ? &attributes : nullptr);
  }
  // Placed from the whole picture size, not from the icon's rectangle.
  if (v.Running) DrawRunningIndicator(dock.Skin, dock.Settings.Side, g, v.Size.cx, v.Size.cy);
}

// Composes the picture into `out`; false when the surface cannot be made.
bool Compose(Dock& dock, const DockItem& item, const ItemDrawValue& v, ItemPicture& out) {
  FrameStats& stats = dock.Frame.Stats;
  // DrawMs is measured from this same start, so it includes the surface time that SurfaceMs also
  // counts.
  const double started = StatClockMs();
  Surface surface(v.Size.cx, v.Size.cy, Surface::InMemory);
  stats.SurfaceMs += StatClockMs() - started;
  if (!surface.Ok()) {
    ++stats.FailedSurfaces;
    return false;
  }
  Gdiplus::Graphics& g = surface.Graphics();
  // The first layer replaces the surface's pixels instead of blending into them.
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  SetQuality(g, dock.Settings.IconQuality);
  if (v.Poof) {
    const RECT& s = v.PoofSource;
    g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    g.DrawImage(dock.PoofImage.Get(), Gdiplus::Rect(0, 0, v.Size.cx, v.Size.cy), s.left, s.top, s.right - s.left,
                s.bottom - s.top, Gdiplus::UnitPixel);
  } else if (v.Separator) {
    SIZE size{0, 0};
    POINT offset{0, 0};
    DrawSeparatorItem(dock.Skin, dock.Settings.Side, &g, v.Rect, size, offset);
  } else if (v.Window.Thumbnail) {
    // Colour 0 with alpha 1 everywhere: the window still takes the pointer while the system's
    // preview is drawn over it.
    for (int y = 0; y < surface.Height(); ++y) std::fill_n(surface.Row(y), surface.Width(), 0x01000000u);
  } else {
    DrawIconContent(dock, item, v, surface);
  }
  surface.Finish();
  out.Width = v.Size.cx;
  out.Height = v.Size.cy;
  out.Pixels = CopyOut(surface);
  ++stats.IconCompositions;
  stats.DrawMs += StatClockMs() - started;
  return true;
}

}  // namespace

const ItemPicture* PictureOf(Dock& dock, const DockItem& item, const ItemDrawValue& v, bool force) {
  // Returns before the cache is touched, so this item's entry is not marked used.
  if (v.Where == Shown::No || v.Size.cx <= 0 || v.Size.cy <= 0) return nullptr;
  std::shared_ptr<ItemPictureCache>& cache = dock.Frame.Pictures;
  if (!cache) cache = std::make_shared<ItemPictureCache>();
  const PictureSources sources = SourcesOf(dock, item, v);
  auto found = cache->Items.find(item.Id);
  if (found != cache->Items.end() && !force && found->second.Sources == sources) {
    found->second.Used = true;
    return &found->second.Picture;
  }
  ItemPicture made;
  if (!Compose(dock, item, v, made)) {
    // The last picture stays, when there is one of this size: better than none.
    if (found != cache->Items.end() && found->second.Picture.Width == v.Size.cx &&
        found->second.Picture.Height == v.Size.cy) {
      found->second.Used = true;
      return &found->second.Picture;
    }
    return nullptr;
  }
  // The new stamp is what tells the row that this item's pixels changed.
  made.Stamp = ++cache->NextStamp;
  ItemPictureCache::Entry& entry = cache->Items[item.Id];
  entry.Sources = sources;
  entry.Picture = std::move(made);
  entry.Used = true;
  return &entry.Picture;
}

void ForgetUnusedPictures(FrameState& state) {
  if (!state.Pictures) return;
  auto& items = state.Pictures->Items;
  // Two-phase sweep: entries still unmarked since the last call are erased, and the others are
  // unmarked for the next round.
  for (auto it = items.begin(); it != items.end();) {
    if (!it->second.Used) {
      it = items.erase(it);
    } else {
      it->second.Used = false;
      ++it;
    }
  }
}
