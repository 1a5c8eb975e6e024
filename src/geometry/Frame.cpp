#include "geometry/Frame.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "geometry/Effects.h"
#include "geometry/Layout.h"
#include "geometry/Pointer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

double Milliseconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Pixels the running indicator adds on the screen-edge side of an icon window.
constexpr int kRunningPad = 5;

bool Horizontal(const Dock& dock) { return dock.Settings.Side == SideTop || dock.Settings.Side == SideBottom; }

// A picture being composed for one layered window: a 32bpp bottom-up DIB section selected into
// a memory DC, with a GDI+ PARGB bitmap laid over the same bits, so what GDI+ draws is already
// premultiplied as UpdateLayeredWindow wants it. Everything is released with the surface.
class Surface {
public:
  Surface(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) return;
    dc_.reset(CreateCompatibleDC(nullptr));  // compatible with the screen
    if (!dc_) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib_ || !bits) {
      dib_.reset();
      dc_.reset();
      return;
    }
    select_.emplace(dc_.get(), dib_.get());
    bits_ = static_cast<BYTE*>(bits);
    // The top row lies last in a bottom-up DIB: GDI+ walks it with a negative stride.
    const INT stride = width * 4;
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, -stride, PixelFormat32bppPARGB,
                                                bits_ + static_cast<ptrdiff_t>(height - 1) * stride);
    if (bitmap_->GetLastStatus() != Gdiplus::Ok) return;
    graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
    if (graphics_->GetLastStatus() != Gdiplus::Ok) graphics_.reset();
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  bool Ok() const { return graphics_ != nullptr; }
  Gdiplus::Graphics& Graphics() { return *graphics_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Ends drawing so every pixel has reached the DIB; the DC is then ready for the push.
  HDC Finish() {
    graphics_.reset();
    bitmap_.reset();
    return dc_.get();
  }

  // Row y counted from the top, premultiplied 0xAARRGGBB pixels. Only for writing before
  // GDI+ has drawn anything, or for reading after Finish.
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(bits_ + static_cast<ptrdiff_t>(height_ - 1 - y) * width_ * 4); }
  uint32_t Pixel(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, bits_ + (static_cast<ptrdiff_t>(height_ - 1 - y) * width_ + x) * 4, sizeof v);
    return v;
  }

private:
  int width_, height_;
  UniqueMemoryDC dc_;
  UniqueGdiObject dib_;
  std::optional<ScopedSelect> select_;
  BYTE* bits_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};

// Hands the part of the surface at `source` with `size` to the window at `point`.
bool Push(Dock& dock, HWND window, Surface& surface, POINT point, SIZE size, POINT source, BYTE alpha) {
  FrameStats& stats = dock.Frame.Stats;
  HDC dc = surface.Finish();
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  const double start = Milliseconds();
  const bool ok = UpdateLayeredWindow(window, nullptr, &point, &size, dc, &source, 0, &blend, ULW_ALPHA) != FALSE;
  stats.PushMs += Milliseconds() - start;
  ++stats.Pushes;
  if (!ok) ++stats.FailedPushes;
  stats.LastPushWindow = window;
  stats.LastPushAlpha = alpha;
  stats.LastPushSize = size;
  if (stats.KeepPictures) {
    stats.LastPicture.assign(static_cast<size_t>(std::max<LONG>(size.cx, 0)) * std::max<LONG>(size.cy, 0), 0);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        stats.LastPicture[static_cast<size_t>(y) * size.cx + x] = surface.Pixel(source.x + x, source.y + y);
  }
  return ok;
}

