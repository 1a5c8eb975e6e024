// The icon settings dialog: one item's title, target, start folder, arguments, run mode, menu and
// picture. The picture is picked from a tree of picture folders (and the icon groups of programs
// and libraries in them) and given to the item at once; OK takes the texts and saves, Cancel
// puts the item's two picture references back. A docklet borrows the dialog as an image picker
// in which only the picture can be chosen.
#include "dialogs/IconDialog.h"

#include "app/Dock.h"
#include "base/ShellNames.h"
#include "appearance/DockBitmap.h"
#include "appearance/ImageLoader.h"
#include "config/Language.h"
#include "dialogs/DialogParts.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SettingsDialog.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"

#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace icon_dialog {

namespace {

// Case-sensitive; an empty prefix matches any text.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The mark under `parent` that its listing stopped; one per parent.
void MarkCut(FolderTree& tree, int parent) {
  // The tree as a whole is flagged even when this parent already has its mark.
  tree.Cut = true;
  for (const FolderNode& node : tree.Nodes)
    if (node.Cut && node.Parent == parent) return;
  // The mark has no caption and Cut set; BuildTree shows the translated "FolderTreeCut" text for
  // it, and selecting it leaves the list empty.
  tree.Nodes.push_back(FolderNode{L"", parent, true});
}

// Walks depth-first and appends each listed entry before its own children, so a child's index is
// always greater than its parent's.
void AddFolder(FolderTree& tree, const std::wstring& folder, int parent, int depth, const std::wstring& fileName,
               const FolderScan& scan, const TreeBounds& bounds) {
  // Past the depth limit the folder is still scanned, but only to learn whether entries were left
  // out.
  const std::vector<FolderEntry> entries = scan(folder);
  const auto listed = [](const FolderEntry& e) { return e.IsFolder; };
  // A root's contents are scanned at depth 1, so with MaxDepth 3 three levels below a root are
  // listed, and a fourth-level folder that has listed entries gives a cut mark instead.
  if (depth > bounds.MaxDepth) {
    if (std::any_of(entries.begin(), entries.end(), listed)) MarkCut(tree, parent);
    return;
  }
  // The folder that holds the current picture, when the picture lies below this folder.
  std::wstring target = fileName;
  if (StartsWith(fileName, folder)) target = fileName.substr(0, fileName.rfind(L'\\'));
  for (const FolderEntry& entry : entries) {
    if (!listed(entry)) continue;
    // Roots and earlier cut marks count toward MaxNodes; once it is reached, this folder and each
    // later one stop at their first listed entry with a cut mark.
    if (tree.Nodes.size() >= bounds.MaxNodes) {
      MarkCut(tree, parent);
      return;
    }
    const int node = static_cast<int>(tree.Nodes.size());
    tree.Nodes.push_back(FolderNode{entry.Name, parent, false});
    // A later match overwrites the root that BuildFolderTree chose as the fallback.
    if (folder + entry.Name == target) tree.Candidate = node;
    // Programs and libraries stay leaves; a folder link is shown but not entered.
    if (entry.IsDirectory && !entry.IsLink) AddFolder(tree, folder + entry.Name + L"\\", node, depth + 1, fileName, scan, bounds);
  }
}

}  // namespace

// kIconsFolder always comes first; custom folders follow in stored order, skipping empty ones and
// exact copies of kIconsFolder (but not copies of each other), and the browse root comes last.
std::vector<std::wstring> TreeRoots(const std::vector<std::wstring>& customFolders, const std::wstring& browseRoot) {
  std::vector<std::wstring> roots{kIconsFolder};
  for (const std::wstring& folder : customFolders)
    if (!folder.empty() && folder != kIconsFolder) roots.push_back(folder);
  if (!browseRoot.empty()) roots.push_back(browseRoot);
  return roots;
}

