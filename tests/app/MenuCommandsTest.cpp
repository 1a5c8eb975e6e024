// The context menu on a real dock: the popup it shows (read from the real menu handle), every
// command it carries out with its save, the item it was opened on going away while it is open,
// and the system's own menu ended from outside.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/MenuCommands.h"
#include "appearance/ImageLoader.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "config/Language.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "menu/MenuModel.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One entry of a real popup menu, as the system holds it.
struct ShownEntry {
  UINT Id = 0;
  std::wstring Text;
  bool Separator = false, Grayed = false, Checked = false;
  std::vector<ShownEntry> Submenu;
};

std::vector<ShownEntry> ReadMenu(HMENU menu) {
  std::vector<ShownEntry> entries;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 255;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    ShownEntry e;
    e.Id = info.wID;
    e.Text = text;
    e.Separator = (info.fType & MFT_SEPARATOR) != 0;
    e.Grayed = (info.fState & MFS_GRAYED) != 0;
    e.Checked = (info.fState & MFS_CHECKED) != 0;
    if (info.hSubMenu) e.Submenu = ReadMenu(info.hSubMenu);
    entries.push_back(std::move(e));
  }
  return entries;
}

const ShownEntry* FindShown(const std::vector<ShownEntry>& entries, UINT id) {
  for (const ShownEntry& e : entries) {
    if (e.Submenu.empty() && !e.Separator && e.Id == id) return &e;
    if (const ShownEntry* inner = FindShown(e.Submenu, id)) return inner;
  }
  return nullptr;
}

class MenuCommands : public ::testing::Test {
protected:
  MenuCommands() : dock(Options()) { RunFrame(dock, {.Force = true}); }

  DockOptions Options() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    o.TrackMenu = [this](HMENU menu, POINT) {
      shown = ReadMenu(menu);
      if (whileOpen) whileOpen();
      return choice;
    };
    o.PickFile = [this](HWND) { return pickedFile; };
    o.PickFolder = [this] { return pickedFolder; };
    return o;
  }

  // A right click on the item (or on the dock's empty space), the pointer on the given side of
  // its centre; the menu answers with id.
  void RightClick(DockItem* item, UINT id, bool after = false) {
    choice = id;
    dock.Pointer.HoveredItem = ItemRef::To(item);
    dock.Pointer.HoverAfter = after;
    ShowContextMenu(dock);
    RunFollowUps(dock);
  }

  // The n-th entry of the list that is neither end cap.
  DockItem* Entry(int n) { return dock.Items[static_cast<size_t>(n) + 1].get(); }
  int StoredCount() { return std::stoi(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"count").value_or(L"-1")); }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input;
  Dock dock;
  std::vector<ShownEntry> shown;
  UINT choice = 0;
  std::function<void()> whileOpen;
  std::wstring pickedFile, pickedFolder;
};

