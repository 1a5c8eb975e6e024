// Other programs' windows taken into the dock and given back.
#pragma once

#include "base/Choices.h"

#include <windows.h>

struct Dock;

// Gives a window back to the desktop: restore command, properties removed.
void RestoreWindow(HWND window, HWND itemWindow);
bool TakeInWindow(Dock& dock, HWND window, int showCmd);
bool BringBackWindow(Dock& dock, HWND window, Animate animate);
// Drops the window's item without touching the window (it was shown from outside or is gone):
// with animate it goes up in a poof.
void RemoveWindowItem(Dock& dock, HWND window, Animate animate);
void HideTaskbarButton(HWND window);
void ShowTaskbarButton(HWND window);
void SetManageWindows(Dock& dock, bool on);
