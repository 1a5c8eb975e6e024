// Helpers for tests of settings and language files: raw file bytes, UTF-16 INI files and
// registry values below a sandbox.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zvtest {

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// Text as UTF-16LE with a BOM.
void WriteUtf16(const std::wstring& path, const std::wstring& text);
// A value of the file's section, as the dock's own reader sees it.
std::optional<std::wstring> IniValue(const std::wstring& path, const std::wstring& section, const std::wstring& key);
// The titles of the items stored in the settings file, in order ("?" for a slot without one).
std::vector<std::wstring> StoredTitles(const std::wstring& path);

// Registry text below HKCU; nothing when the key or value is missing.
std::optional<std::wstring> RegText(const std::wstring& path, const std::wstring& name);
void RegSetText(const std::wstring& path, const std::wstring& name, const std::wstring& value);

}  // namespace zvtest
