// Placement on a real two-monitor display: (0,0)-(1600,900) and (1600,0)-(2880,1024). The
// dock's monitors, edges and fallback, and its z-order levels read back from the real window
// stack.
#include "app/Dock.h"
#include "docklets/HostServices.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr RECT kFirst{0, 0, 1600, 900};
constexpr RECT kSecond{1600, 0, 2880, 1024};
constexpr RECT kBoth{0, 0, 2880, 1024};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Placement : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(MonitorCount(), 2) << "this suite runs on the two-monitor display of scripts/test.sh";
    dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
    ASSERT_TRUE(dock->MainWindow());
  }
  void TearDown() override { dock.reset(); }

  // The span of the icons along the dock (end caps left out) and the row's outer edge.
  struct Row { float first, last, across; };
  Row IconRow() const {
    const bool horizontal = dock->Settings.Side <= SideBottom;
    Row row{1e9f, -1e9f, 0};
    for (const auto& item : dock->Items) {
      if (item->EndCap) continue;
      const RectF& s = item->SlotRect;
      row.first = std::min(row.first, horizontal ? s.left : s.top);
      row.last = std::max(row.last, horizontal ? s.right : s.bottom);
      row.across = horizontal ? s.top : s.left;
    }
    return row;
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock;
};

TEST_F(Placement, MonitorsComeFromTheSystemInItsOrder) {
  RECT r{};
  ASSERT_TRUE(GetMonitorRect(0, r));
  EXPECT_TRUE(Same(r, kFirst));
  ASSERT_TRUE(GetMonitorRect(1, r));
  EXPECT_TRUE(Same(r, kSecond));
  ASSERT_TRUE(GetMonitorRect(-1, r));
  EXPECT_TRUE(Same(r, kBoth));
  RECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(GetMonitorRect(2, untouched));
  EXPECT_FALSE(GetMonitorRect(-2, untouched));
  EXPECT_TRUE(Same(untouched, RECT{1, 2, 3, 4}));
}

// The row on either monitor or on both, on every edge, centred or flush with the end; the dock's
// window, drawn there, reaches no further than its monitor.
TEST_F(Placement, RowStandsOnTheChosenMonitorAndEdge) {
  struct Case { int monitor, side, offset; RECT m; };
  const Case cases[] = {
      {0, SideTop, 0, kFirst},       {1, SideTop, 0, kSecond},     {1, SideTop, 100, kSecond},
      {0, SideTop, 100, kFirst},     {1, SideBottom, -100, kSecond}, {-1, SideBottom, 0, kBoth},
      {1, SideLeft, 0, kSecond},     {1, SideRight, 0, kSecond},   {0, SideRight, 100, kFirst},
      {-1, SideLeft, 0, kBoth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "monitor " << c.monitor << " side " << c.side << " offset " << c.offset);
    dock->Settings.Offset = c.offset;
    SetSide(*dock, c.side, Redraw::No);
    ASSERT_TRUE(SetMonitor(*dock, c.monitor, Setting::Store, Redraw::No));
    EXPECT_EQ(dock->Settings.Monitor, c.monitor);
    EXPECT_EQ(dock->CurrentMonitor, c.monitor);
    EXPECT_TRUE(Same(dock->MonitorRect, c.m));

    const bool horizontal = c.side <= SideBottom;
    const float low = static_cast<float>(horizontal ? c.m.left : c.m.top);
    const float high = static_cast<float>(horizontal ? c.m.right : c.m.bottom);
    const Row row = IconRow();
    if (c.offset == 0) {
      EXPECT_NEAR((row.first + row.last) / 2, (low + high) / 2, 1.0);
    } else if (c.offset == 100) {
      EXPECT_EQ(row.last, high);
    } else {
      EXPECT_EQ(row.first, low);
    }

    const RECT& margin = dock->Skin.EdgeMargin;
    const int v = dock->Settings.vOffset;
    switch (c.side) {
      case SideTop: EXPECT_EQ(row.across, c.m.top + margin.top + v); break;
      case SideBottom: EXPECT_EQ(row.across, c.m.bottom - (margin.bottom + v)); break;
      case SideLeft: EXPECT_EQ(row.across, c.m.left + margin.left + v); break;
      case SideRight: EXPECT_EQ(row.across, c.m.right - (margin.right + v)); break;
    }
    // Placed at once: no move animation toward the new place.
    for (const auto& item : dock->Items) EXPECT_EQ(item->FromRect, item->SlotRect);

    RunFrame(*dock, {.Force = true});
    RECT window{}, inside{};
    ASSERT_TRUE(GetWindowRect(dock->MainWindow(), &window));
    IntersectRect(&inside, &window, &c.m);
    EXPECT_TRUE(Same(inside, window)) << window.left << "," << window.top << "," << window.right << "," << window.bottom;
  }
}

