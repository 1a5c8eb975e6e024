// The skin the dock wears: pictures, nine-slice grids, margins and tiling flags.
#pragma once

#include "appearance/DockBitmap.h"

#include <array>
#include <string>

inline constexpr const wchar_t* kDefaultSkinName = L"..\\Defaults\\DefaultSkin";
inline constexpr const wchar_t* kIndicatorPath = L"Defaults\\DefaultIndicator\\Indicator.png";

// Nine-slice geometry of a skin picture. Pieces: 0 left, 1 top, 2 right, 3 bottom edge,
// 4 top-left, 5 top-right, 6 bottom-left, 7 bottom-right corner, 8 centre.
struct SkinGrid {
  RECT ImageRect{0, 0, 0, 0};
  RECT Insets{0, 0, 0, 0};

  void SetImageRect(int l, int t, int r, int b) { ImageRect = RECT{l, t, r, b}; }
  void SetInsets(int l, int t, int r, int b) { Insets = RECT{l, t, r, b}; }
  // Piece n of rectangle r with this grid's insets; false (and an empty rect) outside 0..8.
  bool Piece(const RECT& r, int n, RECT& out) const;
  RECT ImagePiece(int n) const { RECT out{}; Piece(ImageRect, n, out); return out; }
  // Turns the geometry with a w x h picture turned 90 degrees clockwise.
  void RotateQuarter(int w, int h);
};

struct SkinState {
  std::wstring ThemeName;          // what "Theme" saves
  DockBitmap BackgroundImage;
  DockBitmap SeparatorImage;       // already rendered at the dock's thickness
  DockBitmap TileImage;
  DockBitmap IndicatorImage;
  SkinGrid BackgroundGrid;
  SkinGrid SeparatorGrid;
  SkinGrid TileGrid;
  RECT OutsideBorder{0, 0, 0, 0};  // how far the background reaches beyond the icons
  RECT EdgeMargin{0, 0, 0, 0};     // distance between the icon row and the background's edge
  std::array<bool, 9> TileX{};
  std::array<bool, 9> TileY{};
  bool ScreenStretch = false;
  float IconSize = 0;  // the icons' rest size the separator was drawn for (0: no skin loaded yet)
};
