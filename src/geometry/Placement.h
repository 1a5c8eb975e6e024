// Which monitor and edge the dock lives on, and at which z-order level its windows stand.
#pragma once

#include <windows.h>

struct Dock;
struct DockItem;

int MonitorCount();
bool GetMonitorRect(int index, RECT& rect);  // -1: the union of all monitors
bool SetMonitor(Dock& dock, int index, bool temporary, bool redraw);
void SetSide(Dock& dock, int side, bool redraw);
void ApplyZOrder(Dock& dock, int mode, bool temporary);
void RestackWindows(Dock& dock);
void LowerItemWindow(Dock& dock, DockItem* item);
void RestoreZOrder(Dock& dock);
bool IsFullscreenWindow(Dock& dock, HWND window);

// Alignment services for docklets: align 0 puts the row at the start of the edge (Offset -100),
// 1 centres it, 2 puts it at the end (Offset 100); other values change nothing.
void SetDockAlign(Dock& dock, int align);
int DockAlign(const Dock& dock);  // 0 for Offset < -50, 2 for Offset > 50, else 1
void SetDockSide(Dock& dock, int side);
