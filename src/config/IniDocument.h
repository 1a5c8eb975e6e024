// An INI file held in memory: read from UTF-16LE (with BOM), UTF-8 (with BOM) or ANSI text,
// changed section by section, and written back whole as UTF-16LE with a BOM through a copy
// that replaces the file, so a save is never left half-written.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class IniDocument {
public:
  struct Section {
    std::wstring Name;
    std::vector<std::wstring> Lines;  // raw lines below the header, trailing blank lines dropped
  };

  // Parses text already decoded to UTF-16.
  static IniDocument Parse(const std::wstring& text);
  // Decodes file bytes by their byte-order mark (none: the ANSI code page).
  static std::wstring Decode(const std::string& bytes);
  // Reads the file; false (and an empty document) when it cannot be read.
  static bool Load(const std::wstring& path, IniDocument& doc);

  // The value of key in section (names compared without regard to case, blanks around the key
  // and the value dropped, the value otherwise verbatim, quotes included); nothing when missing.
  std::optional<std::wstring> Find(const std::wstring& section, const std::wstring& key) const;
  // Every key and value of the section, in file order (blanks dropped as by Find).
  std::vector<std::pair<std::wstring, std::wstring>> Values(const std::wstring& section) const;
  // Sets key in section, appending the section or the line when missing.
  void SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void DeleteValue(const std::wstring& section, const std::wstring& key);
  // Replaces every line of the section (appended when missing); later sections of the same
  // name, which readers never see, are dropped.
  void ReplaceSection(const std::wstring& section, std::vector<std::wstring> lines);

  // Lines separated by CR LF, one blank line between sections, a CR LF at the end.
  std::wstring Serialize() const;
  // Writes path + ".tmp" as UTF-16LE with a BOM and moves it over path, retrying while
  // another process holds the file open. False when the file could not be replaced; the old
  // file is then untouched and no copy is left behind.
  bool Save(const std::wstring& path) const;

  const std::vector<std::wstring>& Preamble() const { return preamble_; }
  const std::vector<Section>& Sections() const { return sections_; }

private:
  Section* FindSection(const std::wstring& name);
  const Section* FindSection(const std::wstring& name) const;

  std::vector<std::wstring> preamble_;  // lines before the first section header
  std::vector<Section> sections_;
};

// "key=value" for one line of a section.
std::wstring IniLine(const std::wstring& key, const std::wstring& value);
// Case-insensitive comparison of section and key names, as the system's INI functions do.
bool SameIniName(const std::wstring& a, const std::wstring& b);
// Bumped by every Save in this process, so cached readers notice writes that the file's
// time stamp might not show.
unsigned long IniWriteGeneration();
