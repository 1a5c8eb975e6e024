#include "output/PixelCaches.h"

#include "appearance/Skin.h"
#include "appearance/SkinDraw.h"
#include "base/Edge.h"
#include "config/Settings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

void SetQuality(Gdiplus::Graphics& g, int quality) {
  switch (quality) {
    case 0: g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor); break;
    case 1: g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear); break;
    case 2: g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic); break;
    default: break;
  }
}

// The tile picture drawn at w x h, premultiplied, rows top-down; each kept for the tile picture,
// grid and interpolation it was drawn with.
struct TilePictures {
  uint64_t Source = 0;
  std::map<std::pair<int, int>, std::vector<uint32_t>> Sizes;
  size_t Bytes = 0;
};

struct ScaleSources {
  struct Entry {
    const Gdiplus::Bitmap* Bitmap;
    uint64_t Version;
    int Width, Height;
    uint64_t Used;  // Clock at the last use
    std::vector<uint32_t> Pixels;
  };
  std::vector<Entry> Entries;
  uint64_t Clock = 0;
};


namespace {

// Keeps the cache of tile pictures to a few megabytes: a zoom needs one per icon size.
constexpr size_t kTileCacheBytes = 8u << 20;
// Converted icon pictures kept for scaling: enough for the icons of a zoom and their neighbours.
constexpr size_t kScaleSourceEntries = 16;
constexpr size_t kScaleSourceBytes = 8u << 20;

// Hands each row of the picture, top row first and converted to `format`, to row(y, pixels);
// false when the picture cannot be read.
template <class Row>
bool ForEachRow(Gdiplus::Bitmap* picture, int w, int h, Gdiplus::PixelFormat format, Row row) {
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (!picture || picture->LockBits(&all, Gdiplus::ImageLockModeRead, format, &data) != Gdiplus::Ok) return false;
  for (int y = 0; y < h; ++y)
    row(y, reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride));
  picture->UnlockBits(&data);
  return true;
}

// A w x h premultiplied picture drawn by draw(graphics) onto a transparent start, rows top-down
// in `pixels`; false (pixels untouched) when it cannot be made.
template <class Draw>
bool DrawnPixels(int w, int h, Draw draw, std::vector<uint32_t>& pixels) {
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppPARGB);
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
  {
    Gdiplus::Graphics g(&bitmap);
    if (g.GetLastStatus() != Gdiplus::Ok) return false;
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    draw(g);
  }
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  if (!ForEachRow(&bitmap, w, h, PixelFormat32bppPARGB, [&](int y, const uint32_t* row) {
        std::memcpy(&out[static_cast<size_t>(y) * w], row, static_cast<size_t>(w) * 4);
      }))
    return false;
  pixels = std::move(out);
  return true;
}

// A fingerprint of what a kept picture was drawn from (FNV-1a over 64-bit values); 0 stays the
// mark of a source that could not be read.
class Fingerprint {
public:
  void Mix(uint64_t v) {
    h_ ^= v;
    h_ *= 1099511628211ull;
  }
  // The picture's size and pixels; false, and the fingerprint 0, when they cannot be read.
  bool MixPicture(const DockBitmap& bitmap) {
    const int pw = bitmap.Width(), ph = bitmap.Height();
    Mix(static_cast<uint64_t>(pw));
    Mix(static_cast<uint64_t>(ph));
    if (ForEachRow(bitmap.Get(), pw, ph, PixelFormat32bppARGB, [&](int, const uint32_t* row) {
          for (int x = 0; x < pw; ++x) Mix(row[x]);
        }))
      return true;
    h_ = 0;
    return false;
  }
  uint64_t Value() const { return h_; }

private:
  uint64_t h_ = 1469598103934665603ull;
};

// What a drawn tile depends on besides its size: the picture's pixels, its grid and the
// interpolation. Read on every composition, so a picture changed in place is never mistaken.
uint64_t TileSource(const SkinState& skin, int quality) {
  Fingerprint f;
  f.Mix(static_cast<uint64_t>(quality));
  for (int n = 0; n < 9; ++n) {
    const RECT r = skin.TileGrid.ImagePiece(n);
    f.Mix(static_cast<uint64_t>(static_cast<uint32_t>(r.left)) | (static_cast<uint64_t>(static_cast<uint32_t>(r.top)) << 32));
    f.Mix(static_cast<uint64_t>(static_cast<uint32_t>(r.right)) | (static_cast<uint64_t>(static_cast<uint32_t>(r.bottom)) << 32));
  }
  if (!f.MixPicture(skin.TileImage)) return 0;  // never a valid fingerprint: drawn through GDI+ every time
  return f.Value() ? f.Value() : 1;
}


}  // namespace

