// The window procedures of the program's classes and the registration of the classes.
#pragma once

#include <windows.h>

struct Dock;
struct DockItem;

LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TitleWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK IconWindowProc(HWND, UINT, WPARAM, LPARAM);
// The main window's messages once the dock is ready, decoded and handed to their operations.
LRESULT DockWindowProc(Dock& dock, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// An item window's messages.
LRESULT ItemWindowMessage(DockItem& item, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers "ZVBlankWnd", "ZVTitleWnd", "ZVIconWnd" and "ZELVANE"; false when one fails.
bool RegisterDockClasses(HINSTANCE instance);

// Restores every top-level window that carries "ZV_HAS_MIN" (left in the dock by a run that
// is gone).
void RestoreStrayWindows();
