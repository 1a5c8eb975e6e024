// The taskbar buttons of other programs' windows, removed while a window sits in the dock.
#pragma once

#include <windows.h>

// The taskbar buttons as the dock removes and adds them: the system's taskbar list unless a test
// puts a stand-in here (some systems have no taskbar to observe).
struct TaskbarButtonCalls {
  void (*Set)(HWND window, bool shown);
};
TaskbarButtonCalls& TaskbarButtons();
// The window's taskbar button removed or added, whatever the program's answer time: the taskbar
// call never waits on the program.
void HideTaskbarButton(HWND window);
void ShowTaskbarButton(HWND window);
