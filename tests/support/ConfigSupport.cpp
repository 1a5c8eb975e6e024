/*
 * Test helpers for raw files, UTF-16 text files, values read with the dock's own INI reader, and
 * text under HKCU. TargetLog points ZV_TARGET_LOG at a fresh temporary file for its lifetime and
 * counts the start markers written into it.
 */
#include "support/ConfigSupport.h"

#include "base/Handles.h"
#include "config/IniDocument.h"
#include "config/SettingsStore.h"
#include "support/Process.h"

namespace zvtest {

std::string ReadBytes(const std::wstring& path) {
  // Opened with every sharing mode so a file another process still holds open can be read. A
  // missing file gives an empty string.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(file.get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file; a file that cannot be opened is left as it was,
  // without an error.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD n = 0;
  if (file) WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

void WriteUtf16(const std::wstring& path, const std::wstring& text) {
  // The byte order mark comes first, then each unit low byte first, so L"A" becomes FF FE 41 00.
  std::string bytes("\xFF\xFE", 2);
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteBytes(path, bytes);
}

std::optional<std::wstring> IniValue(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
  IniDocument doc;
  if (!IniDocument::Load(path, doc)) return std::nullopt;
  return doc.Find(section, key);
}

std::vector<std::wstring> StoredTitles(const std::wstring& path) {
  std::vector<std::wstring> titles;
  const std::wstring section = L"Software\\Zelvane\\Icons";
  // A missing count gives no titles. With a count of 2 the keys read are 0-Title and 1-Title, and
  // each read loads the file anew.
  const int count = std::stoi(IniValue(path, section, L"count").value_or(L"0"));
  for (int i = 0; i < count; ++i) titles.push_back(IniValue(path, section, std::to_wstring(i) + L"-Title").value_or(L"?"));
  return titles;
}

std::optional<std::wstring> RegText(const std::wstring& path, const std::wstring& name) {
  std::wstring text;
  if (!ReadRegistryText(HKEY_CURRENT_USER, path, name, text)) return std::nullopt;
  return text;
}

void RegSetText(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
    return;
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

TargetLog::TargetLog(const std::wstring& name) : path_(TempDir() + L"\\" + name) {
  // Deleted before the variable is set, so only starts during this object's lifetime are counted.
  DeleteFileW(path_.c_str());
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", path_.c_str());
}

TargetLog::~TargetLog() {
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", nullptr);
  DeleteFileW(path_.c_str());
}

int TargetLog::Starts() const {
  const std::string bytes = ReadBytes(path_);
  // The bytes are taken as UTF-16 units; an odd last byte is dropped.
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  int starts = 0;
  // Each search begins one unit past the last match, so two markers that share a newline both
  // count.
  for (size_t at = text.find(L"\n--\n"); at != std::wstring::npos; at = text.find(L"\n--\n", at + 1)) ++starts;
  return starts;
}

}  // namespace zvtest
