// Where every item stands and how large it is drawn: the row origin, the slots, the eased
// moves, the per-pixel zoom pass, the extents and the auto-hide shift. Everything here works on
// the dock record and the frame input alone; what follows a landed or ended move (a save, a
// window handed back) is asked of the command layer through the record's follow-ups.
#pragma once

#include "base/Geometry.h"
#include "geometry/FrameFacts.h"

struct Dock;
struct DockItem;

enum class SlotMoves {
  Animate,  // items whose slot changed move there over 250 ms
  Jump,     // every item stands in its slot at once
};

POINT DockOrigin(const Dock& dock);  // screen pixels
int AlongSize(const Dock& dock, const DockItem& item);
int EndCapSize(const Dock& dock);
// Lays every item into its slot, at the rest size FitIconSize gives.
void LayoutSlots(Dock& dock, SlotMoves moves);
// The smallest rest size a row too long for its edge shrinks to.
inline constexpr int kSmallestFittedIcon = 16;
// The icons' rest size: "IconMin", unless the row at rest (`icons` icons and `others` separators
// and end caps, each of those max(separatorLength, size / 2) long) is longer than the edge; then
// the largest size that fits, never below `smallest` (kSmallestFittedIcon at the display scale; a
// row that does not fit even then runs past the edge).
int FittedIconSize(int iconMin, int edgeLength, int icons, int others, int separatorLength,
                   int smallest = kSmallestFittedIcon);
// Sets the rest size (BaseIconSize) for the current list, monitor and "IconMin"; the stored
// "IconMin" stays as it is, and magnification still grows to "IconMax". True when it changed
// (the command layer then draws the skin's separator at the new thickness, SkinFollowsRestSize).
bool FitIconSize(Dock& dock);
// One step of the moves at input.Now; true while something moves. A fly-in that lands asks for a
// save; an item whose removal ended leaves the list for the command layer to finish.
bool AdvanceMoves(Dock& dock, const FrameInput& input);
// The zoom pass around facts.PointerPos, shifted by the slide of facts.HideOffset.
void ComputeZoom(Dock& dock, const FrameFacts& facts);
float ZoomBump(const Dock& dock, float p, float pointer);
RECT BaseExtent(const Dock& dock);
RectF DisplayExtent(const Dock& dock);
// The slide's shift of the whole dock for `hideOffset` pixels off its edge.
POINT HideShift(const Dock& dock, float hideOffset);
// Sets "IconMin", clamped to 16..128 pixels, with the zoom range keeping its width, and the rest
// size that follows from it; false when the setting stays as it was.
bool ChangeIconSize(Dock& dock, float size);
enum class MoveStyle {
  Slide,  // the base rectangle eases from FromRect to the slot
  FlyIn,  // the shown rectangle flies from FromRect, fading in, to its magnified place
};
// Starts the item's move from its FromRect.
void StartMove(Dock& dock, DockItem& item, MoveStyle style);
// Marks the move animation as running from now (timer 3 follows the mark).
void EnsureMoves(Dock& dock);
