// The one declaration of every stored setting: its key, the field it fills, the check applied
// when it is read back and the setter that applies it. The table is in the order in which
// settings are saved (the order of the lines in Settings.ini); LoadOrder gives the order in
// which they are read. Defaults come from a default-constructed DockSettings.
#pragma once

#include "config/Settings.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

using SettingField = std::variant<std::monostate,                      // held outside DockSettings
                                  std::wstring DockSettings::*,        // text
                                  std::vector<std::wstring> DockSettings::*,  // joined with '?'
                                  int DockSettings::*,                 // decimal
                                  bool DockSettings::*,                // "0" / "1", non-zero is true
                                  float DockSettings::*,               // pixels, stored truncated
                                  COLORREF DockSettings::*>;           // 0x00BBGGRR as decimal

// How a setting is read, beside the plain rule (read, check, apply).
enum class SettingRule {
  Plain,
  Version,        // read as text; always saved as the program's version
  HotKey,         // parsed and registered as a hot key of the dock window
  Skin,           // the skin name: read last, then the skin is loaded
  Language,       // read even when defaults are loaded; selects the language
  CurrentVersionOnly,  // read only when the stored "Version" is the program's version
  NeverRead,      // every load takes the default
  Kept,           // read, applied by the load after the items are in place
};

// The live setter that applies a read value instead of storing it (the command layer maps each
// to its operation).
enum class SettingSetter { None, IconSize, Monitor, Side, AutoHide, ShowRunning, HoverFX };

struct SettingDef {
  const wchar_t* Key;
  SettingField Field;
  int LoadOrder;
  SettingRule Rule = SettingRule::Plain;
  // Turns a stored number into one the dock can use (clamps to the ranges the settings dialog
  // offers); null: any value.
  int (*Check)(int value, const DockSettings& loaded) = nullptr;
  // The setter that applies a read value (it stores the field itself); None: stored directly.
  SettingSetter Setter = SettingSetter::None;
  // A default that depends on settings read before; null: the DockSettings default.
  int (*Default)(const DockSettings& loaded) = nullptr;
};

std::span<const SettingDef> SettingsTable();
const SettingDef* FindSetting(const std::wstring& key);

// The default of a numeric setting, given the settings read so far.
int NumericDefault(const SettingDef& def, const DockSettings& loaded);
// The default of a text setting (the folder list as its stored text).
std::wstring TextDefault(const SettingDef& def);
bool IsTextSetting(const SettingDef& def);
// The stored text of a setting's field (texts as they are, numbers in decimal).
std::wstring FieldText(const SettingDef& def, const DockSettings& settings);
// Puts a read value into the setting's field.
void StoreNumber(const SettingDef& def, DockSettings& settings, int value);
void StoreText(const SettingDef& def, DockSettings& settings, const std::wstring& text);

// "a?b??" <-> {"a", "b", "", ""}: every piece is kept, so "" is one empty folder.
std::vector<std::wstring> SplitFolders(const std::wstring& text);
std::wstring JoinFolders(const std::vector<std::wstring>& folders);

// The tallest label font the font dialog offers (100 points at the screen's resolution), as the
// negative character height stored in "FontSize".
int SmallestFontSize();
