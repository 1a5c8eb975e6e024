#include "config/IniFile.h"

#include "base/Paths.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

int ParseDecimal(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                             text[i] == L'\v' || text[i] == L'\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    value = value * 10 + (text[i++] - L'0');
    if (value > 0x80000000LL) value = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<int>(value);
}

bool IniFile::Open(const std::wstring& path) {
  const DWORD attrs = GetFileAttributesW(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // The profile functions look for a bare file name in the Windows folder: hand them the
  // full path, resolved against the current (program) folder.
  path_ = FullPath(path);
  section_.clear();
  return true;
}

void IniFile::Close() {
  path_.clear();
  section_.clear();
}

std::wstring IniFile::GetString(const std::wstring& key, const std::wstring& def, bool lowerCase) const {
  if (path_.empty()) return def;
  // The profile functions cut a value to the buffer and report size - 1: grow until it fits.
  std::vector<wchar_t> buffer(260);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(section_.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path_.c_str());
    if (n + 1 < buffer.size() || buffer.size() >= (1u << 24)) {
      buffer.resize(std::min<size_t>(n, buffer.size() - 1));
      break;
    }
    buffer.assign(buffer.size() * 4, L'\0');
  }
  std::wstring value(buffer.begin(), buffer.end());
  if (lowerCase)
    for (auto& c : value) c = static_cast<wchar_t>(towlower(c));
  return value;
}

int IniFile::GetInt(const std::wstring& key, int def) const {
  return ParseDecimal(GetString(key, std::to_wstring(def)));
}

void IniFile::ClearSection(const std::wstring& section) const {
  if (path_.empty()) return;
  // A section string of two terminators is an empty section.
  WritePrivateProfileSectionW(section.c_str(), L"\0", path_.c_str());
}
