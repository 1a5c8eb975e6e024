// Where every item stands and how large it is drawn: slots, eased moves and the zoom pass.
#pragma once

#include "geometry/Geometry.h"

struct Dock;
struct DockItem;

POINT DockOrigin(const Dock& dock);                 // screen pixels
int AlongSize(const Dock& dock, const DockItem& item);
int EndCapSize(const Dock& dock);
void LayoutSlots(Dock& dock, bool force);
bool AdvanceMoves(Dock& dock, const FrameInput& input);  // true while something moves
void ComputeZoom(Dock& dock);
float ZoomBump(const Dock& dock, float p, float pointer);
RECT BaseExtent(const Dock& dock);
RectF DisplayExtent(const Dock& dock);
POINT HideShift(const Dock& dock);
void SetIconSize(Dock& dock, float size);
void StartMove(Dock& dock, DockItem& item, bool flyIn);
void EnsureMoveTimer(Dock& dock);
