// The frame input read from the system: the clock, the pointer, the buttons and the keys.
#pragma once

#include "appearance/Label.h"
#include "base/Geometry.h"

#include <optional>

struct Dock;

// Reads the real clock, pointer, buttons and keys (the thin effect layer around the seam).
FrameInput CaptureSystemInput();
// Whether the system asks programs to leave out animations (its client-area animations are off).
bool SystemAnimationsOff();
// The DPI of a monitor: its own where the system tells it (per-monitor awareness), else the
// system's.
UINT SystemMonitorDpi(HMONITOR monitor);
// The text and background colours of the high-contrast scheme that is on; none when it is off.
std::optional<LabelContrast> SystemHighContrast();
// Desktop composition is on (dwmapi bound for the question and let go again).
bool QueryComposition();
// Asks the system's windows what lies at p for the dock.
PointerWindow SystemWindowAt(const Dock& dock, POINT p);
