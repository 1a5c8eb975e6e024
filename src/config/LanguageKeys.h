// Every language key the dock looks up: texts that code translates (menus, messages, combo
// entries) and every control text and caption of the two dialog templates. Each shipped
// language file translates all of them.
#pragma once

#include <span>

std::span<const wchar_t* const> LanguageKeys();
