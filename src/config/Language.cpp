#include "config/Language.h"

#include "app/Dock.h"
#include "config/IniFile.h"

#include <algorithm>

namespace {

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool TakeLock(LanguageTable& table) {
  if (!table.Lock) return false;
  const DWORD r = WaitForSingleObject(table.Lock.get(), 1000);
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

std::wstring LanguageFile(uint16_t id) {
  return std::wstring(kLanguageFolder) + L"\\" + std::to_wstring(id) + L".ini";
}

// The id a language file's name gives: decimal digits only, within 16 bits; else 0.
uint16_t IdFromFileName(const std::wstring& name) {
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

}  // namespace

void SetLanguageId(LanguageTable& table, uint16_t id) {
  if (!TakeLock(table)) return;
  table.LanguageId = id;
  ReleaseMutex(table.Lock.get());
}

uint16_t GetLanguageId(LanguageTable& table) {
  if (!TakeLock(table)) return 0;
  const uint16_t id = table.LanguageId;
  ReleaseMutex(table.Lock.get());
  return id;
}

std::wstring LookupTranslation(uint16_t id, const std::wstring& key) {
  if (id == 0) id = GetUserDefaultUILanguage();
  std::wstring text;
  IniFile file;
  if (file.Open(LanguageFile(id))) {
    file.SetSection(kTranslationSection);
    text = file.GetString(key, L"");
  }
  if (text.empty() && id != kFallbackLanguage) text = LookupTranslation(kFallbackLanguage, key);
  if (text.empty()) text = key;
  ReplaceAll(text, L"\\n", L"\n");
  ReplaceAll(text, L"<BR>", L"\n");
  return text;
}

std::wstring Translate(const std::wstring& key) {
  return LookupTranslation(g_Dock ? GetLanguageId(g_Dock->Language) : 0, key);
}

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
