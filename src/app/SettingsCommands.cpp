#include "app/SettingsCommands.h"

#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/SkinLoader.h"
#include "base/Names.h"
#include "config/IniDocument.h"
#include "config/LastGood.h"
#include "config/SettingsIO.h"
#include "config/SettingsStore.h"
#include "docklets/DockletHost.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "items/ItemPictures.h"
#include "items/ItemPrework.h"
#include "items/ItemResolution.h"
#include "items/Items.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"
#include "windows/Running.h"
#include "windows/WindowItems.h"

namespace {

// How often the load of a long list looks for a quit: every few items, a few milliseconds.
constexpr int kQuitLookEvery = 8;

// Applies what the settings read hands over: the live setters, the language, the hot key.
void ApplyRead(Dock& dock, const SettingDef& def, int value) {
  if (def.Rule == SettingRule::Language) {
    dock.Texts = Translations::Load(static_cast<uint16_t>(value));
    return;
  }
  if (def.Rule == SettingRule::HotKey) {
    RegisterDockHotKey(dock, def.Key == std::wstring(L"HotKey-Focus") ? kFocusHotKey : kToggleHotKey);
    return;
  }
  switch (def.Setter) {
    case SettingSetter::IconSize: SetIconSize(dock, static_cast<float>(value)); break;
    case SettingSetter::Monitor: SetMonitor(dock, value, Setting::Store, Redraw::No); break;
    case SettingSetter::Side: SetSide(dock, value, Redraw::No); break;
    case SettingSetter::AutoHide: SetAutoHide(dock, value != 0, Redraw::No); break;
    case SettingSetter::ShowRunning: SetShowRunning(dock, value != 0, Redraw::No); break;
    case SettingSetter::HoverFX: SetHoverFX(dock, value, Redraw::No); break;
    case SettingSetter::None: break;
  }
}

// The items of a settings file's document, as a store would read them.
StoredValues IniItems(const IniDocument& doc) {
  StoredValues items;
  for (auto& [name, value] : doc.Values(kItemsKey)) items.Add(name, std::move(value));
  return items;
}

// Whether the stored settings are damaged: the file or key is there but cannot be read, or its
// item list was cut short. Settings never stored are not damaged. The items read are handed
// back, so the load need not read them again.
bool StoredSettingsDamaged(const StorageLocation& location, bool inFile, StoredValues& items) {
  if (inFile) {
    IniDocument doc;
    if (!IniDocument::Load(kSettingsIni, doc)) return true;
    items = IniItems(doc);
    return StoredListCutShort(items);
  }
  SettingsStore store(location);
  StoredValues settings;
  store.SetKey(location.Root, kSettingsKey);
  const SettingsStore::ReadResult settingsRead = store.TryReadAll(settings);
  store.SetKey(location.Root, kItemsKey);
  const SettingsStore::ReadResult itemsRead = store.TryReadAll(items);
  return settingsRead == SettingsStore::ReadResult::Unreadable || itemsRead == SettingsStore::ReadResult::Unreadable ||
         (itemsRead == SettingsStore::ReadResult::Read && StoredListCutShort(items));
}

const std::vector<std::wstring>& StoredKeys() {
  static const std::vector<std::wstring> keys = {kSettingsKey, kItemsKey};
  return keys;
}

std::wstring LastGoodKey(const StorageLocation& location) {
  return location.RegistryPrefix + kSettingsKey + L"\\" + kLastGoodSubkey;
}

// The last good copy, when there is one that reads back whole.
bool ReadLastGood(const StorageLocation& location, bool inFile, IniDocument& copy) {
  const bool read = inFile ? GetFileAttributesW(kLastGoodIni) != INVALID_FILE_ATTRIBUTES &&
                                 IniDocument::Load(kLastGoodIni, copy)
                           : ReadRegistryCopy(location.Root, LastGoodKey(location), copy);
  return read && !StoredListCutShort(IniItems(copy));
}

// What a save wrote, and whether it all went through.
struct SaveOutcome {
  bool Wrote = false;
  bool InFile = false;
  bool Failed = false;
  IniDocument Written;  // the registry's settings and items as written
};

// After a save: stored settings that read back whole become the last good copy. The file is
// read back whole; the registry, whose every write reported success, is read back at its count,
// the value a save writes last.
void KeepLastGood(const StorageLocation& location, const SaveOutcome& save) {
  if (!save.Wrote || save.Failed) return;
  if (save.InFile) {
    IniDocument doc;
    if (IniDocument::Load(kSettingsIni, doc) && !StoredListCutShort(IniItems(doc))) doc.Save(kLastGoodIni);
    return;
  }
  SettingsStore store(location);
  store.SetKey(location.Root, kItemsKey);
  const std::optional<std::wstring> count = save.Written.Find(kItemsKey, L"count");
  if (!count || store.ReadString(L"count", L"") != *count || StoredListCutShort(IniItems(save.Written))) return;
  WriteRegistryCopy(location.Root, LastGoodKey(location), save.Written);
}

enum class DamageChoice { NotDamaged, AsRead, LastGood, Defaults };

// Stored settings found damaged: the user chooses the last good copy (when there is one), the
// defaults, or the settings as they were read. The question speaks the stored language.
DamageChoice AskAboutDamage(Dock& dock, SettingsStore& store, bool inFile, StoredValues& items, IniDocument& copy) {
  const StorageLocation& location = dock.Options.Storage;
  if (!StoredSettingsDamaged(location, inFile, items)) return DamageChoice::NotDamaged;
  const int language = store.ReadInt(L"LangID", 0);
  dock.Texts = Translations::Load(static_cast<uint16_t>(language >= 0 && language <= 0xFFFF ? language : 0));
  if (ReadLastGood(location, inFile, copy)) {
    switch (dock.Ask(dock.Texts.Text(L"SettingsDamaged"), kWarningCaption, MB_YESNOCANCEL | MB_ICONWARNING)) {
      case IDYES: return DamageChoice::LastGood;
      case IDNO: return DamageChoice::Defaults;
      default: return DamageChoice::AsRead;
    }
  }
  return dock.Ask(dock.Texts.Text(L"SettingsDamagedNoCopy"), kWarningCaption, MB_YESNO | MB_ICONWARNING) == IDYES
             ? DamageChoice::Defaults
             : DamageChoice::AsRead;
}

// Puts the last good copy in place of the damaged settings; a damaged file is kept aside.
void RestoreLastGood(const StorageLocation& location, bool inFile, const IniDocument& copy) {
  if (inFile) {
    CopyFileW(kSettingsIni, kDamagedIni, FALSE);
    copy.Save(kSettingsIni);
    return;
  }
  RestoreRegistryCopy(location.Root, location.RegistryPrefix, copy, StoredKeys(), kLastGoodSubkey);
}

}  // namespace

