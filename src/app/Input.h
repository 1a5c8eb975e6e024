// The frame input read from the system: the clock, the pointer, the buttons and the keys.
#pragma once

#include "base/Geometry.h"

// Reads the real clock, pointer, buttons and keys (the thin effect layer around the seam).
FrameInput CaptureSystemInput();
