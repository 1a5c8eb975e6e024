#include "docklets/DockletHost.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "base/Paths.h"
#include "config/IniFile.h"
#include "docklets/DockletText.h"
#include "docklets/HostServices.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "items/ItemResolution.h"
#include "dialogs/Dialogs.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

constexpr const wchar_t* kClockDocklet = L"Docklets\\Meridel\\Meridel.dll";
constexpr const wchar_t* kDockletSettings = L"\\Docklets\\Settings.ini";
constexpr const wchar_t* kDockletDefaults = L"\\Docklets\\Defaults.ini";

std::atomic<long> g_liveLibraries{0};

// A library that is no program for this system fails quietly, without a box for the user.
class QuietLoadErrors {
public:
  QuietLoadErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
  ~QuietLoadErrors() { SetThreadErrorMode(old_, nullptr); }
  QuietLoadErrors(const QuietLoadErrors&) = delete;
  QuietLoadErrors& operator=(const QuietLoadErrors&) = delete;

private:
  DWORD old_ = 0;
};

UniqueModule LoadLibraryQuietly(const std::wstring& path) {
  QuietLoadErrors quiet;
  return UniqueModule(LoadLibraryExW(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

template <class Proc>
Proc Export(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

DockletExports LookUpExports(HMODULE module) {
  return DockletExports{
      .OnCreate = Export<OnCreateProc>(module, "OnCreate"),
      .OnSave = Export<OnSaveProc>(module, "OnSave"),
      .OnDestroy = Export<OnDestroyProc>(module, "OnDestroy"),
      .OnLeftButtonClick = Export<OnMouseProc>(module, "OnLeftButtonClick"),
      .OnDoubleClick = Export<OnMouseProc>(module, "OnDoubleClick"),
      .OnLeftButtonHeld = Export<OnMouseProc>(module, "OnLeftButtonHeld"),
      .OnRightButtonClick = Export<OnMouseProc>(module, "OnRightButtonClick"),
      .OnConfigure = Export<OnConfigureProc>(module, "OnConfigure"),
      .OnAcceptDropFiles = Export<OnAcceptDropFilesProc>(module, "OnAcceptDropFiles"),
      .OnDropFiles = Export<OnDropFilesProc>(module, "OnDropFiles"),
      .OnProcessMessage = Export<OnProcessMessageProc>(module, "OnProcessMessage"),
  };
}

// The folder of a loaded module, in full, with a trailing backslash.
std::wstring ModuleFolder(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The section a docklet's settings live in: "Docklet" + its list position less one, so the first
// item after the leading end cap saves into "Docklet0", and the section follows the item's place.
std::wstring SectionOf(const Dock& dock, const DockItem& item) {
  return L"Docklet" + std::to_wstring(IndexOf(dock, &item) - 1);
}

// Where "OnCreate" finds the docklet's settings (both empty: null for both).
struct SettingsPlace {
  std::string File;
  std::string Section;
};

SettingsPlace CreationPlace(const Dock& dock, DockItem& item) {
  const std::wstring folder = DockletProgramFolder();
  if (dock.SettingsLoading) return {ToDockletPath(folder + kDockletSettings), ToDockletText(SectionOf(dock, item))};
  // A docklet added while the dock runs: the docklet authors' defaults, when they say so.
  const std::wstring defaultsPath = folder + kDockletDefaults;
  IniFile defaults;
  if (!defaults.Open(defaultsPath)) return {ToDockletPath(defaultsPath), ToDockletText(item.DockletFile)};
  defaults.SetSection(item.DockletFile);
  const std::wstring image = defaults.GetString(L"ForceDockletImage", L"");
  if (!image.empty()) {
    item.FileName = image;
    item.IconImage = LoadDockImage(image);
    RenderItemLabel(item);
  }
  if (ParseDecimal(defaults.GetString(L"ForceDockletDefaults", L"")) == 0) return {};
  return {ToDockletPath(defaultsPath), ToDockletText(item.DockletFile)};
}

// A path or section that cannot reach the docklet (a folder without 8-bit or short names) is
// passed as no place at all.
char* PlaceText(std::string& text) { return text.empty() ? nullptr : text.data(); }

void CreateDocklet(Dock& dock, DockItem& item) {
  DockletLibrary& library = *item.Docklet;
  SettingsPlace place = CreationPlace(dock, item);
  if (!library.Calls.OnCreate) return;
  char* file = PlaceText(place.File);
  char* section = file ? PlaceText(place.Section) : nullptr;
  if (!section) file = nullptr;
  library.Data = library.Calls.OnCreate(item.Window(), library.Module.get(), file, section);
}

void FreeLibraryRecord(DockletLibrary* library) {
  delete library;
  --g_liveLibraries;
}

// The pointer relative to the item and the item's size, truncated toward zero.
struct MouseArguments {
  POINT Cursor{0, 0};
  SIZE Size{0, 0};
};

MouseArguments MouseOf(const Dock& dock, const DockItem& item) {
  const RectF& r = item.DisplayRect;
  return MouseArguments{
      POINT{static_cast<LONG>(std::trunc(static_cast<float>(dock.Input.Pointer.x) - r.left)),
            static_cast<LONG>(std::trunc(static_cast<float>(dock.Input.Pointer.y) - r.top))},
      SIZE{static_cast<LONG>(std::trunc(r.right - r.left)), static_cast<LONG>(std::trunc(r.bottom - r.top))}};
}

bool CallMouse(Dock& dock, DockItem& item, OnMouseProc DockletExports::*which) {
  if (!item.Docklet) return false;
  const OnMouseProc call = item.Docklet->Calls.*which;
  if (!call) return false;
  MouseArguments arguments = MouseOf(dock, item);
  return call(item.Docklet->Data, &arguments.Cursor, &arguments.Size) != FALSE;
}

// The section's text as the profile functions give it: "key=value" strings, each terminated.
std::wstring ReadSectionText(const std::wstring& file, const std::wstring& section) {
  std::wstring buffer(4096, L'\0');
  for (;;) {
    const DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 2 < buffer.size()) return buffer.substr(0, n);
    if (buffer.size() >= (1u << 24)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

long DockletLibrary::LiveCount() { return g_liveLibraries.load(); }

std::vector<DockletListing> ListDocklets(size_t max) {
  std::vector<DockletListing> found;
  for (const FolderEntry& folder : ScanFolder(L"Docklets", L"*", false)) {
    if (!folder.IsFolder) continue;
    const std::wstring base = L"Docklets\\" + folder.Name;
    for (const FolderEntry& file : ScanFolder(base, L"*.dll", false)) {
      if (found.size() >= max) return found;
      if (!file.IsFile) continue;
      const std::wstring path = base + L"\\" + file.Name;
      UniqueModule library = LoadLibraryQuietly(path);
      if (!library) continue;
      const auto information = Export<OnGetInformationProc>(library.get(), "OnGetInformation");
      if (!information) continue;
      std::array<char, kDockletTextSize> name{}, author{}, notes{};
      int version = 0;
      information(name.data(), author.data(), &version, notes.data());
      found.push_back({FromDockletText(name.data(), name.size() - 1), path});
    }
  }
  return found;
}

void LoadDocklet(Dock& dock, DockItem& item) {
  if (item.DockletFile.empty() || item.Docklet || item.Temporary) return;
  UniqueModule module = LoadLibraryQuietly(item.DockletFile);
  if (!module || !item.EnsureWindow()) {
    // The library is missing for a moment (an update) or broken: the item keeps its file and
    // the settings its docklet stored, and shows the unknown picture until the library is back.
    if (!item.IconImage.IsValid()) {
      item.IconImage = LoadDockImage(kUnknownIconPath);
      RenderItemLabel(item);
    }
    if (dock.SettingsLoading && item.KeptDockletSettings.empty())
      item.KeptDockletSettings = ReadSectionText(DockletProgramFolder() + kDockletSettings, SectionOf(dock, item));
    return;
  }
  auto* library = new DockletLibrary{};
  ++g_liveLibraries;
  library->Calls = LookUpExports(module.get());
  library->Folder = ModuleFolder(module.get());
  library->Module = std::move(module);
  library->Window = item.Window();
  item.Docklet = std::unique_ptr<DockletLibrary, void (*)(DockletLibrary*)>(library, FreeLibraryRecord);
  item.ReleaseDocklet = UnloadDocklet;
  item.IsDocklet = true;
  item.KeptDockletSettings.clear();
  CreateDocklet(dock, item);
}

void UnloadDocklet(DockItem& item) {
  if (!item.Docklet) return;
  DockletLibrary& library = *item.Docklet;
  if (library.Calls.OnDestroy) library.Calls.OnDestroy(library.Data, library.Window);
  // The window goes before the library: its timers, the ticks already queued for it and any
  // procedure the docklet put on it would otherwise reach code that is no longer there.
  if (item.ItemWindow) {
    SetWindowLongPtrW(item.ItemWindow.get(), GWLP_USERDATA, 0);
    item.ItemWindow.reset();
    item.ApartStamp = 0;
  }
  item.Docklet.reset();
  item.ReleaseDocklet = nullptr;
}

void SaveDocklets(Dock& dock, const std::vector<DockItem*>& written) {
  // The file is looked for once a save, and the list's positions taken in one walk: a save of a
  // long list asks neither once per item.
  IniFile file;
  const std::wstring path = DockletProgramFolder() + kDockletSettings;
  if (written.empty() || !file.Open(path)) return;
  std::unordered_map<const DockItem*, int> position;
  for (size_t i = 0; i < dock.Items.size(); ++i) position.emplace(dock.Items[i].get(), static_cast<int>(i));
  const std::string docklets = ToDockletPath(path);
  for (DockItem* item : written) {
    const auto at = position.find(item);
    const int index = at != position.end() ? at->second : static_cast<int>(dock.Items.size());
    const std::wstring section = L"Docklet" + std::to_wstring(index - 1);
    file.ClearSection(section);
    if (!item->Docklet) {
      // A docklet whose library is away: its settings go where it will look for them.
      if (!item->DockletFile.empty() && !item->KeptDockletSettings.empty()) {
        std::wstring text = item->KeptDockletSettings;
        text.push_back(L'\0');
        WritePrivateProfileSectionW(section.c_str(), text.c_str(), path.c_str());
      }
      continue;
    }
    if (!item->Docklet->Calls.OnSave || docklets.empty()) continue;
    std::string fileText = docklets;
    std::string sectionText = ToDockletText(section);
    item->Docklet->Calls.OnSave(item->Docklet->Data, fileText.data(), sectionText.data(), FALSE);
  }
}

bool DockletLeftClick(Dock& dock, DockItem& item) { return CallMouse(dock, item, &DockletExports::OnLeftButtonClick); }
bool DockletDoubleClick(Dock& dock, DockItem& item) { return CallMouse(dock, item, &DockletExports::OnDoubleClick); }
bool DockletLeftHeld(Dock& dock, DockItem& item) { return CallMouse(dock, item, &DockletExports::OnLeftButtonHeld); }

bool DockletRightClick(Dock& dock, DockItem& item) {
  dock.MenuOpen = false;
  if (!item.Docklet) return false;
  if (CallMouse(dock, item, &DockletExports::OnRightButtonClick)) {
    dock.MenuOpen = false;
    return true;
  }
  // The docklet may have gone while it answered (it is called again only if it is still here).
  if (item.Docklet && item.Docklet->Calls.OnConfigure) {
    item.Docklet->Calls.OnConfigure(item.Docklet->Data);
    dock.MenuOpen = false;
    return true;
  }
  dock.MenuOpen = true;
  return false;
}

bool IsClockDocklet(const DockItem& item) {
  return !item.DockletFile.empty() && SamePath(item.DockletFile, kClockDocklet);
}

void OpenItemIconSettings(Dock& dock, DockItem& item) {
  // The clock's icon settings are its own choice of face.
  if (item.Docklet && IsClockDocklet(item))
    DockletRightClick(dock, item);
  else
    OpenIconSettings(dock, item);
}

bool ItemAcceptsDrop(DockItem& item) {
  if (item.Temporary || item.IsSeparator) return false;
  if (!item.IsDocklet && item.DockletFile.empty()) return true;
  return item.Docklet && item.Docklet->Calls.OnAcceptDropFiles &&
         item.Docklet->Calls.OnAcceptDropFiles(item.Docklet->Data) != FALSE;
}

bool DropFilesOnDocklet(DockItem& item, const std::vector<std::wstring>& paths) {
  if (!item.Docklet || !item.Docklet->Calls.OnDropFiles) return false;
  // A DROPFILES block of 8-bit names, each terminated, then one more terminator.
  std::string names;
  for (const std::wstring& path : paths) {
    // A path beyond the 8-bit range goes in its short form, or is left out.
    const std::string name = ToDockletPath(path);
    if (name.empty()) continue;
    names += name;
    names.push_back('\0');
  }
  if (names.empty()) return false;
  names.push_back('\0');
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(DROPFILES) + names.size()));
  if (!memory) return false;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory.get()));
  if (!header) return false;
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory.get());
  item.Docklet->Calls.OnDropFiles(item.Docklet->Data, static_cast<HDROP>(memory.release()));
  return true;
}

void DockletMessage(DockItem& item, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (item.Docklet && item.Docklet->Calls.OnProcessMessage)
    item.Docklet->Calls.OnProcessMessage(item.Docklet->Data, window, message, wParam, lParam);
}