// Places a layered window without a new picture.
void MoveLayered(HWND window, POINT point) {
  RECT now;
  if (GetWindowRect(window, &now) && now.left == point.x && now.top == point.y) return;
  if (UpdateLayeredWindow(window, nullptr, &point, nullptr, nullptr, nullptr, 0, nullptr, 0)) return;
  SetWindowPos(window, nullptr, point.x, point.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The monitor labels are kept on; the whole desktop while the dock has not been placed yet.
RECT LabelBounds(const Dock& dock) {
  if (!IsRectEmpty(&dock.MonitorRect)) return dock.MonitorRect;
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool Dragged(const Dock& dock, const DockItem& item) {
  return dock.ButtonDown && dock.Dragging &&
         (dock.DraggedItem.get() == &item || dock.PressedItem == &item);
}

void SetQuality(Gdiplus::Graphics& g, int quality) {
  switch (quality) {
    case 0: g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor); break;
    case 1: g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear); break;
    case 2: g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic); break;
    default: break;
  }
}

}  // namespace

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

// The tile drawn into a w x h picture as DrawSkinTile draws it into an icon surface; null
// when it cannot be drawn (the caller then draws the tile itself).
const std::vector<uint32_t>* TilePicture(Dock& dock, int w, int h) {
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return nullptr;
  std::shared_ptr<TilePictures>& cache = dock.Frame.Tiles;
  if (!cache) cache = std::make_shared<TilePictures>();
  const uint64_t source = TileSource(dock.Skin, dock.Settings.IconQuality);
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
    SetQuality(g, dock.Settings.IconQuality);
    DrawSkinTile(dock, g, RECT{0, 0, w, h});
  };
  if (!DrawnPixels(w, h, draw, pixels)) return nullptr;
  cache->Bytes += pixels.size() * 4;
  return &cache->Sizes.emplace(key, std::move(pixels)).first->second;
}

}  // namespace

struct BackgroundStrip {
  uint64_t Source = 0;                 // fingerprint of everything but the span along the dock
  LONG From = 0, To = 0;               // screen span along the dock that the pixels cover
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;        // premultiplied, rows top-down
};

namespace {

// Composes the background of `rect` (screen pixels) into the empty surface by copying from a
// strip drawn once by DrawSkinBackground over a wider span. Only for skins whose pieces along
// the middle of the dock repeat from a screen-anchored origin and whose end pieces are
// stretched: then every column (row on a vertical dock) is either an end column, the same at
// every length, or a pattern column, the same at every screen position. False when the skin
// or the rectangle does not allow it: the caller draws the background itself.
bool ComposeFromStrip(Dock& dock, Surface& surface, const RECT& rect) {
  const SkinState& skin = dock.Skin;
  const DockSettings& settings = dock.Settings;
  const SkinGrid& grid = skin.BackgroundGrid;
  const bool horizontal = Horizontal(dock);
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
                 in.right, in.bottom, dock.MonitorRect.left, dock.MonitorRect.top, dock.MonitorRect.right,
                 dock.MonitorRect.bottom})
    mix(v);
  for (int n = 0; n < 9; ++n) mix((skin.TileX[n] ? 1 : 0) | (skin.TileY[n] ? 2 : 0));
  mix(skin.ScreenStretch);
  mix(settings.Side);
  mix(settings.ThemeOpacity);
  // Across the dock the strip keeps the rectangle's own place.
  mix(horizontal ? rect.top : rect.left);
  mix(horizontal ? rect.bottom : rect.right);
  const uint64_t source = f.MixPicture(skin.BackgroundImage) ? f.Value() : 0;
  if (source == 0) return false;

  std::shared_ptr<BackgroundStrip>& strip = dock.Frame.Strip;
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
      DrawSkinBackground(skin, settings, span, dock.MonitorRect, g);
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

// The constant alpha of an icon window (0..255): "IconOpacity", rising to opaque with the
// magnification under "ZoomOpaque", lowered during a fly-in and a drag, never above the first.
BYTE IconAlpha(const Dock& dock, const DockItem& item, bool dragged) {
  const DockSettings& s = dock.Settings;
  const float opacity = static_cast<float>(std::clamp(s.IconOpacity, 0, 100));
  int a = static_cast<int>(opacity / 100.0f * 255.0f);
  const float base = dock.BaseIconSize, top = s.IconMax;
  if (s.ZoomOpaque && s.IconOpacity < 100 && base < top) {
    const float size = std::min(item.DisplaySize, top);
    a = static_cast<int>((size - base) / (top - base) * static_cast<float>(255 - a) + static_cast<float>(a));
  }
  if (item.IsSeparator) a = 255;
  a = std::clamp(a, 0, 255);
  int alpha = a;
  if (item.FlyIn && item.MoveProgress < 1.0f && !item.Minimizing)
    alpha = static_cast<int>(static_cast<float>(std::max(a - 127, 0)) * item.MoveProgress + 127.0f);
  if (dragged) alpha = 127;
  return static_cast<BYTE>(std::clamp(std::min(alpha, a), 0, 255));
}

