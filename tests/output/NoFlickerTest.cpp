// Nothing flickers: every call that changes what the screen shows (a picture pushed, a window
// moved, shown or hidden) is written down in order, and after each single call the visible
// windows together show every item on the screen exactly once, while the pointer enters the
// dock, crosses it and leaves, and while a long dock slides off its edge and back.
#include "app/Commands.h"
#include "app/Dock.h"
#include "frame/Frame.h"
#include "geometry/DrawValues.h"
#include "geometry/Layout.h"
#include "pointer/Pointer.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The screen as the calls leave it: each window's visibility, rectangle and the items its
// picture holds, where.
class ScreenModel {
public:
  explicit ScreenModel(RECT screen) : screen_(screen) {}

  void Apply(const ScreenCall& call) {
    Window& w = windows_[call.Window];
    switch (call.What) {
      case ScreenCall::Push:
        w.Items = call.Items;
        w.Rect = call.Rect;
        break;
      case ScreenCall::Move: {
        if (!call.Items.empty()) {
          w.Items = call.Items;
        } else {
          const LONG dx = call.Rect.left - w.Rect.left, dy = call.Rect.top - w.Rect.top;
          for (auto& shown : w.Items) OffsetRect(&shown.Place, dx, dy);
        }
        w.Rect = call.Rect;
        break;
      }
      case ScreenCall::Show:
        w.Visible = true;
        break;
      case ScreenCall::Hide:
        w.Visible = false;
        break;
    }
  }
  void Known(HWND window, bool visible) { windows_[window].Visible = visible; }

  // How many visible windows show each item on the screen.
  std::map<uint64_t, int> Shown() const {
    std::map<uint64_t, int> out;
    for (const auto& [hwnd, w] : windows_) {
      if (!w.Visible) continue;
      for (const auto& shown : w.Items) {
        RECT onScreen, inWindow;
        if (IntersectRect(&inWindow, &shown.Place, &w.Rect) && IntersectRect(&onScreen, &inWindow, &screen_))
          ++out[shown.Item];
      }
    }
    return out;
  }

private:
  struct Window {
    bool Visible = false;
    RECT Rect{0, 0, 0, 0};
    std::vector<ScreenCall::Shown> Items;
  };
  RECT screen_;
  std::map<HWND, Window> windows_;
};

class NoFlicker : public ::testing::Test {
protected:
  // A dock of `count` items on the top edge, at rest, the pointer resting at `rest`.
  void Start(int count, const std::wstring& settings, POINT rest = kAway) {
    std::wstring ini = L"[Software\\Zelvane]\r\nLoadError=0\r\nSide=0\r\n" + settings + L"[Software\\Zelvane\\Icons]\r\n";
    for (int i = 0; i < count; ++i) {
      const std::wstring n = std::to_wstring(i);
      ini += n + L"-Title=Item " + n + L"\r\n" + n + L"-FileName=Icons\\Shirt.png\r\n";
    }
    ini += L"count=" + std::to_wstring(count) + L"\r\n";
    zvtest::WriteUtf16(L"Settings.ini", ini);
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    dock = std::make_unique<Dock>(o);
    Frames(rest, 30);
    // The screen as a whole frame leaves it, then frames as they come.
    model.Known(dock->MainWindow(), IsWindowVisible(dock->MainWindow()) != FALSE);
    model.Known(dock->Title.get(), IsWindowVisible(dock->Title.get()) != FALSE);
    dock->Frame.Stats.Journal = &journal;
    RunFrame(*dock, {.Force = true, .Draw = true});
    for (const ScreenCall& call : journal) model.Apply(call);
    previous = Expected();
    ASSERT_FALSE(previous.empty());
  }
  ~NoFlicker() override {
    if (dock) dock->Frame.Stats.Journal = nullptr;
  }

