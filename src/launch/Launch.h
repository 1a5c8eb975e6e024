// Launching items: what a click on an item opens, in its run mode.
#pragma once

#include <string>

struct Dock;
struct DockItem;

// Opens what the item stands for; false when nothing was started.
bool LaunchItem(Dock& dock, DockItem& item, const std::wstring& extraArguments);
