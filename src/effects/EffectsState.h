// State of the dock-wide effects kept between frames: the zoom transition.
#pragma once

#include <cstdint>

struct ZoomTransition {
  bool ZoomRunning = false;  // timer 0 runs
  uint32_t ZoomTick = 0, ZoomPrevTick = 0;  // ms
};
