#include "appearance/DockBitmap.h"

#include <cstring>

namespace {

// A new blank 32bppARGB bitmap, or null when GDI+ cannot make one.
std::unique_ptr<Gdiplus::Bitmap> NewArgb(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  auto b = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
  if (b->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return b;
}

std::unique_ptr<Gdiplus::Bitmap> CopyOf(Gdiplus::Bitmap* src) {
  if (!src) return nullptr;
  const int w = static_cast<int>(src->GetWidth()), h = static_cast<int>(src->GetHeight());
  if (w <= 0 || h <= 0) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> copy(src->Clone(0, 0, w, h, src->GetPixelFormat()));
  if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return copy;
}

}  // namespace

DockBitmap::DockBitmap() { Init(); }

DockBitmap::DockBitmap(const DockBitmap& other) : loaded_(true), bitmap_(CopyOf(other.bitmap_.get())) {}

DockBitmap& DockBitmap::operator=(const DockBitmap& other) {
  Assign(other);
  return *this;
}

DockBitmap::DockBitmap(DockBitmap&& other) noexcept
    : loaded_(other.loaded_), bitmap_(std::move(other.bitmap_)) {
  other.loaded_ = false;
}

DockBitmap& DockBitmap::operator=(DockBitmap&& other) noexcept {
  if (this != &other) {
    bitmap_ = std::move(other.bitmap_);
    loaded_ = other.loaded_;
    other.loaded_ = false;
  }
  return *this;
}

DockBitmap::~DockBitmap() = default;

void DockBitmap::Init() {
  bitmap_ = NewArgb(1, 1);
  FillTransparent();
  loaded_ = false;
}

void DockBitmap::Reset() {
  bitmap_ = NewArgb(1, 1);
  loaded_ = false;
}

void DockBitmap::Attach(Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return;
  bitmap_.reset(bitmap);
  loaded_ = true;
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
  // Step by the stride the lock reports, not by the width.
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
}

void DockBitmap::Resize(int width, int height) {
  if (!bitmap_) return;
  auto fresh = NewArgb(width, height);
  if (!fresh) return;  // keep the old picture when the new one cannot be made
  {
    Gdiplus::Graphics g(fresh.get());
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes attrs;
    // Clamp the edges so scaling does not pull transparent border pixels in.
    attrs.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    g.DrawImage(bitmap_.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, Width(), Height(),
                Gdiplus::UnitPixel, &attrs);
  }
  bitmap_ = std::move(fresh);
  FillTransparent();
}

void DockBitmap::EnsureArgb() {
  if (!bitmap_) return;
  if (bitmap_->GetPixelFormat() != PixelFormat32bppARGB) Resize(Width(), Height());
}

void DockBitmap::SetOpacity(float opacity) {
  if (!bitmap_) return;
  const int w = Width(), h = Height();
  auto fresh = NewArgb(w, h);
  if (!fresh) return;
  {
    Gdiplus::Graphics g(fresh.get());
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
    m.m[3][3] = opacity;
    Gdiplus::ImageAttributes attrs;
    attrs.SetColorMatrix(&m, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    g.DrawImage(bitmap_.get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel, &attrs);
  }
  bitmap_ = std::move(fresh);
}

void DockBitmap::Assign(const DockBitmap& other) {
  if (this == &other) return;  // assigning a value to itself keeps the picture
  bitmap_ = CopyOf(other.bitmap_.get());
  loaded_ = other.loaded_;
}

SizeI FitSize(int w, int h, int m) {
  if (w <= 0 || h <= 0) return {m, m};
  SizeI s;
  if (w == h) {
    s = {m, m};
  } else if (w > h) {
    s = {m, static_cast<int>(m * (static_cast<float>(h) / static_cast<float>(w)))};
  } else {
    s = {static_cast<int>(m * (static_cast<float>(w) / static_cast<float>(h))), m};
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