  // The items the frame shows on the screen, as the decisions place them.
  std::set<uint64_t> Expected() const {
    std::set<uint64_t> out;
    const FrameFacts facts = FactsOf(*dock);
    for (const auto& item : dock->Items) {
      const ItemDrawValue v = DecideItemDraw(*dock, *item, facts);
      if (v.Where == Shown::No) continue;
      const RECT place = v.Place();
      RECT onScreen;
      if (IntersectRect(&onScreen, &place, &dock->Frame.Screen)) out.insert(item->Id);
    }
    return out;
  }

  // One frame, the heartbeat's or a pointer signal's, at the pointer p 16 ms later; then every
  // call it made is checked one by one.
  void Frame(POINT p) {
    input.Now += 16;
    input.Pointer = p;
    journal.clear();
    RunFrame(*dock, {.Poll = true});
    RunFollowUps(*dock);
    const std::set<uint64_t> now = Expected();
    for (const ScreenCall& call : journal) {
      model.Apply(call);
      ++calls;
      const std::map<uint64_t, int> shown = model.Shown();
      std::set<uint64_t> seen;
      for (const auto& [item, times] : shown) {
        if (times != 1) ++twice;
        seen.insert(item);
      }
      // Each call leaves the screen as the last frame left it or as this one leaves it.
      if (seen != previous && seen != now) {
        ++missing;
        if (missing <= 3)
          ADD_FAILURE() << "after a call of kind " << call.What << ": " << seen.size() << " items shown, "
                        << previous.size() << " before and " << now.size() << " after the frame";
      }
    }
    // And once the frame is over, the screen shows what it decided.
    std::set<uint64_t> end;
    for (const auto& [item, times] : model.Shown()) end.insert(item);
    if (end != now) ++missing;
    previous = now;
  }
  void Frames(POINT p, int n) { zvtest::PointerFrames(*dock, input, p, n); }

  static constexpr POINT kAway{800, 600};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input{.Now = 10000, .Pointer = kAway};
  std::vector<ScreenCall> journal;
  ScreenModel model{RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}};
  std::set<uint64_t> previous;
  std::unique_ptr<Dock> dock;
  int calls = 0, twice = 0, missing = 0;
};

TEST_F(NoFlicker, ThePointerEntersCrossesAndLeavesAHundredItems) {
  Start(100, L"HoverFX=1\r\nZoomTicks=150\r\n");
  const RECT row = dock->DockRect;
  const LONG y = (row.top + row.bottom) / 2;
  // In from below, along the whole visible row one refresh at a time, and out again.
  for (LONG at = 200; at > y; at -= 25) Frame(POINT{400, at});
  for (LONG x = 400; x >= 5; x -= 9) Frame(POINT{x, y});
  for (LONG x = 5; x <= 1595; x += 9) Frame(POINT{x, y});
  for (LONG at = y; at < 300; at += 25) Frame(POINT{1590, at});
  for (int i = 0; i < 20; ++i) Frame(kAway);  // the zoom fades
  EXPECT_GT(calls, 150);
  EXPECT_EQ(twice, 0) << "an item shown twice on the screen";
  EXPECT_EQ(missing, 0) << "an item missing from the screen";
}

TEST_F(NoFlicker, AHundredItemsSlideOffTheirEdgeAndBack) {
  // Shown, the pointer at the top edge above the row.
  Start(100, L"AutoHide=1\r\nAutoHideDelay=0\r\nAutoHideTicks=300\r\nHoverFX=1\r\n", POINT{800, 0});
  const RECT row = dock->DockRect;
  // Away: the dock slides off the top edge; at the edge it comes back.
  for (int i = 0; i < 30; ++i) Frame(kAway);
  EXPECT_TRUE(FullyHidden(*dock));
  for (int i = 0; i < 30; ++i) Frame(POINT{(row.left + row.right) / 2, 0});
  EXPECT_EQ(dock->Slide.HideOffset, 0.0f);
  EXPECT_GT(calls, 30);
  EXPECT_EQ(twice, 0) << "an item shown twice on the screen";
  EXPECT_EQ(missing, 0) << "an item missing from the screen";
}

}  // namespace
