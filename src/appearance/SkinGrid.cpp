/*
 * Splits a rectangle into nine pieces by the grid's Insets, and turns the grid's image rectangle
 * and insets a quarter clockwise to match a turned picture.
 */
#include "appearance/Skin.h"

// Pieces 0 to 3 are the left, top, right and bottom edges, 4 to 7 the corners, and 8 the middle;
// any other n gives an empty rectangle and false. For r {0,0,100,40} and insets 10,5,10,5, piece 8
// is {10,5,90,35}.
bool SkinGrid::Piece(const RECT& r, int n, RECT& out) const {
  const LONG L = r.left, T = r.top, R = r.right, B = r.bottom;
  const LONG il = Insets.left, it = Insets.top, ir = Insets.right, ib = Insets.bottom;
  switch (n) {
    case 0: out = RECT{L, T + it, L + il, B - ib}; return true;
    case 1: out = RECT{L + il, T, R - ir, T + it}; return true;
    case 2: out = RECT{R - ir, T + it, R, B - ib}; return true;
    case 3: out = RECT{L + il, B - ib, R - ir, B}; return true;
    case 4: out = RECT{L, T, L + il, T + it}; return true;
    case 5: out = RECT{R - ir, T, R, T + it}; return true;
    case 6: out = RECT{L, B - ib, L + il, B}; return true;
    case 7: out = RECT{R - ir, B - ib, R, B}; return true;
    case 8: out = RECT{L + il, T + it, R - ir, B - ib}; return true;
    default: out = RECT{0, 0, 0, 0}; return false;
  }
}

void SkinGrid::RotateQuarter(int w, int h) {
  (void)w;
  const RECT r = ImageRect;
  // For a 40×10 strip with h 10, the rectangle {0,0,40,10} becomes {0,0,10,40}.
  ImageRect = RECT{h - r.bottom, r.left, h - r.top, r.right};
  const RECT i = Insets;
  Insets = RECT{i.bottom, i.left, i.top, i.right};
}
