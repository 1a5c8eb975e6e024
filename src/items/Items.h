// The persisted item list read back into items, the default item set of a first run, and the
// list written to storage.
#pragma once

#include "config/Language.h"
#include "items/DockItem.h"

#include <memory>
#include <string>
#include <vector>

struct Dock;
class SettingsStore;
class StoredValues;
class ItemPrework;

// The maker's pages behind default items 8 and 9.
inline constexpr const wchar_t* kHomePageUrl = L"https://zelvane.org/";
inline constexpr const wchar_t* kShopPageUrl = L"https://zelvane.org/support";

// The stored key of item n's value `suffix`: StoredItemKey(3, L"-Title") is "3-Title".
std::wstring StoredItemKey(int n, const wchar_t* suffix);
// How many items the stored list holds, from the values of the items key: its "count", but
// never past the last slot that holds any key of an item. A damaged count (negative, text after
// its digits, no number, or beyond the stored slots) stands for the slots stored; a missing or
// zero count means nothing is stored. Never more items than stored names.
int StoredItemCount(const StoredValues& values);
// Whether the stored list was cut short, as a file cut off mid-way or a key half written leaves
// it: slots stored without a count, a count beyond the slots stored, or a slot below the count
// that holds no key. Nothing stored is no damage.
bool StoredListCutShort(const StoredValues& values);
// How many slots a list cut short holds, read as far as it goes: up to the last slot that holds
// any key, but never more slots than stored names (a lone far-out slot adds no empty ones).
int StoredSlotCount(const StoredValues& values);
// Item n of the values of the items key; a picture that cannot be loaded shows the stock one.
// `prework`, when given, holds its label and its command's normal form, made beforehand.
std::unique_ptr<DockItem> ReadStoredItem(Dock& dock, const StoredValues& values, int n,
                                         ItemPrework* prework = nullptr);
// The Recycle Bin item's two pictures: empty and full.
inline constexpr const wchar_t* kBinImage = L"Icons\\Recycle Bin.png";
inline constexpr const wchar_t* kFullBinImage = L"Icons\\Recycle Bin (full).png";
// An item for a shell place (csidl) with its picture, titled and commanded as the system names
// the place; with a second picture (the full Recycle Bin) it also uses the shell's menu. Null
// when this system has no such place.
std::unique_ptr<DockItem> MakePlaceItem(Dock& dock, int csidl, const wchar_t* image, const wchar_t* image2 = nullptr);
// The default set in its order, for the places this system has.
std::vector<std::unique_ptr<DockItem>> DefaultItemSet(Dock& dock, const Translations& texts);
// Items that SaveItems writes: neither temporary nor window items.
bool IsSavedItem(const DockItem& item);
// The items SaveItems writes, in dock order; an item being dragged (out of the list) stands at
// the place it was taken from.
std::vector<DockItem*> SavedOrder(const Dock& dock);
// Writes the list to the items key of the (batched) store: ten values per saved item, then
// "count", then the deletes of the first slot past the end. A dock without a saved item
// other than a separator leaves the stored list as it is: false then.
bool SaveItems(const Dock& dock, SettingsStore& store);
