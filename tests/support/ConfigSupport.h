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

// The recording program's log (the fixture zv_target.exe writes each start to the file that
// ZV_TARGET_LOG names): a file in the temporary folder, named in this process's environment (and
// so in the dock's and whatever it starts) while the object lives, and removed before and after.
class TargetLog {
public:
  explicit TargetLog(const std::wstring& name);
  ~TargetLog();
  TargetLog(const TargetLog&) = delete;
  TargetLog& operator=(const TargetLog&) = delete;
  const std::wstring& Path() const { return path_; }
  // How many starts the program has written.
  int Starts() const;

private:
  std::wstring path_;
};

}  // namespace zvtest
