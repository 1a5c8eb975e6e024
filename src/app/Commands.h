// The command layer: the dock's operations whose follow-ups reach across the layers below
// (layout, saving, z-order, running state, Recycle Bin pictures, docklets), and the running of
// the follow-ups that code below asks for through Dock::Pending and Dock::Leaving.
#pragma once

#include "base/Choices.h"
#include "items/ItemList.h"

#include <memory>

struct Dock;

// Inserts the item where the mode says (InsertItem, next to the pointer's hover) and settles it
// at once: lays out, saves when asked (not while settings load, never a temporary item),
// refreshes the running state and the Recycle Bin pictures and loads a docklet. False when the
// item cannot be placed: it is destroyed.
bool AddItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, Save save);
// Takes the item out without destroying it; null when it is not in the list. The list never
// runs empty: with at most one item left a separator is added (and saved).
std::unique_ptr<DockItem> UnlinkItem(Dock& dock, DockItem* item);
// Every item goes, each window item giving its window back first; the list ends empty.
void DestroyAllItems(Dock& dock);
// Shows every window of the dock (with the running-state scan when "ShowRunning" is on) and
// draws it, or hides them all (not while a button is held on an icon).
void ShowDock(Dock& dock, bool show);
// A second start of the program asks for the dock: it is shown, and an auto-hidden dock comes
// out from its edge (and may slide off again after "AutoHideDelay" when the pointer stays away).
void BringDockOut(Dock& dock);
// What a click on the item does: a docklet hears it, a window item flies back to its window, a
// launcher opens what it stands for (or brings its running program forward with
// "OpenRunning"), with the activation effect; separators and blanks do nothing more; then a frame.
// The second click of a double click (within the system's double-click time, on the same item)
// opens nothing more.
void ClickItem(Dock& dock, DockItem& item);
// An icon being dragged goes back to the place it was taken from, the drop gap with it.
void PutBackDraggedItem(Dock& dock);
// A press that ends without its release (the capture was taken away): a drag puts its icon back
// where it was, and nothing is clicked.
void CancelPress(Dock& dock);
// The one orderly way out: saves once and posts the quit message (exit code 0).
void QuitDock(Dock& dock);
// A quit is on its way: the dock is quitting, or a quit command, a close or the quit message
// waits in the queue (left there for the message loop).
bool QuitWaiting(const Dock& dock);
// Carries out what code below asked for: items that left the list give their windows back and
// go, the never-empty rule, items that joined it are settled, a save, a frame, the heartbeat.
void RunFollowUps(Dock& dock);
// Timer 8 runs exactly while the dock holds a Recycle Bin item.
void SyncBinPoll(Dock& dock);
// One reading of the bin (timer 8): its pictures follow when its object count changed.
void PollRecycleBin(Dock& dock);
// Reads the bin when the pointer has just arrived over the dock (while timer 8 runs).
void ReadBinOnArrival(Dock& dock);
