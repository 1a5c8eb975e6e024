#include "appearance/SkinDraw.h"

#include "base/Edge.h"
#include "config/Settings.h"
#include "appearance/Skin.h"
#include "appearance/SkinFormats.h"

#include <cmath>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Source piece n of a picture, or false when it is empty or reaches outside the picture (a
// grid that does not belong to the picture).
bool SourcePiece(const SkinGrid& grid, const DockBitmap& picture, int n, RECT& s) {
  s = grid.ImagePiece(n);
  return Width(s) > 0 && Height(s) > 0 && s.left >= 0 && s.top >= 0 && s.right <= picture.Width() &&
         s.bottom <= picture.Height();
}

// One copy of the source spans `span` pixels; an empty monitor rectangle (not placed yet)
// leaves the natural size instead of a singular transform.
float StretchScale(int span, int source) {
  const float scale = static_cast<float>(span) / static_cast<float>(source);
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

// Repeats along the tiled direction and mirrors across a stretched one, so interpolation at a
// piece's border reads the piece's own pixels, never its neighbour's or the opposite side's.
Gdiplus::WrapMode TextureWrap(bool tileX, bool tileY) {
  if (tileX && tileY) return Gdiplus::WrapModeTile;
  return tileX ? Gdiplus::WrapModeTileFlipY : Gdiplus::WrapModeTileFlipX;
}

void DrawNineSlice(const DockBitmap& picture, const SkinGrid& grid, const RECT& r, Gdiplus::Graphics& g) {
  for (int n = 0; n < 9; ++n) {
    RECT d{}, s{};
    grid.Piece(r, n, d);
    // Zero or negative pieces are skipped: GDI+ would mirror a negative one over its neighbour.
    if (Width(d) <= 0 || Height(d) <= 0 || !SourcePiece(grid, picture, n, s)) continue;
    StretchPiece(g, picture, s, d);
  }
}

}  // namespace

void StretchPiece(Gdiplus::Graphics& g, const DockBitmap& picture, const RECT& s, const RECT& d) {
  const int sw = Width(s), sh = Height(s), dw = Width(d), dh = Height(d);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !picture.Get()) return;
  // A texture fill rather than DrawImage: some GDI+ implementations leave the first column or
  // row of a stretched DrawImage transparent through float rounding, which shows as seams.
  Gdiplus::TextureBrush brush(picture.Get(), Gdiplus::WrapModeTileFlipXY, Gdiplus::Rect(s.left, s.top, sw, sh));
  if (brush.GetLastStatus() != Gdiplus::Ok) return;
  brush.TranslateTransform(static_cast<float>(d.left), static_cast<float>(d.top), Gdiplus::MatrixOrderPrepend);
  brush.ScaleTransform(static_cast<float>(dw) / static_cast<float>(sw), static_cast<float>(dh) / static_cast<float>(sh),
                       Gdiplus::MatrixOrderPrepend);
  g.FillRectangle(&brush, Gdiplus::Rect(d.left, d.top, dw, dh));
}

POINT IndicatorPosition(int side, int W, int H, int w, int h) {
  // Centred along the dock, against the picture's screen-edge side.
  const Edge edge(side);
  const RECT picture{0, 0, W, H}, indicator{0, 0, w, h};
  const LONG along = (edge.AlongLength(picture) - edge.AlongLength(indicator)) / 2;
  const LONG across = edge.Far() ? edge.AcrossLength(picture) - edge.AcrossLength(indicator) : 0;
  return edge.Point(along, across);
}

void DrawSkinBackground(const SkinState& skin, const DockSettings& settings, const RECT& backgroundRect,
                        const RECT& monitorRect, Gdiplus::Graphics& g) {
  const DockBitmap& picture = skin.BackgroundImage;
  if (!picture.IsValid() || settings.ThemeOpacity <= 0) return;
  const SkinGrid& grid = skin.BackgroundGrid;
  const bool vertical = !Edge(settings.Side).Horizontal();
  const LONG sL = backgroundRect.left, sT = backgroundRect.top;
  for (int n = 0; n < 9; ++n) {
    RECT d{}, s{};
    grid.Piece(backgroundRect, n, d);
    const int dw = Width(d), dh = Height(d);
    if (dw <= 0 || dh <= 0 || !SourcePiece(grid, picture, n, s)) continue;
    const int sw = Width(s), sh = Height(s);
    const Gdiplus::Rect dest(d.left - sL, d.top - sT, dw, dh);
    if (!skin.TileX[n] && !skin.TileY[n]) {
      StretchPiece(g, picture, s, RECT{dest.X, dest.Y, dest.X + dw, dest.Y + dh});
      continue;
    }
    Gdiplus::TextureBrush brush(picture.Get(), TextureWrap(skin.TileX[n], skin.TileY[n]),
                                Gdiplus::Rect(s.left, s.top, sw, sh));
    if (brush.GetLastStatus() != Gdiplus::Ok) continue;
    // On a horizontal dock the pattern hangs from screen x = 0 (for the pieces that start at
    // the left inset), so it stays put while the dock grows and shrinks.
    if (vertical)
      brush.TranslateTransform(static_cast<float>(d.left - sL), static_cast<float>(-d.top), Gdiplus::MatrixOrderPrepend);
    else
      brush.TranslateTransform(static_cast<float>(grid.Insets.left - d.left), static_cast<float>(d.top - sT),
                               Gdiplus::MatrixOrderPrepend);
    float sx = 1, sy = 1;
    if (skin.TileX[n] && !skin.TileY[n]) {
      sy = static_cast<float>(dh) / static_cast<float>(sh);
      if (skin.ScreenStretch) sx = StretchScale(Width(monitorRect) - grid.Insets.left, sw);
    } else if (skin.TileY[n] && !skin.TileX[n]) {
      sx = static_cast<float>(dw) / static_cast<float>(sw);
      if (skin.ScreenStretch) sy = StretchScale(Height(monitorRect), sh);
    }
    brush.ScaleTransform(sx, sy, Gdiplus::MatrixOrderPrepend);
    g.FillRectangle(&brush, dest);
  }
}

void DrawSkinTile(const SkinState& skin, Gdiplus::Graphics& g, const RECT& r) {
  if (!skin.TileImage.IsValid()) return;
  DrawNineSlice(skin.TileImage, skin.TileGrid, r, g);
}

bool DrawSeparatorItem(const SkinState& skin, int side, Gdiplus::Graphics* g, const RectF& displayRect, SIZE& size,
                       POINT& offset) {
  size = SIZE{0, 0};
  offset = POINT{0, 0};
  const DockBitmap& picture = skin.SeparatorImage;
  if (!picture.IsValid()) return false;
  const int w = picture.Width(), h = picture.Height();
  size = SIZE{w, h};
  if (!Edge(side).Horizontal())
    offset = POINT{-skin.EdgeMargin.left, static_cast<LONG>((displayRect.Height() - static_cast<float>(h)) * 0.5f)};
  else
    offset = POINT{static_cast<LONG>((displayRect.Width() - static_cast<float>(w)) * 0.5f), -skin.EdgeMargin.top};
  if (g) g->DrawImage(picture.Get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
  return true;
}

void DrawRunningIndicator(const SkinState& skin, int side, Gdiplus::Graphics& g, int W, int H) {
  const DockBitmap& picture = skin.IndicatorImage;
  if (!picture.IsValid()) return;
  const int w = picture.Width(), h = picture.Height();
  const POINT at = IndicatorPosition(side, W, H, w, h);
  g.DrawImage(picture.Get(), Gdiplus::Rect(at.x, at.y, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
}
