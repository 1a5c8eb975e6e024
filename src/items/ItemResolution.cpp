/*
 * Builds dock items from shell items and keeps Recycle Bin pictures in step with the bin.
 * FactsOfShellItem is the core: it takes the item's parsing name, title and shell icon, then a
 * shortcut is resolved through ResolveShortcut (after ShortcutItemListSound has vetted its bytes)
 * and a ".url" file is read for its address. PicturesForIcon turns the icon file and index into
 * one picture reference, or an empty and full pair for the bin's icons. MakeItemFromShellItem and
 * MakeItemFromPath wrap the facts into a DockItem. UpdateRecycleBinPictures uses FolderObjectCount
 * to pick each bin item's picture.
 */
#include "items/ItemResolution.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "base/ShellNames.h"
#include "config/IniDocument.h"
#include "items/ItemPictures.h"

#include <shlwapi.h>

#include <fstream>
#include <vector>

namespace {

// SLR_NO_UI takes its timeout from the high word of the flags, so this value is shifted into that
// word in ResolveShortcut.
constexpr DWORD kShortcutResolveMs = 1000;  // the longest a gone target may hold the dock

// The show command stored in a shortcut file's header (the field at 0x3C), which some shells
// do not give back through the link object; 0 when the file is not a shortcut.
int HeaderShowCommand(const std::wstring& path) {
  // Both share modes are given so a shortcut another program holds open can still be read.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  UniqueFile file(f);
  unsigned char header[0x40] = {};
  DWORD got = 0;
  // A short read or a first byte other than the header size used in ShortcutItemListSound gives 0,
  // which the caller reads as nothing stored.
  if (!ReadFile(file.get(), header, sizeof header, &got, nullptr) || got < sizeof header || header[0] != 0x4C)
    return 0;
  // Little-endian 16-bit value from the two bytes at that offset.
  return header[0x3C] | (header[0x3D] << 8);
}

// A shortcut file whose item list, when its flags say it holds one, lies whole inside the list's
// stated size and the file: every item's size within it, a zero size at its end. This Wine's
// link reader runs on without end over an item that claims more bytes than the list has, so
// such a file never reaches the shell. A file without a shortcut's header is left to the shell,
// which refuses it.
bool ShortcutItemListSound(const std::wstring& path) {
  constexpr DWORD kHeaderSize = 0x4C, kHasItemList = 0x1;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  // A file that cannot be opened is left to the shell, whose own load then fails.
  if (f == INVALID_HANDLE_VALUE) return true;
  UniqueFile file(f);
  // Header, the two-byte list size and the largest size those two bytes can state, so a single
  // read covers any list.
  std::vector<BYTE> bytes(kHeaderSize + 2 + 0xFFFF);
  DWORD got = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return false;
  bytes.resize(got);
  auto read16 = [&](size_t at) { return static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8)); };
  // No item list flagged, or no shortcut header: nothing here to walk.
  if (got < kHeaderSize || bytes[0] != kHeaderSize || !(bytes[0x14] & kHasItemList)) return true;
  if (got < kHeaderSize + 2) return false;
  // Example: a stated size of 6 gives end 0x54; items of size 4 at 0x4E and then 0 at 0x52 pass,
  // since 2 bytes remain for the terminator.
  const size_t end = kHeaderSize + 2 + read16(kHeaderSize);
  if (end > got) return false;
  for (size_t at = kHeaderSize + 2;;) {
    if (end - at < 2) return false;
    const size_t size = read16(at);
    if (size == 0) return true;
    // A size under 2 would never advance, and one past end is the overrun this check exists for.
    if (size < 2 || size > end - at) return false;
    at += size;
  }
}

std::wstring WithoutLastElement(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  // A root keeps its slash: "C:\a.exe" gives "C:\", while "C:\a\b.exe" gives "C:\a".
  if (slash == 2 && path.size() > 1 && path[1] == L':') return path.substr(0, 3);  // "C:\"
  return path.substr(0, slash);
}

bool IsFolderPath(const std::wstring& path) {
  // A path whose attributes cannot be read counts as a folder here, so FactsOfShellItem gives it
  // no working directory.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring SystemLibrary(const wchar_t* name) { return std::wstring(L"%SystemRoot%\\system32\\") + name; }

}  // namespace

int RunModeOfShortcut(int showCommand) {
  switch (showCommand) {
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: return 1;
    case SW_SHOWMAXIMIZED: return 2;
    default: return 0;
  }
}

