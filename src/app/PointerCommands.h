// The command layer's answers to the mouse buttons over the dock; the window procedure decodes
// the messages and calls these.
#pragma once

#include <windows.h>

struct Dock;

// A press on the item under the pointer (not a temporary entry): the capture is taken, the item
// pressed and hovered.
void PressOnDock(Dock& dock, HWND window);
// The release of a press: a drag ends in its drop, else the hovered item is clicked.
void ReleaseOnDock(Dock& dock);
// The item under the pointer is a docklet (it hears double clicks and a held middle button).
bool HoveredIsDocklet(const Dock& dock);
