// The clock docklet in the real Zelvane.exe: two clocks of which one goes, ten thousand ticks
// that each draw the hands, and what a clock costs at rest. The clocks' time is the test's
// (a file mapping named in ZV_CLOCK_TIME_MAPPING, which the dock inherits) where it says so.
#include "app/Dock.h"
#include "base/Names.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/ScreenPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using zvtest::Centre;
using zvtest::MoveTo;
using zvtest::Xdo;

constexpr const wchar_t* kMappingName = L"ZvClockProgramTime";

long long LocalSeconds(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 1;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&t));
}

class ClockProgram : public ::testing::Test {
protected:
  ~ClockProgram() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    SetEnvironmentVariableW(L"ZV_CLOCK_TIME_MAPPING", nullptr);
    if (seconds) UnmapViewOfFile(seconds);
    if (mapping) CloseHandle(mapping);
    MoveTo(POINT{800, 600});
  }
  // The clocks read their time from the test from now on.
  void SetTheTime(long long value) {
    if (!mapping) {
      mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(long long), kMappingName);
      seconds = static_cast<long long*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(long long)));
      SetEnvironmentVariableW(L"ZV_CLOCK_TIME_MAPPING", kMappingName);
    }
    *seconds = value;
  }
  // Starts the dock on a launcher, `clocks` clocks and another launcher.
  void Start(int clocks) {
    std::wstring text = L"[Software\\Zelvane]\r\nLoadError=0\r\nHoverFX=0\r\n\r\n[Software\\Zelvane\\Icons]\r\n";
    int n = 0;
    auto add = [&](const std::wstring& lines) { text += lines; ++n; };
    auto launcher = [&](const wchar_t* title) {
      const std::wstring k = std::to_wstring(n);
      add(k + L"-Title=" + title + L"\r\n" + k + L"-FileName=Icons\\My Computer.png\r\n" + k +
          L"-Command=C:\\windows\\system32\\notepad.exe\r\n");
    };
    launcher(L"Program");
    for (int i = 0; i < clocks; ++i) add(std::to_wstring(n) + L"-DockletFile=Docklets\\Meridel\\Meridel.dll\r\n");
    launcher(L"Other");
    text += L"count=" + std::to_wstring(n) + L"\r\n";
    zvtest::WriteUtf16(folder.path + L"\\Settings.ini", text);
    MoveTo(POINT{800, 600});
    dock = zvtest::StartZelvane(folder.path, main);
    ASSERT_NE(main, nullptr) << "the dock did not start";
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Clocks() == clocks; }, 15000));
    zvtest::PumpMessages(500);
  }
  int Clocks() const { return static_cast<int>(zvtest::WindowsOfProcess(dock->Id(), kIconClass).size()); }
  std::vector<RECT> ClockPlaces() const {
    std::vector<RECT> places;
    for (const auto& item : zvtest::AccessibleItems(main))
      if (item.Name != L"Program" && item.Name != L"Other") places.push_back(item.Location);
    return places;
  }
  long Live(LiveKind kind) const { return static_cast<long>(SendMessageW(main, WM_ZV_LIVECOUNT, static_cast<WPARAM>(kind), 0)); }
  std::vector<long> Counts() const {
    std::vector<long> counts;
    for (LiveKind kind : {LiveKind::Items, LiveKind::Windows, LiveKind::MemoryDCs, LiveKind::GdiObjects, LiveKind::Icons,
                          LiveKind::Modules, LiveKind::Kernel, LiveKind::Globals, LiveKind::HostImages,
                          LiveKind::DockletLibraries})
      counts.push_back(Live(kind));
    return counts;
  }
  std::wstring Exe() const { return folder.path + L"\\Zelvane.exe"; }

  zvtest::ProgramFolder folder;
  HANDLE mapping = nullptr;
  long long* seconds = nullptr;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
};

TEST_F(ClockProgram, OfTwoClocksOneGoesAndTheOtherTicksOn) {
  SetTheTime(LocalSeconds(12, 0, 0));
  Start(2);
  std::vector<RECT> places = ClockPlaces();
  ASSERT_EQ(places.size(), 2u);
  for (const auto& item : zvtest::AccessibleItems(main)) {
    if (item.Name != L"Program" && item.Name != L"Other") {
      EXPECT_EQ(item.Name, L"Monday, June 01, 2026");
    }
  }
  // The first clock goes through its menu (the dock's: Icon settings, Remove).
  MoveTo(Centre(places[0]));
  zvtest::PumpMessages(100);
  Xdo(L"click 3");
  HWND popup = nullptr;
  ASSERT_TRUE(zvtest::WaitFor([&] { return (popup = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(popup); }, 5000));
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    PostMessageW(popup, WM_KEYDOWN, key, 0);
    zvtest::PumpMessages(30);
  }
  ASSERT_TRUE(zvtest::WaitFor([&] { return Clocks() == 1 && Live(LiveKind::DockletLibraries) == 1; }, 5000));
  MoveTo(POINT{800, 600});
  zvtest::PumpMessages(1500);
  places = ClockPlaces();
  ASSERT_EQ(places.size(), 1u);
  // The other one goes on: half a minute later its second hand points the other way.
  const zvtest::Pixels noon = zvtest::ScreenPixels(places[0]);
  SetTheTime(LocalSeconds(12, 0, 30));
  zvtest::PumpMessages(1600);
  const zvtest::Pixels later = zvtest::ScreenPixels(places[0]);
  ASSERT_FALSE(noon.Empty());
  ASSERT_FALSE(later.Empty());
  EXPECT_NE(noon.Data, later.Data) << "the clock that stayed does not tick";
}

