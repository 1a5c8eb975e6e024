// Where settings live: the registry root, and a prefix that tests put in front of every key
// path so they never touch the user's real "Software\Zelvane". The INI section names are the
// key paths without the prefix, so Settings.ini keeps its format either way.
#pragma once

#include <windows.h>

#include <string>

inline constexpr const wchar_t* kSettingsKey = L"Software\\Zelvane";
inline constexpr const wchar_t* kItemsKey = L"Software\\Zelvane\\Icons";
inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kSettingsIni = L".\\Settings.ini";

struct StorageLocation {
  HKEY Root = HKEY_CURRENT_USER;
  std::wstring RegistryPrefix;  // empty for the real program; "Software\ZelvaneTests\<id>\" in tests
};
