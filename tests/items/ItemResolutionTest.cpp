// Items made from real shell objects in the prefix: shortcuts, internet shortcuts, documents,
// folders and shell places; and the Recycle Bin's picture pairs.
#include "app/Dock.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "items/ItemResolution.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Lowers only ASCII A-Z and leaves every other character as it is, so paths the shell hands back
// can be compared without regard to case.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

// Writes the text as the narrow bytes zvtest::Narrow gives, with no byte-order mark. CREATE_ALWAYS
// truncates a file left from an earlier case, and a failed open ends the helper through ASSERT_NE
// before anything is written.
void WriteText(const std::wstring& path, const std::wstring& text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  const std::string bytes = zvtest::Narrow(text);
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

// A shortcut file made through the shell's link object.
void MakeShortcut(const std::wstring& file, const std::wstring& target, const std::wstring& arguments,
                  const std::wstring& folder, const std::wstring& icon, int iconIndex, int show) {
  ComPtr<IShellLinkW> link;
  // CoCreateInstance succeeds only on a thread where COM has been initialized, so this assertion
  // also catches a thread without COM.
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())));
  link->SetPath(target.c_str());
  link->SetArguments(arguments.c_str());
  link->SetWorkingDirectory(folder.c_str());
  // An empty icon leaves the link's icon location unset, so the link is saved without one.
  if (!icon.empty()) link->SetIconLocation(icon.c_str(), iconIndex);
  link->SetShowCmd(show);
  ComPtr<IPersistFile> persist;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, persist.put_void())));
  // TRUE makes the saved file the link object's current file; a failed save ends the helper
  // through the assertion.
  ASSERT_TRUE(SUCCEEDED(persist->Save(file.c_str(), TRUE)));
}

