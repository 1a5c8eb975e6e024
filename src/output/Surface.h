// A picture being composed for one layered window, and the push that hands it over.
#pragma once

#include "appearance/DockBitmap.h"
#include "base/Handles.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// A picture being composed for one layered window: a 32bpp bottom-up DIB section selected into
// a memory DC, with a GDI+ PARGB bitmap laid over the same bits, so what GDI+ draws is already
// premultiplied as UpdateLayeredWindow wants it. Everything is released with the surface.
class Surface {
public:
  enum Kind {
    ForWindow,  // a DIB section in a memory DC, ready for UpdateLayeredWindow
    InMemory,   // plain memory: a picture composed to be copied elsewhere, no GDI objects
  };
  Surface(int width, int height, Kind kind = ForWindow) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1ll << 26)) return;
    if (kind == InMemory) {
      memory_.assign(static_cast<size_t>(width) * height, 0u);
      bits_ = reinterpret_cast<BYTE*>(memory_.data());
      MakeGraphics();
      return;
    }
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
    MakeGraphics();
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The pixels exist and GDI+ could be laid over them (or has been let go by Finish).
  bool Ok() const { return bits_ && (graphics_ != nullptr || finished_); }
  Gdiplus::Graphics& Graphics() { return *graphics_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Ends drawing so every pixel has reached the DIB; the DC is then ready for the push.
  HDC Finish() {
    graphics_.reset();
    bitmap_.reset();
    finished_ = true;
    return dc_.get();
  }
  // Takes GDI+ up again after Finish, for a surface kept between frames.
  bool Resume() {
    if (graphics_) return true;
    if (!bits_) return false;
    MakeGraphics();
    return graphics_ != nullptr;
  }

  // Row y counted from the top, premultiplied 0xAARRGGBB pixels. Only for writing before
  // GDI+ has drawn anything, or for reading after Finish.
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(bits_ + static_cast<ptrdiff_t>(height_ - 1 - y) * width_ * 4); }
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(bits_ + static_cast<ptrdiff_t>(height_ - 1 - y) * width_ * 4);
  }
  uint32_t Pixel(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, bits_ + (static_cast<ptrdiff_t>(height_ - 1 - y) * width_ + x) * 4, sizeof v);
    return v;
  }

private:
  // The top row lies last in a bottom-up DIB: GDI+ walks it with a negative stride.
  void MakeGraphics() {
    const INT stride = width_ * 4;
    bitmap_ = MakeGdiplusBitmap(width_, height_, -stride, PixelFormat32bppPARGB,
                                bits_ + static_cast<ptrdiff_t>(height_ - 1) * stride);
    if (!bitmap_) return;
    graphics_ = MakeGdiplusGraphics(bitmap_.get());
    finished_ = false;
  }

  int width_, height_;
  std::vector<uint32_t> memory_;
  bool finished_ = false;
  UniqueMemoryDC dc_;
  UniqueGdiObject dib_;
  std::optional<ScopedSelect> select_;
  BYTE* bits_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};
