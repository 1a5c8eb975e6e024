// Services the dock offers docklets over its placement.
#pragma once

struct Dock;

// align 0 puts the row at the start of the edge (Offset -100), 1 centres it, 2 puts it at the
// end (Offset 100); other values change nothing.
void SetDockAlign(Dock& dock, int align);
void SetDockSide(Dock& dock, int side);