void RegisterDockHotKey(Dock& dock, int id) {
  const bool focus = id == kFocusHotKey;
  const std::wstring& text = focus ? dock.Settings.HotKeyFocus : dock.Settings.HotKeyToggle;
  HotKeyRegistration& registration = focus ? dock.FocusHotKey : dock.ToggleHotKey;
  registration.Reset();
  UINT modifiers = 0, key = 0;
  if (!dock.Options.HotKeys || !ParseHotKey(text, modifiers, key) || !dock.MainWindow()) return;
  registration = HotKeyRegistration(dock.MainWindow(), id, modifiers, key);
  // Without the focus key the keyboard cannot reach the dock at all: the user is told, once the
  // load is over.
  if (focus && !registration) PostMessageW(dock.MainWindow(), WM_ZV_HOTKEYTAKEN, 0, 0);
}

void TellFocusKeyTaken(Dock& dock) {
  if (dock.FocusHotKey) return;  // taken meanwhile after all
  std::wstring message = dock.Texts.Text(L"HotKeyTaken");
  if (const size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, dock.Settings.HotKeyFocus);
  dock.Ask(message, kMainTitle, MB_OK | MB_ICONWARNING);
}

bool LoadSettings(Dock& dock, LoadOptions options) {
  StatTimer timer(dock.Stats.LoadMs);
  const HKEY root = dock.Options.Storage.Root;
  bool useDefaults = options.UseDefaults;
  // 1. Nothing saves or animates while the settings are read; the windows stand at the normal
  // level until the stored z-order is applied with the items.
  dock.SettingsLoading = true;
  dock.LayoutSuspended = true;
  ApplyZOrder(dock, zNormal, Setting::Store, FactsOf(dock));
  SettingsStore store(dock.Options.Storage);
  // 2. AutoRun always lives in the registry.
  store.SetKey(root, kRunKey);
  dock.Settings.AutoRun = !store.ReadString(kRunValue, L"").empty();
  // 3.
  store.SetKey(root, kSettingsKey);
  if (SettingsFileExists()) store.SetIniFile(kSettingsIni);
  // Stored settings found damaged are looked at before anything is written to them.
  const bool inFile = !store.IniFile().empty();
  ItemSource itemSource = ItemSource::Stored;
  StoredValues storedItems;
  bool itemsRead = false;
  if (!useDefaults && !options.KeepItems) {
    IniDocument copy;
    itemsRead = true;
    switch (AskAboutDamage(dock, store, inFile, storedItems, copy)) {
      case DamageChoice::LastGood:
        RestoreLastGood(dock.Options.Storage, inFile, copy);
        itemsRead = false;
        break;
      case DamageChoice::Defaults:
        if (inFile) CopyFileW(kSettingsIni, kDamagedIni, FALSE);
        useDefaults = true;
        itemSource = ItemSource::Defaults;
        break;
      case DamageChoice::AsRead:
        itemSource = ItemSource::EverySlot;
        break;
      case DamageChoice::NotDamaged:
        break;
    }
  }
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
  if (!options.KeepItems) DestroyAllItems(dock);
  // 8. - 13. Every setting in read order.
  const std::wstring theme =
      ReadSettings(store, useDefaults, dock.Settings, [&](const SettingDef& def, int value) { ApplyRead(dock, def, value); });
  // 13. The skin, else the default skin; without either nothing more is loaded.
  const DockSettings skinSettings = SkinSettings(dock);
  if ((theme.empty() || !LoadSkin(dock.Skin, skinSettings, theme, dock.Zoom.Scale)) &&
      !LoadSkin(dock.Skin, skinSettings, kDefaultSkinName, dock.Zoom.Scale)) {
    dock.SettingsLoading = false;
    dock.Settings.Loading.Marker = 0;
    return false;
  }
  // 14. The items; "LoadError" goes 2, then 0.
  const DockSettings::LoadState kept = dock.Settings.Loading;
  LoadItems(dock, options.KeepItems, store, loadError, kept.zOrderMode, itemSource, itemsRead ? &storedItems : nullptr);
  // 15.
  ReleaseAllItemPictures(dock);
  dock.SettingsLoading = false;
  dock.LayoutSuspended = false;
  dock.Ready = true;
  LayoutSlots(dock, SlotMoves::Jump);
  RefreshRunning(dock, Redraw::No);
  UpdateRecycleBinPictures(dock);
  SyncBinPoll(dock);
  SetManageWindows(dock, kept.ManageWindows);
  return true;
}

