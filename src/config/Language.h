// The language table: the chosen language id behind its lock, and look-ups by English key in
// "Languages\<id>.ini".
#pragma once

#include "base/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t kFallbackLanguage = 1033;  // US English
inline constexpr const wchar_t* kLanguageFolder = L"Languages";
inline constexpr const wchar_t* kTranslationSection = L"Translation";

struct LanguageTable {
  LanguageTable() : Lock(CreateMutexW(nullptr, FALSE, nullptr)) {}
  UniqueHandle Lock;        // guards LanguageId
  uint16_t LanguageId = 0;  // 0: the user's interface language, asked at every look-up
};

// Both wait up to a second for the lock; a set that cannot get it changes nothing, a get that
// cannot get it answers 0.
void SetLanguageId(LanguageTable& table, uint16_t id);
uint16_t GetLanguageId(LanguageTable& table);
// The translation of key in language id (0: the user's interface language), else in US
// English, else the key itself; "\n" and "<BR>" become line feeds.
std::wstring LookupTranslation(uint16_t id, const std::wstring& key);
// The text for key in the dock's language; never empty for a non-empty key.
std::wstring Translate(const std::wstring& key);

// The languages the settings dialog offers: one entry per "Languages\*.ini" file, its
// "ThisLanguage" text and the id its name gives (a name that is no number gives 0).
struct LanguageChoice {
  std::wstring Name;
  uint16_t Id = 0;
};
struct LanguageChoices {
  std::vector<LanguageChoice> Entries;  // in order of file name
  int Selected = -1;                    // index of the current language; -1 for none
};
// currentId 0 selects nothing; otherwise the first entry whose name equals the current
// language's "ThisLanguage".
LanguageChoices ListLanguages(uint16_t currentId);
