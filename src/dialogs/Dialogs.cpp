// Stand-ins until the dialogs are built: nothing opens, and they say so.
#include "dialogs/Dialogs.h"

bool OpenSettingsDialog(Dock&) { return false; }

bool OpenIconSettings(Dock&, DockItem&) { return false; }