bool ResolveShortcut(HWND owner, const std::wstring& path, ShortcutInfo& out) {
  // Reset first so every failing return leaves the fields empty, as the header promises.
  out = ShortcutInfo{};
  // A damaged list never reaches the link object's loader.
  if (!ShortcutItemListSound(path)) return false;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(file->Load(path.c_str(), STGM_READ)))
    return false;
  // No window ever, and a bounded search for a target that has gone.
  const DWORD flags = SLR_NO_UI | SLR_ANY_MATCH | SLR_INVOKE_MSI | (kShortcutResolveMs << 16);
  if (FAILED(link->Resolve(owner, flags))) return false;
  wchar_t text[1024] = {};
  if (SUCCEEDED(link->GetDescription(text, MAX_PATH))) out.Description = text;
  // Cleared before each getter so one that succeeds without writing gives empty text, not the
  // previous field's.
  text[0] = 0;
  if (SUCCEEDED(link->GetArguments(text, 1024))) out.Arguments = text;
  text[0] = 0;
  if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) out.WorkingDirectory = text;
  text[0] = 0;
  int index = 0;
  if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index))) {
    out.IconPath = text;
    out.IconIndex = index;
  }
  int show = SW_SHOWNORMAL;
  if (SUCCEEDED(link->GetShowCmd(&show))) out.ShowCommand = show;
  // Only the default is second-guessed; a nonzero stored value replaces it, and 0 keeps
  // SW_SHOWNORMAL.
  if (out.ShowCommand == SW_SHOWNORMAL)
    if (const int stored = HeaderShowCommand(path)) out.ShowCommand = stored;
  LPITEMIDLIST list = nullptr;
  if (SUCCEEDED(link->GetIDList(&list)) && list) {
    UniquePidl owned(list);
    // The parsing name is preferred; GetPath below covers links whose id list is missing or names
    // nothing.
    out.Target = ParsingName(owned.get());
  }
  if (out.Target.empty()) {
    text[0] = 0;
    // SLGP_RAWPATH leaves environment strings in the path unexpanded.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_UNCPRIORITY | SLGP_RAWPATH))) out.Target = text;
  }
  return true;
}

std::wstring IconLocation(LPCITEMIDLIST pidl, int& index) {
  index = 0;
  if (!pidl) return L"";
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  if (FAILED(SHBindToParent(pidl, IID_IShellFolder, parent.put_void(), &child))) return L"";
  ComPtr<IExtractIconW> extract;
  if (FAILED(parent->GetUIObjectOf(nullptr, 1, &child, IID_IExtractIconW, nullptr, extract.put_void()))) return L"";
  wchar_t file[MAX_PATH] = {};
  UINT flags = 0;
  if (FAILED(extract->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags))) return L"";
  // An icon the shell names without a file, or "*", yields no location and index 0.
  if ((flags & GIL_NOTFILENAME) || wcscmp(file, L"*") == 0) {
    index = 0;
    return L"";
  }
  return file;
}

ItemPicturesPair PicturesForIcon(const std::wstring& iconPath, int index) {
  auto pair = [&](int empty, int full) {
    return ItemPicturesPair{iconPath + L"?" + std::to_wstring(empty), iconPath + L"?" + std::to_wstring(full)};
  };
  // These two indexes in either library become the empty and full pair, whichever of the two the
  // shell named.
  if ((index == 31 || index == 32) && SamePath(iconPath, SystemLibrary(L"shell32.dll"), true)) return pair(31, 32);
  if ((index == -55 || index == -54) && SamePath(iconPath, SystemLibrary(L"imageres.dll"), true)) return pair(-55, -54);
  // Example: ("x.dll", 5) gives "x.dll?5"; index 0 gives the bare path; Image2 stays empty.
  return ItemPicturesPair{index != 0 ? iconPath + L"?" + std::to_wstring(index) : iconPath, L""};
}

ShellItemFacts FactsOfShellItem(LPCITEMIDLIST pidl) {
  ShellItemFacts facts;
  facts.Command = ParsingName(pidl);
  if (!IsFolderPath(facts.Command)) facts.WorkingDirectory = WithoutLastElement(facts.Command);
  facts.Title = DisplayName(pidl);
  int index = 0;
  // The shell reads a shortcut's file for its icon too: a damaged one is not handed to it.
  const bool shortcut = HasExtensionIn(facts.Command, {L"lnk"});
  // A damaged shortcut gets no shell icon; with ResolveShortcut also refusing it, the icon falls
  // back to the shortcut's own path below.
  std::wstring icon = shortcut && !ShortcutItemListSound(facts.Command) ? std::wstring() : IconLocation(pidl, index);
  if (shortcut) {
    ShortcutInfo link;
    if (ResolveShortcut(GetDesktopWindow(), facts.Command, link)) {
      // The shortcut's own icon wins over the shell's only when it names one; the index goes with
      // it.
      if (!link.IconPath.empty()) {
        icon = link.IconPath;
        index = link.IconIndex;
      }
      facts.Command = link.Target;
      facts.Arguments = link.Arguments;
      facts.WorkingDirectory = link.WorkingDirectory;
      facts.ShowCmd = RunModeOfShortcut(link.ShowCommand);
    }
  }
  if (icon.empty()) icon = facts.Command;
  bool internetShortcut = false;
  if (HasExtensionIn(facts.Command, {L"url"})) {
    IniDocument doc;
    // The address becomes the command; a missing key leaves it empty.
    IniDocument::Load(facts.Command, doc);
    facts.Command = doc.Find(L"InternetShortcut", L"URL").value_or(L"");
    icon = L"Icons\\Internet Shortcut.png";
    internetShortcut = true;
  }
  if (facts.Title.empty()) facts.Title = facts.Command;
  if (internetShortcut) {
    // An internet shortcut keeps its fixed picture as given, without normalizing or index.
    facts.Image = icon;
  } else {
    const ItemPicturesPair pictures = PicturesForIcon(NormalizePath(icon, false), index);
    facts.Image = pictures.Image;
    facts.Image2 = pictures.Image2;
  }
  // Commands starting with "::" are shell places, which open through the shell's menu.
  facts.UseContext = facts.Command.rfind(L"::", 0) == 0;
  return facts;
}

