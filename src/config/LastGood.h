// The last good copy of the stored settings: after every save that reads back whole, the
// settings file is copied beside itself, or the settings key's values and items are kept in a
// subkey of its own, so that settings found damaged at a later start can be given back as they
// last were whole.
#pragma once

#include "config/IniDocument.h"
#include "config/SettingsStore.h"

#include <windows.h>

#include <string>
#include <vector>

inline constexpr const wchar_t* kLastGoodIni = L".\\Settings.last-good.ini";
// A damaged settings file that the user chose to replace is kept here, so nothing is lost.
inline constexpr const wchar_t* kDamagedIni = L".\\Settings.damaged.ini";
// Under the settings key: the copy as one text value "Settings", in the form of the settings
// file, one section per key. One value is written in one step, so the copy is never half made
// (and keeping it costs one write, not one per stored value).
inline constexpr const wchar_t* kLastGoodSubkey = L"LastGood";
inline constexpr const wchar_t* kLastGoodValue = L"Settings";

// What a registry save wrote to the given keys (paths without the store's prefix), as a
// document of one section per key, deletes left out.
IniDocument WrittenCopy(const std::vector<PendingWrite>& queue, const std::vector<std::wstring>& keys);
// Keeps and reads the copy under `path` (the full registry path of the LastGood subkey).
bool WriteRegistryCopy(HKEY root, const std::wstring& path, const IniDocument& copy);
bool ReadRegistryCopy(HKEY root, const std::wstring& path, IniDocument& copy);
// Puts the copy's sections back as registry keys: each key named by a section (with `prefix`
// before it) loses its values and every subkey but `keep`, and gets the section's values.
bool RestoreRegistryCopy(HKEY root, const std::wstring& prefix, const IniDocument& copy,
                         const std::vector<std::wstring>& keys, const std::wstring& keep);
