// Stand-ins until running programs are tracked: no program counts as running, so nothing is
// marked and nothing is brought forward.
#include "windows/Running.h"

#include "app/Dock.h"

void RefreshRunning(Dock&, Redraw) {}
void SetShowRunning(Dock& dock, bool on, Redraw) { dock.Settings.ShowRunning = on; }
bool IsProgramRunning(Dock&, DockItem&) { return false; }
bool ActivateRunningWindow(Dock&, DockItem&) { return false; }