void LoadItems(Dock& dock, bool keepItems, SettingsStore& store, int loadError, int zOrderMode, ItemSource source,
               StoredValues* readItems) {
  const HKEY root = dock.Options.Storage.Root;
  // 1. A crash from here on is a crash while loading the items.
  store.WriteInt(L"LoadError", 2);
  dock.Settings.Loading.Marker = 2;
  // 2., 3.
  store.SetKey(root, kItemsKey);
  const bool defaultItems = source == ItemSource::Defaults;
  store.SetDefaultsOnly(defaultItems);
  if (!defaultItems && loadError == 2 &&
      dock.Ask(kIconsQuestion, kWarningCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
    store.SetDefaultsOnly(true);  // every read gives its default: "count" 0, the default set
  if (keepItems) {
    // 4. The items stay; only their pictures and labels are made again.
    for (auto& item : dock.Items) {
      RenderItemLabel(*item);
      ReleaseItemPictures(*item);
    }
  } else {
    // 5.
    for (int i = 0; i < 2; ++i) AddItem(dock, CreateEndCap(dock), AddBack, Save::No);
    // In "zTop" the dock window goes into the topmost band before the icon windows are made.
    // Then each of them needs one move into the band at the end, not two: a window that owns
    // others stays at its level while they stand above it, so they would first step below it.
    if (zOrderMode == zTop) ApplyZOrder(dock, zTop, Setting::Store, FactsOf(dock));
    // 6. The list is read in one go; it ends at its "count" or at the last slot stored,
    // whichever comes first, and nothing stored means the default set. Layout and the running
    // state wait for the end of the load, and items of one picture share its reading.
    const double readStarted = StatClockMs();
    const StoredValues stored = readItems && !store.DefaultsOnly() ? std::move(*readItems) : store.ReadAll();
    const int count = source == ItemSource::EverySlot ? StoredSlotCount(stored) : StoredItemCount(stored);
    dock.Stats.ListReadMs += StatClockMs() - readStarted;
    dock.ItemsLoading = true;
    dock.LoadPictures.On = true;
    if (count == 0) {
      BuildDefaultItems(dock);
    } else {
      StatTimer timer(dock.Stats.ItemLoopMs);
      // Labels and the commands' normal forms are made on a worker meanwhile (ItemPrework).
      ItemPrework prework(stored, count, dock.Settings, dock.Look());
      for (int i = 0; i < count; ++i) {
        // A quit asked for meanwhile ends the reading here, and the stored list stays as it is.
        if (i % kQuitLookEvery == 0 && QuitWaiting(dock)) {
          dock.PartialList = true;
          break;
        }
        AddItem(dock, ReadStoredItem(dock, stored, i, &prework), AddBack, Save::No);
      }
    }
    dock.ItemsLoading = false;
    dock.LoadPictures = PictureMemo{};
  }
  // 8.
  {
    StatTimer timer(dock.Stats.ZOrderMs);
    ApplyZOrder(dock, zOrderMode, Setting::Store, FactsOf(dock));
  }
  store.SetKey(root, kSettingsKey);
  store.SetDefaultsOnly(false);
  store.WriteInt(L"LoadError", 0);
  dock.Settings.Loading.Marker = 0;
}

void BuildDefaultItems(Dock& dock) {
  // Saving is allowed while the default set is built, so each addition stores the items
  // built so far and the complete set is stored when it is done.
  const bool loading = dock.SettingsLoading;
  dock.SettingsLoading = false;
  for (auto& item : DefaultItemSet(dock, dock.Texts)) AddItem(dock, std::move(item), AddBack, Save::Yes);
  dock.SettingsLoading = loading;
}

namespace {

// Writes the settings and the items to their store.
SaveOutcome WriteStoredSettings(Dock& dock, SettingsTarget target) {
  SaveOutcome outcome;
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
  if (target == SettingsTarget::IniFile || SettingsFileExists()) store.SetIniFile(kSettingsIni);
  outcome.InFile = !store.IniFile().empty();
  WriteSettings(store, dock.Settings, dock.Skin.ThemeName, dock.Texts.Chosen());
  // A list read only in part (a quit came first) is not written over the stored one.
  if (!dock.PartialList && SaveItems(dock, store)) SaveDocklets(dock, SavedOrder(dock));
  // The teardown saves again after the quit's save: the same writes are not made twice.
  if (dock.Quitting) {
    if (store.Queue() == dock.QuitSave)
      store.ForgetQueue();
    else
      dock.QuitSave = store.Queue();
  }
  outcome.Wrote = !store.Queue().empty();
  if (outcome.Wrote && !outcome.InFile) outcome.Written = WrittenCopy(store.Queue(), StoredKeys());
  store.Commit();
  outcome.Failed = store.WriteFailed();
  return outcome;
}

}  // namespace

void SaveSettings(Dock& dock, SettingsTarget target) {
  ++dock.Stats.Saves;
  StatTimer timer(dock.Stats.SaveMs);
  KeepLastGood(dock.Options.Storage, WriteStoredSettings(dock, target));
}
