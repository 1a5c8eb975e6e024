// The dock's two dialogs: the settings dialog and an item's icon settings.
#pragma once

struct Dock;
struct DockItem;

// Opens the settings dialog on its current page; false when it was not opened.
bool OpenSettingsDialog(Dock& dock);
// Opens the icon settings dialog for the item; false when it was not opened.
bool OpenIconSettings(Dock& dock, DockItem& item);
