// Layout state kept between frames: the icon size and magnification, and the slot moves.
#pragma once

#include <cstdint>

struct ZoomState {
  // The display scale of the monitor the dock stands on (1 at 96 DPI, 1.5 at 144, 2 at 192): the
  // pixel sizes the settings and skins hold are pixels at 100 % and are multiplied by it.
  float Scale = 1.0f;
  float BaseIconSize = 48;  // pixels; the rest size: "IconMin", or less where the row must fit its edge
  float ZoomSize = 48;      // the magnification ceiling, BaseIconSize (none) to "IconMax"
  float ZoomSpan = 0;       // pixels of the magnified region, set by each zoom pass
  float ZoomAmplitude = 0;  // extra pixels at the pointer, set by each zoom pass
};

struct MoveState {
  bool MoveRunning = false;  // timer 3 runs
  uint32_t MoveTick = 0, MovePrevTick = 0;  // ms
};