// Each root becomes a node with parent -1 whose caption is the folder without its trailing
// backslash; the first root is the candidate until a folder holding the picture is found.
FolderTree BuildFolderTree(const std::vector<std::wstring>& roots, const std::wstring& fileName, const FolderScan& scan,
                           TreeBounds bounds) {
  FolderTree tree;
  for (std::wstring folder : roots) {
    if (folder.empty()) continue;
    // The trailing backslash lets folder + entry name form the path of an entry.
    if (folder.back() != L'\\') folder += L'\\';
    const int root = static_cast<int>(tree.Nodes.size());
    tree.Nodes.push_back(FolderNode{folder.substr(0, folder.size() - 1), -1, false});
    if (tree.Candidate < 0) tree.Candidate = root;
    AddFolder(tree, folder, root, 1, fileName, scan, bounds);
  }
  return tree;
}

std::wstring NodePath(const FolderTree& tree, int node) {
  std::wstring path;
  // Parents always come before their children, so the walk ends.
  for (int at = node; at >= 0 && at < static_cast<int>(tree.Nodes.size()); at = tree.Nodes[at].Parent) {
    path = tree.Nodes[at].Caption + L"\\" + path;
    // Stops if a parent index does not decrease, so a malformed tree cannot loop.
    if (tree.Nodes[at].Parent >= at) break;
  }
  return path;
}

bool IsModulePath(const std::wstring& path) { return HasExtensionIn(path, {L"exe", L"dll", L"bin", L"scr", L"ocx", L"cpl"}); }

// Tree roots show no trailing backslash while stored folders may have one, so both forms match;
// only the first match is removed. kIconsFolder and the browse root are not in the list, so
// removing them returns false.
bool RemoveCustomFolder(std::vector<std::wstring>& folders, const std::wstring& caption) {
  for (auto it = folders.begin(); it != folders.end(); ++it)
    if (*it == caption || *it == caption + L"\\") {
      folders.erase(it);
      return true;
    }
  return false;
}

// A target without a backslash is all file name; for one like \x the folder "\" is dropped, so the
// chooser starts where it chooses.
ChooserStart SplitChooserStart(const std::wstring& target) {
  ChooserStart start;
  const size_t slash = target.rfind(L'\\');
  if (slash == std::wstring::npos) {
    start.File = target;
    return start;
  }
  start.Directory = target.substr(0, slash + 1);
  if (start.Directory == L"\\") start.Directory.clear();
  start.File = target.substr(slash + 1);
  return start;
}

// Loads the module only as data and collects the integer ids of its icon groups; named groups are
// skipped. The ids are sorted and cut to kMaxOffered: ids 3, 1, 2 are offered as 1, 2, 3.
std::vector<int> IconGroupIds(const std::wstring& modulePath) {
  std::vector<int> ids;
  UniqueModule module(LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  // A file that cannot be loaded offers no groups.
  if (!module) return ids;
  EnumResourceNamesW(
      module.get(), RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
        if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(param)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&ids));
  std::sort(ids.begin(), ids.end());
  if (ids.size() > kMaxOffered) ids.resize(kMaxOffered);
  return ids;
}

}  // namespace icon_dialog

namespace {

using namespace icon_dialog;

// What the dialog holds while it is open.
struct IconDialogState {
  Dock* Owner = nullptr;
  ItemRef Listed;           // the edited item when the dock's list holds it
  DockItem* Own = nullptr;  // the edited item when the caller holds it (a picker's own item)
  std::wstring Backup;      // FileName and FileName2 at opening: Cancel puts them back
  std::wstring Backup2;
  FolderTree Tree;
  std::vector<HTREEITEM> TreeItems;  // by node
  HIMAGELIST Images = nullptr;       // the list's, which destroys it with itself
  UniqueGdiObject Preview;           // the preview's bitmap while the control may draw it
  bool Ready = false;                // opening done: notifications from here on are the user's

