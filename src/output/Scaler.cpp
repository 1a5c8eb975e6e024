/*
 * Draws a picture scaled bilinearly into a rectangle of a surface, reading its premultiplied
 * pixels from a cache held in the frame state. Column and row lookups are built once per call,
 * then each destination pixel mixes four source pixels channel by channel in 8-bit fixed point,
 * and, when asked, is laid source-over onto what the surface holds.
 */
#include "output/Scaler.h"

#include "appearance/DockBitmap.h"
#include "output/PixelCaches.h"

#include <algorithm>
#include <vector>

bool ScaleBilinear(FrameState& state, Surface& surface, const DockBitmap& picture, const RECT& dest, bool over) {
  const int pw = picture.Width(), ph = picture.Height();
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (!picture.Get() || pw <= 0 || ph <= 0 || dw <= 0 || dh <= 0) return false;
  const std::vector<uint32_t>* premultiplied = PremultipliedSource(state, picture);
  if (!premultiplied) return false;
  const std::vector<uint32_t>& pm = *premultiplied;

  // Source position of a destination pixel's centre: index and weight of the next one (0..256).
  struct Tap { int i0, i1; uint32_t w; };
  auto taps = [](int count, int size) {
    std::vector<Tap> out(static_cast<size_t>(count));
    const float scale = static_cast<float>(size) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      // Maps destination centres to source centres: with 4 source and 8 destination pixels, i=3
      // gives 1.25, so i0=1, i1=2, w=64.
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
  // Clipped to the surface, while taps stay indexed from dest, so a partly off-surface rectangle
  // samples the same source points.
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
        // Both weights run to 256, so the product scales by 65536; adding 32768 rounds before the
        // shift.
        pixel |= ((top * (256 - ty.w) + bottom * ty.w + 32768) >> 16) << shift;
      }
      if (over) {
        const uint32_t keep = 255 - (pixel >> 24), under = out[x];
        // A source alpha of 0 leaves the pixel below untouched; an opaque one replaces it.
        if (keep == 255) continue;
        if (keep != 0) {
          uint32_t mixed = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            // Premultiplied source-over: the pixel below, scaled by the source's remaining
            // transparency and rounded, is added and capped at 255.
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
