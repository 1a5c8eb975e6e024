// The icon settings dialog on a real dock, over picture folders made for each test in a copy
// of the program folder: it runs modally on the test's thread while a second thread drives it
// with the messages its controls send and reads what it shows.
#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "config/Language.h"
#include "dialogs/Dialogs.h"
#include "dialogs/IconDialog.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/DialogSupport.h"
#include "support/PictureFiles.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace icon_dialog;
using zvtest::Caption;
using zvtest::FindInTree;
using zvtest::OpenInTree;
using zvtest::Pick;

// A failed write stops only this helper; the calling test goes on, with the failure recorded.
void WritePicture(const std::wstring& path, uint32_t argb = 0xFF3080C0) {
  ASSERT_TRUE(zvtest::WriteBytes(path, zvtest::EncodePicture(8, 8, zvtest::Solid(argb)))) << zvtest::Narrow(path);
}

std::wstring Text(HWND dialog, int id) {
  HWND w = GetDlgItem(dialog, id);
  // One more character than the length leaves room for the terminator, and resize then keeps only
  // what was copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The tree's items as captions, depth first, and the caption of its caret item.
struct TreeView {
  // Only the top-level items, walked through their next siblings.
  std::vector<std::wstring> Roots;
  std::wstring Caret;
  // The total from TVM_GETCOUNT, nested items included.
  size_t Count = 0;
};
TreeView ReadTree(HWND dialog) {
  TreeView view;
  HWND tree = GetDlgItem(dialog, kTree);
  view.Count = static_cast<size_t>(SendMessageW(tree, TVM_GETCOUNT, 0, 0));
  for (auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); root;
       root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root))))
    view.Roots.push_back(Caption(tree, root));
  // Caret stays empty when no item has the caret.
  if (auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0))) view.Caret = Caption(tree, caret);
  return view;
}

struct ListView {
  std::vector<std::wstring> Entries;
  std::wstring Selected;
};
// Selected holds the last selected entry's text, or stays empty when none is selected; captions
// past 299 characters are cut by the buffer.
ListView ReadList(HWND dialog) {
  ListView view;
  HWND list = GetDlgItem(dialog, kList);
  const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t text[300] = {};
    LVITEMW get{};
    get.pszText = text;
    get.cchTextMax = 300;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&get));
    view.Entries.push_back(text);
    if (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED) view.Selected = text;
  }
  return view;
}
void Choose(HWND dialog, int id, int index) {
  HWND combo = GetDlgItem(dialog, id);
  // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand for the dialog to act on
  // the new choice.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
// Clicks a button whose answer is a dialog of its own, on the dialog's thread, without waiting.
void ClickLater(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))); }

class IconDialogTest : public ::testing::Test {
protected:
  IconDialogTest() {
    // The dock runs with quiet options over the registry sandbox, and RunFollowUps is run once
    // before any test step.
    dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
    RunFollowUps(*dock);
  }
  // The dock goes before the folder and sandbox it works in.
  ~IconDialogTest() override { dock.reset(); }

  DockItem& Add(ItemFields fields) {
    // The dock takes ownership in AddItem; the returned reference is used while the dock keeps the
    // item, and Save::No writes nothing.
    auto made = std::make_unique<DockItem>(*dock, std::move(fields));
    DockItem& item = *made;
    AddItem(*dock, std::move(made), AddBack, Save::No);
    return item;
  }
  // Opens the dialog for the item and runs the steps on a second thread while it shows; true
  // when it opened.
  bool Run(DockItem& item, const std::function<void(HWND)>& steps) {
    bool opened = false;
    // The first function opens the dialog modally on this thread while DriveDialog runs the steps
    // on a second one; opened is set only once the dialog has ended.
    zvtest::DriveDialog([&] { opened = OpenIconSettings(*dock, item); }, steps);
    return opened;
  }
  std::wstring Here(const std::wstring& relative) const { return folder.path + L"\\" + relative; }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock;
};