TEST_F(ClockProgram, TenThousandTicksLeaveNothingBehind) {
  long long now = LocalSeconds(9, 0, 0);
  SetTheTime(now);
  Start(1);
  const std::vector<HWND> windows = zvtest::WindowsOfProcess(dock->Id(), kIconClass);
  ASSERT_EQ(windows.size(), 1u);
  const HWND clock = windows[0];
  // A few ticks first: what the first ones make once stays.
  for (int i = 0; i < 50; ++i) {
    SetTheTime(++now);
    SendMessageW(clock, WM_TIMER, 0, 0);
  }
  zvtest::PumpMessages(1000);
  const std::vector<long> before = Counts();
  const long memoryBefore = zvtest::ResidentAnonymousKb(Exe());
  ASSERT_GT(memoryBefore, 0);
  // Each tick a second later than the last: each draws the hands and hands them over.
  for (int i = 0; i < 10000; ++i) {
    SetTheTime(++now);
    SendMessageW(clock, WM_TIMER, 0, 0);
  }
  zvtest::PumpMessages(1500);
  EXPECT_EQ(Counts(), before) << "items, windows, DCs, GDI objects, icons, modules, kernel handles, global memory, "
                                 "pictures handed out, docklet libraries";
  const long memoryAfter = zvtest::ResidentAnonymousKb(Exe());
  std::printf("resident anonymous memory: %ld kB before, %ld kB after 10000 ticks\n", memoryBefore, memoryAfter);
  EXPECT_LT(memoryAfter - memoryBefore, 2048) << "the dock grew by more than 2 MiB";
}

// What the dock uses at rest over `seconds`, the pointer away, after a few seconds to settle:
// processor time and the wakes of its threads (each call into Wine's server is one) from the
// Linux side, and the frames it drew.
struct RestUse {
  zvtest::ProcessUse Linux;
  long Frames = 0;
};
RestUse AtRest(HWND main, const std::wstring& exe, int seconds) {
  zvtest::PumpMessages(3000);
  zvtest::ProcessUse start, end;
  const auto frames = [&] { return static_cast<long>(SendMessageW(main, WM_ZV_LIVECOUNT, static_cast<WPARAM>(LiveKind::FramesDrawn), 0)); };
  const long startFrames = frames();
  EXPECT_TRUE(zvtest::LinuxProcessUse(exe, start));
  zvtest::PumpMessages(seconds * 1000);
  EXPECT_TRUE(zvtest::LinuxProcessUse(exe, end));
  return RestUse{{end.ProcessorMs - start.ProcessorMs, end.Wakes - start.Wakes}, frames() - startFrames};
}

TEST_F(ClockProgram, AClockAtRestDrawsOnceASecondAndCostsLittle) {
  // The system's own time. Without a clock first, for what the dock and Wine's threads do anyway.
  Start(0);
  const RestUse without = AtRest(main, Exe(), 30);
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  ASSERT_TRUE(dock->WaitPumping(15000));
  Start(1);
  const RestUse with = AtRest(main, Exe(), 60);
  std::printf("at rest without a clock, 30 s: %lld ms of processor time, %lld wakes, %ld frames; with a clock, "
              "60 s: %lld ms, %lld wakes, %ld frames\n",
              without.Linux.ProcessorMs, without.Linux.Wakes, without.Frames, with.Linux.ProcessorMs, with.Linux.Wakes,
              with.Frames);
  EXPECT_EQ(without.Frames, 0) << "a dock at rest draws";
  EXPECT_LT(with.Linux.ProcessorMs, 3000) << "more than 5 % of a processor at rest";
  // One frame for each tick of the second hand, a few more at most for the date.
  EXPECT_GE(with.Frames, 50) << "the clock does not tick";
  EXPECT_LE(with.Frames, 64) << "the clock wakes the dock more often than once a second";
}

}  // namespace
