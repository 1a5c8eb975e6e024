/*
 * Turns the settings table into stored text and back. ReadSettings walks the table in load order
 * and reads each value through the store. It then runs the value's check and either stores it,
 * hands it to the caller's apply callback, or parks it in the load state. WriteSettings writes
 * every table entry as text through SavedText. ParseHotKey splits hot key text on '+'.
 */
#include "config/SettingsIO.h"

#include "config/SettingsStore.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

std::wstring Upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towupper(c));
  return s;
}

std::wstring TrimBlanks(const std::wstring& s) {
  const size_t b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return L"";
  return s.substr(b, s.find_last_not_of(L" \t") - b + 1);
}

// The text a setting is saved as.
std::wstring SavedText(const SettingDef& def, const DockSettings& settings, const std::wstring& theme,
                       uint16_t languageId) {
  // Version, skin and language come from outside the field table. Every other rule reads its
  // field.
  switch (def.Rule) {
    case SettingRule::Version:
      return kProgramVersion;
    case SettingRule::Skin:
      return theme;
    case SettingRule::Language:
      return std::to_wstring(languageId);
    case SettingRule::Kept:
      // While a load runs, ManageWindows and zOrderMode are saved from the load state rather than
      // from the live fields, which the load has not yet updated.
      if (settings.Loading.Marker) {
        // Read by the load in progress, applied at its end: what storage must hold already.
        DockSettings pending = settings;
        pending.ManageWindows = settings.Loading.ManageWindows;
        pending.zOrderMode = settings.Loading.zOrderMode;
        return FieldText(def, pending);
      }
      return FieldText(def, settings);
    default:
      return FieldText(def, settings);
  }
}

}  // namespace

bool ParseHotKey(const std::wstring& text, UINT& modifiers, UINT& key) {
  modifiers = 0;
  key = 0;
  int keys = 0;
  bool unknown = false;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(L'+', start);
    // Each token is trimmed of blanks and tabs and upper-cased, so " control + r " gives CONTROL
    // and R.
    const std::wstring token = Upper(TrimBlanks(text.substr(start, at == std::wstring::npos ? std::wstring::npos
                                                                                            : at - start)));
    if (token == L"CONTROL") modifiers |= MOD_CONTROL;
    else if (token == L"ALT") modifiers |= MOD_ALT;
    else if (token == L"SHIFT") modifiers |= MOD_SHIFT;
    else if (token == L"WIN") modifiers |= MOD_WIN;
    else if (token.size() == 1 && ((token[0] >= L'A' && token[0] <= L'Z') || (token[0] >= L'0' && token[0] <= L'9'))) {
      key = token[0];  // letters and digits are their own virtual keys
      ++keys;
    } else {
      // "Ctrl+Alt+R" must not quietly become Alt+R and take that key from every program.
      unknown = true;
    }
    // A trailing '+' leaves an empty last token, which is unknown, so "Control+" fails.
    if (at == std::wstring::npos) break;
    start = at + 1;
  }
  // Two key tokens, as in "Control+A+B", leave keys at 2. The key is then cleared and the text
  // rejected.
  if (keys != 1) key = 0;
  return modifiers != 0 && key != 0 && !unknown;
}

bool SettingsFileExists() {
  const DWORD attrs = GetFileAttributesW(kSettingsIni);
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // Zero is a failure. A result equal to the buffer size means the path was cut short, so the
    // buffer doubles from MAX_PATH up to 32768 characters before giving up with empty text.
    if (n == 0) return L"";
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() >= 32768) return L"";
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring ReadSettings(SettingsStore& store, bool useDefaults, DockSettings& s, const ApplySetting& apply) {
  std::vector<const SettingDef*> order;
  for (const auto& def : SettingsTable()) order.push_back(&def);
  // stable_sort keeps table order among entries with the same LoadOrder, so the table alone fixes
  // the read order.
  std::stable_sort(order.begin(), order.end(),
                   [](const SettingDef* a, const SettingDef* b) { return a->LoadOrder < b->LoadOrder; });
  std::wstring theme;
  for (const SettingDef* def : order) {
    switch (def->Rule) {
      case SettingRule::Skin:
        theme = store.ReadString(def->Key, kDefaultTheme);
        continue;
      case SettingRule::Language: {
        // Defaults-only is lifted just for this read and then set back to useDefaults, so the
        // reads after it follow the caller's choice again.
        store.SetDefaultsOnly(false);
        const int id = def->Check(store.ReadInt(def->Key, 0), s);
        store.SetDefaultsOnly(useDefaults);
        apply(*def, id);
        continue;
      }
      case SettingRule::NeverRead:
        // The default is stored without touching storage at all.
        StoreNumber(*def, s, NumericDefault(*def, s));
        continue;
      case SettingRule::CurrentVersionOnly:
        // This relies on Version coming earlier in load order. Before it is read, s.Version holds
        // whatever the caller passed in.
        if (s.Version != kProgramVersion) {
          StoreNumber(*def, s, NumericDefault(*def, s));
          continue;
        }
        break;
      default:
        break;
    }
    if (IsTextSetting(*def)) {
      StoreText(*def, s, store.ReadString(def->Key, TextDefault(*def)));
      // The hot key text is stored first and only then announced with value 0, so the callback
      // finds it already in the settings.
      if (def->Rule == SettingRule::HotKey) apply(*def, 0);
      continue;
    }
    int value = store.ReadInt(def->Key, NumericDefault(*def, s));
    // Check receives the settings as filled so far, so it can depend on values loaded earlier in
    // the order.
    if (def->Check) value = def->Check(value, s);
    if (def->Rule == SettingRule::Kept) {
      // Any Kept entry other than ManageWindows is taken as zOrderMode. Its value is only parked
      // in Loading, not applied.
      if (def->Key == std::wstring(L"ManageWindows")) s.Loading.ManageWindows = value != 0;
      else s.Loading.zOrderMode = value;
    } else if (def->Setter != SettingSetter::None) {
      apply(*def, value);
    } else {
      StoreNumber(*def, s, value);
    }
  }
  return theme;
}

void WriteSettings(SettingsStore& store, const DockSettings& settings, const std::wstring& theme, uint16_t languageId) {
  // Every table entry is written, so a save rewrites the whole set. On a batch store these become
  // queued writes.
  for (const auto& def : SettingsTable()) store.WriteString(def.Key, SavedText(def, settings, theme, languageId));
  // A save in the middle of a load (the default item set saves as it is built) keeps the
  // load's marker: rewriting the section would otherwise drop it.
  if (settings.Loading.Marker) store.WriteInt(L"LoadError", settings.Loading.Marker);
}
