// The dock's two dialogs: the settings dialog and an item's icon settings.
#pragma once

struct Dock;
struct DockItem;

// Opens the settings dialog modally, on `page` (1..6) or, for 0, on the page shown last, and
// returns when it is closed: true when it closed by OK, Cancel, Quit or Defaults, false when it
// could not open.
bool OpenSettingsDialog(Dock& dock, int page = 0);
// Opens the icon settings dialog for the item modally; true when it closed by OK, false when it
// was cancelled or did not open (a separator, an icon being dragged).
bool OpenIconSettings(Dock& dock, DockItem& item);