  // The edited item, or null once it has left the dock.
  DockItem* Item() const { return Own ? Own : Resolve(*Owner, Listed); }
};

// Tree paths end in a backslash; ScanFolder gets them without it.
std::vector<FolderEntry> ScanTreeFolder(const std::wstring& folder) {
  return ScanFolder(folder.empty() || folder.back() != L'\\' ? folder : folder.substr(0, folder.size() - 1), L"*", true);
}

// Prefers the picture being tried (IconImage) over what the dock shows, scaled to 128x128; nothing
// happens once the item has left the dock.
void UpdateIconPreview(HWND dialog, IconDialogState& state) {
  DockItem* item = state.Item();
  if (!item) return;
  DockBitmap picture(item->IconImage.IsValid() ? item->IconImage : item->DisplayImage);
  picture.Resize(128, 128);
  // Over the dialog's face, so a picture's transparent parts look transparent.
  ShowPicture(dialog, kPreview, picture, state.Preview, DialogFaceColour());
  RequestFrame(*state.Owner, {.Force = true});
}

// Loads the picture a reference names into the item and shows it on the dock and in the preview.
void ShowReference(HWND dialog, IconDialogState& state, const std::wstring& reference) {
  DockItem* item = state.Item();
  if (!item) return;
  // Only IconImage changes; FileName and FileName2 are set by the caller or, when a state is just
  // previewed, left as they are.
  item->IconImage = LoadDockImage(reference);
  RenderItemLabel(*item);
  RequestFrame(*state.Owner, {});
  UpdateIconPreview(dialog, state);
}

// Renders one entry at 32x32 over transparent black. Pictures that cannot be loaded or converted
// are left out, so positions may skip. ImageList_Add copies the bitmap, so the local one is freed
// on return.
void AddIconListEntry(HWND list, HIMAGELIST images, const std::wstring& folder, const std::wstring& name, int position) {
  DockBitmap picture = LoadDockImage(folder + name, Transparent::Kept, LibraryIcon::Shell);
  if (!picture.IsValid()) return;
  picture.Resize(32, 32);
  HBITMAP bitmap = nullptr;
  if (!picture.Get() || picture.Get()->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || !bitmap) return;
  UniqueGdiObject owned(bitmap);
  const int image = ImageList_Add(images, bitmap, nullptr);
  if (image < 0) return;
  LVITEMW entry{};
  entry.mask = LVIF_TEXT | LVIF_IMAGE;
  entry.iItem = position;
  entry.pszText = const_cast<wchar_t*>(name.c_str());
  entry.iImage = image;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
}

// Writes the style only when it changes.
void SetListStyle(HWND list, LONG flag, bool on) {
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  const LONG wanted = on ? (style | flag) : (style & ~flag);
  if (wanted != style) SetWindowLongW(list, GWL_STYLE, wanted);
}

// Clears the list and fills it from a tree node: a folder offers its files, a program or library
// its icon groups as "?id" entries. CurrentIconFolder becomes the prefix that OnPicked joins with
// an entry's text to form the stored picture reference.
void FillIconList(HWND dialog, IconDialogState& state, int node) {
  Dock& dock = *state.Owner;
  HWND list = GetDlgItem(dialog, kList);
  // A cut mark or an index outside the tree gives an empty path, which leaves the list empty.
  std::wstring path = node >= 0 && node < static_cast<int>(state.Tree.Nodes.size()) && !state.Tree.Nodes[node].Cut
                          ? NodePath(state.Tree, node)
                          : std::wstring();
  dock.Browse.CurrentIconFolder = path;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(72, 72));
  if (!state.Images) {
    // Made once and reused by each later fill.
    state.Images = ImageList_Create(32, 32, ILC_COLOR32, 0, static_cast<int>(kMaxOffered));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(state.Images));
  } else {
    ImageList_RemoveAll(state.Images);  // the pictures of the last fill are no longer listed
  }
  SendMessageW(list, LVM_SETITEMCOUNT, kMaxOffered, 0);
  if (path.empty()) return;
  // Without the trailing backslash GetFileAttributesW tells a folder from a module file.
  const std::wstring bare = path.substr(0, path.size() - 1);
  const DWORD attributes = GetFileAttributesW(bare.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // Files are sorted by name, while icon groups keep their ascending id order.
    SetListStyle(list, LVS_SORTASCENDING, true);
    int offered = 0;
    for (const FolderEntry& entry : ScanFolder(bare, L"*", false)) {
      if (entry.IsFolder) continue;
      // At most kMaxOffered files are tried; a file that fails to load still counts toward the
      // limit.
      if (offered >= static_cast<int>(kMaxOffered)) break;
      AddIconListEntry(list, state.Images, path, entry.Name, offered++);
    }
  } else {
    SetListStyle(list, LVS_SORTASCENDING, false);
    // For a module the prefix has no backslash, so entry "?3" gives the reference C:\x\lib.dll?3.
    dock.Browse.CurrentIconFolder = bare;
    int offered = 0;
    for (int id : IconGroupIds(bare)) AddIconListEntry(list, state.Images, bare, L"?" + std::to_wstring(id), offered++);
  }
  // The entry of the current picture, selected: the change notice gives it to the item.
  DockItem* item = state.Item();
  if (!item) return;
  // Entries show names without their folder, so only the part after the last backslash is searched
  // for.
  const size_t slash = item->FileName.rfind(L'\\');
  const std::wstring name = slash == std::wstring::npos ? item->FileName : item->FileName.substr(slash + 1);
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  // -1 searches from the first entry; LVFI_STRING asks for an exact, case-insensitive match.
  const int found = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (found < 0) return;
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  // While opening, Ready is still false, so the change notice this raises is ignored by IconProc
  // and nothing is picked.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(&select));
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(found), FALSE);
}

