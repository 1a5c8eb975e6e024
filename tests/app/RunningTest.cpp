// Running programs on a real dock: a click on the launcher of a running program with
// "OpenRunning" brings its windows forward instead of starting it again, or brings its newest
// window back out of the dock; and the real Zelvane.exe with "ShowRunning" grows the launcher's
// window by the indicator while the program runs.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/Accessibility.h"
#include "support/Process.h"
#include "support/ScreenPixels.h"
#include "support/Runner.h"
#include "support/TestSupport.h"
#include "windows/Running.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The place of each window in the system's z-order from the top (-1 when absent).
int ZIndex(HWND window) {
  int i = 0;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++i)
    if (w == window) return i;
  return -1;
}

// A shown window of the test's own process, laid over the program's windows.
UniqueWindow CoverWindow() {
  UniqueWindow w = zvtest::PlainWindow(L"cover", RECT{100, 100, 700, 500});
  ShowWindow(w.get(), SW_SHOWNOACTIVATE);
  SetWindowPos(w.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  zvtest::PumpMessages(200);
  return w;
}

class RunningDock : public ::testing::Test {
protected:
  RunningDock() {
    dock->Settings.HoverFX = HoverNone;
    dock->Settings.OpenRunning = true;
    dock->Settings.IconActivationFX = 0;
    auto launcher = std::make_unique<DockItem>(*dock, ItemFields{.Title = L"Runner", .Command = runnerFolder.exe});
    item = launcher.get();
    AddItem(*dock, std::move(launcher), AddBack, Save::No);
    RunFrame(*dock, {.Force = true});
  }

  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    return o;
  }

  // A window item made by hand for a window of another program, as taking it in leaves it.
  DockItem& AddWindowItem(HWND window, uint32_t createdAt) {
    auto windowItem = std::make_unique<DockItem>(*dock, ItemFields{.Image = kWindowImage, .Title = L"window"});
    windowItem->RepresentedWindow = window;
    windowItem->CreatedAt = createdAt;
    DockItem* placed = windowItem.get();
    SetPropW(window, kPropHasMin, reinterpret_cast<HANDLE>(1));
    AddItem(*dock, std::move(windowItem), AddBack, Save::No);
    RunFrame(*dock, {.Force = true});
    return *placed;
  }

  void MoveTo(POINT p) {
    input.Now += 16;
    input.Pointer = p;
    RunFrame(*dock, {.Poll = true});
  }

  // A press and release on the launcher, as the pointer gives them.
  void ClickLauncher() {
    const RectF& r = item->DisplayRect;
    const POINT at{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
    MoveTo(at);
    MoveTo(at);
    ASSERT_TRUE(dock->Pointer.HoveredItem.Is(*item));
    input.LeftButton = true;
    SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    input.LeftButton = false;
    input.Now += 50;
    SendMessageW(dock->MainWindow(), WM_LBUTTONUP, 0, 0);
  }

  FrameInput input{.Now = 5000};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  zvtest::RunnerFolder runnerFolder;
  std::unique_ptr<Dock> dock = std::make_unique<Dock>(Options(sandbox, &input));
  DockItem* item = nullptr;
};

// Two plain windows, a minimized one, a hidden one and a dialog owned by the first, all under the
// active window of another program: the click restores the minimized window and raises the three
// shown unowned windows above that window in their own order, the top one active and focused;
// the hidden one stays hidden, and no second copy starts.
TEST_F(RunningDock, AClickBringsTheProgramsWindowsForwardInTheirOrder) {
  zvtest::Runner runner(runnerFolder.exe, L"plain plain minimized hidden dialog");
  ASSERT_TRUE(runner.Ready());
  ASSERT_EQ(runner.Windows().size(), 5u);
  const HWND first = runner.Windows()[0], second = runner.Windows()[1], minimized = runner.Windows()[2],
             hidden = runner.Windows()[3], dialog = runner.Windows()[4];
  ASSERT_TRUE(zvtest::WaitFor([&] { return IsIconic(minimized) != FALSE; }, 5000));
  UniqueWindow cover = CoverWindow();
  ASSERT_LT(ZIndex(cover.get()), ZIndex(first));
  ASSERT_LT(ZIndex(cover.get()), ZIndex(minimized));
  // Among themselves the program's windows lie as they were made: the last made on top.
  ASSERT_LT(ZIndex(minimized), ZIndex(second));
  ASSERT_LT(ZIndex(second), ZIndex(first));
  // The user works in the other program's window.
  SetForegroundWindow(cover.get());
  ASSERT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == cover.get(); }, 3000));

  ClickLauncher();
  ASSERT_TRUE(zvtest::WaitFor([&] { return !IsIconic(minimized) && ZIndex(first) < ZIndex(cover.get()); }, 5000))
      << runner.Output();
  zvtest::PumpMessages(500);

  const int cover_z = ZIndex(cover.get());
  for (HWND w : {first, second, minimized}) EXPECT_LT(ZIndex(w), cover_z);
  EXPECT_LT(ZIndex(minimized), ZIndex(second));
  EXPECT_LT(ZIndex(second), ZIndex(first));
  EXPECT_LT(ZIndex(dialog), ZIndex(first)) << "an owned window stays above its owner";
  // The top one of them, the restored window, is the active window and has the keyboard.
  EXPECT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == minimized; }, 3000));
  GUITHREADINFO thread{sizeof thread};
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(minimized, nullptr), &thread));
  EXPECT_EQ(thread.hwndActive, minimized);
  EXPECT_EQ(thread.hwndFocus, minimized);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(IsWindowVisible(hidden));
  // The program itself saw exactly one restore, of the minimized window.
  const std::vector<zvtest::RunnerWindowState> states = runner.States();
  ASSERT_EQ(states.size(), 5u);
  EXPECT_FALSE(states[2].iconic);
  EXPECT_FALSE(states[3].shown);
  const std::string out = runner.Output();
  EXPECT_NE(out.find("event 2 restored"), std::string::npos) << out;
  size_t events = 0;
  for (size_t at = out.find("event "); at != std::string::npos; at = out.find("event ", at + 1)) ++events;
  EXPECT_EQ(events, 1u) << out;

  zvtest::PumpMessages(1500);
  EXPECT_EQ(zvtest::ProcessesOf(runnerFolder.exe), 1) << "the click started the program again";
}

