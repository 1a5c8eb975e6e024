// The pointer turned into dock state: over or away, the hovered item, drags, the auto-hide
// slide, and the two visibility switches.
#pragma once

struct Dock;

bool PollPointer(Dock& dock);  // true when a frame must be drawn
void UpdateHover(Dock& dock);
void ShowDock(Dock& dock, bool show);
void SetAutoHide(Dock& dock, bool on, bool redraw);
void StartHideTimer(Dock& dock);
void RearmPopup(Dock& dock);
void ResyncHover(Dock& dock);
