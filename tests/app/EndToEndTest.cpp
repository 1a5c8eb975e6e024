// The real Zelvane.exe, started from a temporary copy of the staged program folder.
#include "app/Dock.h"
#include "base/ShellNames.h"
#include "config/IniDocument.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>

namespace {

class ZelvaneProgram : public ::testing::Test {
protected:
  // Each run keeps its settings in its own program folder (the settings file wins over the
  // registry), so a dock ended early by one test never leaves a recovery question for the next.
  ZelvaneProgram() {
    HANDLE f = CreateFileW((folder.path + L"\\Settings.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(f, bom, 2, &written, nullptr);
    CloseHandle(f);
  }

  // Waits until the dock is built: its main window shown and its item windows made.
  static HWND WaitUntilReady(zvtest::ChildProcess& p) {
    HWND main = zvtest::WaitForWindow(p.Id(), kMainClass, 15000, kMainTitle);
    for (int i = 0; main && i < 500 && !IsWindowVisible(main); ++i) zvtest::PumpMessages(20);
    zvtest::PumpMessages(200);
    return main;
  }

  std::wstring Exe() const { return folder.path + L"\\Zelvane.exe"; }

  // Starts the dock with another folder as its current directory.
  std::unique_ptr<zvtest::ChildProcess> Start() {
    auto p = std::make_unique<zvtest::ChildProcess>(Exe(), L"", zvtest::TempDir());
    EXPECT_TRUE(p->Started());
    return p;
  }

  // Ends a running dock the way another program would, and expects exit code 0.
  void Quit(zvtest::ChildProcess& p, HWND main) {
    PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
    ASSERT_TRUE(p.WaitPumping(15000)) << "the dock did not end after WM_COMMAND 105";
    EXPECT_EQ(p.ExitCode(), 0u);
  }

  // A Settings.ini of `count` ordinary items: the same picture, a title and a program each.
  void StoreItems(int count) {
    std::wstring text = L"[Software\\Zelvane]\r\nVersion=1.3.0\r\n\r\n[Software\\Zelvane\\Icons]\r\n";
    for (int i = 0; i < count; ++i) {
      const std::wstring n = std::to_wstring(i);
      text += n + L"-FileName=Icons\\My Computer.png\r\n" + n + L"-Title=Program " + n + L"\r\n" + n +
              L"-Command=C:\\windows\\system32\\notepad.exe\r\n" + n + L"-IsSeparator=0\r\n";
    }
    text += L"count=" + std::to_wstring(count) + L"\r\n";
    zvtest::WriteUtf16(folder.path + L"\\Settings.ini", text);
  }
  std::vector<std::wstring> StoredList() const {
    IniDocument doc;
    if (!IniDocument::Load(folder.path + L"\\Settings.ini", doc)) return {};
    for (const auto& section : doc.Sections())
      if (SameIniName(section.Name, L"Software\\Zelvane\\Icons")) return section.Lines;
    return {};
  }

  zvtest::ProgramFolder folder;
};

TEST_F(ZelvaneProgram, ShowsItsWindowsAndEndsWithZeroOnQuitCommand) {
  auto dock = Start();
  HWND main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
  ASSERT_NE(main, nullptr);

  // Every item that is not temporary, as assistive technology reads the dock: the default set of
  // a first start. The row is drawn in the main window: no item of the set has a window of its own.
  int expected = 4;  // separator, the two web pages, the settings item
  for (int csidl : {CSIDL_DRIVES, CSIDL_NETWORK, CSIDL_PERSONAL, CSIDL_MYMUSIC, CSIDL_MYPICTURES, CSIDL_CONTROLS,
                    CSIDL_BITBUCKET})
    if (SpecialFolderExists(csidl)) ++expected;
  int items = 0;
  for (int i = 0; i < 300 && items < expected; ++i) {
    items = static_cast<int>(zvtest::AccessibleItems(main).size());
    if (items < expected) zvtest::PumpMessages(50);
  }
  zvtest::PumpMessages(300);
  EXPECT_EQ(static_cast<int>(zvtest::AccessibleItems(main).size()), expected);
  EXPECT_EQ(zvtest::WindowsOfProcess(dock->Id(), kIconClass).size(), 0u);
  EXPECT_EQ(zvtest::WindowsOfProcess(dock->Id(), kTitleClass).size(), 1u);
  EXPECT_NE(FindWindowExW(main, nullptr, kBlankClass, kBlankTitle), nullptr);

  Quit(*dock, main);
}

TEST_F(ZelvaneProgram, SecondStartShowsTheRunningDockAndLeaves) {
  auto first = Start();
  HWND main = WaitUntilReady(*first);
  ASSERT_NE(main, nullptr);
  ShowWindow(main, SW_HIDE);
  zvtest::PumpMessages(200);
  ASSERT_FALSE(IsWindowVisible(main));

  auto second = Start();
  ASSERT_TRUE(second->WaitPumping(5000)) << "a second start must leave at once";
  EXPECT_EQ(second->ExitCode(), 0u);
  EXPECT_TRUE(zvtest::WindowsOfProcess(second->Id(), kMainClass).empty());

  // The first dock shows itself on the second start's signal.
  for (int i = 0; i < 100 && !IsWindowVisible(main); ++i) zvtest::PumpMessages(20);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(first->Running());
  Quit(*first, main);
}

TEST_F(ZelvaneProgram, WithoutTheIconsFolderLeavesSilently) {
  zvtest::RemoveTree(folder.path + L"\\Icons");
  auto dock = Start();
  bool sawWindow = false;
  for (int i = 0; i < 300 && dock->Running(); ++i) {
    if (!zvtest::WindowsOfProcess(dock->Id(), kMainClass).empty() ||
        !zvtest::WindowsOfProcess(dock->Id(), L"#32770").empty())
      sawWindow = true;
    zvtest::PumpMessages(10);
  }
  ASSERT_TRUE(dock->WaitPumping(10000));
  EXPECT_EQ(dock->ExitCode(), 0u);
  EXPECT_FALSE(sawWindow);
}

TEST_F(ZelvaneProgram, WithoutTheHookLibraryTellsTheUserAndEndsNormally) {
  ASSERT_TRUE(DeleteFileW((folder.path + L"\\Zelvane.dll").c_str()));
  auto dock = Start();
  HWND box = zvtest::WaitForWindow(dock->Id(), L"#32770", 15000);
  ASSERT_NE(box, nullptr) << "no message box";
  for (int i = 0; i < 250 && zvtest::DialogText(box).empty(); ++i) zvtest::PumpMessages(20);
  EXPECT_EQ(zvtest::DialogText(box), L"Couldn't Load Zelvane.dll");
  wchar_t caption[64] = {L'?'};
  GetWindowTextW(box, caption, 64);
  EXPECT_STREQ(caption, L"");
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(dock->WaitPumping(15000)) << "the dock did not end after the message";
  EXPECT_EQ(dock->ExitCode(), 0u);
}

TEST_F(ZelvaneProgram, RestoresWindowsThatAnEarlierRunLeftInTheDock) {
  std::wstring peerExe = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/zv_peer.exe";
  for (auto& c : peerExe)
    if (c == L'/') c = L'\\';
  zvtest::ChildProcess peer(peerExe, L"window 200 200 30000", zvtest::TempDir());
  HWND stray = zvtest::WaitForWindow(peer.Id(), L"ZvPeerWindow", 10000);
  ASSERT_NE(stray, nullptr);
  ShowWindow(stray, SW_MINIMIZE);
  SetPropW(stray, kPropHasMin, reinterpret_cast<HANDLE>(1));
  for (int i = 0; i < 100 && !IsIconic(stray); ++i) zvtest::PumpMessages(20);
  ASSERT_TRUE(IsIconic(stray));

  auto dock = Start();
  HWND main = WaitUntilReady(*dock);
  ASSERT_NE(main, nullptr);
  for (int i = 0; i < 250 && IsIconic(stray); ++i) zvtest::PumpMessages(20);
  EXPECT_FALSE(IsIconic(stray));
  EXPECT_EQ(GetPropW(stray, kPropHasMin), nullptr);
  Quit(*dock, main);
}

// The real path of a window lost after a kill: the program under the hook library minimizes its
// window, the dock takes it in through the hook's report, and the dock's Unix process is killed
// with SIGKILL (no teardown). Started again, the
// dock gives the window back, unmarked, and no item stands for it. (This Wine has no taskbar to
// show the window's button; that the restore asks for it is tested in process.)
TEST_F(ZelvaneProgram, AWindowTakenInThroughTheHookComesBackAfterTheDockWasKilled) {
  zvtest::WriteUtf16(folder.path + L"\\Settings.ini", L"[Software\\Zelvane]\r\nLoadError=0\r\nManageWindows=1\r\n");
  auto dock = Start();
  HWND main = WaitUntilReady(*dock);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(zvtest::WaitFor([&] { return GetPropW(main, kPropManageWindows) != nullptr; }, 5000));
  zvtest::ChildProcess peer(zvtest::FixtureExe(L"zv_peer.exe"), L"managed plain 300 300 90000", zvtest::TempDir());
  HWND window = zvtest::WaitForWindow(peer.Id(), L"ZvPeerManaged", 10000);
  ASSERT_NE(window, nullptr);
  zvtest::PumpMessages(300);
  // As the window's minimize button does: the system command to the window itself.
  constexpr UINT kMinimizeBySysCommand = WM_APP + 2;
  PostMessageW(window, kMinimizeBySysCommand, 0, 0);
  auto held = [&] {
    for (const auto& item : zvtest::AccessibleItems(main))
      if (item.Name == L"zv peer plain") return true;
    return false;
  };
  ASSERT_TRUE(zvtest::WaitFor([&] { return held() && IsIconic(window) && GetPropW(window, kPropHasMin); }, 10000))
      << "the dock did not take the window in";

  // SIGKILL to the dock's own Unix process, found by its program folder's unique name.
  const std::wstring leaf = folder.path.substr(folder.path.rfind(L'\\') + 1);
  zvtest::ChildProcess kill(L"/usr/bin/pkill", L"-KILL -f " + leaf + L"\\\\Zelvane.exe", L"");
  kill.WaitPumping(5000);
  ASSERT_TRUE(dock->WaitPumping(10000)) << "the dock was not killed";
  ASSERT_TRUE(IsIconic(window));
  ASSERT_NE(GetPropW(window, kPropHasMin), nullptr) << "the kill should leave the window as the dock had it";

  auto again = Start();
  main = WaitUntilReady(*again);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsIconic(window) && IsWindowVisible(window); }, 10000)) << "the window stayed minimized";
  EXPECT_EQ(GetPropW(window, kPropHasMin), nullptr) << "the window kept the dock's mark";
  zvtest::PumpMessages(1000);
  EXPECT_FALSE(held()) << "an item stands for the window given back";
  EXPECT_FALSE(IsIconic(window)) << "the window went back into the dock";
  Quit(*again, main);
}

