// Which items' programs run, and the programs brought forward instead of started again.
#pragma once

#include "base/Choices.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Dock;
struct DockItem;
struct RunningState;

// Rescans the processes and marks every item whose program runs, at most once per 550 ms of the
// frame input's clock; with redraw, the items whose mark changed are drawn again.
void RefreshRunning(Dock& dock, Redraw redraw);
// "ShowRunning": switched on, timer 4 scans every 600 ms from now on (the first scan comes with
// its first tick); switched off, the timer stops. With redraw a forced frame shows the change.
void SetShowRunning(Dock& dock, bool on, Redraw redraw);
// Whether the item's program runs at this moment: a live check, without the limit, that leaves
// the item's mark alone.
bool IsProgramRunning(Dock& dock, DockItem& item);
// Brings the windows of the item's running program forward: every shown top-level window of it
// that is neither owned nor in the dock, restored when minimized, raised in its own order. With
// none, the program's newest window item comes back out of the dock. True when either happened.
// Nothing here waits on the program: a hung window is passed over, the restore and the raise are
// posted to the window's own thread.
bool ActivateRunningWindow(Dock& dock, DockItem& item);

// Every process id of the system: the buffer grows until the whole list fits.
std::vector<DWORD> ProcessIds();
// The main-module path of a process as the system gives it (not normalized), of any length;
// empty when the process cannot be opened or its name cannot be read. Elevated programs are read
// with the limited query right, older systems' way as the fallback.
std::wstring ProcessPath(DWORD processId);
// The main-module path of the process that owns a window; empty when it cannot be read.
std::wstring WindowProcessPath(HWND window);

// The decisions, on plain data.

// Only a launcher can be marked running: not a temporary entry, a separator, a window item or a
// docklet.
bool CanRun(const DockItem& item);
// Whether a scan is due at `now`: the first always is, later ones 550 ms after the last started
// (the clock may wrap).
bool ScanDue(const RunningState& state, uint32_t now);

// What the scan knows of one item: whether it can run, and its command in the full normal form.
struct RunningCandidate {
  bool CanRun = false;
  std::wstring ResolvedCommand;
};
// The mark of every item, given the normal forms of the running programs' paths: every item that
// can run and whose command is one of them (two launchers of one program are both marked).
std::vector<bool> DecideRunningMarks(const std::vector<RunningCandidate>& items,
                                     const std::vector<std::wstring>& runningPaths);

// One top-level window as the activation sees it.
struct ActivationWindow {
  HWND Window = nullptr;
  bool SameProgram = false;  // its process runs the item's program
  bool Visible = false;
  bool Owned = false;        // it has a parent or an owner (dialogs, tool windows)
  bool InDock = false;       // it was minimized into the dock ("ZV_HAS_MIN")
  bool Hung = false;         // its thread has stopped answering
  bool Iconic = false;
};
struct ActivationStep {
  HWND Window = nullptr;
  bool Restore = false;  // minimized: restored before it is raised
};
// The windows to raise, given from the top of the z-order downwards: the shown, unowned windows
// of the program that are neither in the dock nor hung, from the bottom up, so raising each in
// turn keeps their order with the highest on top.
std::vector<ActivationStep> PlanActivation(const std::vector<ActivationWindow>& topDown);

// A window item as the fallback of the activation sees it.
struct WindowItemCandidate {
  bool SameProgram = false;  // its window belongs to the item's program
  uint32_t CreatedAt = 0;
};
// The index of the program's newest window item (the greatest created-at tick; on equal ticks
// the first in list order), or -1 when the program has none.
int PickWindowItem(const std::vector<WindowItemCandidate>& items);
// The window item that the activation brings back when none of the program's windows is shown:
// the newest of those whose window belongs to the item's program; null when there is none.
DockItem* FallbackWindowItem(Dock& dock, const DockItem& item);