// Draws a picture scaled into `dest` with bilinear sampling, straight into the premultiplied
// DIB rows: over what is there (source over) or, on an empty surface, as it is. The same
// pixels through this Wine's GDI+ cost about ten times as much, and icons are scaled on every
// frame of a zoom. Edges are clamped, not faded. Only before GDI+ has drawn into the surface.
// The premultiplied copy of a picture, so colours of transparent pixels never bleed into its
// scaled edges; made once per version of the picture and kept for the next frames. Null when
// the picture's pixels cannot be read.
const std::vector<uint32_t>* PremultipliedSource(Dock& dock, const DockBitmap& picture) {
  std::shared_ptr<ScaleSources>& cache = dock.Frame.Sources;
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

bool ScaleBilinear(Dock& dock, Surface& surface, const DockBitmap& picture, const RECT& dest, bool over) {
  const int pw = picture.Width(), ph = picture.Height();
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (!picture.Get() || pw <= 0 || ph <= 0 || dw <= 0 || dh <= 0) return false;
  const std::vector<uint32_t>* premultiplied = PremultipliedSource(dock, picture);
  if (!premultiplied) return false;
  const std::vector<uint32_t>& pm = *premultiplied;

  // Source position of a destination pixel's centre: index and weight of the next one (0..256).
  struct Tap { int i0, i1; uint32_t w; };
  auto taps = [](int count, int size) {
    std::vector<Tap> out(static_cast<size_t>(count));
    const float scale = static_cast<float>(size) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      float f = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
      f = std::clamp(f, 0.0f, static_cast<float>(size - 1));
      const int i0 = static_cast<int>(f);
      out[static_cast<size_t>(i)] = Tap{i0, std::min(i0 + 1, size - 1), static_cast<uint32_t>((f - static_cast<float>(i0)) * 256.0f)};
    }
    return out;
  };
  const std::vector<Tap> xs = taps(dw, pw), ys = taps(dh, ph);
  auto blend = [](uint32_t p, uint32_t q, uint32_t w, int shift) {
    return ((p >> shift) & 255) * (256 - w) + ((q >> shift) & 255) * w;  // 0..65280
  };
  for (int y = std::max<LONG>(dest.top, 0); y < std::min<LONG>(dest.bottom, surface.Height()); ++y) {
    const Tap& ty = ys[static_cast<size_t>(y - dest.top)];
    const uint32_t* r0 = &pm[static_cast<size_t>(ty.i0) * pw];
    const uint32_t* r1 = &pm[static_cast<size_t>(ty.i1) * pw];
    uint32_t* out = surface.Row(y);
    for (int x = std::max<LONG>(dest.left, 0); x < std::min<LONG>(dest.right, surface.Width()); ++x) {
      const Tap& tx = xs[static_cast<size_t>(x - dest.left)];
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t top = blend(r0[tx.i0], r0[tx.i1], tx.w, shift);
        const uint32_t bottom = blend(r1[tx.i0], r1[tx.i1], tx.w, shift);
        pixel |= ((top * (256 - ty.w) + bottom * ty.w + 32768) >> 16) << shift;
      }
      if (over) {
        const uint32_t keep = 255 - (pixel >> 24), under = out[x];
        if (keep == 255) continue;
        if (keep != 0) {
          uint32_t mixed = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = ((pixel >> shift) & 255) + (((under >> shift) & 255) * keep + 127) / 255;
            mixed |= std::min<uint32_t>(c, 255) << shift;
          }
          pixel = mixed;
        }
      }
      out[x] = pixel;
    }
  }
  return true;
}

