#include "config/SettingsIO.h"

#include "app/Dock.h"
#include "appearance/Label.h"
#include "appearance/SkinLoader.h"
#include "config/SettingsStore.h"
#include "config/SettingsTable.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "items/Items.h"
#include "items/ShellNames.h"
#include "windows/Minimize.h"
#include "windows/Running.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

constexpr int kToggleHotKey = 1;

std::wstring Upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towupper(c));
  return s;
}

std::wstring TrimBlanks(const std::wstring& s) {
  const size_t b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return L"";
  return s.substr(b, s.find_last_not_of(L" \t") - b + 1);
}

void RegisterToggleHotKey(Dock& dock, const std::wstring& text) {
  UINT modifiers = 0, key = 0;
  if (!ParseHotKey(text, modifiers, key) || !dock.MainWindow()) return;
  UnregisterHotKey(dock.MainWindow(), kToggleHotKey);
  RegisterHotKey(dock.MainWindow(), kToggleHotKey, modifiers, key);  // taken elsewhere: silently none
}

// The text a setting is saved as.
std::wstring SavedText(Dock& dock, const SettingDef& def) {
  switch (def.Rule) {
    case SettingRule::Version:
      return kProgramVersion;
    case SettingRule::Skin:
      return dock.Skin.ThemeName;
    case SettingRule::Language:
      return std::to_wstring(GetLanguageId(dock.Language));
    case SettingRule::Kept:
      if (dock.Settings.Loading.Marker) {
        // Read by the load in progress, applied at its end: what storage must hold already.
        DockSettings pending = dock.Settings;
        pending.ManageWindows = dock.Settings.Loading.ManageWindows;
        pending.zOrderMode = dock.Settings.Loading.zOrderMode;
        return FieldText(def, pending);
      }
      return FieldText(def, dock.Settings);
    default:
      return FieldText(def, dock.Settings);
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
    if (at == std::wstring::npos) break;
    start = at + 1;
  }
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
    if (n == 0) return L"";
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() >= 32768) return L"";
    buffer.resize(buffer.size() * 2);
  }
}

bool LoadSettings(Dock& dock, bool useDefaults, bool keepItems) {
  const HKEY root = dock.Options.Storage.Root;
  // 1. Nothing saves or animates while the settings are read; the windows stand at the normal
  // level until the stored z-order is applied with the items.
  dock.SettingsLoading = true;
  dock.LayoutSuspended = true;
  ApplyZOrder(dock, zNormal, false);
  SettingsStore store(dock.Options.Storage);
  // 2. AutoRun always lives in the registry.
  store.SetKey(root, kRunKey);
  dock.Settings.AutoRun = !store.ReadString(kRunValue, L"").empty();
  // 3.
  store.SetKey(root, kSettingsKey);
  if (SettingsFileExists()) store.SetIniFile(kSettingsIni);
  // 4. The marker goes to 1 before any question, so a crash while it is open asks again.
  int loadError = 0;
  if (!useDefaults) loadError = store.ReadInt(L"LoadError", 0);
  store.WriteInt(L"LoadError", 1);
  dock.Settings.Loading = {1, dock.Settings.ManageWindows, dock.Settings.zOrderMode};
  // 5., 6.
  if (loadError == 1 && dock.Ask(kSettingsQuestion, kWarningCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
    useDefaults = true;
  store.SetDefaultsOnly(useDefaults);
  // 7.
  if (!keepItems) {
    DestroyAllItems(dock);
    dock.HoveredItem = nullptr;
  }
  // 8. - 13. Every setting in read order.
  std::vector<const SettingDef*> order;
  for (const auto& def : SettingsTable()) order.push_back(&def);
  std::stable_sort(order.begin(), order.end(),
                   [](const SettingDef* a, const SettingDef* b) { return a->LoadOrder < b->LoadOrder; });
  DockSettings& s = dock.Settings;
  std::wstring theme;
  for (const SettingDef* def : order) {
    switch (def->Rule) {
      case SettingRule::Skin:
        theme = store.ReadString(def->Key, kDefaultTheme);
        continue;
      case SettingRule::Language: {
        store.SetDefaultsOnly(false);
        const int id = def->Check(store.ReadInt(def->Key, 0), s);
        store.SetDefaultsOnly(useDefaults);
        SetLanguageId(dock.Language, static_cast<uint16_t>(id));
        continue;
      }
      case SettingRule::NeverRead:
        StoreNumber(*def, s, NumericDefault(*def, s));
        continue;
      case SettingRule::CurrentVersionOnly:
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
      if (def->Rule == SettingRule::HotKey) RegisterToggleHotKey(dock, s.HotKeyToggle);
      continue;
    }
    int value = store.ReadInt(def->Key, NumericDefault(*def, s));
    if (def->Check) value = def->Check(value, s);
    if (def->Rule == SettingRule::Kept) {
      if (def->Key == std::wstring(L"ManageWindows")) s.Loading.ManageWindows = value != 0;
      else s.Loading.zOrderMode = value;
    } else if (def->Apply) {
      def->Apply(dock, value);
    } else {
      StoreNumber(*def, s, value);
    }
  }
  // 13. The skin, else the default skin; without either nothing more is loaded.
  if ((theme.empty() || !LoadSkin(dock, theme)) && !LoadSkin(dock, kDefaultSkinName)) {
    dock.SettingsLoading = false;
    dock.Settings.Loading.Marker = 0;
    return false;
  }
  // 14. The items; "LoadError" goes 2, then 0.
  const DockSettings::LoadState kept = s.Loading;
  LoadItems(dock, keepItems, store, loadError, kept.zOrderMode);
  // 15.
  ReleaseAllItemPictures(dock);
  dock.SettingsLoading = false;
  dock.LayoutSuspended = false;
  dock.Ready = true;
  LayoutSlots(dock, true);
  RefreshRunning(dock, false);
  UpdateRecycleBinPictures(dock);
  SetManageWindows(dock, kept.ManageWindows);
  return true;
}

void SaveSettings(Dock& dock, bool forceIni) {
  const HKEY root = dock.Options.Storage.Root;
  SettingsStore store(dock.Options.Storage);
  store.SetBatch(true);
  // The Run value never goes to the settings file.
  store.SetKey(root, kRunKey);
  if (dock.Settings.AutoRun)
    store.WriteString(kRunValue, L"\"" + ProgramPath() + L"\"");
  else
    store.DeleteValue(kRunValue);
  store.SetKey(root, kSettingsKey);
  if (forceIni || SettingsFileExists()) store.SetIniFile(kSettingsIni);
  for (const auto& def : SettingsTable()) store.WriteString(def.Key, SavedText(dock, def));
  // A save in the middle of a load (the default item set saves as it is built) keeps the
  // load's marker: rewriting the section would otherwise drop it.
  if (dock.Settings.Loading.Marker) store.WriteInt(L"LoadError", dock.Settings.Loading.Marker);
  SaveItems(dock, store);
}  // the store commits here
