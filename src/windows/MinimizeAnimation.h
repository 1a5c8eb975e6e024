// The system's minimize animation, switched off while the dock minimizes or restores a window of
// another program (the window flies into or out of the dock instead).
#pragma once

// The system's minimize animation as the dock reads and switches it; the system's own calls
// unless a test puts stand-ins here (some systems keep no such setting to observe).
struct MinimizeAnimationCalls {
  bool (*Read)(bool& on);
  void (*Switch)(bool on);
};
MinimizeAnimationCalls& MinimizeAnimation();

// The animation switched off for a scope when it was on, and on again whichever way the scope
// ends (a call that timed out included).
class MinimizeAnimationOff {
public:
  MinimizeAnimationOff();
  ~MinimizeAnimationOff();
  MinimizeAnimationOff(const MinimizeAnimationOff&) = delete;
  MinimizeAnimationOff& operator=(const MinimizeAnimationOff&) = delete;

private:
  bool switched_ = false;
};
