// Settings as they are stored: read into DockSettings in the load's order with their checks,
// written back as text, and the hot key text parsed.
#pragma once

#include "config/Settings.h"
#include "config/SettingsTable.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class SettingsStore;

inline constexpr const wchar_t* kRunValue = L"Zelvane";  // under kRunKey
inline constexpr const wchar_t* kDefaultTheme = L"Glassline";
inline constexpr const wchar_t* kWarningCaption = L"Warning";
inline constexpr const wchar_t* kSettingsQuestion =
    L"Zelvane had trouble loading your settings last time it was run\n\nShould Zelvane load the default settings?";
inline constexpr const wchar_t* kIconsQuestion =
    L"Zelvane had trouble loading your icons last time it was run\n\nShould Zelvane load the default icons?";

// A setting read that the caller applies: a value for a setting with a live setter, the
// language id, or the hot key (its text is in the settings already; value 0).
using ApplySetting = std::function<void(const SettingDef& def, int value)>;

// Reads every setting of the store's settings key in read order into `settings`. With
// useDefaults every read gives its default, except "LangID". Checks are applied; values of
// settings with a setter, the language and the hot key go to `apply` in their turn; "Version"
// decides whether the version-bound settings are read; "ManageWindows" and "zOrderMode" go to
// settings.Loading. Returns the stored skin name (kDefaultTheme when none is stored).
std::wstring ReadSettings(SettingsStore& store, bool useDefaults, DockSettings& settings, const ApplySetting& apply);
// Writes every setting as text in save order, with the skin name and language id given, and
// while a load is in progress the values it read but applies only after the items.
void WriteSettings(SettingsStore& store, const DockSettings& settings, const std::wstring& theme, uint16_t languageId);

// "Control+Alt+R" -> MOD_ flags and a virtual key. Tokens: CONTROL, ALT, SHIFT, WIN and one
// letter or digit, without regard to case. False when a modifier or the key is missing, or a
// token is none of these.
bool ParseHotKey(const std::wstring& text, UINT& modifiers, UINT& key);
// ".\Settings.ini" exists: settings go to the file.
bool SettingsFileExists();
// The running program's full path.
std::wstring ProgramPath();