// The tile drawn into a w x h picture as DrawSkinTile draws it into an icon surface; null
// when it cannot be drawn (the caller then draws the tile itself).
const std::vector<uint32_t>* TilePicture(FrameState& state, const SkinState& skin, int quality, int w, int h) {
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return nullptr;
  std::shared_ptr<TilePictures>& cache = state.Tiles;
  if (!cache) cache = std::make_shared<TilePictures>();
  const uint64_t source = TileSource(skin, quality);
  if (source == 0) return nullptr;
  if (source != cache->Source || cache->Bytes > kTileCacheBytes) {
    cache->Sizes.clear();
    cache->Bytes = 0;
    cache->Source = source;
  }
  const auto key = std::make_pair(w, h);
  auto found = cache->Sizes.find(key);
  if (found != cache->Sizes.end()) return &found->second;

  std::vector<uint32_t> pixels;
  const auto draw = [&](Gdiplus::Graphics& g) {
    SetQuality(g, quality);
    DrawSkinTile(skin, g, RECT{0, 0, w, h});
  };
  if (!DrawnPixels(w, h, draw, pixels)) return nullptr;
  cache->Bytes += pixels.size() * 4;
  return &cache->Sizes.emplace(key, std::move(pixels)).first->second;
}


struct BackgroundStrip {
  uint64_t Source = 0;                 // fingerprint of everything but the span along the dock
  LONG From = 0, To = 0;               // screen span along the dock that the pixels cover
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;        // premultiplied, rows top-down
};


// Composes the background of `rect` (screen pixels) into the empty surface by copying from a
// strip drawn once by DrawSkinBackground over a wider span. Only for skins whose pieces along
// the middle of the dock repeat from a screen-anchored origin and whose end pieces are
// stretched: then every column (row on a vertical dock) is either an end column, the same at
// every length, or a pattern column, the same at every screen position. False when the skin
// or the rectangle does not allow it: the caller draws the background itself.
bool ComposeFromStrip(FrameState& state, const SkinState& skin, const DockSettings& settings, const RECT& monitor,
                      Surface& surface, const RECT& rect) {
  const SkinGrid& grid = skin.BackgroundGrid;
  const bool horizontal = Edge(settings.Side).Horizontal();
  static constexpr int kMiddleH[] = {1, 3, 8}, kEndsH[] = {0, 2, 4, 5, 6, 7};
  static constexpr int kMiddleV[] = {0, 2, 8}, kEndsV[] = {1, 3, 4, 5, 6, 7};
  for (int n : horizontal ? kMiddleH : kMiddleV)
    if (!(horizontal ? skin.TileX[n] : skin.TileY[n])) return false;
  for (int n : horizontal ? kEndsH : kEndsV)
    if (skin.TileX[n] || skin.TileY[n]) return false;
  const RECT& in = grid.Insets;
  if (in.left < 0 || in.top < 0 || in.right < 0 || in.bottom < 0) return false;
  const LONG from = horizontal ? rect.left : rect.top, to = horizontal ? rect.right : rect.bottom;
  const LONG head = horizontal ? in.left : in.top, tail = horizontal ? in.right : in.bottom;
  if (to - from < head + tail) return false;
  const int width = surface.Width(), height = surface.Height();

  Fingerprint f;
  auto mix = [&f](int64_t v) { f.Mix(static_cast<uint64_t>(v)); };
  for (LONG v : {grid.ImageRect.left, grid.ImageRect.top, grid.ImageRect.right, grid.ImageRect.bottom, in.left, in.top,
                 in.right, in.bottom, monitor.left, monitor.top, monitor.right, monitor.bottom})
    mix(v);
  for (int n = 0; n < 9; ++n) mix((skin.TileX[n] ? 1 : 0) | (skin.TileY[n] ? 2 : 0));
  mix(skin.ScreenStretch);
  mix(settings.Side);
  mix(settings.ThemeOpacity);
  // Across the dock the pieces are laid from the rectangle's own edge: the strip depends on the
  // rectangle's thickness, not on where it stands (an auto-hide slide keeps the strip).
  mix(horizontal ? rect.bottom - rect.top : rect.right - rect.left);
  const uint64_t source = f.MixPicture(skin.BackgroundImage) ? f.Value() : 0;
  if (source == 0) return false;

  std::shared_ptr<BackgroundStrip>& strip = state.Strip;
  if (!strip) strip = std::make_shared<BackgroundStrip>();
  if (strip->Source != source || from < strip->From || to > strip->To) {
    // Drawn with room to spare, so a dock that grows a little draws nothing new.
    constexpr LONG kSpare = 512;
    LONG a = from - kSpare, b = to + kSpare;
    if (strip->Source == source) {
      a = std::min(a, strip->From);
      b = std::max(b, strip->To);
    }
    if (b - a > 32768) return false;
    const int sw = horizontal ? static_cast<int>(b - a) : width, sh = horizontal ? height : static_cast<int>(b - a);
    const auto draw = [&](Gdiplus::Graphics& g) {
      g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
      g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
      const RECT span = horizontal ? RECT{a, rect.top, b, rect.bottom} : RECT{rect.left, a, rect.right, b};
      DrawSkinBackground(skin, settings, span, monitor, g);
    };
    if (!DrawnPixels(sw, sh, draw, strip->Pixels)) return false;
    strip->Source = source;
    strip->From = a;
    strip->To = b;
    strip->Width = sw;
    strip->Height = sh;
  }

  // Position along the dock (0 = the rectangle's start) to position in the strip.
  const LONG length = to - from, stripLength = strip->To - strip->From;
  auto along = [&](LONG i) -> LONG {
    if (i < head) return i;
    if (i >= length - tail) return stripLength - (length - i);
    return from + i - strip->From;
  };
  if (horizontal) {
    if (width != length || height != strip->Height) return false;
    for (int y = 0; y < height; ++y) {
      uint32_t* out = surface.Row(y);
      const uint32_t* row = &strip->Pixels[static_cast<size_t>(y) * strip->Width];
      std::memcpy(out, row, static_cast<size_t>(head) * 4);
      std::memcpy(out + head, row + along(head), static_cast<size_t>(length - head - tail) * 4);
      std::memcpy(out + (length - tail), row + along(length - tail), static_cast<size_t>(tail) * 4);
    }
  } else {
    if (height != length || width != strip->Width) return false;
    for (int y = 0; y < height; ++y)
      std::memcpy(surface.Row(y), &strip->Pixels[static_cast<size_t>(along(y)) * strip->Width], static_cast<size_t>(width) * 4);
  }
  return true;
}

