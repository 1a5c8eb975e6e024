// Time-driven effects: the zoom transition, the activation bounce or hand-off, the poof.
#pragma once

#include <windows.h>

struct Dock;
struct DockItem;

bool StartZoomTimer(Dock& dock);
void StartActivationEffect(Dock& dock, DockItem& item, bool forever);
void StopBounce(DockItem& item);
void StartPoof(Dock& dock, DockItem& item);
void SetHoverFX(Dock& dock, int fx, bool redraw);
bool SendToLumivex(Dock& dock, DockItem& item);

// How far the bounce lifts the item window away from the screen edge now (pixels), for an
// icon drawn w x h; ends a bounce that is over. (0, 0) while no bounce runs.
POINT BounceOffset(Dock& dock, DockItem& item, int w, int h);
// The square of dock.PoofImage the poof shows now; false when no poof frame is to be drawn.
bool CurrentPoofFrame(Dock& dock, DockItem& item, RECT& source);
