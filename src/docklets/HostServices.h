// The services the dock offers docklets (exported by the program under the contract's names),
// and the few of them that tests call without a docklet.
#pragma once

#include <windows.h>

struct Dock;
struct DockItem;

// align 0 puts the row at the start of the edge (Offset -100), 1 centres it, 2 puts it at the
// end (Offset 100); other values keep the offset. The row is laid out and drawn again either way.
void SetDockAlign(Dock& dock, int align);
void SetDockSide(Dock& dock, int side);
// The item of the dock's whose window this is; null for any other window (none, another
// program's, the dock's own, a window whose item has gone).
DockItem* ItemOfWindow(HWND window);
// Picture objects the dock handed to docklets whose memory they have not given back yet.
long HostImagesOut();