std::unique_ptr<DockItem> MakeItemFromShellItem(Dock& dock, LPCITEMIDLIST pidl) {
  ShellItemFacts f = FactsOfShellItem(pidl);
  auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = f.Image,
                                                        .Title = f.Title,
                                                        .Command = f.Command,
                                                        .UseContext = f.UseContext,
                                                        .Arguments = f.Arguments,
                                                        .WorkingDirectory = f.WorkingDirectory,
                                                        .ShowCmd = f.ShowCmd});
  item->FileName2 = f.Image2;
  // Docklets draw their own icon; any other item whose picture failed gets the stock one and its
  // label is made again to match.
  if (!item->IsDocklet && !item->IconImage.IsValid()) {
    item->IconImage = LoadDockImage(kUnknownIconPath);
    RenderItemLabel(*item);
  }
  return item;
}

std::unique_ptr<DockItem> MakeItemFromPath(Dock& dock, const std::wstring& path) {
  // ILCreateFromPathW handles file paths; anything it refuses is tried as a shell parsing name.
  UniquePidl list(ILCreateFromPathW(path.c_str()));
  if (!list) {
    LPITEMIDLIST parsed = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &parsed, 0, nullptr)) || !parsed) return nullptr;
    list.reset(parsed);
  }
  return MakeItemFromShellItem(dock, list.get());
}

bool FolderObjectCount(int csidl, int& count) {
  count = 0;
  LPITEMIDLIST raw = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &raw)) || !raw) return false;
  UniquePidl folderList(raw);
  ComPtr<IShellFolder> desktop, folder;
  if (FAILED(SHGetDesktopFolder(desktop.put())) ||
      FAILED(desktop->BindToObject(folderList.get(), nullptr, IID_IShellFolder, folder.put_void())))
    return false;
  ComPtr<IEnumIDList> entries;
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, entries.put()) != S_OK ||
      !entries)
    return true;  // an empty folder may give no enumerator
  LPITEMIDLIST entry = nullptr;
  while (entries->Next(1, &entry, nullptr) == S_OK) {
    // Each entry is owned only to be freed; counting needs nothing else from it.
    UniquePidl counted{entry};
    ++count;
  }
  return true;
}

std::vector<FolderEntry> ScanFolder(const std::wstring& folder, const std::wstring& pattern, bool programsAsFolders) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW data{};
  UniqueFindFile find(FindFirstFileW((folder + L"\\" + pattern).c_str(), &data));
  if (!find) return entries;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry e;
    e.Name = name;
    e.IsProgram = HasExtensionIn(name, {L"exe", L"dll", L"bin", L"scr", L"ocx", L"cpl"});
    e.IsDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.IsLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A program counts as a folder only with programsAsFolders, and IsFile is always the opposite
    // of IsFolder.
    e.IsFolder = e.IsDirectory || (programsAsFolders && e.IsProgram);
    e.IsFile = !e.IsFolder;
    entries.push_back(std::move(e));
  } while (FindNextFileW(find.get(), &data));
  return entries;
}

void UpdateRecycleBinPictures(Dock& dock) {
  bool any = false;
  for (auto& item : dock.Items) any = any || item->RecycleBin;
  int count = 0;
  // The bin is counted only when some item shows it; a failed count changes no picture.
  if (!any || !FolderObjectCount(CSIDL_BITBUCKET, count)) return;
  for (auto& entry : dock.Items) {
    DockItem& item = *entry;
    if (!item.RecycleBin) continue;
    // Any object in the bin shows the full picture (FileName2), none the empty one (FileName).
    const int state = count > 0 ? 1 : 0;
    // Pictures are loaded again only when the state changes, so repeated calls with the same count
    // cost one enumeration.
    if (item.BinState == state) continue;
    item.BinState = state;
    item.IconImage = LoadDockImage(state == 1 ? item.FileName2 : item.FileName);
    if (!item.IconImage.IsValid()) item.IconImage = LoadDockImage(kUnknownIconPath);
    RenderItemLabel(item);
    ReleaseItemPictures(item);
    dock.Pending.ForceRedraw = true;  // the command layer draws it again
  }
}
