// The last good copy of the stored settings: after every save that reads back whole, the
// settings file is copied beside itself, or the settings key into a subkey of its own, so that
// settings found damaged at a later start can be given back as they last were whole.
#pragma once

#include <windows.h>

#include <string>

inline constexpr const wchar_t* kLastGoodIni = L".\\Settings.last-good.ini";
// A damaged settings file that the user chose to replace is kept here, so nothing is lost.
inline constexpr const wchar_t* kDamagedIni = L".\\Settings.damaged.ini";
inline constexpr const wchar_t* kLastGoodSubkey = L"LastGood";

// Makes `to` a copy of the key `from` (its values and subkeys, leaving out from's own subkey
// `skip`, where the copy may live). The copy is marked whole only once everything is written,
// so a copy cut short by a crash is never taken for a good one. False on any failure.
bool CopyRegistrySettings(HKEY root, const std::wstring& from, const std::wstring& to, const std::wstring& skip);
// Whether `path` holds a copy that CopyRegistrySettings finished.
bool RegistryCopyWhole(HKEY root, const std::wstring& path);
// Replaces the values and subkeys of `to`, all but its subkey `keep`, with those of the whole
// copy at `from` (its mark left out). False when there is no whole copy or a write failed.
bool RestoreRegistrySettings(HKEY root, const std::wstring& from, const std::wstring& to, const std::wstring& keep);
