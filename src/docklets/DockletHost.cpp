// Stand-ins until docklets are hosted: no library is loaded and no docklet answers; saving
// empties each item's section of the docklet settings file as the host will.
#include "docklets/DockletHost.h"

#include "app/Dock.h"
#include "config/IniFile.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "docklets/DockletContract.h"
#include "items/ItemList.h"
#include "items/ItemResolution.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

void LoadDocklet(Dock&, DockItem&) {}

void SaveDocklets(Dock& dock, const std::vector<DockItem*>& written) {
  // The file is looked for once a save, and the list's positions taken in one walk: a save of a
  // long list asks neither once per item.
  IniFile file;
  if (written.empty() || !file.Open(L"Docklets\\Settings.ini")) return;
  std::unordered_map<const DockItem*, int> position;
  for (size_t i = 0; i < dock.Items.size(); ++i) position.emplace(dock.Items[i].get(), static_cast<int>(i));
  for (DockItem* item : written) {
    const auto at = position.find(item);
    const int index = at != position.end() ? at->second : static_cast<int>(dock.Items.size());
    file.ClearSection(L"Docklet" + std::to_wstring(index - 1));
  }
}

bool DockletLeftClick(Dock&, DockItem&) { return false; }
bool DockletDoubleClick(Dock&, DockItem&) { return false; }
bool DockletLeftHeld(Dock&, DockItem&) { return false; }
bool DockletRightClick(Dock&, DockItem&) { return false; }

namespace {

// A text a docklet wrote into one of its buffers: never read past the buffer, whatever the
// docklet left in it.
std::wstring DockletText(std::array<char, kDockletTextSize>& buffer) {
  buffer.back() = '\0';
  const int length = static_cast<int>(strnlen(buffer.data(), buffer.size()));
  if (length == 0) return {};
  const int wide = MultiByteToWideChar(CP_ACP, 0, buffer.data(), length, nullptr, 0);
  std::wstring text(static_cast<size_t>(std::max(wide, 0)), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_ACP, 0, buffer.data(), length, text.data(), wide);
  return text;
}

}  // namespace

std::vector<DockletListing> ListDocklets(size_t max) {
  std::vector<DockletListing> found;
  // A library that is no program for this system fails quietly, without a box for the user.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  struct RestoreMode {
    DWORD mode;
    ~RestoreMode() { SetThreadErrorMode(mode, nullptr); }
  } restore{oldMode};
  for (const FolderEntry& folder : ScanFolder(L"Docklets", L"*", false)) {
    if (!folder.IsFolder) continue;
    const std::wstring base = L"Docklets\\" + folder.Name;
    for (const FolderEntry& file : ScanFolder(base, L"*.dll", false)) {
      if (found.size() >= max) return found;
      if (!file.IsFile) continue;
      const std::wstring path = base + L"\\" + file.Name;
      UniqueModule library(LoadLibraryExW(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
      if (!library) continue;
      auto information =
          reinterpret_cast<OnGetInformationProc>(reinterpret_cast<void*>(GetProcAddress(library.get(), "OnGetInformation")));
      if (!information) continue;
      std::array<char, kDockletTextSize> name{}, author{}, notes{};
      int version = 0;
      information(name.data(), author.data(), &version, notes.data());
      found.push_back({DockletText(name), path});
    }
  }
  return found;
}