// Each monitor its own scale (told through the seam over the monitors' DPI: this Wine gives
// every monitor the same): the dock takes the scale of the monitor it moves to.
TEST(PerMonitorScale, TheDockTakesTheScaleOfTheMonitorItMovesTo) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  DockOptions o = zvtest::QuietOptions(sandbox);
  o.MonitorDpi = [](HMONITOR monitor) -> UINT {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    return GetMonitorInfoW(monitor, &info) && info.rcMonitor.left >= 1600 ? 192 : 96;
  };
  Dock dock(std::move(o));
  ASSERT_EQ(MonitorCount(), 2);
  ASSERT_TRUE(SetMonitor(dock, 0, Setting::Store, Redraw::No));
  EXPECT_EQ(dock.Zoom.Scale, 1.0f);
  const float rest = dock.Zoom.BaseIconSize;
  const LONG thickness = dock.DockRect.bottom - dock.DockRect.top;
  ASSERT_TRUE(SetMonitor(dock, 1, Setting::Store, Redraw::No));
  EXPECT_EQ(dock.Zoom.Scale, 2.0f);
  EXPECT_EQ(dock.Zoom.BaseIconSize, rest * 2);
  RunFrame(dock, {.Force = true});
  EXPECT_NEAR(static_cast<double>(dock.DockRect.bottom - dock.DockRect.top), thickness * 2.0, 1.0);
  EXPECT_GE(dock.DockRect.left, kSecond.left) << "not on the second monitor";
  ASSERT_TRUE(SetMonitor(dock, 0, Setting::Store, Redraw::No));
  EXPECT_EQ(dock.Zoom.Scale, 1.0f);
  EXPECT_EQ(dock.Zoom.BaseIconSize, rest);
}

TEST_F(Placement, MissingMonitorFallsBackToTheFirstAndKeepsTheSetting) {
  ASSERT_TRUE(SetMonitor(*dock, 1, Setting::Store, Redraw::No));
  EXPECT_FALSE(SetMonitor(*dock, 2, Setting::Store, Redraw::No));
  EXPECT_EQ(dock->Settings.Monitor, 2);
  EXPECT_EQ(dock->CurrentMonitor, 0);
  EXPECT_TRUE(Same(dock->MonitorRect, kFirst));
  const Row row = IconRow();
  EXPECT_NEAR((row.first + row.last) / 2, 800, 1.0);

  // A display change applies the setting again, temporarily: still the first monitor, still 2.
  EXPECT_FALSE(SetMonitor(*dock, dock->Settings.Monitor, Setting::ForNow, Redraw::No));
  EXPECT_EQ(dock->Settings.Monitor, 2);
  EXPECT_EQ(dock->CurrentMonitor, 0);
}

// A display change applies the stored monitor again at once and once more a second later (the
// system may still be settling), then no more. The dock is made to stand on the wrong monitor
// first, as after a change of the display layout.
TEST_F(Placement, DisplayChangePlacesTheDockAgainAndOnceMoreASecondLater) {
  ASSERT_TRUE(SetMonitor(*dock, 1, Setting::Store, Redraw::No));
  const auto misplace = [&] {
    dock->CurrentMonitor = 0;
    dock->MonitorRect = kFirst;
  };
  const auto placedOnSecond = [&] {
    const Row row = IconRow();
    return dock->CurrentMonitor == 1 && Same(dock->MonitorRect, kSecond) &&
           std::abs((row.first + row.last) / 2 - (1600 + 2880) / 2.0f) <= 1.0f;
  };

  misplace();
  SendMessageW(dock->MainWindow(), WM_DISPLAYCHANGE, 32, MAKELPARAM(2880, 1024));
  EXPECT_TRUE(placedOnSecond()) << "placed again at once";
  EXPECT_EQ(dock->Settings.Monitor, 1);

  misplace();
  zvtest::PumpMessages(1400);
  EXPECT_TRUE(placedOnSecond()) << "placed again a second later";

  misplace();
  zvtest::PumpMessages(1400);
  EXPECT_EQ(dock->CurrentMonitor, 0) << "the second placement is not repeated";
  EXPECT_TRUE(Same(dock->MonitorRect, kFirst));
}