// A long list: every icon window is shown, the dock ends on the quit and keeps the list. The aim
// is two seconds to show and half a second to quit; today the window of each icon costs about
// 5 ms here, so a quiet machine shows 500 icons in about 4-5 s, and the program, which leaves its
// windows to its process's end, ends in 0.1-0.3 s. The test holds the times with room (10 s, 1 s),
// so a return of the old per-item work (11 s) or of a window destroyed one by one at the quit
// (about 1 s) fails it, and on a machine busier than its processors it only reports them; the
// start benchmark gives the figures.
constexpr DWORD kLongListShowMs = 10000, kLongListQuitMs = 1000;

TEST_F(ZelvaneProgram, FiveHundredStoredItemsShowAndQuitWithoutWorkRepeatedPerItem) {
  StoreItems(500);
  const DWORD started = GetTickCount();
  auto dock = Start();
  HWND main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
  ASSERT_NE(main, nullptr);
  // Shown: the row's window holds its picture (the first frame comes once the list is complete),
  // and assistive technology finds every item.
  auto shown = [&] {
    RECT r{};
    GetWindowRect(main, &r);
    return IsWindowVisible(main) && r.right - r.left > 1 && zvtest::AccessibleChildCount(main) == 500;
  };
  bool all = false;
  while (!(all = shown()) && GetTickCount() - started < 15000) zvtest::PumpMessages(10);
  const DWORD showMs = GetTickCount() - started;
  ASSERT_TRUE(all);
  const bool busy = zvtest::MachineBusy();
  std::printf("500 items: the row shown %lu ms after the start%s\n", showMs,
              busy ? " (machine busy: not held to the limit)" : "");
  if (!busy) {
    EXPECT_LE(showMs, kLongListShowMs) << "the row shown after " << showMs << " ms";
  }
  zvtest::PumpMessages(300);

  const DWORD quitAsked = GetTickCount();
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  ASSERT_TRUE(dock->WaitPumping(15000));
  const DWORD quitMs = GetTickCount() - quitAsked;
  std::printf("500 items: the dock ended %lu ms after the quit\n", quitMs);
  if (!busy) {
    EXPECT_LE(quitMs, kLongListQuitMs) << "the dock ended " << quitMs << " ms after the quit";
  }
  EXPECT_EQ(dock->ExitCode(), 0u);
  const std::vector<std::wstring> stored = StoredList();
  EXPECT_NE(std::find(stored.begin(), stored.end(), L"count=500"), stored.end());
}

