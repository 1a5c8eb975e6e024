#include "items/Items.h"

#include "app/Dock.h"
#include "appearance/Label.h"
#include "config/Language.h"
#include "geometry/Placement.h"
#include "items/ShellNames.h"

#include <shlobj.h>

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

void LoadItems(Dock& dock, bool keepItems) {
  if (keepItems) {
    for (auto& item : dock.Items) {
      RenderItemLabel(*item);
      ReleaseItemPictures(*item);
    }
  } else {
    for (int i = 0; i < 2; ++i) {
      auto cap = CreateSpecialItem(dock, true, false, L"");
      cap->EndCap = true;
      AddItem(dock, std::move(cap), false, AddBack);
    }
    BuildDefaultItems(dock);
  }
  ApplyZOrder(dock, dock.Settings.zOrderMode, false);
}