// Shown windows only, under the active window of another program: the click makes the top one
// of them the active window with the keyboard, though none needed a restore (which would have
// activated it by itself).
TEST_F(RunningDock, AClickMakesTheProgramsTopWindowActiveAndFocused) {
  zvtest::Runner runner(runnerFolder.exe, L"plain plain");
  ASSERT_TRUE(runner.Ready());
  ASSERT_EQ(runner.Windows().size(), 2u);
  const HWND lower = runner.Windows()[0], top = runner.Windows()[1];
  UniqueWindow cover = CoverWindow();
  SetForegroundWindow(cover.get());
  ASSERT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == cover.get(); }, 3000));
  ASSERT_LT(ZIndex(top), ZIndex(lower));

  ClickLauncher();
  EXPECT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == top; }, 3000));
  // The program's thread takes the keyboard as it handles its activation, a moment after.
  GUITHREADINFO thread{sizeof thread};
  zvtest::WaitFor([&] { return GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &thread) && thread.hwndFocus == top; }, 3000);
  EXPECT_EQ(thread.hwndActive, top);
  EXPECT_EQ(thread.hwndFocus, top);
  EXPECT_LT(ZIndex(top), ZIndex(lower)) << "their order changed";
  EXPECT_LT(ZIndex(lower), ZIndex(cover.get()));
}

// Only windows minimized into the dock: the click brings back the program's newest window item,
// never another program's, and starts nothing.
TEST_F(RunningDock, WithEveryWindowInTheDockTheNewestWindowItemIsTheOneBroughtBack) {
  zvtest::Runner runner(runnerFolder.exe, L"minimized minimized");
  ASSERT_TRUE(runner.Ready());
  UniqueWindow cover = CoverWindow();  // another program's window, in the dock too
  AddWindowItem(runner.Windows()[0], 6000);
  DockItem& newest = AddWindowItem(runner.Windows()[1], 7000);
  AddWindowItem(cover.get(), 8000);

  EXPECT_TRUE(IsProgramRunning(*dock, *item));
  EXPECT_EQ(FallbackWindowItem(*dock, *item), &newest);
  const HWND newestWindow = runner.Windows()[1];
  ClickLauncher();
  // The picture flies back to the window on the test's clock; the window is given back as the
  // flight ends.
  EXPECT_TRUE(zvtest::WaitFor(
      [&] {
        input.Now += 50;
        return !IsIconic(newestWindow) && !GetPropW(newestWindow, kPropHasMin);
      },
      5000))
      << "the newest window item's window did not come back";
  EXPECT_NE(GetPropW(runner.Windows()[0], kPropHasMin), nullptr) << "only the newest window comes back";
  EXPECT_NE(GetPropW(cover.get(), kPropHasMin), nullptr) << "another program's window stays in the dock";
  EXPECT_EQ(zvtest::ProcessesOf(runnerFolder.exe), 1) << "the click started the program again";
}

