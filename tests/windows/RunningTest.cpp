// Running programs: which launchers a scan marks, the scan's limit on the frame input's clock,
// the live check, and the decisions of the activation (which windows are raised in which order,
// which window item comes back when none is shown).
#include "app/Dock.h"
#include "items/DockItem.h"
#include "support/Runner.h"
#include "support/TestSupport.h"
#include "windows/Running.h"
#include "windows/RunningState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

HWND H(int n) { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1000 + n)); }

TEST(RunningDecisions, TheActivationRaisesShownUnownedWindowsOfTheProgramFromTheBottomUp) {
  // The z-order from the top: 1 on top.
  const std::vector<ActivationWindow> topDown = {
      {.Window = H(1), .SameProgram = true, .Visible = true},                    // plain, on top
      {.Window = H(2), .SameProgram = false, .Visible = true},                   // another program
      {.Window = H(3), .SameProgram = true, .Visible = true, .Owned = true},     // its dialog
      {.Window = H(4), .SameProgram = true, .Visible = true, .Iconic = true},    // minimized
      {.Window = H(5), .SameProgram = true, .Visible = false},                   // hidden
      {.Window = H(6), .SameProgram = true, .Visible = true, .InDock = true, .Iconic = true},  // in the dock
      {.Window = H(7), .SameProgram = true, .Visible = true, .Hung = true},      // not answering
      {.Window = H(8), .SameProgram = true, .Visible = true},                    // plain, lowest
  };
  const std::vector<ActivationStep> steps = PlanActivation(topDown);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].Window, H(8));
  EXPECT_FALSE(steps[0].Restore);
  EXPECT_EQ(steps[1].Window, H(4));
  EXPECT_TRUE(steps[1].Restore);
  EXPECT_EQ(steps[2].Window, H(1));
  EXPECT_FALSE(steps[2].Restore);

  EXPECT_TRUE(PlanActivation({}).empty());
  EXPECT_TRUE(PlanActivation({{.Window = H(5), .SameProgram = true, .Visible = false},
                              {.Window = H(6), .SameProgram = true, .Visible = true, .InDock = true}})
                  .empty());
}

TEST(RunningDecisions, TheFallbackTakesTheProgramsNewestWindowItem) {
  struct Case {
    const char* what;
    std::vector<WindowItemCandidate> items;
    int picked;
  };
  const Case cases[] = {
      {"none", {}, -1},
      {"only other programs", {{false, 10}, {false, 20}}, -1},
      {"the newest of the program", {{true, 10}, {false, 90}, {true, 30}, {true, 20}}, 2},
      {"equal ticks: the first in list order", {{true, 30}, {true, 30}, {true, 10}}, 0},
      {"newer across the clock's wrap", {{true, 0xFFFFFF00u}, {true, 0x10u}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PickWindowItem(c.items), c.picked);
  }
}

TEST(RunningDecisions, AScanIsDueFirstThenEvery550Milliseconds) {
  struct Case {
    const char* what;
    bool checked;
    uint32_t last, now;
    bool due;
  };
  const Case cases[] = {
      {"the first scan, whatever the clock", false, 0, 0, true},
      {"at once again", true, 1000, 1000, false},
      {"549 ms later", true, 1000, 1549, false},
      {"550 ms later", true, 1000, 1550, true},
      {"the clock wrapped: 100 ms later", true, 0xFFFFFFC0u, 0x24u, false},
      {"the clock wrapped: 600 ms later", true, 0xFFFFFFC0u, 0x218u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningState state;
    state.Checked = c.checked;
    state.CheckTick = c.last;
    EXPECT_EQ(ScanDue(state, c.now), c.due);
  }
}

std::wstring Upper(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return s;
}

class RunningScan : public ::testing::Test {
protected:
  RunningScan() {
    SetEnvironmentVariableW(L"ZV_RUNNER_FOLDER", folder.path.c_str());
    std::ofstream(zvtest::Narrow(folder.path + L"\\notes.txt")) << "a document beside the program\n";
    dock.Input.Now = 10000;
  }
  ~RunningScan() override { SetEnvironmentVariableW(L"ZV_RUNNER_FOLDER", nullptr); }

  // A windowless entry with the command, of the kind the setup gives it.
  DockItem& Add(const std::wstring& command, void (*setup)(DockItem&) = nullptr) {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kTempImage, .Command = command});
    item->Temporary = false;
    if (setup) setup(*item);
    dock.Items.push_back(std::move(item));
    return *dock.Items.back();
  }

  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (const auto& item : dock.Items) marks.push_back(item->Running);
    return marks;
  }

  zvtest::RunnerFolder folder;
  Dock dock{DockOptions{}, DockStart::RecordOnly};
};

