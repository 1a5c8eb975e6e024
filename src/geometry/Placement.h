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