// A program that has stopped answering cannot hold the click: its minimized window's restore and
// the raises are only posted to it, and the dock goes on at once.
TEST_F(RunningDock, AClickOnTheLauncherOfAHungProgramReturnsAtOnce) {
  zvtest::Runner runner(runnerFolder.exe, L"plain minimized");
  ASSERT_TRUE(runner.Ready());
  PostMessageW(runner.Windows()[0], WM_APP + 1, 0, 0);
  ASSERT_TRUE(zvtest::WaitFor([&] { return runner.Output().find("hung") != std::string::npos; }, 5000));
  DWORD_PTR answer = 0;
  ASSERT_EQ(SendMessageTimeoutW(runner.Windows()[0], WM_NULL, 0, 0, SMTO_BLOCK, 200, &answer), 0)
      << "the program still answers";

  const DWORD start = GetTickCount();
  EXPECT_TRUE(ActivateRunningWindow(*dock, *item));
  ClickLauncher();
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(zvtest::ProcessesOf(runnerFolder.exe), 1);
}

// A launcher of a program that does not run starts it on a click, "OpenRunning" or not.
TEST_F(RunningDock, AClickStartsAProgramThatDoesNotRun) {
  ASSERT_EQ(zvtest::ProcessesOf(runnerFolder.exe), 0);
  ClickLauncher();
  ASSERT_TRUE(zvtest::WaitFor([&] { return zvtest::ProcessesOf(runnerFolder.exe) == 1; }, 10000));
  // The copy the click started goes again with the test.
  for (DWORD id : ProcessIds())
    if (NormalizePath(ProcessPath(id), false) == NormalizePath(runnerFolder.exe, false))
      if (UniqueHandle p{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)}) {
        TerminateProcess(p.get(), 0);
        WaitForSingleObject(p.get(), 5000);
      }
}

// The real program with "ShowRunning": the launcher's window grows by the indicator's 5 pixels
// toward the screen edge within a second of the program's start and shrinks again after its end.
class RunningProgram : public ::testing::Test {
protected:
  void TearDown() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
  }

  zvtest::ProgramFolder folder;
  zvtest::RunnerFolder runnerFolder;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
};

TEST_F(RunningProgram, TheLauncherShowsTheIndicatorWhileItsProgramRuns) {
  std::wstring items = L"[Software\\Zelvane\\Icons]\r\ncount=3\r\n";
  const std::wstring commands[] = {runnerFolder.exe, L"C:\\none\\a.exe", L"C:\\none\\b.exe"};
  for (int i = 0; i < 3; ++i) {
    const std::wstring n = std::to_wstring(i);
    items += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=" + commands[i] + L"\r\n";
  }
  zvtest::WriteUtf16(folder.path + L"\\Settings.ini",
                     L"[Software\\Zelvane]\r\nLoadError=0\r\nHoverFX=0\r\nSide=1\r\nShowRunning=1\r\n" + items);
  dock = std::make_unique<zvtest::ChildProcess>(folder.path + L"\\Zelvane.exe", L"", zvtest::TempDir());
  ASSERT_TRUE(dock->Started());
  main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
  ASSERT_NE(main, nullptr);
  // The launchers' places as assistive technology reads them, and what the screen shows just
  // below the first one: on the bottom edge the indicator's pad reaches 5 pixels further down.
  auto places = [&] {
    std::vector<RECT> out;
    for (const zvtest::AccessibleItem& item : zvtest::AccessibleItems(main)) out.push_back(item.Location);
    return out;
  };
  ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && places().size() >= 3; }, 15000));
  zvtest::PumpMessages(1500);
  const RECT rest = places().front(), otherRest = places()[1];
  ASSERT_EQ(rest.bottom - rest.top, otherRest.bottom - otherRest.top);
  auto padOf = [&](const RECT& icon) {
    const RECT pad{icon.left, icon.bottom - 2, icon.right, icon.bottom + 5};
    return zvtest::WindowPixels(main, &pad).Data;
  };
  const std::vector<uint32_t> plain = padOf(rest), otherPlain = padOf(otherRest);
  ASSERT_FALSE(plain.empty()) << "the dock's window could not be read from the display server";
  auto marked = [&] { return padOf(rest) != plain; };

  const DWORD started = GetTickCount();
  auto runner = std::make_unique<zvtest::Runner>(runnerFolder.exe);
  ASSERT_TRUE(zvtest::WaitFor(marked, 3000)) << "no indicator";
  const DWORD grew = GetTickCount() - started;
  EXPECT_LE(grew, 1500u);
  // The icon stays where it was; the other launcher shows nothing new.
  const RECT running = places().front();
  EXPECT_TRUE(EqualRect(&running, &rest));
  EXPECT_EQ(padOf(otherRest), otherPlain);

  runner.reset();
  const DWORD ended = GetTickCount();
  ASSERT_TRUE(zvtest::WaitFor([&] { return !marked(); }, 3000)) << "the indicator stayed";
  EXPECT_LE(GetTickCount() - ended, 1500u);
  std::printf("indicator shown %lu ms after the start, gone %lu ms after the end\n", static_cast<unsigned long>(grew),
              static_cast<unsigned long>(GetTickCount() - ended));
}

}  // namespace
