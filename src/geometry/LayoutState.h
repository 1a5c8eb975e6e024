// Layout state kept between frames: the icon size and magnification, and the slot moves.
#pragma once

#include <cstdint>

struct ZoomState {
  float BaseIconSize = 48;  // pixels; the rest size: "IconMin", or less where the row must fit its edge
  float ZoomSize = 48;      // the magnification ceiling, BaseIconSize (none) to "IconMax"
  float ZoomSpan = 0;       // pixels of the magnified region, set by each zoom pass
  float ZoomAmplitude = 0;  // extra pixels at the pointer, set by each zoom pass
};

struct MoveState {
  bool MoveRunning = false;  // timer 3 runs
  uint32_t MoveTick = 0, MovePrevTick = 0;  // ms
};
