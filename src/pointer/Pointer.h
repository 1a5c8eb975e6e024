// The pointer turned into dock state: over or away, the hovered item and its half, drags, the
// auto-hide slide and the raise of a resting pointer.
#pragma once

struct Dock;

// Captures the frame input and updates everything that follows from the pointer; true when a
// frame must be drawn.
bool PollPointer(Dock& dock);
// The hovered entry and the side of its centre the pointer is on.
void UpdateHover(Dock& dock);
void StartHideTimer(Dock& dock);
void RearmPopup(Dock& dock);
// After a modal dialog of the dock closed: the next poll treats the pointer as having just
// entered or left.
void ResyncHover(Dock& dock);
// "AutoHide" and the slide state that follows it; the frame is the caller's.
void ChangeAutoHide(Dock& dock, bool on);
