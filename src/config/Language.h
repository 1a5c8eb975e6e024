// The language table: the chosen language id behind its lock, and look-ups by English key in
// "Languages\<id>.ini".
#pragma once

#include "app/Handles.h"

#include <cstdint>
#include <string>

struct LanguageTable {
  LanguageTable() : Lock(CreateMutexW(nullptr, FALSE, nullptr)) {}
  UniqueHandle Lock;        // guards LanguageId
  uint16_t LanguageId = 0;  // 0: the user's interface language, asked at every look-up
};

void SetLanguageId(LanguageTable& table, uint16_t id);
uint16_t GetLanguageId(LanguageTable& table);
std::wstring LookupTranslation(uint16_t id, const std::wstring& key);
// The text for key in the dock's language; never empty for a non-empty key.
std::wstring Translate(const std::wstring& key);
