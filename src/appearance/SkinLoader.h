// Reading skins in their four formats, turning them for the dock's edge, and drawing them.
#pragma once

#include <string>

struct Dock;

bool LoadSkin(Dock& dock, const std::wstring& name);
bool ReloadSkin(Dock& dock);
