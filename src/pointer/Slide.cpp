// The auto-hide slide: after "AutoHideDelay" the dock slides off its screen edge in
// "AutoHideTicks" when the pointer has left, and back when it returns.
#include "app/Dock.h"
#include "base/Edge.h"
#include "base/Names.h"
#include "effects/Effects.h"
#include "pointer/Pointer.h"

#include <cmath>

namespace {

void StopSlide(Dock& dock) { dock.Slide.HideRunning = false; }

}  // namespace

void StartHideTimer(Dock& dock) {
  SlideState& slide = dock.Slide;
  if (slide.HideRunning) return;
  slide.HideElapsed = 0;
  slide.HideTick = slide.HidePrevTick = dock.Input.Now;
  slide.HideRunning = true;
}

bool StepSlide(Dock& dock) {
  SlideState& slide = dock.Slide;
  const DockSettings& s = dock.Settings;
  slide.HidePrevTick = slide.HideTick;
  slide.HideTick = dock.Input.Now;
  slide.HideDistance = 0;
  if (!s.AutoHide) {
    // Nothing to slide: shown in full, and the timer need not run on.
    slide.HideOffset = 0;
    StopSlide(dock);
    return true;
  } else {
    // Far enough to take the whole background off the screen.
    const RECT& border = dock.Skin.OutsideBorder;
    const float across = Edge(s.Side).Horizontal()
                             ? static_cast<float>(border.top) + dock.Zoom.BaseIconSize + static_cast<float>(border.bottom)
                             : static_cast<float>(border.left) + dock.Zoom.BaseIconSize + static_cast<float>(border.right);
    slide.HideDistance = static_cast<int>(across) + static_cast<int>(std::lround(dock.Px(static_cast<float>(s.vOffset))));
    const uint32_t dt = slide.HideTick - slide.HidePrevTick;
    const uint32_t ticks = s.AutoHideTicks > 0 ? static_cast<uint32_t>(s.AutoHideTicks) : 1u;
    const float step = static_cast<float>(dt) / static_cast<float>(ticks) * static_cast<float>(slide.HideDistance);
    const uint32_t delay = s.AutoHideDelay > 0 ? static_cast<uint32_t>(s.AutoHideDelay) : 0u;
    const uint32_t before = slide.HideElapsed;
    slide.HideElapsed += dt;
    if (slide.HideElapsed >= delay) {
      // The zoom follows the pointer from the step in which the delay is reached.
      if (before < delay || delay == 0) StartZoomTransition(dock);
      slide.HideOffset += dock.Pointer.MouseOver ? -step : step;
    }
  }
  if (slide.HideOffset < 0) {
    slide.HideOffset = 0;
    StopSlide(dock);
  } else if (slide.HideOffset > static_cast<float>(slide.HideDistance)) {
    slide.HideOffset = static_cast<float>(slide.HideDistance);
    StopSlide(dock);
  }
  return true;
}

bool FullyHidden(const Dock& dock) {
  const SlideState& slide = dock.Slide;
  return dock.Settings.AutoHide && dock.ModalCount == 0 && slide.HideOffset != 0 &&
         slide.HideOffset >= static_cast<float>(slide.HideDistance);
}

void ChangeAutoHide(Dock& dock, bool on) {
  StopSlide(dock);
  dock.Slide.HideOffset = 0;
  dock.Settings.AutoHide = on;
  dock.Zoom.ZoomSize = dock.Zoom.BaseIconSize;
}
