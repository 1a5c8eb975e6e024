// One frame: geometry, then every icon window, the label and the background pushed to their
// layered windows.
#pragma once

#include <windows.h>

struct Dock;
struct DockItem;
class DockBitmap;

bool RunFrame(Dock& dock, bool poll, bool force);  // true when the background was recomposed
bool DrawItemWindow(Dock& dock, DockItem& item, bool force);
bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y);
void ShowIfHidden(HWND window);
void HideIfVisible(HWND window);
void SetClickThrough(HWND window, bool over);
