#include "appearance/DockBitmap.h"

#include <atomic>
#include <cstring>

// GDI+ objects take their memory from GdipAlloc through an operator new that returns null
// instead of throwing, and a plain `new Gdiplus::Bitmap` would then construct at null. Every
// bitmap the dock makes goes through here: null memory or a failed native bitmap gives null.
std::unique_ptr<Gdiplus::Bitmap> detail::AdoptNewBitmap(Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> owned(bitmap);
  if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
    return nullptr;
  return owned;
}

std::unique_ptr<Gdiplus::Graphics> MakeGdiplusGraphics(Gdiplus::Image* image) {
  void* memory = Gdiplus::DllExports::GdipAlloc(sizeof(Gdiplus::Graphics));
  if (!memory) return nullptr;
  std::unique_ptr<Gdiplus::Graphics> graphics(::new (memory) Gdiplus::Graphics(image));
  if (graphics->GetLastStatus() != Gdiplus::Ok) graphics.reset();
  return graphics;
}

std::unique_ptr<Gdiplus::Bitmap> NewArgbBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<long long>(width) * height > kMaxBitmapPixels)
    return nullptr;
  return MakeGdiplusBitmap(width, height, PixelFormat32bppARGB);
}

std::unique_ptr<Gdiplus::Bitmap> CopyBitmapPixels(Gdiplus::Bitmap* source) {
  if (!source) return nullptr;
  const int w = static_cast<int>(source->GetWidth()), h = static_cast<int>(source->GetHeight());
  if (w <= 0 || h <= 0) return nullptr;
  // Indexed pictures would need their palette carried over; they become ARGB instead.
  Gdiplus::PixelFormat format = source->GetPixelFormat();
  if ((format & PixelFormatIndexed) || Gdiplus::GetPixelFormatSize(format) == 0) format = PixelFormat32bppARGB;
  auto copy = MakeGdiplusBitmap(w, h, format);
  if (!copy) return nullptr;
  // Pixel for pixel through two locks: no redraw, and the copy never reads from whatever
  // stream or file the source was decoded from.
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData from{}, to{};
  if (source->LockBits(&all, Gdiplus::ImageLockModeRead, format, &from) != Gdiplus::Ok) return nullptr;
  if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, format, &to) != Gdiplus::Ok) {
    source->UnlockBits(&from);
    return nullptr;
  }
  const size_t rowBytes = (static_cast<size_t>(w) * Gdiplus::GetPixelFormatSize(format) + 7) / 8;
  for (int y = 0; y < h; ++y)
    memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
           static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(y) * from.Stride, rowBytes);
  copy->UnlockBits(&to);
  source->UnlockBits(&from);
  return copy;
}

void DockBitmap::Touch() {
  static std::atomic<uint64_t> counter{0};
  version_ = ++counter;
}

DockBitmap::DockBitmap() { Init(); }

DockBitmap::DockBitmap(const DockBitmap& other) : loaded_(true), bitmap_(CopyBitmapPixels(other.bitmap_.get())) {
  Touch();
}

DockBitmap& DockBitmap::operator=(const DockBitmap& other) {
  Assign(other);
  return *this;
}

DockBitmap::DockBitmap(DockBitmap&& other) noexcept
    : loaded_(other.loaded_), version_(other.version_), bitmap_(std::move(other.bitmap_)) {
  other.loaded_ = false;
  other.Touch();
}

DockBitmap& DockBitmap::operator=(DockBitmap&& other) noexcept {
  if (this != &other) {
    bitmap_ = std::move(other.bitmap_);
    loaded_ = other.loaded_;
    version_ = other.version_;
    other.loaded_ = false;
    other.Touch();
  }
  return *this;
}

DockBitmap::~DockBitmap() = default;

void DockBitmap::Init() {
  // Without memory the value becomes a clean invalid one: no bitmap, not loaded.
  bitmap_ = NewArgbBitmap(1, 1);
  FillTransparent();
  loaded_ = false;
  Touch();
}

void DockBitmap::Reset() {
  bitmap_ = NewArgbBitmap(1, 1);
  loaded_ = false;
  Touch();
}

