// Stand-in until launching is built: nothing is started.
#include "launch/Launch.h"

bool LaunchItem(Dock&, DockItem&, const std::wstring&) { return false; }
