// A stand-in until the icon settings dialog is built: nothing opens, and it says so.
#include "dialogs/Dialogs.h"

bool OpenIconSettings(Dock&, DockItem&) { return false; }
