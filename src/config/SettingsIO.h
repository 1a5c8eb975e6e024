// Moving the configuration between the Dock and storage, with the load-error recovery.
#pragma once

#include <windows.h>

#include <string>

struct Dock;

bool LoadSettings(Dock& dock, bool useDefaults, bool keepItems);
void SaveSettings(Dock& dock, bool forceIni);
// "Control+Alt+R" -> MOD_ flags and a virtual key; false when a modifier or the key is missing.
bool ParseHotKey(const std::wstring& text, UINT& modifiers, UINT& key);
