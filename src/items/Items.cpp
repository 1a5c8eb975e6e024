#include "items/Items.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "base/ShellNames.h"
#include "config/Language.h"
#include "config/SettingsStore.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"

#include <shlobj.h>

#include <algorithm>
#include <utility>

namespace {

std::wstring Slot(int n, const wchar_t* suffix) { return std::to_wstring(n) + suffix; }

constexpr const wchar_t* kSlotSuffixes[] = {L"-FileName",  L"-FileName2",         L"-Title",   L"-Command",
                                            L"-Arguments", L"-WorkingDirectory", L"-ShowCmd", L"-IsSeparator",
                                            L"-UseContext", L"-DockletFile"};

}  // namespace

int StoredItemCount(SettingsStore& store) { return std::clamp(store.ReadInt(L"count", 0), 0, kMaxStoredItems); }

std::unique_ptr<DockItem> ReadStoredItem(Dock& dock, SettingsStore& store, int n) {
  double started = StatClockMs();
  if (store.ReadInt(Slot(n, L"-IsSeparator"), 0) != 0) {
    dock.Stats.ReadMs += StatClockMs() - started;
    return CreateSpecialItem(dock, {.Separator = true});
  }
  int showCmd = store.ReadInt(Slot(n, L"-ShowCmd"), 0);
  if (showCmd < 0 || showCmd > 2) showCmd = 0;
  ItemFields fields{
      .Image = store.ReadString(Slot(n, L"-FileName"), L""),
      .Title = store.ReadString(Slot(n, L"-Title"), L""),
      .Command = store.ReadString(Slot(n, L"-Command"), L""),
      .UseContext = store.ReadInt(Slot(n, L"-UseContext"), 0) != 0,
      .Arguments = store.ReadString(Slot(n, L"-Arguments"), L""),
      .WorkingDirectory = store.ReadString(Slot(n, L"-WorkingDirectory"), L""),
      .ShowCmd = showCmd,
      .DockletFile = store.ReadString(Slot(n, L"-DockletFile"), L""),
  };
  std::wstring image2 = store.ReadString(Slot(n, L"-FileName2"), L"");
  dock.Stats.ReadMs += StatClockMs() - started;
  auto item = std::make_unique<DockItem>(dock, std::move(fields));
  item->FileName2 = std::move(image2);
  if (!item->IsDocklet && !item->IconImage.IsValid()) {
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

std::vector<std::unique_ptr<DockItem>> DefaultItemSet(Dock& dock) {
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
  link(L"Icons\\Zelvane Options.png", Translate(L"DockSettings"), L"[Settings]");
  place(CSIDL_BITBUCKET, kBinImage, kFullBinImage);
  return set;
}

bool IsSavedItem(const DockItem& item) { return !item.Temporary && !item.IsWindowItem(); }

std::vector<DockItem*> SavedOrder(const Dock& dock) {
  DockItem* dragged = dock.Drag.DraggedItem.get();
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
    store.WriteString(Slot(n, L"-FileName"), item.FileName);
    store.WriteString(Slot(n, L"-FileName2"), item.FileName2);
    store.WriteString(Slot(n, L"-Title"), item.Title);
    store.WriteString(Slot(n, L"-Command"), item.RecycleBin ? L"[RecycleBin]" : item.Command);
    store.WriteString(Slot(n, L"-Arguments"), item.Arguments);
    store.WriteString(Slot(n, L"-WorkingDirectory"), item.WorkingDirectory);
    store.WriteInt(Slot(n, L"-ShowCmd"), item.ShowCmd);
    store.WriteInt(Slot(n, L"-IsSeparator"), item.IsSeparator ? 1 : 0);
    store.WriteInt(Slot(n, L"-UseContext"), item.UseContext ? 1 : 0);
    store.WriteString(Slot(n, L"-DockletFile"), item.DockletFile);
    ++n;
  }
  store.WriteInt(L"count", n);
  // A list that shrank by one leaves no orphan behind; slots further out are never read.
  for (const wchar_t* suffix : kSlotSuffixes) store.DeleteValue(Slot(n, suffix));
  return true;
}
