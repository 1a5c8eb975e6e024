// Stand-ins until the effects are built: the zoom ceiling jumps to where the transition would
// end instead of swelling, nothing bounces, and a thrown item goes without its cloud. Each does
// what the effect leaves behind.
#include "effects/Effects.h"

#include "app/Dock.h"

bool StartZoomTimer(Dock& dock) {
  dock.Zoom.ZoomSize =
      dock.Pointer.MouseOver && dock.Settings.HoverFX != HoverNone ? dock.Settings.IconMax : dock.Zoom.BaseIconSize;
  return true;
}

bool StepZoomTransition(Dock&) { return false; }

void StartActivationEffect(Dock&, DockItem&, Repeat) {}

void StopBounce(DockItem& item) {
  item.Bouncing = false;
  item.BounceForever = false;
}

void StartPoof(Dock& dock, std::unique_ptr<DockItem> item) {
  if (item) dock.Leaving.push_back(LeavingItem{std::move(item), false});
}

void ChangeHoverFX(Dock& dock, int fx) {
  dock.Settings.HoverFX = fx;
  StartZoomTimer(dock);
}

bool SendToLumivex(Dock&, DockItem&) { return false; }

void StepPoof(Dock&, DockItem&) {}

bool StepBounce(Dock&, DockItem&) { return false; }

POINT BounceOffset(const Dock&, const DockItem&, int, int) { return POINT{0, 0}; }

bool CurrentPoofFrame(const Dock&, const DockItem&, RECT&) { return false; }
