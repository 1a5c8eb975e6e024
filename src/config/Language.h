// The language's texts, by English key, from "Languages\<id>.ini".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr uint16_t kFallbackLanguage = 1033;  // US English
inline constexpr const wchar_t* kLanguageFolder = L"Languages";
inline constexpr const wchar_t* kTranslationSection = L"Translation";

// The texts of one language, read once from its file (and US English's, under it) when the
// language is chosen, then handed to whatever shows text. An empty table gives every key as
// its own text.
class Translations {
public:
  Translations() = default;
  // The language `id` (0: the user's interface language, resolved now).
  static Translations Load(uint16_t id);
  // The translation of key (compared without case), else its US English text, else the key
  // itself; "\n" and "<BR>" become line feeds.
  std::wstring Text(const std::wstring& key) const;
  // The language chosen, as stored: 0 for the user's interface language.
  uint16_t Chosen() const { return chosen_; }

private:
  // Keys folded to upper case, values as written (an empty value counts as missing).
  using Table = std::map<std::wstring, std::wstring>;
  uint16_t chosen_ = 0;
  Table texts_;
  Table fallback_;
};

// The translation of key in language id, read from its file now (for single look-ups such as
// the list of languages).
std::wstring LookupTranslation(uint16_t id, const std::wstring& key);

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
