// Zelvane.dll inside other processes: the minimize report with its bounded wait, and the
// pointer signal "FdMe". These tests install global hooks, so they run in a prefix of their own.
#include "app/Dock.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::wstring HookDll() { return zvtest::StageDir() + L"\\Zelvane.dll"; }

// What the receiver saw and how it answers.
struct Receiver {
  static inline int reports = 0;
  static inline WPARAM lastWindow = 0;
  static inline LPARAM lastCommand = 0;
  static inline LRESULT answer = 0;
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ZV_SHOWCMD) {
      ++reports;
      lastWindow = wp;
      lastCommand = lp;
      return answer;
    }
    return DefWindowProcW(w, m, wp, lp);
  }
};

// A window of class "ZELVANE" titled "Zelvane", as the hook library looks for it, with both
// hooks of the library installed globally from this process.
class HookLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Receiver::reports = 0;
    Receiver::answer = 0;
    receiver = CreateWindowExW(WS_EX_TOOLWINDOW, kMainClass, kMainTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(receiver, nullptr);
    SetWindowLongPtrW(receiver, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Receiver::Proc));
    library.reset(LoadLibraryW(HookDll().c_str()));
    ASSERT_TRUE(library);
    auto mouse = reinterpret_cast<HOOKPROC>(GetProcAddress(library.get(), "MouseProc"));
    auto cbt = reinterpret_cast<HOOKPROC>(GetProcAddress(library.get(), "WindowProc"));
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(cbt, nullptr);
    mouseHook.reset(SetWindowsHookExW(WH_MOUSE, mouse, library.get(), 0));
    windowHook.reset(SetWindowsHookExW(WH_CBT, cbt, library.get(), 0));
    ASSERT_TRUE(mouseHook);
    ASSERT_TRUE(windowHook);
  }
  void TearDown() override {
    windowHook.reset();
    mouseHook.reset();
    library.reset();
    if (receiver) DestroyWindow(receiver);
  }

  // Runs the peer that minimizes its own window; returns (ms the minimize took, iconic after).
  std::pair<int, bool> MinimizeInPeer(bool pumpWhileWaiting) {
    zvtest::ChildProcess peer(zvtest::FixtureExe(L"zv_peer.exe"), L"minimize", zvtest::TempDir(), true);
    EXPECT_TRUE(peer.Started());
    const bool ended = pumpWhileWaiting ? peer.WaitPumping(20000) : peer.Wait(20000);
    EXPECT_TRUE(ended);
    if (!pumpWhileWaiting) zvtest::PumpMessages(100);
    unsigned long ms = 0;
    int iconic = -1;
    sscanf(peer.Output().c_str(), "%lu %d", &ms, &iconic);
    EXPECT_NE(iconic, -1) << "peer printed: " << peer.Output();
    return {static_cast<int>(ms), iconic == 1};
  }

  HWND receiver = nullptr;
  UniqueModule library;
  UniqueHook mouseHook;
  UniqueHook windowHook;
};

TEST_F(HookLibraryTest, ReportsAMinimizeAndHoldsItWhenTheDockTakesTheWindow) {
  SetPropW(receiver, kPropManageWindows, reinterpret_cast<HANDLE>(1));
  Receiver::answer = 1;
  const auto [ms, iconic] = MinimizeInPeer(true);
  EXPECT_EQ(Receiver::reports, 1);
  EXPECT_EQ(Receiver::lastCommand, SW_MINIMIZE);
  EXPECT_NE(Receiver::lastWindow, 0u);
  EXPECT_FALSE(iconic) << "a non-zero reply suppresses the minimize";
  RemovePropW(receiver, kPropManageWindows);
}

TEST_F(HookLibraryTest, LetsTheMinimizeHappenWhenTheDockDeclines) {
  SetPropW(receiver, kPropManageWindows, reinterpret_cast<HANDLE>(1));
  Receiver::answer = 0;
  const auto [ms, iconic] = MinimizeInPeer(true);
  EXPECT_EQ(Receiver::reports, 1);
  EXPECT_TRUE(iconic);
  RemovePropW(receiver, kPropManageWindows);
}

TEST_F(HookLibraryTest, SendsNothingWithoutManageWindows) {
  const auto [ms, iconic] = MinimizeInPeer(true);
  EXPECT_EQ(Receiver::reports, 0);
  EXPECT_TRUE(iconic);
}

