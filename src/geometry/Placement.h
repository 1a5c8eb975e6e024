// Which monitor the dock lives on, and the row laid out there.
#pragma once

#include "base/Choices.h"

#include <windows.h>

struct Dock;

int MonitorCount();
bool GetMonitorRect(int index, RECT& rect);  // -1: the union of all monitors
// Moves the dock to monitor `index` (-1: all monitors) and lays the row out there at once. A
// vanished monitor shows the dock on the first one and keeps the setting, so the dock returns
// once the monitor is back and the setting is applied again: false then.
bool PlaceOnMonitor(Dock& dock, int index, Setting setting);
// Lays the row out again at once, without moves (after a change of monitor, edge or skin).
void Relayout(Dock& dock);
// The alignment docklets read: 0 for Offset < -50, 2 for Offset > 50, else 1.
int DockAlign(const Dock& dock);
