// The pointer turned into dock state: over or away, the hovered item and its half, icon drags
// and the drop gap, the auto-hide slide and the raise of a resting pointer. Everything reads the
// pointer, the clock and the keys from the frame input and the window under the pointer from
// Dock::WindowAt.
#pragma once

struct Dock;

// Captures the frame input and updates everything that follows from the pointer; true when a
// frame must be drawn.
bool PollPointer(Dock& dock);
// The hovered entry and the side of its centre the pointer is on.
void UpdateHover(Dock& dock);
// Timer 1 from now, unless the slide runs.
void StartHideTimer(Dock& dock);
// With "MouseActivate" timer 2 starts again with "PopupDelay"; otherwise the z-order setting is
// applied again.
void RearmPopup(Dock& dock);
// "AutoHide", with the slide stopped and the dock shown in full; the frame is the caller's.
void ChangeAutoHide(Dock& dock, bool on);

// The slide of timer 1 (one step at the frame input's time); true while it moves the dock.
bool StepSlide(Dock& dock);
// The dock has slid off its edge entirely (the slide shows no dock dialog).
bool FullyHidden(const Dock& dock);

// The drop gap and the icon drag of a poll (steps 2 and 4); true when the drag changed.
void KeepDropGap(Dock& dock);
bool FollowDrag(Dock& dock);