TEST_F(HookLibraryTest, ADockThatDoesNotAnswerHoldsTheProgramOnlyBriefly) {
  SetPropW(receiver, kPropManageWindows, reinterpret_cast<HANDLE>(1));
  // This thread does not dispatch messages while the peer minimizes: the report goes unanswered.
  const auto [ms, iconic] = MinimizeInPeer(false);
  EXPECT_LT(ms, 3000) << "the hook's wait is bounded";
  EXPECT_TRUE(iconic) << "an unanswered report lets the minimize happen";
  RemovePropW(receiver, kPropManageWindows);
}

TEST_F(HookLibraryTest, PointerMovementOverAnotherProgramSetsFindMe) {
  UniqueHandle findMe(CreateEventW(nullptr, TRUE, FALSE, kFindMeEvent));
  ASSERT_TRUE(findMe);
  zvtest::ChildProcess peer(zvtest::FixtureExe(L"zv_peer.exe"), L"window 300 300 8000", zvtest::TempDir());
  ASSERT_TRUE(peer.Started());
  ASSERT_NE(zvtest::WaitForWindow(peer.Id(), L"ZvPeerWindow", 10000), nullptr);
  zvtest::PumpMessages(300);
  ResetEvent(findMe.get());

  // Move the real X pointer over the peer's window, as a user would.
  zvtest::ChildProcess move1(L"/usr/bin/xdotool", L"mousemove 350 380", L"");
  move1.Wait(5000);
  zvtest::ChildProcess move2(L"/usr/bin/xdotool", L"mousemove 390 400", L"");
  move2.Wait(5000);
  EXPECT_EQ(WaitForSingleObject(findMe.get(), 5000), WAIT_OBJECT_0);
}

// The pointer may leave through places a process never sees (an elevated window, the bare
// screen) and come back to the very pixel it saw last: that return is reported too. A repeat
// of the same point at once is not.
TEST_F(HookLibraryTest, TheSamePointIsReportedAgainOnceItIsNoLongerFresh) {
  UniqueHandle findMe(CreateEventW(nullptr, TRUE, FALSE, kFindMeEvent));
  ASSERT_TRUE(findMe);
  auto mouse = reinterpret_cast<HOOKPROC>(GetProcAddress(library.get(), "MouseProc"));
  MOUSEHOOKSTRUCT move{};
  move.pt = POINT{1234, 567};
  auto report = [&] {
    ResetEvent(findMe.get());
    mouse(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&move));
    return WaitForSingleObject(findMe.get(), 0) == WAIT_OBJECT_0;
  };
  EXPECT_TRUE(report()) << "a new point";
  EXPECT_FALSE(report()) << "the same point again at once";
  Sleep(250);
  EXPECT_TRUE(report()) << "the same point after a while";
  move.pt.x += 1;
  EXPECT_TRUE(report()) << "the next point at once";
}

TEST(HookLibraryDock, ARealDockHearsThePointerThroughFindMe) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.HookLibrary = folder.path + L"\\Zelvane.dll";
  Dock dock(options);
  ASSERT_TRUE(dock.MouseHook);
  ASSERT_TRUE(dock.WindowHook);

  zvtest::ChildProcess peer(zvtest::FixtureExe(L"zv_peer.exe"), L"window 500 300 8000", zvtest::TempDir());
  ASSERT_NE(zvtest::WaitForWindow(peer.Id(), L"ZvPeerWindow", 10000), nullptr);
  zvtest::PumpMessages(300);
  MSG msg;
  while (PeekMessageW(&msg, dock.MainWindow(), WM_ZV_FINDME, WM_ZV_FINDME, PM_REMOVE)) {
  }

  zvtest::ChildProcess move1(L"/usr/bin/xdotool", L"mousemove 550 380", L"");
  move1.Wait(5000);
  zvtest::ChildProcess move2(L"/usr/bin/xdotool", L"mousemove 600 420", L"");
  move2.Wait(5000);
  bool heard = false;
  for (int i = 0; i < 250 && !heard; ++i) {
    heard = PeekMessageW(&msg, dock.MainWindow(), WM_ZV_FINDME, WM_ZV_FINDME, PM_REMOVE) != FALSE;
    if (!heard) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  EXPECT_TRUE(heard);
}

}  // namespace