// A quit asked for while a long list is still being read ends the dock at once, and the list
// stays as it was stored: nothing of the part read so far is written over it.
TEST_F(ZelvaneProgram, AQuitWhileALongListLoadsEndsAtOnceAndKeepsTheStoredList) {
  // Long enough that the load is still reading when the quit comes: an item costs little without
  // a window of its own.
  StoreItems(6000);
  const std::vector<std::wstring> before = StoredList();
  ASSERT_EQ(before.size(), 6000u * 4 + 1);
  auto dock = Start();
  HWND main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
  ASSERT_NE(main, nullptr);
  // The list is being read: the row's window has no picture yet (its first frame comes with
  // the list complete).
  RECT row{};
  GetWindowRect(main, &row);
  ASSERT_LE(row.right - row.left, 0) << "the list was read before the quit could be asked for";

  const DWORD quitAsked = GetTickCount();
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  ASSERT_TRUE(dock->WaitPumping(15000));
  const DWORD quitMs = GetTickCount() - quitAsked;
  const bool busy = zvtest::MachineBusy();
  std::printf("a quit during the load: the dock ended %lu ms after it%s\n", quitMs,
              busy ? " (machine busy: not held to the limit)" : "");
  if (!busy) {
    EXPECT_LE(quitMs, kLongListQuitMs) << "the dock ended " << quitMs << " ms after the quit";
  }
  EXPECT_EQ(dock->ExitCode(), 0u);

  EXPECT_EQ(StoredList(), before);
  // The load ended in order: the next start asks no question.
  const auto marker = zvtest::IniValue(folder.path + L"\\Settings.ini", L"Software\\Zelvane", L"LoadError");
  EXPECT_TRUE(!marker || *marker == L"0") << zvtest::Narrow(marker.value_or(L""));
}

}  // namespace
