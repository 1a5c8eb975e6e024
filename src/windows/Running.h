// Which items' programs run, and the programs brought forward instead of started again.
#pragma once

#include "base/Choices.h"

#include <windows.h>

#include <string>
#include <vector>

struct Dock;
struct DockItem;

void RefreshRunning(Dock& dock, Redraw redraw);
void SetShowRunning(Dock& dock, bool on, Redraw redraw);
bool IsProgramRunning(Dock& dock, DockItem& item);
bool ActivateRunningWindow(Dock& dock, DockItem& item);

// Every process id of the system: the buffer grows until the whole list fits.
std::vector<DWORD> ProcessIds();
// The main-module path of a process as the system gives it (not normalized), of any length;
// empty when the process cannot be opened or its name cannot be read. Elevated programs are read
// with the limited query right, older systems' way as the fallback.
std::wstring ProcessPath(DWORD processId);
// The main-module path of the process that owns a window; empty when it cannot be read.
std::wstring WindowProcessPath(HWND window);
