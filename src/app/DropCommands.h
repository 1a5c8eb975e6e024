// Shell objects dropped on the dock: new items, arguments for a program item, copies into a
// folder item, the Recycle Bin, or files for a docklet.
#pragma once

#include <windows.h>

#include <cstddef>

struct Dock;

// The drop of a "Shell IDList Array" block of `size` bytes (refused whole when it is not one):
//  - nothing while the pointer is away from a dock that has saved items;
//  - on a docklet that accepts files: its files; on a folder item: each object copied into it;
//    on the Recycle Bin item: each object deleted to the bin (both after the drop has returned,
//    so the dragging program never waits); on any other item: launched with the paths;
//  - elsewhere (or on a separator or a temporary gap): a new item for each object beside the
//    pointer, saved, the later ones flying out from the first one's slot.
// The drop highlight and the temporary gaps go in every case.
void DropOnDock(Dock& dock, const void* block, size_t size);
// A shell drag at screen point p with the source offering `offered`: the effect the pointer
// shows (and a drop would have). The hover and the drop gap follow the pointer.
unsigned long DragOverDock(Dock& dock, POINT p, unsigned long offered);
// Starts the file operations drops asked for, on a thread of their own.
void RunFileOperations(Dock& dock);
