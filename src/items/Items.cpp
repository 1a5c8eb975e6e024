#include "items/Items.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "base/ShellNames.h"
#include "config/Language.h"
#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/SettingsStore.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "items/ItemPrework.h"

#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr const wchar_t* kSlotSuffixes[] = {L"-FileName",  L"-FileName2",         L"-Title",   L"-Command",
                                            L"-Arguments", L"-WorkingDirectory", L"-ShowCmd", L"-IsSeparator",
                                            L"-UseContext", L"-DockletFile"};

// The slot a stored name belongs to: digits, then one of the ten suffixes; -1 for any other name.
int SlotOf(const std::wstring& name) {
  size_t i = 0;
  int slot = 0;
  while (i < name.size() && name[i] >= L'0' && name[i] <= L'9') {
    if (i >= 9) return -1;  // no list reaches a slot this far out
    slot = slot * 10 + (name[i++] - L'0');
  }
  if (i == 0) return -1;
  const std::wstring suffix = name.substr(i);
  for (const wchar_t* known : kSlotSuffixes)
    if (SameIniName(suffix, known)) return slot;
  return -1;
}

// Decimal digits with nothing after them but blanks; blanks and a sign before them.
bool PlainNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
  if (i == digits || i - digits > 10) return false;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  return i == text.size();
}

}  // namespace

std::wstring StoredItemKey(int n, const wchar_t* suffix) { return std::to_wstring(n) + suffix; }

int StoredItemCount(const StoredValues& values) {
  const std::wstring* text = values.Find(L"count");
  if (!text || text->empty()) return 0;
  int slots = 0;
  values.ForEachName([&](const std::wstring& name) {
    const int slot = SlotOf(name);
    if (slot >= slots) slots = slot + 1;
  });
  const int count = ParseDecimal(*text);
  // Never more items than stored names: a far-out slot number (with a count as far out, or a
  // damaged one) would otherwise stand for a billion empty items.
  const int named = static_cast<int>(std::min<size_t>(values.Size(), static_cast<size_t>(INT_MAX)));
  if (PlainNumber(*text) && count >= 0 && count <= slots) return std::min(count, named);
  return std::min(slots, named);
}

int StoredSlotCount(const StoredValues& values) {
  int slots = 0;
  values.ForEachName([&](const std::wstring& name) {
    const int slot = SlotOf(name);
    if (slot >= slots) slots = slot + 1;
  });
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(slots), values.Size()));
}

bool StoredListCutShort(const StoredValues& values) {
  int slots = 0;
  values.ForEachName([&](const std::wstring& name) {
    const int slot = SlotOf(name);
    if (slot >= slots) slots = slot + 1;
  });
  const std::wstring* text = values.Find(L"count");
  if (!text || text->empty()) return slots > 0;
  if (!PlainNumber(*text)) return false;  // a damaged count stands for the slots stored
  const int count = ParseDecimal(*text);
  if (count <= 0) return false;
  if (count > slots) return true;
  // Slots below the count that hold no key at all: a hand-written list may leave out keys of
  // a slot, but never a whole slot. Each slot takes one name at least.
  if (static_cast<size_t>(count) > values.Size()) return true;
  std::vector<bool> held(static_cast<size_t>(count), false);
  values.ForEachName([&](const std::wstring& name) {
    const int slot = SlotOf(name);
    if (slot >= 0 && slot < count) held[static_cast<size_t>(slot)] = true;
  });
  return std::find(held.begin(), held.end(), false) != held.end();
}

std::unique_ptr<DockItem> ReadStoredItem(Dock& dock, const StoredValues& values, int n, ItemPrework* prework) {
  double started = StatClockMs();
  if (values.ReadInt(StoredItemKey(n, L"-IsSeparator"), 0) != 0) {
    dock.Stats.ReadMs += StatClockMs() - started;
    return CreateSpecialItem(dock, {.Separator = true});
  }
  int showCmd = values.ReadInt(StoredItemKey(n, L"-ShowCmd"), 0);
  if (showCmd < 0 || showCmd > 2) showCmd = 0;
  ItemFields fields{
      .Image = values.ReadString(StoredItemKey(n, L"-FileName"), L""),
      .Title = values.ReadString(StoredItemKey(n, L"-Title"), L""),
      .Command = values.ReadString(StoredItemKey(n, L"-Command"), L""),
      .UseContext = values.ReadInt(StoredItemKey(n, L"-UseContext"), 0) != 0,
      .Arguments = values.ReadString(StoredItemKey(n, L"-Arguments"), L""),
      .WorkingDirectory = values.ReadString(StoredItemKey(n, L"-WorkingDirectory"), L""),
      .ShowCmd = showCmd,
      .DockletFile = values.ReadString(StoredItemKey(n, L"-DockletFile"), L""),
  };
  std::wstring image2 = values.ReadString(StoredItemKey(n, L"-FileName2"), L"");
  dock.Stats.ReadMs += StatClockMs() - started;
  if (prework) {
    StatTimer timer(dock.Stats.PreworkWaitMs);
    fields.Prepared = prework->Take(n);
  }
  auto item = std::make_unique<DockItem>(dock, std::move(fields));
  item->FileName2 = std::move(image2);
  // Other items fell back to the stock picture when they were made; a docklet's item, which
  // draws its own, gets it here when its library does not load.
  if (!item->DockletFile.empty() && !item->IsDocklet && !item->IconImage.IsValid()) {
    item->IconImage = LoadDockImage(kUnknownIconPath);
    RenderItemLabel(*item);
  }
  return item;
}

