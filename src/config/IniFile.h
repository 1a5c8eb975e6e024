// Read-only INI access for skins, docklet files and language files, over the system's
// profile functions (which read UTF-16LE files with a BOM and ANSI files alike).
#pragma once

#include <string>

class IniFile {
public:
  // True when the path names an existing file that is not a folder.
  bool Open(const std::wstring& path);
  void Close();
  void SetSection(const std::wstring& section) { section_ = section; }
  const std::wstring& Path() const { return path_; }
  const std::wstring& Section() const { return section_; }
  // The value of key in the current section, or def when it is missing; read whole, however
  // long.
  std::wstring GetString(const std::wstring& key, const std::wstring& def, bool lowerCase = false) const;
  // Decimal: leading blanks and a sign, digits up to the first other character; no digits is 0.
  int GetInt(const std::wstring& key, int def) const;
  // Replaces the named section by an empty one.
  void ClearSection(const std::wstring& section) const;

private:
  std::wstring path_;
  std::wstring section_;
};

// The C runtime's decimal rule: optional blanks and sign, then digits; anything else gives 0.
int ParseDecimal(const std::wstring& text);