TEST_F(MenuCommands, EachAddCommandPutsItsItemBesideTheRightClickedIconAndSaves) {
  const std::wstring file = zvtest::TempDir() + L"\\zv_menu_notes.txt";
  zvtest::WriteUtf16(file, L"notes");
  const std::wstring folderPath = zvtest::TempDir();
  struct Case {
    UINT id;
    std::wstring image, title, command;
    bool separator;
  };
  const Case cases[] = {
      {IdItemSeparator, L"", L"", L"", true},
      {IdItemDockSettings, L"Icons\\Zelvane Options.png", dock.Texts.Text(L"DockSettings"), L"[Settings]", false},
      {IdItemQuit, L"Icons\\Quit.png", dock.Texts.Text(L"Quit"), L"[Quit]", false},
      {IdItemBlank, kUnknownIconPath, L"", L"", false},
      {IdItemFile, L"", L"", file, false},
      {IdItemPath, L"", L"", folderPath, false},
  };
  pickedFile = file;
  pickedFolder = folderPath;
  bool after = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    after = !after;
    DockItem* clicked = Entry(2);
    const size_t before = dock.Items.size();
    const int stored = StoredCount();
    RightClick(clicked, c.id, after);
    ASSERT_EQ(dock.Items.size(), before + 1);
    EXPECT_EQ(StoredCount(), stored + 1) << "not saved";
    const int at = IndexOf(dock, clicked) + (after ? 1 : -1);
    const DockItem& added = *dock.Items[static_cast<size_t>(at)];
    EXPECT_EQ(added.IsSeparator, c.separator);
    if (c.separator) continue;
    if (!c.image.empty()) {
      EXPECT_EQ(added.FileName, c.image);
    }
    EXPECT_TRUE(added.DisplayImage.IsValid()) << "no picture";
    if (!c.title.empty()) {
      EXPECT_EQ(added.Title, c.title);
    }
    if (c.id == IdItemPath || c.id == IdItemFile) {
      EXPECT_TRUE(SamePath(added.Command, c.command)) << added.Command;
      EXPECT_FALSE(added.Title.empty());
    } else {
      EXPECT_EQ(added.Command, c.command);
    }
  }
  // The bin item: its two pictures and the shell's menu.
  RightClick(Entry(0), IdItemRecycleBin, true);
  const DockItem& bin = *Entry(1);
  EXPECT_TRUE(bin.RecycleBin);
  EXPECT_TRUE(bin.UseContext);
  EXPECT_EQ(bin.FileName2, L"Icons\\Recycle Bin (full).png");

  // A docklet found in "Docklets": listed under the name it gives, added as a docklet item of
  // that library and stored with it. (The clock is taken away: the list would hold it too.)
  DeleteFileW((folder.path + L"\\Docklets\\Meridel\\Meridel.dll").c_str());
  const std::wstring docklets = folder.path + L"\\Docklets\\Plain";
  CreateDirectoryW((folder.path + L"\\Docklets").c_str(), nullptr);
  CreateDirectoryW(docklets.c_str(), nullptr);
  std::wstring fixture = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/zv_docklet_plain.dll";
  std::replace(fixture.begin(), fixture.end(), L'/', L'\\');
  ASSERT_TRUE(CopyFileW(fixture.c_str(), (docklets + L"\\plain.dll").c_str(), FALSE));
  RightClick(Entry(0), IdDockletFirst, true);
  const ShownEntry* listed = FindShown(shown, IdDockletFirst);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->Text, L"Plain Docklet");
  const DockItem& docklet = *Entry(1);
  EXPECT_EQ(docklet.DockletFile, L"Docklets\\Plain\\plain.dll");
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"1-DockletFile"),
            L"Docklets\\Plain\\plain.dll");

  // A cancelled file dialog adds nothing, and the settings are still saved.
  pickedFile.clear();
  const size_t count = dock.Items.size();
  RegDeleteKeyValueW(HKEY_CURRENT_USER, (sandbox.prefix + L"Software\\Zelvane\\Icons").c_str(), L"count");
  RightClick(Entry(0), IdItemFile);
  EXPECT_EQ(dock.Items.size(), count);
  EXPECT_EQ(StoredCount(), static_cast<int>(count) - 2);
}

TEST_F(MenuCommands, TheShownMenuFollowsTheItemAndTheDocksState) {
  dock.Settings.LockIcons = true;
  RightClick(nullptr, 0);
  EXPECT_EQ(FindShown(shown, IdIconSettings), nullptr) << "empty space has no item entries";
  EXPECT_EQ(FindShown(shown, IdCloseOrDelete), nullptr);
  ASSERT_NE(FindShown(shown, IdLockIcons), nullptr);
  EXPECT_TRUE(FindShown(shown, IdLockIcons)->Checked);
  EXPECT_TRUE(FindShown(shown, IdSideBottom + 0)->Checked == (dock.Settings.Side == 1));

  RightClick(Entry(1), 0);
  ASSERT_NE(FindShown(shown, IdCloseOrDelete), nullptr);
  EXPECT_TRUE(FindShown(shown, IdCloseOrDelete)->Grayed) << "locked icons are not deleted";
  EXPECT_EQ(FindShown(shown, IdCloseOrDelete)->Text, dock.Texts.Text(L"DeleteItem"));

  // A document that asks for the shell's menu: the shell's verbs first, then the dock's menu as
  // the submenu "Zelvane".
  const std::wstring file = zvtest::TempDir() + L"\\zv_menu_shell.txt";
  zvtest::WriteUtf16(file, L"shell");
  auto item = std::make_unique<DockItem>(dock, ItemFields{.Title = L"Shell", .Command = file, .UseContext = true});
  DockItem* shellItem = item.get();
  ASSERT_TRUE(AddItem(dock, std::move(item), AddBack, Save::No));
  RightClick(shellItem, 0);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_GE(shown.front().Id, static_cast<UINT>(IdShellFirst));
  EXPECT_LE(shown.front().Id, static_cast<UINT>(IdShellLast));
  EXPECT_TRUE(shown[shown.size() - 2].Separator);
  EXPECT_EQ(shown.back().Text, L"Zelvane");
  EXPECT_NE(FindShown(shown.back().Submenu, IdIconSettings), nullptr);
  EXPECT_NE(FindShown(shown.back().Submenu, IdCloseOrDelete), nullptr);
}

