#include "items/Items.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"
#include "config/Language.h"
#include "config/SettingsIO.h"
#include "config/SettingsStore.h"
#include "docklets/DockletHost.h"
#include "geometry/Placement.h"
#include "items/ShellNames.h"

#include <shlobj.h>

#include <algorithm>

namespace {

void AddDefault(Dock& dock, const wchar_t* image, std::wstring title, std::wstring command,
                bool useContext = false, const wchar_t* image2 = nullptr) {
  auto item = std::make_unique<DockItem>(dock, image, std::move(title), std::move(command), useContext, L"", L"",
                                         0, L"");
  if (image2) item->FileName2 = image2;
  AddItem(dock, std::move(item), true, AddBack);
}

void AddSpecialFolder(Dock& dock, int csidl, const wchar_t* image, const wchar_t* image2 = nullptr) {
  if (!SpecialFolderExists(csidl)) return;
  AddDefault(dock, image, SpecialFolderName(csidl), SpecialFolderPath(csidl), image2 != nullptr, image2);
}

}  // namespace

void BuildDefaultItems(Dock& dock) {
  // Saving is allowed while the default set is built, so each addition stores the items
  // built so far and the complete set is stored when it is done.
  const bool loading = dock.SettingsLoading;
  dock.SettingsLoading = false;
  AddSpecialFolder(dock, CSIDL_DRIVES, L"Icons\\My Computer.png");
  AddSpecialFolder(dock, CSIDL_NETWORK, L"Icons\\My Network Places.png");
  AddSpecialFolder(dock, CSIDL_PERSONAL, L"Icons\\My Documents.png");
  AddSpecialFolder(dock, CSIDL_MYMUSIC, L"Icons\\My Music.png");
  AddSpecialFolder(dock, CSIDL_MYPICTURES, L"Icons\\My Pictures.png");
  AddSpecialFolder(dock, CSIDL_CONTROLS, L"Icons\\Control Panel.png");
  AddItem(dock, CreateSpecialItem(dock, false, true, L""), true, AddBack);
  AddDefault(dock, L"Icons\\Internet Shortcut.png", L"Velmora Software", kHomePageUrl);
  AddDefault(dock, L"Icons\\Shirt.png", L"Show Your Support", kShopPageUrl);
  AddDefault(dock, L"Icons\\Zelvane Options.png", Translate(L"DockSettings"), L"[Settings]");
  AddSpecialFolder(dock, CSIDL_BITBUCKET, L"Icons\\Recycle Bin.png", L"Icons\\Recycle Bin (full).png");
  dock.SettingsLoading = loading;
}

namespace {

std::wstring Slot(int n, const wchar_t* suffix) { return std::to_wstring(n) + suffix; }

constexpr const wchar_t* kSlotSuffixes[] = {L"-FileName",  L"-FileName2",         L"-Title",   L"-Command",
                                            L"-Arguments", L"-WorkingDirectory", L"-ShowCmd", L"-IsSeparator",
                                            L"-UseContext", L"-DockletFile"};

std::unique_ptr<DockItem> ReadStoredItem(Dock& dock, SettingsStore& store, int n) {
  if (store.ReadInt(Slot(n, L"-IsSeparator"), 0) != 0) return CreateSpecialItem(dock, false, true, L"");
  int showCmd = store.ReadInt(Slot(n, L"-ShowCmd"), 0);
  if (showCmd < 0 || showCmd > 2) showCmd = 0;
  auto item = std::make_unique<DockItem>(
      dock, store.ReadString(Slot(n, L"-FileName"), L""), store.ReadString(Slot(n, L"-Title"), L""),
      store.ReadString(Slot(n, L"-Command"), L""), store.ReadInt(Slot(n, L"-UseContext"), 0) != 0,
      store.ReadString(Slot(n, L"-Arguments"), L""), store.ReadString(Slot(n, L"-WorkingDirectory"), L""), showCmd,
      store.ReadString(Slot(n, L"-DockletFile"), L""));
  item->FileName2 = store.ReadString(Slot(n, L"-FileName2"), L"");
  if (!item->IsDocklet && !item->IconImage.IsValid()) {
    item->IconImage = LoadDockImage(kUnknownIconPath);
    RenderItemLabel(*item);
  }
  return item;
}

// Items that SaveItems writes: neither temporary nor window items.
bool Saved(const DockItem& item) { return !item.Temporary && !item.IsWindowItem(); }

}  // namespace

void LoadItems(Dock& dock, bool keepItems, SettingsStore& store, int loadError, int zOrderMode) {
  const HKEY root = dock.Options.Storage.Root;
  // 1. A crash from here on is a crash while loading the items.
  store.WriteInt(L"LoadError", 2);
  dock.Settings.Loading.Marker = 2;
  // 2., 3.
  store.SetKey(root, kItemsKey);
  store.SetDefaultsOnly(false);
  if (loadError == 2 && dock.Ask(kIconsQuestion, kWarningCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
    store.SetDefaultsOnly(true);  // every read gives its default: "count" 0, the default set
  if (keepItems) {
    // 4. The items stay; only their pictures and labels are made again.
    for (auto& item : dock.Items) {
      RenderItemLabel(*item);
      ReleaseItemPictures(*item);
    }
  } else {
    // 5.
    for (int i = 0; i < 2; ++i) {
      auto cap = CreateSpecialItem(dock, true, false, L"");
      cap->EndCap = true;
      AddItem(dock, std::move(cap), false, AddBack);
    }
    // 6. A missing, zero or negative "count" means nothing is stored.
    const int count = std::min(store.ReadInt(L"count", 0), kMaxStoredItems);
    if (count <= 0) {
      BuildDefaultItems(dock);
    } else {
      for (int i = 0; i < count; ++i) AddItem(dock, ReadStoredItem(dock, store, i), false, AddBack);
    }
  }
  // 8.
  ApplyZOrder(dock, zOrderMode, false);
  store.SetKey(root, kSettingsKey);
  store.SetDefaultsOnly(false);
  store.WriteInt(L"LoadError", 0);
  dock.Settings.Loading.Marker = 0;
}

void SaveItems(Dock& dock, SettingsStore& store) {
  // The never-empty rule keeps a separator in an emptied dock; a list of nothing but
  // separators is not worth keeping over the stored one.
  bool anyItem = false;
  for (const auto& e : dock.Items)
    if (Saved(*e) && !e->Removing && !e->IsSeparator) anyItem = true;
  if (CountItems(dock, false) == 0 || !anyItem) return;
  store.SetKey(dock.Options.Storage.Root, kItemsKey);
  int n = 0;
  for (const auto& e : dock.Items) {
    if (!Saved(*e)) continue;  // an item playing its removal still counts
    DockItem& item = *e;
    SaveDocklet(dock, item);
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
}
