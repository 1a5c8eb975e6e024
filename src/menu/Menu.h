// The context menu of the dock and its items.
#pragma once

struct Dock;

void ShowContextMenu(Dock& dock);
