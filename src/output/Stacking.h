// The z-order of the dock's windows: the background, the icons above it in list order and the
// label above them, kept at the chosen level ("zTop", "zNormal", "zBottom").
#pragma once

#include "base/Choices.h"

#include <windows.h>

struct Dock;
struct DockItem;

void ApplyZOrder(Dock& dock, int mode, Setting setting);
void RestackWindows(Dock& dock);
// A window made after the last restack joins the others (null: only the label).
void LowerItemWindow(Dock& dock, DockItem* item);
void RestoreZOrder(Dock& dock);
// The window (null: the foreground window) covers the dock's monitor, or one of all monitors.
bool IsFullscreenWindow(Dock& dock, HWND window);
