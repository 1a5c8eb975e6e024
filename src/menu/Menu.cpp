// Stand-in until the context menu is built: a right click shows nothing.
#include "menu/Menu.h"

void ShowContextMenu(Dock&) {}
