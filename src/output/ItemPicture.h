// An item's picture as its draw value describes it (the icon with its tile, pressed look,
// overlay and running indicator, a separator, a poof frame, or the blank a live preview is
// drawn over), composed once and reused while its look and the pictures it is made from stay
// the same: a row that only moves its icons composes nothing.
#pragma once

#include "geometry/DrawValues.h"

#include <cstdint>
#include <vector>

struct Dock;
struct DockItem;
struct FrameState;

struct ItemPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // premultiplied 0xAARRGGBB, top row first
  uint64_t Stamp = 0;            // changes whenever the pixels are composed again
};

// The item's picture for `v` (v.Size), composed anew when its look or sources changed or
// `force` is set; null when it cannot be made or v shows nothing.
const ItemPicture* PictureOf(Dock& dock, const DockItem& item, const ItemDrawValue& v, bool force);
// Lets go of the pictures of items that were not asked for since the last call.
void ForgetUnusedPictures(FrameState& state);