TEST_F(IconDialogTest, OpensOnTheFolderOfTheCurrentPictureWithItSelected) {
  CreateDirectoryW(Here(L"Icons\\Glass").c_str(), nullptr);
  WritePicture(Here(L"Icons\\Glass\\a.png"));
  WritePicture(Here(L"Icons\\Glass\\b.png"));
  CreateDirectoryW(Here(L"MyIcons").c_str(), nullptr);
  WritePicture(Here(L"MyIcons\\a.png"));
  // The empty first entry makes no root, so the roots are "Icons" and the MyIcons path, shown
  // without its trailing backslash.
  dock->Settings.CustomIconFolder = {L"", Here(L"MyIcons\\")};
  struct Case {
    std::wstring FileName, Caret, Selected;
  };
  const Case cases[] = {
      {L"Icons\\Glass\\a.png", L"Glass", L"a.png"},
      // A picture directly in a root: roots are never compared, the first root opens.
      {Here(L"MyIcons\\a.png"), L"Icons", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zvtest::Narrow(c.FileName));
    DockItem& item = Add({.Image = c.FileName, .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
    TreeView tree;
    ListView list;
    Run(item, [&](HWND dialog) {
      tree = ReadTree(dialog);
      list = ReadList(dialog);
    });
    EXPECT_EQ(tree.Roots, (std::vector<std::wstring>{L"Icons", Here(L"MyIcons")}));
    EXPECT_EQ(tree.Caret, c.Caret);
    EXPECT_EQ(list.Selected, c.Selected);
    // Opening the dialog leaves the item's picture as it was.
    EXPECT_EQ(item.FileName, c.FileName) << "opening changes no picture";
  }
}

TEST_F(IconDialogTest, AModuleListsItsIntegerNamedIconGroupsAndAFolderOffersAtMost1024Pictures) {
  CreateDirectoryW(Here(L"Icons\\Libs").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(zvtest::FixtureExe(L"zv_icondll.dll").c_str(), Here(L"Icons\\Libs\\pictures.dll").c_str(), FALSE));
  CreateDirectoryW(Here(L"Icons\\Many").c_str(), nullptr);
  const std::vector<BYTE> picture = zvtest::EncodePicture(4, 4, zvtest::Solid(0xFF808080));
  // 1500 pictures, more than kMaxOffered, so the list must stop at that bound.
  for (int i = 0; i < 1500; ++i) zvtest::WriteBytes(Here(L"Icons\\Many\\p" + std::to_wstring(10000 + i) + L".png"), picture);
  DockItem& item = Add({.Image = L"Icons\\My Computer.png", .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
  ListView module, many;
  std::wstring moduleFolder;
  Run(item, [&](HWND dialog) {
    ASSERT_TRUE(OpenInTree(dialog, L"pictures.dll"));
    module = ReadList(dialog);
    // Read while the module is open: the current folder is the module's path relative to the
    // program folder.
    moduleFolder = dock->Browse.CurrentIconFolder;
    ASSERT_TRUE(OpenInTree(dialog, L"Many"));
    many = ReadList(dialog);
  });
  ASSERT_GE(module.Entries.size(), 3u);
  // Each integer-named icon group of the module is listed as '?' and its number; the group with a
  // name never shows.
  EXPECT_EQ(std::vector<std::wstring>(module.Entries.begin(), module.Entries.begin() + 3), (std::vector<std::wstring>{L"?1", L"?2", L"?3"}));
  for (const std::wstring& entry : module.Entries) EXPECT_NE(entry, L"?NAMED");
  EXPECT_TRUE(module.Selected.empty()) << "a module reference's last part holds the module's name";
  EXPECT_EQ(moduleFolder, L"Icons\\Libs\\pictures.dll");
  EXPECT_EQ(many.Entries.size(), kMaxOffered);
  EXPECT_EQ(item.FileName, L"Icons\\My Computer.png") << "filling picks nothing";
}

TEST_F(IconDialogTest, APickShowsAtOnceCancelPutsBothReferencesBackAndOkKeepsTheTextsWhole) {
  CreateDirectoryW(Here(L"Icons\\Glass").c_str(), nullptr);
  WritePicture(Here(L"Icons\\Glass\\a.png"), 0xFFFF0000);
  WritePicture(Here(L"Icons\\Glass\\b.png"), 0xFF00FF00);
  // Cancel after a pick.
  DockItem& item = Add({.Image = L"Icons\\Glass\\a.png", .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
  std::wstring during, afterDeselect;
  Run(item, [&](HWND dialog) {
    // Picking b.png sets the item's picture before OK.
    ASSERT_TRUE(Pick(dialog, L"b.png"));
    during = item.FileName;
    // The focus moving to another entry, and the selection going, pick nothing.
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = L"a.png";
    // Moving the focus to a.png without selecting it and clearing the selection must both leave
    // the picture as it was.
    const int other = static_cast<int>(SendDlgItemMessageW(dialog, kList, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    LVITEMW focus{};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendDlgItemMessageW(dialog, kList, LVM_SETITEMSTATE, static_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&focus));
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    // An index of -1 applies the state to every item, here taking away every selection.
    SendDlgItemMessageW(dialog, kList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    afterDeselect = item.FileName;
  });
  EXPECT_EQ(during, L"Icons\\Glass\\b.png") << "a pick is the item's picture at once";
  EXPECT_EQ(afterDeselect, during);
  // The dialog ended without OK, so the picture is a.png again.
  EXPECT_EQ(item.FileName, L"Icons\\Glass\\a.png");

  // A Recycle Bin item: the state box chooses which picture the list edits.
  DockItem& bin = Add({.Image = L"Icons\\Glass\\a.png", .Title = L"Bin", .Command = L"::{645FF040-5081-101B-9F08-00AA002F954E}"});
  bin.RecycleBin = true;
  bin.FileName2 = L"Icons\\Recycle Bin (full).png";
  std::vector<std::wstring> states;
  std::wstring second;
  bool fullShown = false;
  Run(bin, [&](HWND dialog) {
    // The state box's two entries are read as texts, to compare with the translated names.
    for (int i = 0; i < 2; ++i) {
      wchar_t text[64] = {};
      SendDlgItemMessageW(dialog, kState, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      states.push_back(text);
    }
    // Choosing the second state shows the FileName2 picture and makes picks edit FileName2;
    // FileName stays a.png.
    Choose(dialog, kState, 1);
    fullShown = zvtest::SamePixels(bin.IconImage, LoadDockImage(L"Icons\\Recycle Bin (full).png"));
    ASSERT_TRUE(Pick(dialog, L"b.png"));
    second = bin.FileName2;
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(states, (std::vector<std::wstring>{dock->Texts.Text(L"StateEmpty"), dock->Texts.Text(L"StateFull")}));
  EXPECT_TRUE(fullShown) << "the full state's picture is not shown";
  EXPECT_EQ(second, L"Icons\\Glass\\b.png");
  EXPECT_EQ(bin.FileName2, L"Icons\\Glass\\b.png");
  EXPECT_EQ(bin.FileName, L"Icons\\Glass\\a.png");

  // OK takes every field whole, the run mode and the menu choice, and saves.
  const std::wstring arguments = L"/x " + std::wstring(1000, L'a') + L" /end";
  const std::wstring title(300, L'T');
  Run(item, [&](HWND dialog) {
    SetDlgItemTextW(dialog, kName, title.c_str());
    SetDlgItemTextW(dialog, kArguments, arguments.c_str());
    SetDlgItemTextW(dialog, kStartIn, L"C:\\work");
    Choose(dialog, kRun, 2);
    CheckDlgButton(dialog, kContextMenu, BST_CHECKED);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(item.Arguments, arguments);
  EXPECT_EQ(item.Title, title);
  EXPECT_EQ(item.WorkingDirectory, L"C:\\work");
  EXPECT_EQ(item.ShowCmd, 2);
  EXPECT_TRUE(item.UseContext);
  bool stored = false;
  // The item's slot number is unknown, so the first 64 "<n>-Arguments" values are searched for the
  // whole text.
  for (int i = 0; i < 64 && !stored; ++i)
    stored = zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", std::to_wstring(i) + L"-Arguments") == arguments;
  EXPECT_TRUE(stored) << "OK saves the item whole";
}

TEST_F(IconDialogTest, FoldersAreAddedThroughTheFolderBrowserAndRemovedOnlyWhenCustom) {
  CreateDirectoryW(Here(L"Icons\\Glass").c_str(), nullptr);
  CreateDirectoryW(Here(L"Extra").c_str(), nullptr);
  WritePicture(Here(L"Extra\\x.png"));
  DockItem& item = Add({.Image = L"Icons\\My Computer.png", .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
  // The dialog runs on this thread, so WaitForDialog looks there for the window the button opens.
  const DWORD thread = GetCurrentThreadId();
  TreeView afterAdd, afterSubfolder, afterRoot;
  Run(item, [&](HWND dialog) {
    ClickLater(dialog, kAddFolder);
    HWND browser = zvtest::WaitForDialog(thread, dialog, 10000);
    ASSERT_NE(browser, nullptr) << "the folder browser did not open";
    const std::wstring extra = Here(L"Extra");
    // TRUE says that lParam is a path, which the browser then selects.
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(extra.c_str()));
    Sleep(200);
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
    // Waits at most 250 times 20 ms for the browser to close before the tree is read.
    for (int i = 0; i < 250 && IsWindow(browser); ++i) Sleep(20);
    Sleep(200);
    afterAdd = ReadTree(dialog);
    // "-" on a sub-folder of "Icons\" and on its root changes nothing.
    ASSERT_TRUE(OpenInTree(dialog, L"Glass"));
    // Remove on Glass, a sub-folder, and on Icons, the built-in root, must leave the roots as they
    // were.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kRemoveFolder, BN_CLICKED), 0);
    ASSERT_TRUE(OpenInTree(dialog, L"Icons"));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kRemoveFolder, BN_CLICKED), 0);
    afterSubfolder = ReadTree(dialog);
  });
  // Cancelled: the added folder stays, and is a root the next time.
  ASSERT_EQ(afterAdd.Roots.size(), 2u) << ::testing::PrintToString(zvtest::Narrow(afterAdd.Roots.empty() ? L"" : afterAdd.Roots.back()));
  EXPECT_EQ(afterSubfolder.Roots, afterAdd.Roots);
  ASSERT_FALSE(dock->Settings.CustomIconFolder.empty());
  // The chosen folder is stored with a trailing backslash.
  EXPECT_EQ(dock->Settings.CustomIconFolder.back().back(), L'\\');
  Run(item, [&](HWND dialog) {
    const std::vector<std::wstring> roots = ReadTree(dialog).Roots;
    ASSERT_EQ(roots.size(), 2u);
    // The custom root is the second one, and removing it leaves only Icons.
    ASSERT_TRUE(OpenInTree(dialog, roots[1]));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kRemoveFolder, BN_CLICKED), 0);
    afterRoot = ReadTree(dialog);
  });
  EXPECT_EQ(afterRoot.Roots, (std::vector<std::wstring>{L"Icons"}));
}

TEST_F(IconDialogTest, BrowseModeLetsOnlyThePictureBeChosenAndListsTheRelativeRootLast) {
  CreateDirectoryW(Here(L"Docklets\\Pics").c_str(), nullptr);
  WritePicture(Here(L"Docklets\\Pics\\face.png"));
  // A stand-alone item, not in the dock, whose picture the chooser sets.
  DockItem chooser(*dock, ItemFields{.Image = kTempImage});
  chooser.FileName = L"Icons\\My Computer.png";
  dock->Browse.BrowseMode = true;
  // The relative root has a trailing backslash but shows in the tree without it, as the last root.
  dock->Browse.BrowseRelativeRoot = L"Docklets\\Pics\\";
  std::vector<int> enabled;
  TreeView tree;
  Run(chooser, [&](HWND dialog) {
    // In browse mode every control in kBrowseDisabled must be disabled; any enabled one is
    // recorded.
    for (int id : kBrowseDisabled)
      if (IsWindowEnabled(GetDlgItem(dialog, id))) enabled.push_back(id);
    tree = ReadTree(dialog);
    ASSERT_TRUE(OpenInTree(dialog, L"Docklets\\Pics"));
    ASSERT_TRUE(Pick(dialog, L"face.png"));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The dock leaves browse mode before the expectations and teardown.
  dock->Browse = {};
  EXPECT_TRUE(enabled.empty()) << ::testing::PrintToString(enabled);
  ASSERT_FALSE(tree.Roots.empty());
  EXPECT_EQ(tree.Roots.back(), L"Docklets\\Pics");
  EXPECT_EQ(chooser.FileName, L"Docklets\\Pics\\face.png");
  // OK in browse mode saves all settings, which the presence of Side shows.
  EXPECT_TRUE(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane", L"Side").has_value()) << "OK saves all settings";
}

TEST_F(IconDialogTest, FindTargetOpensTheChooserInTheTargetsFolderProposingItsFile) {
  CreateDirectoryW(Here(L"Tools").c_str(), nullptr);
  // "MZ" only makes the file exist; nothing runs it.
  zvtest::WriteBytes(Here(L"Tools\\app.exe"), std::string("MZ"));
  struct Case {
    std::wstring Target, Folder, File;
  };
  // Read before the cases, as the folder a chooser shows when the target has no folder.
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  // A full path gives its folder and file; a bare name, with or without a leading backslash, gives
  // no folder.
  const Case cases[] = {
      {Here(L"Tools\\app.exe"), Here(L"Tools"), L"app.exe"},
      {L"\\app.exe", L"", L"app.exe"},
      {L"app.exe", L"", L"app.exe"},
  };
  const DWORD thread = GetCurrentThreadId();
  for (const Case& c : cases) {
    SCOPED_TRACE(zvtest::Narrow(c.Target));
    DockItem& item = Add({.Image = L"Icons\\My Computer.png", .Title = L"Item", .Command = c.Target});
    std::wstring folderShown, fileShown;
    Run(item, [&](HWND dialog) {
      ClickLater(dialog, kFindTarget);
      HWND chooser = zvtest::WaitForDialog(thread, dialog, 10000);
      ASSERT_NE(chooser, nullptr) << "the file chooser did not open";
      Sleep(300);
      wchar_t path[MAX_PATH] = {};
      SendMessageW(chooser, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
      folderShown = path;
      // The file name box (an edit, or the edit inside a combo box).
      HWND name = GetDlgItem(chooser, cmb13);
      if (!name) name = GetDlgItem(chooser, edt1);
      wchar_t text[MAX_PATH] = {};
      GetWindowTextW(name, text, MAX_PATH);
      fileShown = text;
      PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
      // Waits at most 5 s for the chooser to close before the target is read.
      for (int i = 0; i < 250 && IsWindow(chooser); ++i) Sleep(20);
      EXPECT_EQ(Text(dialog, kTarget), c.Target) << "a cancelled chooser changes nothing";
    });
    EXPECT_EQ(fileShown, c.File);
    // Without a folder of its own the chooser starts where the process stands.
    EXPECT_EQ(CompareStringOrdinal(folderShown.c_str(), -1, (c.Folder.empty() ? std::wstring(current) : c.Folder).c_str(), -1, TRUE), CSTR_EQUAL)
        << zvtest::Narrow(folderShown);
  }
}

TEST_F(IconDialogTest, NothingOpensForASeparatorOrWhileAnIconIsDragged) {
  DockItem& item = Add({.Image = L"Icons\\My Computer.png", .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
  DockItem separator(*dock, ItemFields{.Image = L""});
  separator.IsSeparator = true;
  // A separator gets no settings dialog.
  EXPECT_FALSE(OpenIconSettings(*dock, separator));
  dock->Drag.ButtonDown = dock->Drag.Dragging = true;
  // Neither does an item while a drag is under way.
  EXPECT_FALSE(OpenIconSettings(*dock, item));
  dock->Drag.ButtonDown = dock->Drag.Dragging = false;
  // A refused open leaves the dock's modal count at zero.
  EXPECT_EQ(dock->ModalCount, 0);
}

// The folder tree as data: the bounds keep a tree that never ends (a folder link that leads
// back up looks like that where links show as plain folders) small and say where it stopped.
TEST(IconFolderTree, ABottomlessOrHugeTreeStopsAtItsBoundsAndShowsIt) {
  int scans = 0;
  // Every scan gives six sub-folders, a program and a picture, so the tree never ends on its own.
  const FolderScan bottomless = [&](const std::wstring&) {
    ++scans;
    std::vector<FolderEntry> entries;
    for (int i = 0; i < 6; ++i) entries.push_back(FolderEntry{L"d" + std::to_wstring(i), true, false, false, true, false});
    entries.push_back(FolderEntry{L"tool.exe", true, false, true, false, false});
    entries.push_back(FolderEntry{L"pic.png", false, true, false, false, false});
    return entries;
  };
  const FolderTree tree = BuildFolderTree({L"Icons\\", L"D:\\"}, L"", bottomless, TreeBounds{.MaxDepth = 8, .MaxNodes = 500});
  EXPECT_TRUE(tree.Cut);
  // Two roots times nine levels, depths 0 to 8, allows 18 marks above the 500 nodes.
  EXPECT_LE(tree.Nodes.size(), 500u + 2 * 9) << "the nodes and a mark at most per root and level";
  // Fewer than 600 scans shows scanning stops near the node bound instead of walking the endless
  // tree.
  EXPECT_LT(scans, 600);
  int roots = 0, marks = 0;
  for (const FolderNode& node : tree.Nodes) {
    roots += node.Parent < 0;
    marks += node.Cut;
  }
  EXPECT_EQ(roots, 2) << "every root is shown, however full the tree";
  EXPECT_GE(marks, 1);
  // The second argument is empty here, and the Candidate comes out as index 0.
  EXPECT_EQ(tree.Candidate, 0);

  // Depth alone: one folder in each, 20 deep.
  const FolderScan deep = [](const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    if (std::count(folder.begin(), folder.end(), L'\\') < 20) entries.push_back(FolderEntry{L"d", true, false, false, true, false});
    return entries;
  };
  const FolderTree narrow = BuildFolderTree({L"Icons\\"}, L"", deep, TreeBounds{.MaxDepth = 4, .MaxNodes = 500});
  ASSERT_FALSE(narrow.Nodes.empty());
  EXPECT_TRUE(narrow.Nodes.back().Cut);
  // With MaxDepth 4, the last node is a cut mark under the folder four levels below the root.
  EXPECT_EQ(NodePath(narrow, narrow.Nodes.back().Parent), L"Icons\\d\\d\\d\\d\\");

  // A link is listed but never entered.
  const FolderScan linked = [](const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    // Only the root's entry has its last flag set; the "never" entry would show only if "loop"
    // were scanned.
    if (folder == L"Icons\\") entries.push_back(FolderEntry{L"loop", true, false, false, true, true});
    else entries.push_back(FolderEntry{L"never", true, false, false, true, false});
    return entries;
  };
  const FolderTree withLink = BuildFolderTree({L"Icons\\"}, L"", linked);
  // The root and "loop" alone: nothing under the link is scanned, and with nothing stopped, Cut
  // stays false.
  ASSERT_EQ(withLink.Nodes.size(), 2u);
  EXPECT_EQ(withLink.Nodes[1].Caption, L"loop");
  EXPECT_FALSE(withLink.Cut);
}

TEST(IconFolderTree, TheChooserStartAndTheRemovalOfCustomFolders) {
  struct Case {
    std::wstring Target, Directory, File;
  };
  const Case cases[] = {{L"C:\\Tools\\app.exe", L"C:\\Tools\\", L"app.exe"}, {L"\\app.exe", L"", L"app.exe"}, {L"app.exe", L"", L"app.exe"}, {L"", L"", L""}};
  for (const Case& c : cases) {
    const ChooserStart start = SplitChooserStart(c.Target);
    // A directory keeps its trailing backslash; "\app.exe" gives none though it has a backslash,
    // and an empty target gives both parts empty.
    EXPECT_EQ(start.Directory, c.Directory) << zvtest::Narrow(c.Target);
    EXPECT_EQ(start.File, c.File) << zvtest::Narrow(c.Target);
  }
  std::vector<std::wstring> folders{L"", L"D:\\A\\", L"D:\\B\\"};
  // Glass is no custom folder, so nothing is removed and the result is false.
  EXPECT_FALSE(RemoveCustomFolder(folders, L"Glass"));
  // "D:\A" without its trailing backslash still matches the stored "D:\A\".
  EXPECT_TRUE(RemoveCustomFolder(folders, L"D:\\A"));
  EXPECT_EQ(folders, (std::vector<std::wstring>{L"", L"D:\\B\\"}));
  // Empty entries make no root, and the relative root comes last.
  EXPECT_EQ(TreeRoots({L"", L"Icons\\", L"D:\\B\\"}, L"Docklets\\X\\"), (std::vector<std::wstring>{L"Icons\\", L"D:\\B\\", L"Docklets\\X\\"}));
}

// A real folder link back up to the folder that holds it, then more folders than the tree lists:
// the dialog still opens promptly, bounded, and says where it stopped (the test records whether
// the link showed as a reparse point).
TEST_F(IconDialogTest, AFolderLinkLoopAndATreeWiderThanTheBoundOpenPromptly) {
  CreateDirectoryW(Here(L"Icons\\Loop").c_str(), nullptr);
  char unixIcons[4096] = {};
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // The Wine function is looked up in kernel32 at run time; the path it returns is freed with
  // HeapFree on the process heap.
  auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  ASSERT_NE(toUnix, nullptr) << "this test makes its link from the Unix side";
  char* loop = toUnix(Here(L"Icons\\Loop").c_str());
  ASSERT_NE(loop, nullptr);
  snprintf(unixIcons, sizeof unixIcons, "%s/up", loop);
  HeapFree(GetProcessHeap(), 0, loop);
  // The link "up" sits in Icons\Loop and points to "..", which is Icons, the folder that holds
  // Loop, so following it never ends.
  zvtest::ChildProcess link(L"/bin/ln", L"-s .. " + std::wstring(unixIcons, unixIcons + strlen(unixIcons)), L"");
  link.WaitPumping(5000);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  // Waits up to 5 s for the link to show on the Windows side.
  zvtest::WaitFor([&] { return (attributes = GetFileAttributesW(Here(L"Icons\\Loop\\up").c_str())) != INVALID_FILE_ATTRIBUTES; }, 5000);
  // Wide starts empty; it is filled only for the second run.
  CreateDirectoryW(Here(L"Icons\\Wide").c_str(), nullptr);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the link was not made";
  // This Wine shows a Unix link to a folder as a folder that is a reparse point, so the tree
  // lists it and never enters it; where a link shows as a plain folder, the depth bound stops it.
  RecordProperty("link_is_reparse_point", (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "yes" : "no");
  DockItem& item = Add({.Image = L"Icons\\My Computer.png", .Title = L"Item", .Command = L"C:\\windows\\notepad.exe"});
  TreeView tree;
  bool cutShown = false;
  const auto start = std::chrono::steady_clock::now();
  Run(item, [&](HWND dialog) {
    tree = ReadTree(dialog);
    HWND view = GetDlgItem(dialog, kTree);
    cutShown = FindInTree(view, reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_GETNEXTITEM, TVGN_ROOT, 0)),
                          dock->Texts.Text(L"FolderTreeCut")) != nullptr;
  });
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
  // The shown tree stays within 50 items of the default node bound.
  EXPECT_LE(tree.Count, TreeBounds{}.MaxNodes + 50);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    EXPECT_FALSE(cutShown) << "a link is listed, never entered";
  else
    EXPECT_TRUE(cutShown) << "the depth bound stops the loop and says so";

  // Wider than the bound: more folders than the tree lists, which it says.
  for (int i = 0; i < 2100; ++i) CreateDirectoryW(Here(L"Icons\\Wide\\f" + std::to_wstring(10000 + i)).c_str(), nullptr);
  const auto wideStart = std::chrono::steady_clock::now();
  Run(item, [&](HWND dialog) {
    tree = ReadTree(dialog);
    HWND view = GetDlgItem(dialog, kTree);
    cutShown = FindInTree(view, reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_GETNEXTITEM, TVGN_ROOT, 0)),
                          dock->Texts.Text(L"FolderTreeCut")) != nullptr;
  });
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - wideStart).count(), 30.0);
  EXPECT_LE(tree.Count, TreeBounds{}.MaxNodes + 50);
  EXPECT_TRUE(cutShown) << "the tree does not say that it stopped";
}

TEST_F(IconDialogTest, InEveryShippedLanguageNoKeyShowsAndEveryTextFits) {
  DockItem& bin = Add({.Image = L"Icons\\My Computer.png", .Title = L"Bin", .Command = L"::{645FF040-5081-101B-9F08-00AA002F954E}"});
  bin.RecycleBin = true;
  for (uint16_t language : {1033, 1031, 1036, 3082}) {
    SCOPED_TRACE(language);
    // Each language's table is loaded before the dialog opens, so the dialog shows only that
    // language.
    dock->Texts = Translations::Load(language);
    std::wstring caption;
    std::vector<std::string> shownKeys, overflows;
    Run(bin, [&](HWND dialog) {
      wchar_t text[128] = {};
      GetWindowTextW(dialog, text, 128);
      caption = text;
      // ShownKeys gets the lookup so that it can tell a key shown as is from its translation.
      shownKeys = zvtest::ShownKeys(dialog, [&](const std::wstring& key) { return dock->Texts.Text(key); });
      overflows = zvtest::Overflows(dialog);
    });
    EXPECT_EQ(caption, dock->Texts.Text(L"IconSettings"));
    // The caption must be a translation, not the key itself.
    EXPECT_NE(caption, L"IconSettings");
    EXPECT_TRUE(shownKeys.empty()) << "keys shown: " << ::testing::PrintToString(shownKeys);
    EXPECT_TRUE(overflows.empty()) << "texts wider than their controls: " << ::testing::PrintToString(overflows);
  }
}

}  // namespace