// Counts visible top-level windows owned by this process. Taking the count before and after a call
// shows whether that call opened a window.
size_t VisibleWindowsOfThisProcess() {
  size_t count = 0;
  EnumWindows(
      [](HWND w, LPARAM p) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        // The lambda captures nothing, so it converts to the callback type EnumWindows needs; the
        // count travels through LPARAM, and returning TRUE keeps the enumeration going.
        if (owner == GetCurrentProcessId() && IsWindowVisible(w)) ++*reinterpret_cast<size_t*>(p);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

ShellItemFacts FactsOfPath(const std::wstring& path) {
  // UniquePidl owns the list ILCreateFromPathW returns and releases it once the facts have been
  // read from it.
  UniquePidl list(ILCreateFromPathW(path.c_str()));
  EXPECT_TRUE(static_cast<bool>(list)) << zvtest::Narrow(path);
  return FactsOfShellItem(list.get());
}

class ItemResolution : public ::testing::Test {
protected:
  ItemResolution() {
    folder = zvtest::TempDir() + L"\\zv_resolution";
    CreateDirectoryW(folder.c_str(), nullptr);
    // The Z: prefix turns the build directory's path into a drive path; with the slashes swapped,
    // "/b/fixtures/zv_target.exe" becomes "Z:\b\fixtures\zv_target.exe".
    target = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/zv_target.exe";
    std::replace(target.begin(), target.end(), L'/', L'\\');
  }
  // Each test removes the whole folder, so no file carries over into the next test.
  ~ItemResolution() override { zvtest::RemoveTree(folder); }
  std::wstring folder, target;
};

TEST_F(ItemResolution, TheBinPicturesComeInPairsFromTheirTwoLibraries) {
  const std::wstring shell32 = NormalizePath(L"%SystemRoot%\\system32\\shell32.dll", false);
  const std::wstring imageres = NormalizePath(L"%SystemRoot%\\system32\\imageres.dll", false);
  const std::wstring other = NormalizePath(L"%SystemRoot%\\system32\\user32.dll", false);
  struct Case {
    std::wstring icon;
    int index;
    std::wstring image, image2;
  };
  // Indexes 31 and 32 of shell32 both give the 31/32 pair, and -55 and -54 of imageres both give
  // the -55/-54 pair. Any other index or library gives one picture and an empty second; index 0
  // gives the bare path with no "?index".
  const Case cases[] = {
      {shell32, 31, shell32 + L"?31", shell32 + L"?32"},    {shell32, 32, shell32 + L"?31", shell32 + L"?32"},
      {imageres, -55, imageres + L"?-55", imageres + L"?-54"}, {imageres, -54, imageres + L"?-55", imageres + L"?-54"},
      {shell32, 5, shell32 + L"?5", L""},                    {imageres, 31, imageres + L"?31", L""},
      {other, 31, other + L"?31", L""},                      {other, 0, other, L""},
  };
  for (const Case& c : cases) {
    const ItemPicturesPair p = PicturesForIcon(c.icon, c.index);
    EXPECT_EQ(p.Image, c.image) << zvtest::Narrow(c.icon) << " " << c.index;
    EXPECT_EQ(p.Image2, c.image2) << zvtest::Narrow(c.icon) << " " << c.index;
  }
}

TEST_F(ItemResolution, AShortcutGivesItsTargetArgumentsFolderIconAndRunMode) {
  struct Case {
    int show, runMode;
  };
  for (const Case c : {Case{SW_SHOWMINNOACTIVE, 1}, Case{SW_SHOWMAXIMIZED, 2}, Case{SW_SHOWNORMAL, 0}}) {
    // The show value goes into the file name, so each case writes its own link.
    const std::wstring lnk = folder + L"\\Target " + std::to_wstring(c.show) + L".lnk";
    MakeShortcut(lnk, target, L"-a \"b c\"", folder, L"%SystemRoot%\\system32\\shell32.dll", 4, c.show);
    const ShellItemFacts f = FactsOfPath(lnk);
    EXPECT_EQ(Lower(f.Command), Lower(target)) << zvtest::Narrow(f.Command);
    EXPECT_EQ(f.Arguments, L"-a \"b c\"");
    EXPECT_EQ(Lower(f.WorkingDirectory), Lower(folder));
    EXPECT_EQ(f.ShowCmd, c.runMode) << "show command " << c.show;
    // The icon was stored with %SystemRoot% and comes back as its normalized path with "?4" added.
    EXPECT_EQ(f.Image, NormalizePath(L"%SystemRoot%\\system32\\shell32.dll", false) + L"?4");
    EXPECT_FALSE(f.UseContext);
  }
}

TEST_F(ItemResolution, AShortcutWhoseTargetIsGoneAnswersPromptlyWithoutAWindow) {
  const std::wstring gone = folder + L"\\gone.exe", lnk = folder + L"\\Gone.lnk";
  // Copying the target first lets the shell link to a file that exists; deleting it afterwards
  // leaves the link pointing at a missing target.
  CopyFileW(target.c_str(), gone.c_str(), FALSE);
  MakeShortcut(lnk, gone, L"", folder, L"", 0, SW_SHOWNORMAL);
  ASSERT_TRUE(DeleteFileW(gone.c_str()));
  const size_t windows = VisibleWindowsOfThisProcess();
  const DWORD started = GetTickCount();
  ShortcutInfo info;
  ResolveShortcut(GetDesktopWindow(), lnk, info);

  const ShellItemFacts f = FactsOfPath(lnk);
  // Unsigned subtraction of tick counts stays correct across a wrap of GetTickCount. The 5000 ms
  // limit covers both the resolve and the facts call.
  EXPECT_LT(GetTickCount() - started, 5000u);
  EXPECT_EQ(VisibleWindowsOfThisProcess(), windows) << "a window opened";
  EXPECT_FALSE(f.Command.empty());
}

// Shortcuts whose item list is damaged as the fuzz driver found them: an item claiming more bytes
// than the list holds (this Wine's link reader held the caller for seconds over those), a list
// longer than the file, a file that ends inside its list. None reaches the shell's reader: each
// resolves to nothing and its item's command is the file itself.
TEST_F(ItemResolution, AShortcutWithADamagedItemListAnswersAtOnceWithoutResolving) {
  struct Case {
    const char* damage;
    int item;        // the item whose size field is set; -1: the list's own size field
    uint16_t value;
    size_t cutTo;    // 0: the file whole
  };
  const Case cases[] = {
      {"the third item runs past the list", 2, 29184, 0},  // the fuzz driver's lnk-hang-6
      {"the first item runs past the list", 0, 0xFFC7, 0},
      {"an item smaller than its own size field", 1, 1, 0},
      {"the list claims more than the file holds", -1, 0xFFFF, 0},
      {"the file ends inside the list", -1, 0, 0x60},
  };
  for (const Case& c : cases) {
    const std::wstring lnk = folder + L"\\Damaged.lnk";
    MakeShortcut(lnk, target, L"", folder, L"", 0, SW_SHOWNORMAL);
    std::vector<BYTE> bytes;
    {
      std::ifstream in(std::filesystem::path(lnk), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The file must be longer than 0x60 bytes, so the fixed offsets lie inside it and the cut to
    // 0x60 really shortens it.
    ASSERT_GT(bytes.size(), 0x60u);
    ASSERT_TRUE(bytes[0x14] & 1) << "the shell wrote no item list";
    if (!c.cutTo) {
      size_t field = 0x4C;  // the list's size, then its items from 0x4E
      if (c.item >= 0) {
        field = 0x4E;
        // Each item begins with its own 16-bit little-endian size, so adding the sizes walks from
        // item to item. With sizes 20 and 30, item 2's field sits at 0x4E + 50.
        for (int i = 0; i < c.item; ++i) field += bytes[field] | (bytes[field + 1] << 8);
      }
      // The value is stored little-endian: 0xFFC7 becomes C7 followed by FF.
      bytes[field] = static_cast<BYTE>(c.value & 0xFF);
      bytes[field + 1] = static_cast<BYTE>(c.value >> 8);
    } else {
      bytes.resize(c.cutTo);
    }
    {
      // Truncating rewrites the whole damaged image over the link the shell saved.
      std::ofstream out(std::filesystem::path(lnk), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ShortcutInfo info;
    EXPECT_FALSE(ResolveShortcut(nullptr, lnk, info)) << c.damage;
    const ShellItemFacts f = FactsOfPath(lnk);
    // With the link unreadable, the item's command falls back to the link file's own path.
    EXPECT_EQ(Lower(f.Command), Lower(lnk)) << c.damage;
    // Deleting the link lets the next case start from a fresh one under the same name.
    DeleteFileW(lnk.c_str());
  }
}

TEST_F(ItemResolution, AnInternetShortcutGivesItsAddressOrNothing) {
  const std::wstring with = folder + L"\\Site.url", without = folder + L"\\Empty.url";
  WriteText(with, L"[InternetShortcut]\r\nURL=https://example.org/page?a=1\r\n");
  WriteText(without, L"[InternetShortcut]\r\nIconIndex=0\r\n");
  const ShellItemFacts a = FactsOfPath(with), b = FactsOfPath(without);
  EXPECT_EQ(a.Command, L"https://example.org/page?a=1");
  // Both internet shortcuts get the same stock picture, whether or not they hold an address.
  EXPECT_EQ(a.Image, L"Icons\\Internet Shortcut.png");
  EXPECT_EQ(b.Command, L"");
  EXPECT_EQ(b.Image, L"Icons\\Internet Shortcut.png");
}

TEST_F(ItemResolution, DocumentsStartInTheirFolderFoldersNowhereAndPlacesUseTheirMenu) {
  const std::wstring document = folder + L"\\Notes.txt", sub = folder + L"\\Sub";
  WriteText(document, L"notes");
  CreateDirectoryW(sub.c_str(), nullptr);
  const ShellItemFacts doc = FactsOfPath(document), dir = FactsOfPath(sub);
  EXPECT_EQ(Lower(doc.Command), Lower(document));
  EXPECT_EQ(Lower(doc.WorkingDirectory), Lower(folder));
  EXPECT_EQ(Lower(dir.Command), Lower(sub));
  EXPECT_EQ(dir.WorkingDirectory, L"");
  EXPECT_FALSE(doc.Title.empty());

  LPITEMIDLIST drives = nullptr;
  // The list for CSIDL_DRIVES is allocated by the call, and its ownership passes to UniquePidl on
  // the next line.
  ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)));
  UniquePidl owned(drives);
  const ShellItemFacts computer = FactsOfShellItem(owned.get());
  // rfind with start 0 can only match at position 0, so this checks that the command begins with
  // "::".
  EXPECT_EQ(computer.Command.rfind(L"::", 0), 0u) << zvtest::Narrow(computer.Command);
  EXPECT_TRUE(computer.UseContext);
  EXPECT_FALSE(computer.Title.empty());
}

TEST_F(ItemResolution, AFolderScanNamesFoldersFilesAndPrograms) {
  CreateDirectoryW((folder + L"\\Skins").c_str(), nullptr);
  WriteText(folder + L"\\a.png", L"x");
  WriteText(folder + L"\\tool.EXE", L"x");
  for (const bool programsAsFolders : {false, true}) {
    auto entries = ScanFolder(folder, L"*", programsAsFolders);
    // Names compare by character value, so capital "Skins" sorts before "a.png", which sorts
    // before "tool.EXE"; this fixes the indexes the checks below use.
    std::sort(entries.begin(), entries.end(), [](const auto& l, const auto& r) { return l.Name < r.Name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, L"Skins");
    EXPECT_TRUE(entries[0].IsFolder);
    EXPECT_TRUE(entries[1].IsFile);
    EXPECT_FALSE(entries[1].IsProgram);
    EXPECT_TRUE(entries[2].IsProgram);
    // The program keeps IsProgram in both modes and is counted as a folder or a file by the flag;
    // its upper-case ".EXE" still makes it a program.
    EXPECT_EQ(entries[2].IsFolder, programsAsFolders);
    EXPECT_EQ(entries[2].IsFile, !programsAsFolders);
  }
  EXPECT_TRUE(ScanFolder(folder + L"\\missing", L"*", false).empty());
}

TEST_F(ItemResolution, TheBinsObjectCountFollowsTheBin) {
  // Emptying the bin first makes the count start at 0, whatever earlier runs left in it.
  zvtest::EmptyRecycleBin();
  // Starting from -1 shows that FolderObjectCount really wrote the count.
  int count = -1;
  ASSERT_TRUE(FolderObjectCount(CSIDL_BITBUCKET, count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(zvtest::ThrowIntoRecycleBin(folder + L"\\away.txt"));
  ASSERT_TRUE(FolderObjectCount(CSIDL_BITBUCKET, count));
  EXPECT_EQ(count, 1);
  zvtest::EmptyRecycleBin();
  ASSERT_TRUE(FolderObjectCount(CSIDL_BITBUCKET, count));
  EXPECT_EQ(count, 0);
}

}  // namespace
