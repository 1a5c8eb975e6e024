// The icon settings dialog: its controls, and the decisions it makes on plain data (the folder
// tree, the chooser's starting point, the removal of a custom folder, a module's icon groups).
#pragma once

#include "items/ItemResolution.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace icon_dialog {

inline constexpr int kTemplate = 132;
inline constexpr int kTree = 1039;
inline constexpr int kRemoveFolder = 1082;
inline constexpr int kAddFolder = 1081;
inline constexpr int kList = 1025;
inline constexpr int kState = 1097;
inline constexpr int kGetMore = 1031;
inline constexpr int kPreview = 1018;
inline constexpr int kDefaultIcon = 1029;
inline constexpr int kName = 1007;
inline constexpr int kTarget = 1012;
inline constexpr int kFindTarget = 1030;
inline constexpr int kStartIn = 1013;
inline constexpr int kArguments = 1014;
inline constexpr int kRun = 1048;
inline constexpr int kContextMenu = 1038;

// The controls a docklet's image picker leaves disabled: only the picture can be chosen.
inline constexpr int kBrowseDisabled[] = {kName, kTarget, kStartIn, kArguments, kRun, kContextMenu, kFindTarget, kDefaultIcon};

// At most this many pictures or icon groups are offered per fill.
inline constexpr size_t kMaxOffered = 1024;
inline constexpr const wchar_t* kIconsFolder = L"Icons\\";
inline constexpr const wchar_t* kIconsPage = L"https://www.velmora-software.example/zelvane-icons";
inline constexpr const wchar_t* kSettingsPicture = L"Icons\\Zelvane Options.png";

// The folder tree as data. Each node is a folder, a program or library file (a leaf), or the
// mark where the listing stopped at its bounds. A root's caption is its folder without the
// trailing backslash; a child's is its name.
struct FolderNode {
  std::wstring Caption;
  int Parent = -1;
  bool Cut = false;  // the mark: "more not shown"
};
struct FolderTree {
  std::vector<FolderNode> Nodes;
  int Candidate = -1;  // the node to select: the folder of the current picture, else the first root
  bool Cut = false;    // some folder was not listed whole
};
// Bounds of the listing: folders deeper than MaxDepth below their root are not entered, and no
// more than MaxNodes nodes are made. Folder links (reparse points) are never entered: they may
// lead back up into a loop.
struct TreeBounds {
  int MaxDepth = 8;
  size_t MaxNodes = 2000;
};
// The listing of one folder (a path ending with "\"), programs counted as folders.
using FolderScan = std::function<std::vector<FolderEntry>(const std::wstring& folder)>;

// The roots in order: "Icons\", each custom folder that is neither empty nor exactly "Icons\",
// and the docklet's relative root when there is one.
std::vector<std::wstring> TreeRoots(const std::vector<std::wstring>& customFolders, const std::wstring& browseRoot);
// The tree over the roots for an item whose picture is `fileName`.
FolderTree BuildFolderTree(const std::vector<std::wstring>& roots, const std::wstring& fileName, const FolderScan& scan,
                           TreeBounds bounds = {});
// The node's full path: the captions from its root down, each followed by "\".
std::wstring NodePath(const FolderTree& tree, int node);
// Whether a path (without its trailing "\") is a program or library whose icon groups are listed.
bool IsModulePath(const std::wstring& path);

// Removes the first custom folder equal to the caption or to the caption and "\"; false when
// none is.
bool RemoveCustomFolder(std::vector<std::wstring>& folders, const std::wstring& caption);

// Where the file chooser starts for the target text: the folder up to and including its last
// "\" ("\" alone counts as none) and the file after it.
struct ChooserStart {
  std::wstring Directory;
  std::wstring File;
};
ChooserStart SplitChooserStart(const std::wstring& target);

// The integer identifiers of the module's icon groups, ascending, at most kMaxOffered; groups
// named by a string are left out. Empty when the file does not load as a data module.
std::vector<int> IconGroupIds(const std::wstring& modulePath);

}  // namespace icon_dialog
