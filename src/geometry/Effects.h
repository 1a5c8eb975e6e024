// Time-driven effects: the zoom transition, the activation bounce or hand-off, the poof.
#pragma once

struct Dock;
struct DockItem;

bool StartZoomTimer(Dock& dock);
void StartActivationEffect(Dock& dock, DockItem& item, bool forever);
void StopBounce(DockItem& item);
void StartPoof(Dock& dock, DockItem& item);
void SetHoverFX(Dock& dock, int fx, bool redraw);
bool SendToLumivex(Dock& dock, DockItem& item);
