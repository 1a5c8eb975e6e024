/*
 * Reads language files through IniDocument into tables with upper-cased keys, so lookups ignore
 * case. Translations::Load reads the chosen language and, unless that is US English, the US
 * English table as well. Text then falls back from the first table to the second and finally to
 * the key itself. ListLanguages gathers the folder's .ini files, reads each file's ThisLanguage
 * text, and marks the entry that matches the current language.
 */
#include "config/Language.h"

#include "base/Handles.h"
#include "config/IniDocument.h"
#include "config/IniFile.h"

#include <algorithm>

namespace {

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // The search resumes past the inserted text, so anything that `to` brings in is never replaced
  // again.
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::wstring LanguageFile(uint16_t id) {
  // The path is relative to the current folder; id 1033 gives Languages\1033.ini.
  return std::wstring(kLanguageFolder) + L"\\" + std::to_wstring(id) + L".ini";
}

// The id a language file's name gives: decimal digits only, within 16 bits; else 0.
uint16_t IdFromFileName(const std::wstring& name) {
  // Expects name to end in ".ini", which EndsWithIni checks first; "1033.ini" gives 1033, while
  // "70000.ini" passes the digit checks but fails the 16-bit check and gives 0.
  const std::wstring stem = name.substr(0, name.size() - 4);
  if (stem.empty() || stem.size() > 5) return 0;
  for (wchar_t c : stem)
    if (c < L'0' || c > L'9') return 0;
  const int value = ParseDecimal(stem);
  return value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

bool EndsWithIni(const std::wstring& name) {
  return name.size() > 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".ini", 4, TRUE) == CSTR_EQUAL;
}

std::wstring Folded(std::wstring key) {
  if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

// The [Translation] section of the language's file, keys folded; values with a matching pair of
// quotes around them lose the quotes, as the system's profile functions take them.
std::map<std::wstring, std::wstring> ReadTable(uint16_t id) {
  std::map<std::wstring, std::wstring> table;
  IniDocument doc;
  if (!IniDocument::Load(LanguageFile(id), doc)) return table;
  for (auto& [key, value] : doc.Values(kTranslationSection)) {
    std::wstring text = value;
    // 'Hi' becomes Hi, while "" becomes empty and is skipped, so Text falls back to US English.
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front())
      text = text.substr(1, text.size() - 2);
    if (text.empty()) continue;
    table.emplace(Folded(key), std::move(text));  // the first of a repeated key wins
  }
  return table;
}

}  // namespace

Translations Translations::Load(uint16_t id) {
  Translations t;
  t.chosen_ = id;
  // chosen_ keeps 0, while the table is read for the resolved id.
  const uint16_t resolved = id == 0 ? GetUserDefaultUILanguage() : id;
  t.texts_ = ReadTable(resolved);
  // For US English itself the fallback table stays empty.
  if (resolved != kFallbackLanguage) t.fallback_ = ReadTable(kFallbackLanguage);
  return t;
}

std::wstring Translations::Text(const std::wstring& key) const {
  const std::wstring folded = Folded(key);
  std::wstring text;
  if (auto it = texts_.find(folded); it != texts_.end())
    text = it->second;
  else if (auto fb = fallback_.find(folded); fb != fallback_.end())
    text = fb->second;
  else
    text = key;
  // The replacements run after lookup, so a key that falls through to itself is converted as well.
  ReplaceAll(text, L"\\n", L"\n");
  ReplaceAll(text, L"<BR>", L"\n");
  return text;
}

std::wstring LookupTranslation(uint16_t id, const std::wstring& key) { return Translations::Load(id).Text(key); }

LanguageChoices ListLanguages(uint16_t currentId) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW fd;
  UniqueFindFile find(FindFirstFileW((std::wstring(kLanguageFolder) + L"\\*.ini").c_str(), &fd));
  if (find) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithIni(fd.cFileName)) files.push_back(fd.cFileName);
    } while (FindNextFileW(find.get(), &fd));
  }
  // The file system's own order differs between systems; the names' order does not.
  std::sort(files.begin(), files.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  LanguageChoices choices;
  for (const auto& name : files) {
    const uint16_t id = IdFromFileName(name);
    // Each entry reads its own file and the US English file anew.
    choices.Entries.push_back(LanguageChoice{LookupTranslation(id, L"ThisLanguage"), id});
  }
  if (currentId != 0) {
    const std::wstring current = LookupTranslation(currentId, L"ThisLanguage");
    for (size_t i = 0; i < choices.Entries.size(); ++i)
      if (choices.Entries[i].Name == current) {
        choices.Selected = static_cast<int>(i);
        break;
      }
  }
  return choices;
}