// Copies a w x h premultiplied picture into the surface at (x, y), clipped to the surface.
void CopyInto(Surface& surface, const std::vector<uint32_t>& pixels, int x, int y, int w, int h) {
  const int left = std::max(x, 0), right = std::min(x + w, surface.Width());
  if (right <= left) return;
  for (int row = std::max(y, 0); row < std::min(y + h, surface.Height()); ++row)
    std::memcpy(surface.Row(row) + left, &pixels[static_cast<size_t>(row - y) * w + (left - x)],
                static_cast<size_t>(right - left) * 4);
}

std::vector<uint32_t> CopyOut(Surface& surface) {
  const int w = surface.Width(), h = surface.Height();
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) std::memcpy(&pixels[static_cast<size_t>(y) * w], surface.Row(y), static_cast<size_t>(w) * 4);
  return pixels;
}

// The premultiplied copy of a picture, so colours of transparent pixels never bleed into its
// scaled edges; made once per version of the picture and kept for the next frames. Null when
// the picture's pixels cannot be read.
const std::vector<uint32_t>* PremultipliedSource(FrameState& state, const DockBitmap& picture) {
  std::shared_ptr<ScaleSources>& cache = state.Sources;
  if (!cache) cache = std::make_shared<ScaleSources>();
  Gdiplus::Bitmap* source = picture.Get();
  const int pw = picture.Width(), ph = picture.Height();
  const uint64_t now = ++cache->Clock;
  for (ScaleSources::Entry& e : cache->Entries)
    if (e.Bitmap == source && e.Version == picture.Version() && e.Width == pw && e.Height == ph) {
      e.Used = now;
      return &e.Pixels;
    }

  // A picture too large to keep is drawn through GDI+ instead.
  if (static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4 > kScaleSourceBytes) return nullptr;
  std::vector<uint32_t> pm(static_cast<size_t>(pw) * ph);
  const bool read = ForEachRow(source, pw, ph, PixelFormat32bppARGB, [&](int y, const uint32_t* row) {
    for (int x = 0; x < pw; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
      pm[static_cast<size_t>(y) * pw + x] =
          (a << 24) | (mul((p >> 16) & 255) << 16) | (mul((p >> 8) & 255) << 8) | mul(p & 255);
    }
  });
  if (!read) return nullptr;

  // The least recently used copies give way: a zoom touches a handful of pictures at a time.
  auto bytes = [&] {
    size_t total = pm.size() * 4;
    for (const ScaleSources::Entry& e : cache->Entries) total += e.Pixels.size() * 4;
    return total;
  };
  while (!cache->Entries.empty() && (cache->Entries.size() >= kScaleSourceEntries || bytes() > kScaleSourceBytes)) {
    auto oldest = std::min_element(cache->Entries.begin(), cache->Entries.end(),
                                   [](const auto& a, const auto& b) { return a.Used < b.Used; });
    cache->Entries.erase(oldest);
  }
  cache->Entries.push_back(ScaleSources::Entry{source, picture.Version(), pw, ph, now, std::move(pm)});
  return &cache->Entries.back().Pixels;
}