bool PressedLook(const Dock& dock, const DockItem& item) {
  const bool hovered = dock.HoveredItem == &item;
  return (hovered && dock.ButtonDown && !dock.Dragging && dock.PressedItem == &item) || item.Pressed ||
         (hovered && dock.MenuOpen);
}

// The icon, its tile, overlay and running indicator, drawn into the w x h icon rectangle at
// (ix, iy) of a W x H surface.
void DrawIconContent(Dock& dock, DockItem& item, Surface& surface, int ix, int iy, int w, int h, int W, int H,
                     bool running) {
  Gdiplus::Graphics& g = surface.Graphics();
  const bool tile = dock.Skin.TileImage.IsValid();
  // Whether GDI+ has drawn into the surface yet: pixels are only written directly before.
  bool gdiplusDrew = false;
  if (tile) {
    if (const std::vector<uint32_t>* picture = TilePicture(dock, w, h)) {
      CopyInto(surface, *picture, ix, iy, w, h);
    } else {
      DrawSkinTile(dock, g, RECT{ix, iy, ix + w, iy + h});
      gdiplusDrew = true;
    }
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  }
  const Gdiplus::InterpolationMode mode = g.GetInterpolationMode();
  if (item.DisplaySize == dock.BaseIconSize) g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

  Gdiplus::ImageAttributes attributes;
  const bool pressed = PressedLook(dock, item);
  if (pressed) {
    Gdiplus::ColorMatrix m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 0.75f;
    m.m[3][3] = m.m[4][4] = 1.0f;
    attributes.SetColorMatrix(&m, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  }
  const DockBitmap& picture = item.DisplayImage.IsValid() ? item.DisplayImage : item.IconImage;
  if (picture.IsValid()) {
    const int pw = picture.Width(), ph = picture.Height();
    RECT fit = CenterFitRect(pw, ph, w, h);
    OffsetRect(&fit, ix, iy);
    const bool direct = !gdiplusDrew && !pressed && g.GetInterpolationMode() == Gdiplus::InterpolationModeBilinear;
    if (!direct || !ScaleBilinear(dock, surface, picture, fit, tile))
      g.DrawImage(picture.Get(), Gdiplus::Rect(fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top), 0, 0, pw,
                  ph, Gdiplus::UnitPixel, pressed ? &attributes : nullptr);
  }
  g.SetInterpolationMode(mode);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  if (item.OverlayImage.IsValid()) {
    const DockBitmap& overlay = item.OverlayImage;
    g.DrawImage(overlay.Get(), Gdiplus::Rect(0, 0, w, h), 0, 0, overlay.Width(), overlay.Height(), Gdiplus::UnitPixel,
                pressed ? &attributes : nullptr);
  }
  if (dock.Settings.ShowRunning && running && !item.IsDocklet) DrawRunningIndicator(dock, g, item, W, H);
}

// Composes the skin background into S and pushes it to the dock window; on failure the dock
// window is hidden until a later frame succeeds.
bool PushBackground(Dock& dock, const RectF& S) {
  HWND main = dock.MainWindow();
  const POINT point{static_cast<LONG>(S.left), static_cast<LONG>(S.top)};
  const SIZE size{static_cast<LONG>(S.right - S.left), static_cast<LONG>(S.bottom - S.top)};
  if (size.cx <= 0 || size.cy <= 0) {
    // Nothing to show: an empty window keeps the dock running without covering anything.
    SetWindowPos(main, nullptr, point.x, point.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return true;
  }
  auto fail = [&] {
    HideIfVisible(main);
    dock.Frame.MainHiddenAfterFailure = true;
    // Never equal to any rectangle: the next frame composes again.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    dock.LastBackgroundRect = RectF{nan, nan, nan, nan};
    return false;
  };
  const double started = Milliseconds();
  Surface surface(size.cx, size.cy);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return fail();
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  if (dock.Skin.BackgroundImage.IsValid() && dock.Settings.ThemeOpacity > 0 &&
      !ComposeFromStrip(dock, surface, dock.BackgroundRect))
    DrawSkinBackground(dock, g);
  ++dock.Frame.Stats.BackgroundCompositions;
  dock.Frame.Stats.BackgroundMs += Milliseconds() - started;
  if (!Push(dock, main, surface, point, size, POINT{0, 0}, 255)) return fail();
  dock.Frame.MainHiddenAfterFailure = false;
  ShowIfHidden(main);
  return true;
}

}  // namespace

bool DrawItemWindow(Dock& dock, DockItem& item, bool force) {
  HWND window = item.Window();
  if (!window) return false;
  if (!IsWindowVisible(window)) {
    // A window the frame itself hid for want of a size comes back once it has one again;
    // one hidden on purpose (the dock hidden, a window given back) stays hidden.
    if (!item.HiddenAfterFailedPush || !IsWindowVisible(dock.MainWindow())) return false;
    force = true;
  }
  if (item.Poofing || item.Bouncing) force = true;
  bool running = false;
  if (dock.Settings.ShowRunning) {
    if (item.Running != item.WasRunning) force = true;
    running = item.Running;
  }
  if (item.Temporary && !item.IsSeparator) return false;
  const bool dragged = Dragged(dock, item);
  const bool flyingIn = item.FlyIn && item.MoveProgress < 1.0f;
  const int side = dock.Settings.Side;

  int dx = 0, dy = 0, px = 0, py = 0, ix = 0, iy = 0;
  if (running) {
    switch (side) {
      case SideTop: dy = -kRunningPad; py = kRunningPad; iy = kRunningPad; break;
      case SideBottom: py = kRunningPad; break;
      case SideLeft: dx = -kRunningPad; px = kRunningPad; ix = kRunningPad; break;
      default: px = kRunningPad; break;
    }
  }

  const RectF d = item.DisplayRect;
  // A separator's picture size and its place in the slot come from the skin, not the zoom.
  SIZE separatorSize{0, 0};
  POINT separatorOffset{0, 0};
  const bool separatorPlaced = item.IsSeparator && DrawSeparatorItem(dock, nullptr, item, separatorSize, separatorOffset);
  // An icon whose size across the dock is unchanged only moves. A separator's picture does not
  // follow the zoom, so it only moves too while its rectangle keeps its whole size, at the
  // offset its skin gives it.
  bool moveOnly = !force && !flyingIn && !dragged && item.Drawn;
  if (moveOnly && item.IsSeparator) {
    moveOnly = d.Width() == item.DrawnRect.Width() && d.Height() == item.DrawnRect.Height();
    if (separatorPlaced) {
      dx = separatorOffset.x;
      dy = separatorOffset.y;
    }
  } else if (moveOnly) {
    moveOnly = Horizontal(dock) ? d.Height() == item.DrawnRect.Height() : d.Width() == item.DrawnRect.Width();
    // A size that changed by less than a pixel gives the same picture when the picture's
    // whole-pixel size, its alpha and its interpolation are unchanged: the window only moves.
    // A zoom passes through such sizes on most frames near the top and the foot of its curve.
    const RectF& was = item.DrawnRect;
    if (!moveOnly && static_cast<int>(d.right - d.left) == static_cast<int>(was.right - was.left) &&
        static_cast<int>(d.bottom - d.top) == static_cast<int>(was.bottom - was.top) &&
        IconAlpha(dock, item, dragged) == item.DrawnAlpha && (item.DisplaySize == dock.BaseIconSize) == item.DrawnAtRest)
      moveOnly = true;
  }
  if (moveOnly) {
    const double started = Milliseconds();
    MoveLayered(window, POINT{static_cast<LONG>(d.left) + dx, static_cast<LONG>(d.top) + dy});
    dock.Frame.Stats.MoveMs += Milliseconds() - started;
    ++dock.Frame.Stats.IconMoves;
    return true;
  }

  item.DrawnRect = d;
  item.Drawn = false;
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
  const int W = w + px, H = h + py;
  if (W <= 0 || H <= 0) {
    HideIfVisible(window);
    item.HiddenAfterFailedPush = true;
    return true;
  }
  const BYTE alpha = IconAlpha(dock, item, dragged);

  const double started = Milliseconds();
  Surface surface(W, H);
  dock.Frame.Stats.SurfaceMs += Milliseconds() - started;
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;  // the window keeps its last picture; the next frame composes again
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  SetQuality(g, dock.Settings.IconQuality);

  RECT poof{};
  if (item.Poofing && dock.PoofImage.IsValid() && CurrentPoofFrame(dock, item, poof)) {
    g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    g.DrawImage(dock.PoofImage.Get(), Gdiplus::Rect(0, 0, W, H), poof.left, poof.top, poof.right - poof.left,
                poof.bottom - poof.top, Gdiplus::UnitPixel);
  } else if (item.IsSeparator) {
    SIZE size{0, 0};
    POINT offset{0, 0};
    if (DrawSeparatorItem(dock, &g, item, size, offset)) {
      dx = offset.x;
      dy = offset.y;
    }
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  } else {
    DrawIconContent(dock, item, surface, ix, iy, w, h, W, H, running);
  }
  ++dock.Frame.Stats.IconCompositions;
  dock.Frame.Stats.DrawMs += Milliseconds() - started;

  const POINT bounce = BounceOffset(dock, item, w, h);
  dx += bounce.x;
  dy += bounce.y;
  const POINT point{static_cast<LONG>(d.left + static_cast<float>(dx)), static_cast<LONG>(d.top + static_cast<float>(dy))};
  const bool pushed = Push(dock, window, surface, point, SIZE{W, H}, POINT{0, 0}, alpha);
  // Shown whatever the push gave: a failed push leaves the old picture, tried again next frame.
  ShowIfHidden(window);
  item.HiddenAfterFailedPush = false;
  item.Drawn = pushed;
  item.DrawnAlpha = alpha;
  item.DrawnAtRest = item.DisplaySize == dock.BaseIconSize;
  return true;
}

bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y) {
  HWND title = dock.TitleWindow;
  if (!title || !IsWindowVisible(dock.MainWindow())) return false;
  if (!label || dock.Settings.HideLabels || !label->IsValid()) {
    HideIfVisible(title);
    dock.LastTitle = nullptr;
    return true;
  }
  const int lw = label->Width(), lh = label->Height();
  const RECT wanted{x, y, x + lw, y + lh};
  const RECT bounds = LabelBounds(dock);
  RECT shown;
  if (!IntersectRect(&shown, &wanted, &bounds)) {
    HideIfVisible(title);
    dock.LastTitle = nullptr;
    return false;
  }
  const RECT source{shown.left - x, shown.top - y, shown.right - x, shown.bottom - y};
  if (label == dock.LastTitle && EqualRect(&source, &dock.Frame.TitleSource)) {
    MoveLayered(title, POINT{shown.left, shown.top});
    ShowIfHidden(title);
    ++dock.Frame.Stats.TitleMoves;
    return true;
  }
  Surface surface(lw, lh);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;  // the title window keeps what it showed
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.DrawImage(label->Get(), Gdiplus::Rect(0, 0, lw, lh), 0, 0, lw, lh, Gdiplus::UnitPixel);
  ++dock.Frame.Stats.TitleCompositions;
  if (!Push(dock, title, surface, POINT{shown.left, shown.top},
            SIZE{shown.right - shown.left, shown.bottom - shown.top}, POINT{source.left, source.top}, 255))
    return false;  // not remembered: the next frame composes it again
  ShowIfHidden(title);
  dock.LastTitle = label;
  dock.Frame.TitleSource = source;
  return true;
}

