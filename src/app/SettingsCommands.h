// Loading and saving the configuration: every setting, the skin, the item list and the
// "LoadError" recovery, with what follows from them (the live setters, the hot key, layout,
// z-order, running state and Recycle Bin pictures).
#pragma once

struct Dock;
class SettingsStore;
class StoredValues;

struct LoadOptions {
  bool UseDefaults = false;  // every setting takes its default ("LangID" and AutoRun excepted)
  bool KeepItems = false;    // the items stay; only their pictures and labels are made again
};
// Reads every setting, loads the skin and the items. "LoadError" marks the load in progress,
// and a marker left by a load that died leads to a question. Stored settings found damaged
// (unreadable, or their item list cut short) lead to a question first: the last good copy, the
// defaults, or the settings as read. False only when no skin loads.
bool LoadSettings(Dock& dock, LoadOptions options);
// The item part of LoadSettings, with its store at the settings key: marks "LoadError" 2,
// asks the icons question after a load that died there (loadError 2), reads the list or
// builds the default set, applies zOrderMode and marks "LoadError" 0.
enum class ItemSource {
  Stored,     // the stored list up to its count
  Defaults,   // the default set, whatever is stored
  EverySlot,  // a list cut short, as read: every slot stored, whatever its count says
};
// readItems, when given, holds the items key's values already read (taken over).
void LoadItems(Dock& dock, bool keepItems, SettingsStore& store, int loadError, int zOrderMode,
               ItemSource source = ItemSource::Stored, StoredValues* readItems = nullptr);
// Adds the default item set, each item saved as it is added.
void BuildDefaultItems(Dock& dock);

enum class SettingsTarget {
  Usual,    // ".\Settings.ini" when it exists, else the registry
  IniFile,  // ".\Settings.ini", made when missing
};
// Writes every setting and the item list in one batch. The Run value always goes to the
// registry. Stored settings that read back whole become the last good copy
// ("Settings.last-good.ini" beside the file, or the "LastGood" subkey of the settings key).
void SaveSettings(Dock& dock, SettingsTarget target = SettingsTarget::Usual);
// Registers "HotKey-Toggle" (kToggleHotKey) or "HotKey-Focus" (kFocusHotKey) on the main window;
// a text that does not parse leaves that key unregistered. A focus key another program holds is
// refused with a message.
void RegisterDockHotKey(Dock& dock, int id);
// Tells the user that another program holds the focus hot key ("HotKeyTaken").
void TellFocusKeyTaken(Dock& dock);
