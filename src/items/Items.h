// The persisted item list: loading it at start-up (with the default item set of a first run)
// and writing it back.
#pragma once

struct Dock;
class SettingsStore;

// The maker's pages behind default items 8 and 9.
inline constexpr const wchar_t* kHomePageUrl = L"https://zelvane.org/";
inline constexpr const wchar_t* kShopPageUrl = L"https://zelvane.org/support";

// More stored items than this are not read: a damaged "count" must not stall the start.
inline constexpr int kMaxStoredItems = 1000;

// The item part of LoadSettings, with its store at the settings key: marks "LoadError" 2,
// asks the icons question after a load that died there (loadError 2), reads the list or
// builds the default set, applies zOrderMode and marks "LoadError" 0.
void LoadItems(Dock& dock, bool keepItems, SettingsStore& store, int loadError, int zOrderMode);
void BuildDefaultItems(Dock& dock);
// Writes the list to the items key of the (batched) store: ten values per saved item, then
// "count", then the deletes of the first slot past the end. A dock without a saved item
// other than a separator leaves the stored list as it is.
void SaveItems(Dock& dock, SettingsStore& store);