// The program runs from the short form of its path; launchers name it in every form a user may
// write, and entries that are no launchers name it too.
TEST_F(RunningScan, LaunchersOfTheRunningProgramAreMarkedAndNothingElse) {
  const std::wstring shortExe = zvtest::ShortPath(folder.exe);
  ASSERT_NE(Upper(shortExe), Upper(folder.exe)) << "no short form to test with";
  // Its one window stays hidden: this suite runs beside others that look at the screen.
  auto runner = std::make_unique<zvtest::Runner>(shortExe, L"hidden");
  ASSERT_TRUE(runner->Ready());
  HWND programWindow = runner->Windows().front();

  struct Case {
    const char* what;
    std::wstring command;
    void (*setup)(DockItem&);
    bool marked;
  };
  static HWND windowOfItem;
  windowOfItem = programWindow;
  const Case cases[] = {
      {"plain", folder.exe, nullptr, true},
      {"upper case", Upper(folder.exe), nullptr, true},
      {"environment variable", L"%ZV_RUNNER_FOLDER%\\zv_runner.exe", nullptr, true},
      {"8.3 form", shortExe, nullptr, true},
      {"a second launcher of the program", folder.exe, nullptr, true},
      {"a document", folder.path + L"\\notes.txt", nullptr, false},
      {"a folder", folder.path, nullptr, false},
      {"a URL", L"http://example.com/zv_runner.exe", nullptr, false},
      {"a program that does not run", L"C:\\windows\\system32\\winver.exe", nullptr, false},
      {"a separator", folder.exe, [](DockItem& i) { i.IsSeparator = true; }, false},
      {"a docklet", folder.exe, [](DockItem& i) { i.IsDocklet = true; }, false},
      {"a window item", folder.exe, [](DockItem& i) { i.RepresentedWindow = windowOfItem; }, false},
      {"a temporary entry", folder.exe, [](DockItem& i) { i.Temporary = true; }, false},
  };
  for (const Case& c : cases) Add(c.command, c.setup);

  RefreshRunning(dock, Redraw::No);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(dock.Items[i]->Running, cases[i].marked);
    EXPECT_FALSE(dock.Items[i]->WasRunning);
    EXPECT_EQ(IsProgramRunning(dock, *dock.Items[i]), cases[i].marked);
  }
  const std::vector<bool> marked = Marks();

  // The program ends: a scan within 550 ms of the last changes nothing, the next one clears the
  // marks, and the live check knows at once without touching them.
  runner.reset();
  dock.Input.Now += 549;
  RefreshRunning(dock, Redraw::No);
  EXPECT_EQ(Marks(), marked);
  EXPECT_FALSE(IsProgramRunning(dock, *dock.Items[0]));
  EXPECT_TRUE(dock.Items[0]->Running);
  dock.Input.Now += 1;
  RefreshRunning(dock, Redraw::No);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_FALSE(dock.Items[i]->Running);
    EXPECT_EQ(dock.Items[i]->WasRunning, cases[i].marked);
  }
}

// Two copies of the program in two folders: each launcher follows its own copy.
TEST_F(RunningScan, EachLauncherFollowsItsOwnCopyOfAProgram) {
  zvtest::RunnerFolder other;
  DockItem& first = Add(folder.exe);
  DockItem& second = Add(other.exe);
  auto runner = std::make_unique<zvtest::Runner>(other.exe);
  ASSERT_TRUE(runner->Ready());
  RefreshRunning(dock, Redraw::No);
  EXPECT_FALSE(first.Running);
  EXPECT_TRUE(second.Running);
}

}  // namespace
