// Which items' programs run, and the programs brought forward instead of started again.
#pragma once

#include "base/Choices.h"

struct Dock;
struct DockItem;

void RefreshRunning(Dock& dock, Redraw redraw);
void SetShowRunning(Dock& dock, bool on, Redraw redraw);
bool IsProgramRunning(Dock& dock, DockItem& item);
bool ActivateRunningWindow(Dock& dock, DockItem& item);
