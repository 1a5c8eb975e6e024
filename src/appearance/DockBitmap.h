// The picture value type: one owned 32bppARGB GDI+ bitmap with a loaded flag, deep copies,
// and the few pixel operations the dock needs; plus the size helpers for fitting pictures.
#pragma once

#include "appearance/Gdiplus.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// Largest bitmap the dock makes or accepts from a file: sides in pixels, and a pixel count.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr long long kMaxBitmapPixels = 1ll << 26;

namespace detail {
std::unique_ptr<Gdiplus::Bitmap> AdoptNewBitmap(Gdiplus::Bitmap* constructed);
}
// A new GDI+ bitmap from any of its constructors' arguments; null when memory or the native
// bitmap could not be made (GDI+'s own operator new would construct at null instead).
template <class... Args>
std::unique_ptr<Gdiplus::Bitmap> MakeGdiplusBitmap(Args&&... args) {
  void* memory = Gdiplus::DllExports::GdipAlloc(sizeof(Gdiplus::Bitmap));
  if (!memory) return nullptr;
  return detail::AdoptNewBitmap(::new (memory) Gdiplus::Bitmap(std::forward<Args>(args)...));
}
// A GDI+ drawing surface on the image; null when memory or the native object could not be made.
std::unique_ptr<Gdiplus::Graphics> MakeGdiplusGraphics(Gdiplus::Image* image);
// A blank (all bytes 0) 32bppARGB bitmap; null for sizes outside 1..kMaxBitmapSide or on failure.
std::unique_ptr<Gdiplus::Bitmap> NewArgbBitmap(int width, int height);
// A full-size copy with the same pixel format (indexed formats become 32bppARGB) that shares
// nothing with the source, not even the stream it was decoded from; null on failure.
std::unique_ptr<Gdiplus::Bitmap> CopyBitmapPixels(Gdiplus::Bitmap* source);

class DockBitmap {
public:
  DockBitmap();                       // Init: a 1x1 placeholder whose pixel has alpha 1
  DockBitmap(const DockBitmap& other);  // deep copy; counts as loaded
  DockBitmap& operator=(const DockBitmap& other);  // Assign
  DockBitmap(DockBitmap&& other) noexcept;
  DockBitmap& operator=(DockBitmap&& other) noexcept;
  ~DockBitmap();

  void Init();                                // without memory: no bitmap, not loaded
  void Reset();                              // blank 1x1 placeholder, not loaded
  void Attach(Gdiplus::Bitmap* bitmap);      // takes ownership; null changes nothing
  bool IsValid() const;                      // loaded, and more than one pixel
  void FillTransparent();                    // alpha-0 pixels become black with alpha 1
  // The redraws keep the old picture when the new one cannot be made (bad size, no memory).
  void Resize(int width, int height);        // pixels, 1..kMaxBitmapSide
  void EnsureArgb();
  void SetOpacity(float opacity);            // 0..1, multiplies alpha
  void Assign(const DockBitmap& other);      // from itself: keeps the picture

  Gdiplus::Bitmap* Get() const { return bitmap_.get(); }
  // A number that changes with every change of the picture made through this value and is
  // never given twice in the process: caches of pixels derived from the picture compare it.
  // Code that draws into Get() calls Touch afterwards.
  uint64_t Version() const { return version_; }
  void Touch();
  bool Loaded() const { return loaded_; }
  int Width() const;
  int Height() const;

private:
  bool loaded_ = false;
  uint64_t version_ = 0;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

// Sizes in whole pixels.
struct SizeI {
  int cx = 0, cy = 0;
  bool operator==(const SizeI&) const = default;
};
SizeI FitSize(int w, int h, int m);      // longer side becomes m, proportions kept
SizeI ShrinkToFit(int w, int h, int m);  // FitSize only when w or h exceeds m
RECT CenterFitRect(int w, int h, int bw, int bh);
