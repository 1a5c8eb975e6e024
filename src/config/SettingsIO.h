// Moving the configuration between the Dock and storage, with the load-error recovery.
#pragma once

#include <windows.h>

#include <string>

struct Dock;

inline constexpr const wchar_t* kRunValue = L"Zelvane";  // under kRunKey
inline constexpr const wchar_t* kDefaultTheme = L"Glassline";
inline constexpr const wchar_t* kWarningCaption = L"Warning";
inline constexpr const wchar_t* kSettingsQuestion =
    L"Zelvane had trouble loading your settings last time it was run\n\nShould Zelvane load the default settings?";
inline constexpr const wchar_t* kIconsQuestion =
    L"Zelvane had trouble loading your icons last time it was run\n\nShould Zelvane load the default icons?";

// Reads every setting (their defaults with useDefaults, except "LangID" and AutoRun), loads
// the skin and, unless keepItems, the item list. "LoadError" marks the load in progress, and a
// marker left by a load that died leads to a question. False only when no skin loads at all.
bool LoadSettings(Dock& dock, bool useDefaults, bool keepItems);
// Writes every setting and the item list in one batch: to ".\Settings.ini" when it exists or
// forceIni, else to the registry. The Run value always goes to the registry.
void SaveSettings(Dock& dock, bool forceIni);
// "Control+Alt+R" -> MOD_ flags and a virtual key. Tokens: CONTROL, ALT, SHIFT, WIN and one
// letter or digit, without regard to case. False when a modifier or the key is missing, or a
// token is none of these.
bool ParseHotKey(const std::wstring& text, UINT& modifiers, UINT& key);
// ".\Settings.ini" exists: settings go to the file.
bool SettingsFileExists();
// The running program's full path.
std::wstring ProgramPath();