// ---------------------------------------------------------------------------------------
// Z-order, read back from the real window stack.

std::vector<HWND> Stack() {
  std::vector<HWND> all;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) all.push_back(w);
  return all;
}

bool Topmost(HWND w) { return (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

struct Foreign {
  explicit Foreign(bool topmost, RECT r = RECT{100, 100, 300, 300}, DWORD style = WS_POPUP) {
    window = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, L"STATIC", L"foreign", style | WS_VISIBLE, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  }
  ~Foreign() { DestroyWindow(window); }
  HWND window;
};

class ZOrder : public Placement {
protected:
  // Two items show their pictures apart from the row, in windows of their own (as flights do).
  void SetUp() override {
    Placement::SetUp();
    ShowTwoApart();
  }
  void ShowTwoApart() {
    for (size_t i : {2u, 4u}) {
      DockItem& item = *dock->Items[i];
      ASSERT_TRUE(item.EnsureWindow());
      RaiseApart(*dock, item.Window(), false);
      ShowWindow(item.Window(), SW_SHOWNOACTIVATE);
    }
  }

  // The dock's windows as they must stand, from the top: the label, the items' windows shown
  // apart from the row from the last to the first, the row.
  std::vector<HWND> DockGroup() const {
    std::vector<HWND> group{dock->Title.get()};
    for (auto it = dock->Items.rbegin(); it != dock->Items.rend(); ++it)
      if ((*it)->Window() && IsWindowVisible((*it)->Window())) group.push_back((*it)->Window());
    group.push_back(dock->MainWindow());
    return group;
  }
  // Where the group starts in the stack; fails unless it stands there contiguously, in order.
  size_t GroupAt(const std::vector<HWND>& stack) const {
    const std::vector<HWND> group = DockGroup();
    auto at = std::search(stack.begin(), stack.end(), group.begin(), group.end());
    EXPECT_NE(at, stack.end()) << "the dock's windows are not together in their order";
    return static_cast<size_t>(at - stack.begin());
  }
  static size_t IndexIn(const std::vector<HWND>& stack, HWND w) {
    return static_cast<size_t>(std::find(stack.begin(), stack.end(), w) - stack.begin());
  }
};

TEST_F(ZOrder, EachModeStacksTheRealWindows) {
  ASSERT_GE(DockGroup().size(), 4u);
  Foreign other(false), always(true);
  for (int mode : {zTop, zNormal, zBottom, zTop, zBottom, zNormal}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    SetWindowPos(other.window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    ApplyZOrder(*dock, mode, Setting::Store, FactsOf(*dock));
    EXPECT_EQ(dock->Settings.zOrderMode, mode);
    EXPECT_EQ(dock->EffectiveZ, mode);
    const std::vector<HWND> stack = Stack();
    const size_t group = GroupAt(stack);
    for (HWND w : DockGroup()) EXPECT_EQ(Topmost(w), mode == zTop);
    switch (mode) {
      case zTop:
        EXPECT_LT(group, IndexIn(stack, always.window));  // above even the other topmost window
        break;
      case zNormal:
        EXPECT_GT(group, IndexIn(stack, always.window));
        break;
      case zBottom:
        EXPECT_EQ(stack.back(), dock->MainWindow());  // nothing below the background
        EXPECT_GT(group, IndexIn(stack, other.window));
        break;
    }
  }
}

// The load stacks the windows it made at the stored level once the items are in: a new dock
// stands together in its order, in the topmost band only in "zTop".
TEST_F(ZOrder, AStartedDockStandsTogetherInItsOrderAtTheStoredLevel) {
  for (int mode : {zTop, zNormal, zBottom}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    dock.reset();
    zvtest::RegSetText(sandbox.prefix + L"Software\\Zelvane", L"zOrderMode", std::to_wstring(mode));
    dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
    ASSERT_GE(DockGroup().size(), 2u);  // the row and its label
    EXPECT_EQ(dock->EffectiveZ, mode);
    GroupAt(Stack());
    for (HWND w : DockGroup()) EXPECT_EQ(Topmost(w), mode == zTop);
  }
}

TEST_F(ZOrder, RestackAndLowerKeepTheGroupTogether) {
  Foreign other(false);
  for (int mode : {zTop, zNormal}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    ApplyZOrder(*dock, mode, Setting::Store, FactsOf(*dock));
    DockItem& item = *dock->Items[2];
    // In "zTop" a window made after the last restack starts at the normal level; in "zNormal"
    // a dragged icon was lifted over everything.
    SetWindowPos(item.Window(), mode == zTop ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(other.window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    RaiseApart(*dock, item.Window(), false);
    EXPECT_EQ(Topmost(item.Window()), mode == zTop);
    if (mode == zTop) {
      const std::vector<HWND> stack = Stack();
      EXPECT_LT(GroupAt(stack), IndexIn(stack, other.window));
    }
    RestackWindows(*dock);
    const std::vector<HWND> stack = Stack();
    EXPECT_LT(GroupAt(stack), IndexIn(stack, other.window));
    for (HWND w : DockGroup()) EXPECT_EQ(Topmost(w), mode == zTop);
  }
}

TEST_F(ZOrder, FullScreenProgramKeepsAHoverFromRaisingTheDock) {
  SetMonitor(*dock, 0, Setting::Store, Redraw::No);
  ApplyZOrder(*dock, zNormal, Setting::Store, FactsOf(*dock));
  Foreign fullscreen(false, kFirst);
  Foreign framed(false, kFirst, WS_OVERLAPPEDWINDOW);
  Foreign small(false);

  struct Case { int monitor; HWND w; bool expected; };
  const Case cases[] = {{0, fullscreen.window, true}, {1, fullscreen.window, false}, {-1, fullscreen.window, true},
                        {0, framed.window, false},     {0, small.window, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "monitor " << c.monitor);
    dock->CurrentMonitor = c.monitor;
    EXPECT_EQ(IsFullscreenWindow(*dock, c.w), c.expected);
  }
  dock->CurrentMonitor = 0;

  SetForegroundWindow(fullscreen.window);
  ASSERT_EQ(GetForegroundWindow(), fullscreen.window);
  ApplyZOrder(*dock, zTop, Setting::ForNow, FactsOf(*dock));  // a hover: nothing happens
  EXPECT_EQ(dock->EffectiveZ, zNormal);
  EXPECT_FALSE(Topmost(dock->MainWindow()));
  ApplyZOrder(*dock, zTop, Setting::Store, FactsOf(*dock));  // an explicit choice still raises the dock
  EXPECT_EQ(dock->EffectiveZ, zTop);
  const std::vector<HWND> stack = Stack();
  EXPECT_LT(GroupAt(stack), IndexIn(stack, fullscreen.window));
}

TEST_F(Placement, DockletAlignmentMovesTheRow) {
  SetMonitor(*dock, 1, Setting::Store, Redraw::No);
  struct Case { int align, offset, reported; };
  constexpr Case cases[] = {{2, 100, 2}, {0, -100, 0}, {1, 0, 1}, {7, 0, 1}};
  for (const Case& c : cases) {
    SetDockAlign(*dock, c.align);
    EXPECT_EQ(dock->Settings.Offset, c.offset);
    EXPECT_EQ(DockAlign(*dock), c.reported);
  }
  constexpr int offsets[][2] = {{50, 1}, {51, 2}, {-50, 1}, {-51, 0}};
  for (const auto& o : offsets) {
    dock->Settings.Offset = o[0];
    EXPECT_EQ(DockAlign(*dock), o[1]) << "offset " << o[0];
  }
  SetDockAlign(*dock, 2);
  EXPECT_EQ(IconRow().last, 2880);
}

}  // namespace
