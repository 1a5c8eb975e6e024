// Items made from what they stand for: a shell item (a file, a folder, a shortcut, an internet
// shortcut, a shell place) becomes an item with its command, title, start folder, run mode and
// pictures; the Recycle Bin's pictures follow the bin.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

struct Dock;
struct DockItem;

// What a shortcut file holds; every field empty when it could not be read.
struct ShortcutInfo {
  std::wstring Target, Description, Arguments, WorkingDirectory, IconPath;
  int IconIndex = 0;
  int ShowCommand = SW_SHOWNORMAL;
};
// Loads and resolves the shortcut without any window and within a short time, also when its
// target is gone; false when it could not be loaded or resolved.
bool ResolveShortcut(HWND owner, const std::wstring& path, ShortcutInfo& out);
// The run mode of a shortcut's show command: minimized (2, 6, 7) is 1, maximized (3) is 2,
// anything else 0.
int RunModeOfShortcut(int showCommand);

// The icon file of a shell item and its index; empty when the shell names none.
std::wstring IconLocation(LPCITEMIDLIST pidl, int& index);

// The pictures of an item whose icon is `iconPath` (already in the normal form) at `index`: the
// Recycle Bin's empty and full pictures as a pair, any other icon with its index.
struct ItemPicturesPair {
  std::wstring Image, Image2;
};
ItemPicturesPair PicturesForIcon(const std::wstring& iconPath, int index);

// Everything an item made from a shell item is given.
struct ShellItemFacts {
  std::wstring Command, Title, Image, Image2, Arguments, WorkingDirectory;
  int ShowCmd = 0;
  bool UseContext = false;
};
ShellItemFacts FactsOfShellItem(LPCITEMIDLIST pidl);
std::unique_ptr<DockItem> MakeItemFromShellItem(Dock& dock, LPCITEMIDLIST pidl);
std::unique_ptr<DockItem> MakeItemFromPath(Dock& dock, const std::wstring& path);

// Objects in a special folder; false when it cannot be opened.
bool FolderObjectCount(int csidl, int& count);

struct FolderEntry {
  std::wstring Name;
  bool IsFolder = false, IsFile = false, IsProgram = false;
  bool IsDirectory = false;  // a real folder
  bool IsLink = false;       // a reparse point: a folder link or junction, which may lead anywhere
};
// The entries of folder matching pattern, "." and ".." left out, in the file system's order;
// with programsAsFolders, programs also count as folders.
std::vector<FolderEntry> ScanFolder(const std::wstring& folder, const std::wstring& pattern, bool programsAsFolders);

// Shows the full or the empty picture on every Recycle Bin item, as the bin is.
void UpdateRecycleBinPictures(Dock& dock);