// Builds the tree again and returns the node to select.
int BuildTree(HWND dialog, IconDialogState& state) {
  Dock& dock = *state.Owner;
  HWND tree = GetDlgItem(dialog, kTree);
  const bool ready = std::exchange(state.Ready, false);  // deleting items reports selection changes
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  // The old value comes back, so a rebuild after opening leaves the user's notifications on.
  state.Ready = ready;
  DockItem* item = state.Item();
  const std::wstring fileName = item ? item->FileName : std::wstring();
  // Roots come from the current settings, so a folder just added or removed shows at once.
  state.Tree = BuildFolderTree(TreeRoots(dock.Settings.CustomIconFolder, dock.Browse.BrowseRelativeRoot), fileName,
                               ScanTreeFolder);
  const std::wstring cutText = dock.Texts.Text(L"FolderTreeCut");
  // TreeItems is indexed like Tree.Nodes; each parent is inserted before its children, which
  // BuildFolderTree's order ensures.
  state.TreeItems.assign(state.Tree.Nodes.size(), nullptr);
  for (size_t k = 0; k < state.Tree.Nodes.size(); ++k) {
    const FolderNode& node = state.Tree.Nodes[k];
    TVINSERTSTRUCTW insert{};
    insert.hParent = node.Parent >= 0 ? state.TreeItems[static_cast<size_t>(node.Parent)] : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    const std::wstring& caption = node.Cut ? cutText : node.Caption;
    insert.item.pszText = const_cast<wchar_t*>(caption.c_str());
    // The node index travels in lParam so NodeOf and the selection notice can map a tree item back
    // to its node.
    insert.item.lParam = static_cast<LPARAM>(k);
    state.TreeItems[k] = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  // The folder holding the item's picture, else the first root, or -1 only when no root was added.
  return state.Tree.Candidate;
}

// Selects the node in the tree (without a fill of its own) and fills the list from it.
void SelectAndFill(HWND dialog, IconDialogState& state, int node) {
  // Ready is off around the selection so the TVN_SELCHANGED it raises does not fill the list a
  // second time; an out-of-range node skips the selection but still clears the list.
  if (node >= 0 && node < static_cast<int>(state.TreeItems.size())) {
    const bool ready = std::exchange(state.Ready, false);
    SendDlgItemMessageW(dialog, kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(state.TreeItems[static_cast<size_t>(node)]));
    state.Ready = ready;
  }
  FillIconList(dialog, state, node);
}

int NodeOf(HWND dialog, HTREEITEM handle) {
  if (!handle) return -1;
  TVITEMW item{};
  item.mask = TVIF_PARAM;
  item.hItem = handle;
  // A handle the tree no longer knows gives -1.
  if (!SendDlgItemMessageW(dialog, kTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return static_cast<int>(item.lParam);
}

void FillCombo(HWND dialog, int id, std::initializer_list<std::wstring> entries, int selected) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& e : entries) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// CB_ERR (-1) when nothing is selected.
int Selected(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }

// Runs once from WM_INITDIALOG with Ready still false, so the selection changes it causes are not
// taken as picks.
void Open(HWND dialog, IconDialogState& state) {
  Dock& dock = *state.Owner;
  // IconProc has checked that Item() is not null before calling.
  DockItem& item = *state.Item();
  const Translations& texts = dock.Texts;
  // 1., 2.
  dock.DialogWindow = dialog;
  // Saved before anything can change them, so Cancel restores the values from opening.
  state.Backup = item.FileName;
  state.Backup2 = item.FileName2;
  // 3., 4.
  TranslateDialog(dialog, texts);
  // In browse mode the controls in kBrowseDisabled are greyed.
  if (dock.Browse.BrowseMode)
    for (int id : kBrowseDisabled) EnableWindow(GetDlgItem(dialog, id), FALSE);
  // 5.
  const int candidate = BuildTree(dialog, state);
  // 6.-8.
  SetItemText(dialog, kName, item.Title);
  SetItemText(dialog, kTarget, item.Command);
  SetItemText(dialog, kStartIn, item.WorkingDirectory);
  SetItemText(dialog, kArguments, item.Arguments);
  FillCombo(dialog, kRun, {texts.Text(L"RunNormal"), texts.Text(L"RunMinimized"), texts.Text(L"RunMaximized")},
            std::clamp(item.ShowCmd, 0, 2));
  CheckDlgButton(dialog, kContextMenu, item.UseContext ? BST_CHECKED : BST_UNCHECKED);
  // 9., 10.
  UpdateIconPreview(dialog, state);
  SelectAndFill(dialog, state, candidate);
  // 11.
  if (item.RecycleBin) {
    FillCombo(dialog, kState, {texts.Text(L"StateEmpty"), texts.Text(L"StateFull")}, 0);
  } else {
    FillCombo(dialog, kState, {texts.Text(L"StateNormal")}, 0);
    EnableWindow(GetDlgItem(dialog, kState), FALSE);
  }
  // 12.
  item.IconImage = LoadDockImage(item.FileName);
  RenderItemLabel(item);
  UpdateIconPreview(dialog, state);
  // From here on tree and list notifications are handled.
  state.Ready = true;
}

void OnPicked(HWND dialog, IconDialogState& state, int entry) {
  DockItem* item = state.Item();
  if (!item || entry < 0) return;
  wchar_t text[MAX_PATH + 1] = {};
  LVITEMW get{};
  get.iSubItem = 0;
  get.pszText = text;
  get.cchTextMax = static_cast<int>(std::size(text));
  SendDlgItemMessageW(dialog, kList, LVM_GETITEMTEXTW, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(&get));
  const std::wstring reference = state.Owner->Browse.CurrentIconFolder + text;
  switch (Selected(dialog, kState)) {
    case 0: item->FileName = reference; break;
    case 1: item->FileName2 = reference; break;
    default: break;
  }
  ShowReference(dialog, state, reference);
}

void RebuildAndFill(HWND dialog, IconDialogState& state) { SelectAndFill(dialog, state, BuildTree(dialog, state)); }

// Asks for a file-system folder, stores it with a trailing backslash in the custom folders and
// rebuilds; a cancelled browse or a path that cannot be resolved changes nothing.
void AddFolder(HWND dialog, IconDialogState& state) {
  BROWSEINFOW info{};
  info.hwndOwner = dialog;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  LPITEMIDLIST raw = SHBrowseForFolderW(&info);
  if (!raw) return;
  UniquePidl chosen(raw);
  // Room for the longest path the call returns; the string is then cut at the first null.
  std::wstring path(32768, L'\0');
  if (!SHGetPathFromIDListEx(chosen.get(), path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) return;
  path.resize(wcslen(path.c_str()));
  if (path.empty()) return;
  if (path.back() != L'\\') path += L'\\';
  state.Owner->Settings.CustomIconFolder.push_back(path);
  RebuildAndFill(dialog, state);
}

// Matches the selected node's caption, which is a full path only for roots; a cut mark is ignored.
void RemoveFolder(HWND dialog, IconDialogState& state) {
  HTREEITEM caret = reinterpret_cast<HTREEITEM>(SendDlgItemMessageW(dialog, kTree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  const int node = NodeOf(dialog, caret);
  if (node < 0 || node >= static_cast<int>(state.Tree.Nodes.size()) || state.Tree.Nodes[node].Cut) return;
  if (RemoveCustomFolder(state.Owner->Settings.CustomIconFolder, state.Tree.Nodes[node].Caption)) RebuildAndFill(dialog, state);
}

// Restores the picture the command would give: the settings picture for "[Settings]", otherwise
// the references of a fresh item made from the command, which is freed on return. If none can be
// made the references stay and only the label and preview are redrawn.
void DefaultIcon(HWND dialog, IconDialogState& state) {
  DockItem* item = state.Item();
  if (!item) return;
  if (item->Command == L"[Settings]") {
    item->FileName = kSettingsPicture;
    item->IconImage = LoadDockImage(item->FileName);
  } else if (std::unique_ptr<DockItem> made = MakeItemFromPath(*state.Owner, item->Command)) {
    item->FileName = made->FileName;
    item->FileName2 = made->FileName2;
    item->IconImage = made->IconImage;
  }
  RenderItemLabel(*item);
  UpdateIconPreview(dialog, state);
}

// Asks for a file with the system's open dialog; empty when none was chosen.
std::wstring ChooseFile(HWND owner, const std::wstring& directory, const std::wstring& file, DWORD& error) {
  // Display text and pattern in pairs; the literal's own null supplies the final double null.
  static const wchar_t filter[] = L"All Files\0*\0";
  std::vector<wchar_t> buffer(32768, L'\0');
  // The proposed name is cut to leave room for the terminating null.
  std::copy_n(file.begin(), std::min(file.size(), buffer.size() - 1), buffer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
  // OFN_NODEREFERENCELINKS returns a shortcut's own path rather than its target; OFN_NOCHANGEDIR
  // keeps the process's working folder.
  ofn.Flags = OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS | OFN_DONTADDTORECENT;
  error = 0;
  if (GetOpenFileNameW(&ofn)) return buffer.data();
  // 0 here means the user cancelled; other values tell why the dialog failed.
  error = CommDlgExtendedError();
  return {};
}

void FindTarget(HWND dialog) {
  // Starts the chooser in the current target's folder with its file name proposed.
  const ChooserStart start = SplitChooserStart(ItemText(dialog, kTarget));
  DWORD error = 0;
  std::wstring chosen = ChooseFile(dialog, start.Directory, start.File, error);
  // A proposed name the chooser refuses: once more without it.
  if (chosen.empty() && error == FNERR_INVALIDFILENAME) chosen = ChooseFile(dialog, L"", L"", error);
  if (!chosen.empty()) SetItemText(dialog, kTarget, chosen);
}

// Runs for OK and Cancel. OK copies the text fields into the item and saves, keeping the
// references picked meanwhile; Cancel restores the two references only. Ready goes false first so
// notices raised while ending are ignored.
bool Close(HWND dialog, IconDialogState& state, int command) {
  Dock& dock = *state.Owner;
  // 1.
  dock.DialogWindow = nullptr;
  state.Ready = false;
  DockItem* item = state.Item();
  // 2. The fields are read whole.
  if (item && command == IDOK) {
    item->Title = ItemText(dialog, kName);
    item->SetCommand(ItemText(dialog, kTarget));
    item->WorkingDirectory = ItemText(dialog, kStartIn);
    item->Arguments = ItemText(dialog, kArguments);
    const int run = Selected(dialog, kRun);
    // A run selection outside the three entries keeps the old ShowCmd.
    if (run >= 0 && run <= 2) item->ShowCmd = run;
    item->UseContext = IsDlgButtonChecked(dialog, kContextMenu) == BST_CHECKED;
  } else if (item) {
    item->FileName = state.Backup;
    item->FileName2 = state.Backup2;
  }
  // The save runs on OK even when the item has left the dock.
  if (command == IDOK && dock.DialogCommands.Save) dock.DialogCommands.Save(dock, false);
  // 3.
  if (item) {
    // IconImage held the picture being tried; it is dropped before the label is rendered again.
    item->IconImage.Reset();
    RenderItemLabel(*item);
    ReleaseItemPictures(*item);
  }
  // 4. The preview lets go of its bitmap before the dialog ends.
  RequestFrame(dock, {});
  SendDlgItemMessageW(dialog, kPreview, STM_SETIMAGE, IMAGE_BITMAP, 0);
  state.Preview.reset();
  EndDialog(dialog, command);
  // 5.
  UpdateRecycleBinPictures(dock);
  return true;
}

// The state pointer arrives in WM_INITDIALOG's lParam and is kept in DWLP_USER for later messages;
// a missing owner or item ends the dialog as cancelled before anything is set up.
INT_PTR CALLBACK IconProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* state = reinterpret_cast<IconDialogState*>(lParam);
    if (!state || !state->Owner || !state->Item()) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    Open(dialog, *state);
    return TRUE;
  }
  auto* state = reinterpret_cast<IconDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Before Open has finished and after Close, messages are left to default handling.
  if (!state || !state->Owner || !state->Ready) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return FALSE;
      if (header->idFrom == static_cast<UINT_PTR>(kTree) && header->code == TVN_SELCHANGEDW) {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        // itemNew.lParam is the node index stored by BuildTree.
        FillIconList(dialog, *state, static_cast<int>(change->itemNew.lParam));
      } else if (header->idFrom == static_cast<UINT_PTR>(kList) && header->code == LVN_ITEMCHANGED) {
        // Only the entry that becomes selected: deselection, focus and the rest change nothing.
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
          OnPicked(dialog, *state, change->iItem);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDOK: case IDCANCEL:
          return Close(dialog, *state, id) ? TRUE : FALSE;
        case kState:
          if (code == CBN_SELCHANGE) {
            DockItem* item = state->Item();
            // Previews the reference of the chosen state without changing either one.
            if (item) ShowReference(dialog, *state, Selected(dialog, kState) == 1 ? item->FileName2 : item->FileName);
          }
          return FALSE;
        case kAddFolder: if (code == BN_CLICKED) AddFolder(dialog, *state); return FALSE;
        case kRemoveFolder: if (code == BN_CLICKED) RemoveFolder(dialog, *state); return FALSE;
        case kDefaultIcon: if (code == BN_CLICKED) DefaultIcon(dialog, *state); return FALSE;
        case kFindTarget: if (code == BN_CLICKED) FindTarget(dialog); return FALSE;
        case kGetMore:
          if (code == BN_CLICKED && state->Owner->DialogCommands.OpenPage) state->Owner->DialogCommands.OpenPage(*state->Owner, kIconsPage, dialog);
          return FALSE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Raises the dock to the top for the dialog and puts back its zOrderMode afterwards, whether or
// not the dialog was shown; ModalCount is raised while it is open.
bool OpenIconSettings(Dock& dock, DockItem& item) {
  // No dialog for a separator, nor while an icon is dragged.
  const bool shown = !item.IsSeparator && !(dock.Drag.ButtonDown && dock.Drag.Dragging);
  ApplyZOrder(dock, zTop, Setting::ForNow, FactsOf(dock));
  INT_PTR result = 0;
  if (shown) {
    ++dock.ModalCount;
    dock.MenuOpen = false;
    RequestFrame(dock, {.Poll = true});
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    IconDialogState state;
    state.Owner = &dock;
    // An item found in the dock's list is held through ItemRef, so Item() gives null once it
    // leaves the dock; any other item belongs to the caller and is used directly.
    if (IndexOf(dock, &item) < static_cast<int>(dock.Items.size()))
      state.Listed = ItemRef::To(&item);
    else
      state.Own = &item;
    result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTemplate), dock.MainWindow(), IconProc,
                             reinterpret_cast<LPARAM>(&state));
    // Cleared here too, since a dialog that IconProc refused to open ends without Close.
    dock.DialogWindow = nullptr;
    --dock.ModalCount;
    dock.Slide.HideOffset = 0;
    ResyncHover(dock);
  }
  // Pictures loaded while browsing are released for every item, also when no dialog was shown.
  ReleaseAllItemPictures(dock);
  ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
  RequestFrame(dock, {.Force = true});
  // Only an OK close of a shown dialog counts; DialogBoxParamW's -1 on failure gives false.
  return shown && result == IDOK;
}
