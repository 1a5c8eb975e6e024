// The pointer turned into dock state: over or away, the hovered item and its half, icon drags
// and the drop gap, the auto-hide slide and the raise of a resting pointer. Everything reads the
// pointer, the clock and the keys from the frame input and the window under the pointer from
// Dock::WindowAt, and hands what it decided to the layers below as FrameFacts.
#pragma once

#include "base/Choices.h"
#include "base/Geometry.h"
#include "geometry/FrameFacts.h"
#include "items/ItemList.h"

#include <windows.h>

struct Dock;

// Captures the frame input and interprets it: over the dock or away, a drag begun or followed
// (the dragged icon's rectangle follows the pointer), the slide and the zoom transition stepped.
// True when a frame must be drawn. The hover is the frame's, decided after the zoom.
bool PollPointer(Dock& dock);
// What the pointer layer has decided, for the layers below it.
FrameFacts FactsOf(const Dock& dock);

// The entry under a point of the screen and the side of its centre the point is on.
struct HoverHit {
  ItemRef Item;
  bool After = false;
};
// Among the display rectangles of this frame; an item in a fly-in is never under the pointer,
// and the bound on the screen-edge side is not tested (a pointer pressed against the edge still
// hovers the icon there). No item: Item is empty and After is `after` unchanged.
HoverHit HoverAt(const Dock& dock, POINT p, bool after);
// The frame's hover: the entry under the pointer while it is over the dock.
void UpdateHover(Dock& dock);
// Timer-free: the slide runs on the frame's heartbeat from now, unless it runs already.
void StartHideTimer(Dock& dock);
// With "MouseActivate" timer 2 starts again with "PopupDelay"; otherwise the z-order setting is
// applied again.
void RearmPopup(Dock& dock);
// The z-order setting applied again, or with "MouseActivate" after "PopupDelay".
void RestoreZOrder(Dock& dock);
// "AutoHide", with the slide stopped and the dock shown in full; the frame is the caller's.
void ChangeAutoHide(Dock& dock, bool on);

// One step of the slide at the frame input's time; true while it moves the dock.
bool StepSlide(Dock& dock);
// The dock has slid off its edge entirely (the slide shows no dock dialog).
bool FullyHidden(const Dock& dock);

// The drop gap beside the hovered entry while a drag (an icon's or the shell's) is over the
// dock, none away from it; true when the list changed.
bool KeepDropGap(Dock& dock);
// What a drop does with the dragged item: a launcher let go away from the dock goes up in a poof
// where it was let go; a window item let go there goes back to its place, unsaved; anything let
// go over the dock goes in beside the pointer, a launcher saved.
struct DropPlan {
  bool Poof = false;
  AddMode Mode = AddNearPointer;
  Save Saved = Save::No;
};
DropPlan PlanDrop(bool overDock, bool windowItem);
// The rectangle moved as far as the pointer went from `from` to `to`: a dragged icon following the
// pointer, a dropped one flying in from where it was let go.
RectF MovedWithPointer(const RectF& r, POINT from, POINT to);
// The icon drag of a poll: begun past the threshold, or the dragged icon's rectangle moved with
// the pointer; true when either happened.
bool FollowDrag(Dock& dock);
