/*
 * Reads and switches the system's minimize animation with SystemParametersInfoW.
 * MinimizeAnimationOff turns the animation off for its scope only when it was on, and its
 * destructor turns it back on, so a setting the user left off stays off.
 */
#include "windows/MinimizeAnimation.h"

#include <windows.h>

namespace {

bool ReadSystemAnimation(bool& on) {
  ANIMATIONINFO info{sizeof(ANIMATIONINFO), 0};
  if (!SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0)) return false;
  on = info.iMinAnimate != 0;
  return true;
}

void SwitchSystemAnimation(bool on) {
  ANIMATIONINFO info{sizeof(ANIMATIONINFO), on ? 1 : 0};
  SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);  // not written to the profile
}

}  // namespace

MinimizeAnimationCalls& MinimizeAnimation() {
  static MinimizeAnimationCalls calls{ReadSystemAnimation, SwitchSystemAnimation};
  return calls;
}

MinimizeAnimationOff::MinimizeAnimationOff() {
  const MinimizeAnimationCalls& calls = MinimizeAnimation();
  bool on = false;
  // When the read fails, switched_ stays false and the destructor changes nothing.
  if (calls.Read(on) && on) {
    calls.Switch(false);
    switched_ = true;
  }
}

MinimizeAnimationOff::~MinimizeAnimationOff() {
  if (switched_) MinimizeAnimation().Switch(true);
}
