// Other programs' windows taken into the dock and given back.
#pragma once

#include <windows.h>

struct Dock;

inline constexpr const wchar_t* kPropHasMin = L"ZV_HAS_MIN";
inline constexpr const wchar_t* kPropInitMin = L"ZV_INIT_MIN";
inline constexpr const wchar_t* kPropWasMax = L"ZV_WAS_MAX";
inline constexpr const wchar_t* kPropManageWindows = L"ManageWindows";

// Gives a window back to the desktop: restore command, properties removed.
void RestoreWindow(HWND window, HWND itemWindow);
bool TakeInWindow(Dock& dock, HWND window, int showCmd);
void BringBackWindow(Dock& dock, HWND window, bool animate);
void RemoveWindowItem(Dock& dock, HWND window, bool animate);
void HideTaskbarButton(HWND window);
void SetManageWindows(Dock& dock, bool on);