TEST_F(MenuCommands, SidesLockingAndAutoHideAreSetAndStored) {
  const std::wstring key = sandbox.prefix + L"Software\\Zelvane";
  const struct {
    UINT id;
    int side;
  } sides[] = {{IdSideLeft, 2}, {IdSideTop, 0}, {IdSideRight, 3}, {IdSideBottom, 1}};
  RECT screen{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  for (const auto& s : sides) {
    RightClick(Entry(0), s.id);
    EXPECT_EQ(dock.Settings.Side, s.side);
    EXPECT_EQ(zvtest::RegText(key, L"Side"), std::to_wstring(s.side));
    // The dock's window moved to that edge of the monitor.
    RECT placed{};
    GetWindowRect(dock.MainWindow(), &placed);
    const LONG along[] = {placed.top - screen.top, screen.bottom - placed.bottom, placed.left - screen.left,
                          screen.right - placed.right};
    EXPECT_LE(std::abs(along[s.side]), 2) << "side " << s.side;
  }
  const bool locked = dock.Settings.LockIcons, hidden = dock.Settings.AutoHide;
  RightClick(nullptr, IdLockIcons);
  RightClick(nullptr, IdAutoHide);
  EXPECT_EQ(dock.Settings.LockIcons, !locked);
  EXPECT_EQ(dock.Settings.AutoHide, !hidden);
  EXPECT_EQ(zvtest::RegText(key, L"LockIcons"), locked ? L"0" : L"1");
  EXPECT_EQ(zvtest::RegText(key, L"AutoHide"), hidden ? L"0" : L"1");
}

// The menu is modal: the item it was opened on may go while it is open (here taken out of the
// list and destroyed, as a posted message's handler would). Its commands then do nothing.
TEST_F(MenuCommands, AnItemThatWentWhileTheMenuWasOpenIsLeftAlone) {
  for (UINT id : {static_cast<UINT>(IdCloseOrDelete), static_cast<UINT>(IdIconSettings)}) {
    DockItem* clicked = Entry(1);
    const ItemId gone = clicked->Id;
    whileOpen = [&] { TakeItem(dock, clicked).reset(); };
    const size_t count = dock.Items.size();
    const long live = DockItem::LiveCount();
    RightClick(clicked, id);
    EXPECT_EQ(Resolve(dock, ItemRef{gone}), nullptr);
    EXPECT_EQ(dock.Items.size(), count - 1) << "only the item that went is missing";
    EXPECT_EQ(DockItem::LiveCount(), live - 1);
    EXPECT_TRUE(dock.Poofing.empty()) << "nothing else was thrown away";
  }
  // A window item whose window closes while its menu is open: the shell hook's notice is posted,
  // and the menu's loop hands it on before the menu returns.
  for (UINT id : {static_cast<UINT>(IdOpenWindow), static_cast<UINT>(IdCloseOrDelete)}) {
    HWND program = CreateWindowExW(0, L"STATIC", L"program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(program);
    auto windowItem = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = L"Program"});
    windowItem->RepresentedWindow = program;
    DockItem* clicked = windowItem.get();
    const ItemId gone = clicked->Id;
    ASSERT_TRUE(AddItem(dock, std::move(windowItem), AddFront, Save::No));
    RunFrame(dock, {.Force = true});
    whileOpen = [&] {
      DestroyWindow(program);
      PostMessageW(dock.MainWindow(), WM_ZV_WINDOWGONE, reinterpret_cast<WPARAM>(program), 0);
      zvtest::PumpMessages(100);
    };
    RightClick(clicked, id);
    EXPECT_EQ(Resolve(dock, ItemRef{gone}), nullptr);
    for (const auto& entry : dock.Items) EXPECT_NE(entry->RepresentedWindow, program);
  }
  whileOpen = nullptr;
  // The item the menu was opened on went: the add commands still put the new item near the
  // pointer's item.
  RightClick(Entry(0), IdItemSeparator);
  EXPECT_TRUE(Entry(0)->IsSeparator || Entry(1)->IsSeparator);
}

// The system's own popup, read while it is open and ended by WM_CANCELMODE to the dock's window.
TEST(MenuCommandsSystem, TheRealMenuOpensAndWmCancelModeEndsIt) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock(zvtest::QuietOptions(sandbox));
  RunFrame(dock, {.Force = true});
  static HWND main;
  static std::vector<ShownEntry> seen;
  main = dock.MainWindow();
  seen.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (HWND popup = FindWindowW(L"#32768", nullptr)) {
      if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0))) seen = ReadMenu(menu);
    }
    PostMessageW(main, WM_CANCELMODE, 0, 0);
  });
  ASSERT_NE(timer, 0u);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, (sandbox.prefix + L"Software\\Zelvane").c_str(), L"Side");
  const DWORD started = GetTickCount();
  ShowContextMenu(dock);
  EXPECT_LT(GetTickCount() - started, 5000u);
  EXPECT_FALSE(dock.MenuOpen);
  ASSERT_FALSE(seen.empty()) << "no menu was open";
  EXPECT_NE(FindShown(seen, IdQuit), nullptr);
  EXPECT_TRUE(IsWindow(dock.MainWindow()));
  EXPECT_TRUE(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane", L"Side").has_value()) << "not saved";
}

}  // namespace
