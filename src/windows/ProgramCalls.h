// Calls to other programs' windows that never hold the dock up: a program that stopped pumping
// costs at most kCallTimeoutMs per call, and a window the system reports hung is not asked.
#pragma once

#include <windows.h>

// The longest the dock waits for another program's window to answer one call.
inline constexpr UINT kCallTimeoutMs = 400;

// Sends the message and waits at most kCallTimeoutMs, not at all for a window the system reports
// hung; false when it was not answered in time.
bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window's thread answers at this moment: the calls that can only be made synchronously
// (bringing it up, painting it now, printing it, its owned pop-ups, its placement) may be made.
bool Answers(HWND window);
