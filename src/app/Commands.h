// Launching items and the context menu.
#pragma once

#include <string>

struct Dock;
struct DockItem;

bool LaunchItem(Dock& dock, DockItem& item, const std::wstring& extraArguments);
void ShowContextMenu(Dock& dock);