void DockBitmap::Attach(Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return;
  if (bitmap != bitmap_.get()) bitmap_.reset(bitmap);  // attaching its own bitmap must not free it
  loaded_ = true;
  Touch();
}

int DockBitmap::Width() const { return bitmap_ ? static_cast<int>(bitmap_->GetWidth()) : 0; }
int DockBitmap::Height() const { return bitmap_ ? static_cast<int>(bitmap_->GetHeight()) : 0; }

bool DockBitmap::IsValid() const {
  return loaded_ && bitmap_ && (Width() > 1 || Height() > 1);
}

void DockBitmap::FillTransparent() {
  if (!bitmap_) return;
  const int w = Width(), h = Height();
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (bitmap_->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                        PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return;
  // Rows may be padded (a bitmap over a caller's buffer): step by the stride the lock reports.
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    for (int x = 0; x < w; ++x) {
      BYTE* p = row + x * 4;
      if (p[3] == 0) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 1;
      }
    }
  }
  bitmap_->UnlockBits(&data);
  loaded_ = true;
  Touch();
}

void DockBitmap::Resize(int width, int height) {
  if (!bitmap_) return;
  auto fresh = NewArgbBitmap(width, height);
  if (!fresh) return;  // keep the old picture when the new one cannot be made
  {
    Gdiplus::Graphics g(fresh.get());
    if (g.GetLastStatus() != Gdiplus::Ok) return;
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes attrs;
    // Clamp the edges so scaling does not pull transparent border pixels in.
    attrs.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    if (g.DrawImage(bitmap_.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, Width(), Height(),
                    Gdiplus::UnitPixel, &attrs) != Gdiplus::Ok)
      return;
  }
  bitmap_ = std::move(fresh);
  FillTransparent();  // gives the new version
}

void DockBitmap::EnsureArgb() {
  if (!bitmap_) return;
  if (bitmap_->GetPixelFormat() != PixelFormat32bppARGB) Resize(Width(), Height());
}

void DockBitmap::SetOpacity(float opacity) {
  if (!bitmap_) return;
  const int w = Width(), h = Height();
  auto fresh = NewArgbBitmap(w, h);
  if (!fresh) return;  // keep the old picture when the new one cannot be made
  {
    Gdiplus::Graphics g(fresh.get());
    if (g.GetLastStatus() != Gdiplus::Ok) return;
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
    m.m[3][3] = opacity;
    Gdiplus::ImageAttributes attrs;
    attrs.SetColorMatrix(&m, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    if (g.DrawImage(bitmap_.get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel, &attrs) != Gdiplus::Ok)
      return;
  }
  bitmap_ = std::move(fresh);
  Touch();
}

void DockBitmap::Assign(const DockBitmap& other) {
  if (this == &other) return;  // assigning a value to itself keeps the picture
  bitmap_ = CopyBitmapPixels(other.bitmap_.get());
  loaded_ = other.loaded_;
  Touch();
}

SizeI FitSize(int w, int h, int m) {
  if (w <= 0 || h <= 0) return {m, m};
  SizeI s;
  if (w == h) {
    s = {m, m};
  } else if (w > h) {
    s = {m, static_cast<int>(static_cast<float>(m) * (static_cast<float>(h) / static_cast<float>(w)))};
  } else {
    s = {static_cast<int>(static_cast<float>(m) * (static_cast<float>(w) / static_cast<float>(h))), m};
  }
  // A very thin picture still keeps one pixel on its short side.
  if (m > 0) {
    if (s.cx < 1) s.cx = 1;
    if (s.cy < 1) s.cy = 1;
  }
  return s;
}

SizeI ShrinkToFit(int w, int h, int m) {
  if (w > m || h > m) return FitSize(w, h, m);
  return {w, h};
}

RECT CenterFitRect(int w, int h, int bw, int bh) {
  const SizeI f = FitSize(w, h, bw > bh ? bw : bh);
  RECT r;
  r.left = (bw - f.cx) / 2;
  r.top = (bh - f.cy) / 2;
  r.right = r.left + f.cx;
  r.bottom = r.top + f.cy;
  return r;
}