bool RunFrame(Dock& dock, bool poll, bool force) {
  HWND main = dock.MainWindow();
  if (!main) return false;
  if (poll && !PollPointer(dock)) return false;
  if (!IsWindowVisible(main)) {
    if (!dock.Frame.MainHiddenAfterFailure) return false;
    force = true;  // a dock hidden by a failed push tries again
  }
  ++dock.Frame.Stats.Frames;

  dock.HoveredItem = nullptr;
  LayoutSlots(dock, false);
  AdvanceMoves(dock, dock.Input);
  ComputeZoom(dock);

  const POINT shift = HideShift(dock);
  RECT E = BaseExtent(dock);
  OffsetRect(&E, shift.x, shift.y);
  UpdateHover(dock);

  const int side = dock.Settings.Side;
  const bool horizontal = Horizontal(dock);
  DockItem* hovered = dock.MouseOver ? dock.HoveredItem : nullptr;
  float labelX = 0, labelY = 0;
  if (hovered) {
    const RectF& d = hovered->DisplayRect;
    const float lw = static_cast<float>(hovered->LabelImage.Width()), lh = static_cast<float>(hovered->LabelImage.Height());
    if (horizontal) {
      labelX = (d.left + d.right) / 2 - lw / 2;
      labelY = side == SideTop ? d.top + dock.ZoomSize : d.bottom - dock.ZoomSize - lh;
    } else {
      labelY = (d.top + d.bottom) / 2 - lh / 2;
      labelX = side == SideLeft ? d.left + dock.ZoomSize : d.right - dock.ZoomSize - lw;
    }
    // Kept on the monitor; left and top win for a label larger than it.
    const RECT m = LabelBounds(dock);
    if (labelX + lw > static_cast<float>(m.right)) labelX = static_cast<float>(m.right) - lw;
    if (labelY + lh > static_cast<float>(m.bottom)) labelY = static_cast<float>(m.bottom) - lh;
    if (labelX < static_cast<float>(m.left)) labelX = static_cast<float>(m.left);
    if (labelY < static_cast<float>(m.top)) labelY = static_cast<float>(m.top);
  }

  const LONG across = static_cast<LONG>(dock.BaseIconSize);
  if (side == SideBottom) OffsetRect(&E, 0, -across);
  if (side == SideRight) OffsetRect(&E, -across, 0);

  const RectF D = DisplayExtent(dock);
  const RECT Di = ToRect(D);
  dock.BackgroundRect = horizontal ? RECT{Di.left, E.top, Di.right, E.bottom} : RECT{E.left, Di.top, E.right, Di.bottom};
  dock.DockRect = Di;
  const RECT& border = dock.Skin.OutsideBorder;
  dock.BackgroundRect.left -= border.left;
  dock.BackgroundRect.top -= border.top;
  dock.BackgroundRect.right += border.right;
  dock.BackgroundRect.bottom += border.bottom;
  const RectF S = ToRectF(dock.BackgroundRect);
  // The pointer test reaches to the screen edge side on every frame, not only on frames that
  // recompose the background, so the margin never flickers in and out of the dock.
  const RECT& margin = dock.Skin.EdgeMargin;
  switch (side) {
    case SideTop: dock.DockRect.top -= margin.top; break;
    case SideBottom: dock.DockRect.bottom += margin.bottom; break;
    case SideLeft: dock.DockRect.left -= margin.left; break;
    default: dock.DockRect.right += margin.right; break;
  }

  if (hovered && !(dock.ButtonDown && dock.Dragging) && !dock.MenuOpen) {
    ShowTitle(dock, &hovered->LabelImage, static_cast<int>(labelX), static_cast<int>(labelY));
  } else if (IsWindowVisible(main)) {
    HideIfVisible(dock.TitleWindow);
    dock.LastTitle = nullptr;
  }

  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    bool itemForce = force;
    if (&item != dock.HoveredItem && item.Pressed) {
      itemForce = true;
      item.Pressed = false;
    }
    DrawItemWindow(dock, item, itemForce);
  }

  if (!force && S == dock.LastBackgroundRect) return false;
  dock.LastBackgroundRect = S;
  PushBackground(dock, S);
  return true;
}

void ShowIfHidden(HWND window) {
  if (window && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

void HideIfVisible(HWND window) {
  if (window && IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
}

void SetClickThrough(HWND window, bool over) {
  if (!window) return;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR wanted = over ? (style & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT)) : (style | WS_EX_TRANSPARENT);
  if (wanted != style) SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
}