std::unique_ptr<DockItem> MakePlaceItem(Dock& dock, int csidl, const wchar_t* image, const wchar_t* image2) {
  if (!SpecialFolderExists(csidl)) return nullptr;
  auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = image,
                                                          .Title = SpecialFolderName(csidl),
                                                          .Command = SpecialFolderPath(csidl),
                                                          .UseContext = image2 != nullptr});
  if (image2) item->FileName2 = image2;
  return item;
}

std::vector<std::unique_ptr<DockItem>> DefaultItemSet(Dock& dock, const Translations& texts) {
  std::vector<std::unique_ptr<DockItem>> set;
  auto place = [&](int csidl, const wchar_t* image, const wchar_t* image2 = nullptr) {
    if (auto item = MakePlaceItem(dock, csidl, image, image2)) set.push_back(std::move(item));
  };
  auto link = [&](const wchar_t* image, std::wstring title, std::wstring command) {
    set.push_back(std::make_unique<DockItem>(dock, ItemFields{.Image = image, .Title = std::move(title),
                                                            .Command = std::move(command)}));
  };
  place(CSIDL_DRIVES, L"Icons\\My Computer.png");
  place(CSIDL_NETWORK, L"Icons\\My Network Places.png");
  place(CSIDL_PERSONAL, L"Icons\\My Documents.png");
  place(CSIDL_MYMUSIC, L"Icons\\My Music.png");
  place(CSIDL_MYPICTURES, L"Icons\\My Pictures.png");
  place(CSIDL_CONTROLS, L"Icons\\Control Panel.png");
  set.push_back(CreateSpecialItem(dock, {.Separator = true}));
  link(L"Icons\\Internet Shortcut.png", L"Velmora Software", kHomePageUrl);
  link(L"Icons\\Shirt.png", L"Show Your Support", kShopPageUrl);
  link(L"Icons\\Zelvane Options.png", texts.Text(L"DockSettings"), L"[Settings]");
  place(CSIDL_BITBUCKET, kBinImage, kFullBinImage);
  return set;
}

bool IsSavedItem(const DockItem& item) { return !item.Temporary && !item.IsWindowItem(); }

std::vector<DockItem*> SavedOrder(const Dock& dock) {
  DockItem* dragged = dock.Held.Dragged.get();
  if (dragged && !IsSavedItem(*dragged)) dragged = nullptr;
  std::vector<DockItem*> order;
  // Positions as they were when the drag began: the drop gap stood nowhere then.
  int position = 0;
  for (const auto& e : dock.Items) {
    if (e->Temporary && !e->EndCap) continue;
    if (dragged && position == dragged->RememberedPosition) order.push_back(std::exchange(dragged, nullptr));
    ++position;
    if (IsSavedItem(*e)) order.push_back(e.get());  // an item playing its removal still counts
  }
  if (dragged) order.push_back(dragged);
  return order;
}

bool SaveItems(const Dock& dock, SettingsStore& store) {
  const std::vector<DockItem*> order = SavedOrder(dock);
  // The never-empty rule keeps a separator in an emptied dock; a list of nothing but
  // separators is not worth keeping over the stored one.
  bool anyItem = false;
  for (const DockItem* item : order)
    if (!item->Removing && !item->IsSeparator) anyItem = true;
  if (!anyItem) return false;
  store.SetKey(dock.Options.Storage.Root, kItemsKey);
  int n = 0;
  for (const DockItem* saved : order) {
    const DockItem& item = *saved;
    store.WriteString(StoredItemKey(n, L"-FileName"), item.FileName);
    store.WriteString(StoredItemKey(n, L"-FileName2"), item.FileName2);
    store.WriteString(StoredItemKey(n, L"-Title"), item.Title);
    store.WriteString(StoredItemKey(n, L"-Command"), item.RecycleBin ? L"[RecycleBin]" : item.Command);
    store.WriteString(StoredItemKey(n, L"-Arguments"), item.Arguments);
    store.WriteString(StoredItemKey(n, L"-WorkingDirectory"), item.WorkingDirectory);
    store.WriteInt(StoredItemKey(n, L"-ShowCmd"), item.ShowCmd);
    store.WriteInt(StoredItemKey(n, L"-IsSeparator"), item.IsSeparator ? 1 : 0);
    store.WriteInt(StoredItemKey(n, L"-UseContext"), item.UseContext ? 1 : 0);
    store.WriteString(StoredItemKey(n, L"-DockletFile"), item.DockletFile);
    ++n;
  }
  store.WriteInt(L"count", n);
  // A list that shrank by one leaves no orphan behind; slots further out are never read.
  for (const wchar_t* suffix : kSlotSuffixes) store.DeleteValue(StoredItemKey(n, suffix));
  return true;
}
