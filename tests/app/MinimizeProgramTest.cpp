// Minimize to dock end to end: the real Zelvane.exe with "ManageWindows" on, and windows of
// helper processes that minimize themselves. Seen from outside: the windows' state and marks,
// the dock's item windows and its stored items. (The pictures are checked on a dock built in
// the test's own process, MinimizeTest.cpp: this display gives no reading of the dock's pixels
// from another process.)
#include "base/Names.h"
#include "support/ConfigSupport.h"
#include "support/Accessibility.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT kMinimizeByShow = WM_APP + 1, kMinimizeBySysCommand = WM_APP + 2;
// The title of the fixture's "plain" window, which its window item takes.
constexpr const wchar_t* kPeerTitle = L"zv peer plain";

class MinimizeProgram : public ::testing::Test {
protected:
  void Start() {
    dock = std::make_unique<zvtest::ChildProcess>(folder.path + L"\\Zelvane.exe", L"", zvtest::TempDir());
    ASSERT_TRUE(dock->Started());
    main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Titles().size() >= 5; }, 15000));
    ASSERT_TRUE(zvtest::WaitFor([&] { return GetPropW(main, kPropManageWindows) != nullptr; }, 5000));
    zvtest::PumpMessages(300);
  }
  void TearDown() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
  }
  // The dock's items in order, as assistive technology reads them.
  std::vector<std::wstring> Titles() const {
    std::vector<std::wstring> all;
    for (const zvtest::AccessibleItem& item : zvtest::AccessibleItems(main)) all.push_back(item.Name);
    return all;
  }
  HWND Peer(int x) {
    peers.push_back(std::make_unique<zvtest::ChildProcess>(
        zvtest::FixtureExe(L"zv_peer.exe"), L"managed plain " + std::to_wstring(x) + L" 200 60000", zvtest::TempDir()));
    HWND w = zvtest::WaitForWindow(peers.back()->Id(), L"ZvPeerManaged", 10000);
    zvtest::PumpMessages(300);
    return w;
  }
  // Asks the window to minimize itself; true when the dock took it in as its last item.
  bool TakenIn(HWND window, UINT how) {
    const size_t before = Titles().size();
    PostMessageW(window, how, 0, 0);
    const bool taken = zvtest::WaitFor(
        [&] {
          const std::vector<std::wstring> now = Titles();
          return now.size() == before + 1 && now.back() == kPeerTitle && IsIconic(window) && GetPropW(window, kPropHasMin);
        },
        8000);
    zvtest::PumpMessages(500);  // its flight ends
    return taken;
  }
  std::vector<std::wstring> StoredTitles() const { return zvtest::StoredTitles(ini); }

  zvtest::ProgramFolder folder;
  std::wstring ini = folder.path + L"\\Settings.ini";
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
  std::vector<std::unique_ptr<zvtest::ChildProcess>> peers;
};

TEST_F(MinimizeProgram, WindowsComeInAtTheBackNeverSavedGoBackAtQuitAndAfterAKilledRun) {
  zvtest::WriteUtf16(ini, L"[Software\\Zelvane]\r\nLoadError=0\r\nManageWindows=1\r\n");
  Start();
  const HWND first = Peer(300), second = Peer(700);
  ASSERT_TRUE(first && second);

  ASSERT_TRUE(TakenIn(first, kMinimizeByShow)) << "no item for a window minimized by ShowWindow";
  ASSERT_TRUE(TakenIn(second, kMinimizeBySysCommand)) << "no item for a window minimized by WM_SYSCOMMAND";
  for (HWND w : {first, second}) {
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(GetPropW(w, kPropHasMin));
  }
  // Both at the back of the dock.
  const std::vector<std::wstring> row = Titles();
  ASSERT_GE(row.size(), 2u);
  EXPECT_EQ(row[row.size() - 1], kPeerTitle);
  EXPECT_EQ(row[row.size() - 2], kPeerTitle);

  // Quitting gives both back; neither was stored.
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  ASSERT_TRUE(dock->WaitPumping(15000));
  for (HWND w : {first, second}) {
    EXPECT_TRUE(zvtest::WaitFor([&] { return !IsIconic(w); }, 3000));
    EXPECT_FALSE(GetPropW(w, kPropHasMin));
  }
  const std::vector<std::wstring> titles = StoredTitles();
  EXPECT_FALSE(titles.empty());
  EXPECT_EQ(std::count(titles.begin(), titles.end(), kPeerTitle), 0);

  // A dock killed with a window inside: the window stays minimized and marked until the next
  // start gives it back.
  Start();
  ASSERT_TRUE(TakenIn(first, kMinimizeByShow));
  ASSERT_TRUE(TerminateProcess(dock->Handle(), 9));
  ASSERT_TRUE(dock->WaitPumping(5000));
  zvtest::PumpMessages(300);
  EXPECT_TRUE(IsIconic(first));
  EXPECT_TRUE(GetPropW(first, kPropHasMin));
  zvtest::WriteUtf16(ini, L"[Software\\Zelvane]\r\nLoadError=0\r\nManageWindows=1\r\n");  // no recovery question
  Start();
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsIconic(first) && !GetPropW(first, kPropHasMin); }, 5000));
}

}  // namespace
