// Frames of the pointer's own work, with 12, 50 and 200 items and 100 other top-level windows
// on the desktop: an icon dragged along the dock (the icon follows the pointer and is composed
// on every frame, the drop gap moves, the row closes up behind it) and the auto-hide slide
// (every window of the dock moves on every frame). Each frame is a polled RunFrame, as the
// find-me signal and the slide's timer run it; the pointer and the clock come through the frame
// input, the windows under the pointer are asked of the system.
//
// Run it with `bash scripts/bench.sh interaction`, which gives it a display and a Wine prefix of
// its own and runs it twice (see bench/README.md).
#include "app/Commands.h"
#include "app/Dock.h"
#include "BenchSupport.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float kBase = 48, kMax = 112;
constexpr int kOtherWindows = 100;

// A 128 x 128 picture with soft edges, so scaling and blending do real work.
Gdiplus::Bitmap* MakePicture(int seed) {
  auto* b = new Gdiplus::Bitmap(128, 128, PixelFormat32bppARGB);
  Gdiplus::Graphics g(b);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush fill(Gdiplus::Color(230, static_cast<BYTE>(40 + seed * 37), static_cast<BYTE>(90 + seed * 53),
                                          static_cast<BYTE>(160 + seed * 11)));
  g.FillEllipse(&fill, 4, 4, 120, 120);
  return b;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// Other programs' windows: plain top-level windows spread over the lower part of the screen.
class OtherWindows {
public:
  OtherWindows() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZvBenchOther";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    for (int i = 0; i < kOtherWindows; ++i)
      windows_.emplace_back(CreateWindowExW(0, L"ZvBenchOther", L"other", WS_POPUP | WS_VISIBLE, 40 + (i % 20) * 70,
                                            300 + (i / 20) * 100, 160, 120, nullptr, nullptr, wc.hInstance, nullptr));
  }

private:
  std::vector<UniqueWindow> windows_;
};

struct Stats {
  int frames = 0;
  double median = 0, p95 = 0, mean = 0;
  FrameStats counts;  // over the measured frames
};

Stats Summarise(const std::vector<double>& times) {
  Stats s;
  const Spread spread = SpreadOf(times);
  s.frames = static_cast<int>(times.size());
  s.median = spread.median;
  s.p95 = spread.p95;
  s.mean = spread.mean;
  return s;
}

// What the message loop does between frames, except the dock's timers: the benchmark runs the
// frames itself, and a slide timer run from here would see no time pass.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
         PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFF, PM_REMOVE))
    DispatchMessageW(&msg);
}

struct Result {
  int items = 0;
  int onScreen = 0;  // icon windows on the screen at rest
  double floor = 0;  // median time to move that many plain layered windows once
  Stats drag, slide;
  int slideAll = 0;  // frames run during the slide measurement, moving or not
};

// Per frame: icons composed, icon windows moved, backgrounds composed, pushes; and the time
// spent drawing icons, composing backgrounds, pushing and moving windows.
void PrintCounts(const char* what, const Stats& s, int frames) {
  const double n = std::max(frames, 1);
  const FrameStats& c = s.counts;
  std::printf("  %-6s per frame: %6.2f icons %6.2f moves %5.2f backgr %6.2f pushes | ms: draw %.3f backgr %.3f push %.3f move %.3f\n",
              what, c.IconCompositions / n, c.IconMoves / n, c.BackgroundCompositions / n, c.Pushes / n, c.DrawMs / n,
              c.BackgroundMs / n, c.PushMs / n, c.MoveMs / n);
}

Result Run(int count, int maxFrames) {
  Result res;
  const BenchDockFolder place(L"zvbenchi");
  {
    FrameInput input;
    input.Pointer = POINT{800, 700};
    Dock dock(place.Options(input));
    dock.Settings.IconMax = kMax;
    int added = 0;
    while (CountItems(dock, Counting::Saved) < count) {
      auto item = std::make_unique<DockItem>(dock, ItemFields{.Title = L"Item " + std::to_wstring(++added)});
      if (!AddItem(dock, std::move(item), AddBack, Save::No)) break;
    }
    int seed = 0;
    for (auto& item : dock.Items) {
      if (item->Temporary || item->IsSeparator) continue;
      item->IconImage.Attach(MakePicture(seed++ % 7));
      RenderItemLabel(*item);
    }
    res.items = CountItems(dock, Counting::Saved);
    auto frame = [&](POINT p, uint32_t ms) {
      input.Now += ms;
      input.Pointer = p;
      const double t0 = NowMs();
      InsideDockMessage(dock, [&] { RunFrame(dock, {.Poll = true}); });
      const double took = NowMs() - t0;
      Pump();
      return took;
    };
    // Settle at rest, then find the part of the row on the screen.
    for (int i = 0; i < 40; ++i) frame(POINT{800, 700}, 16);
    const RECT row = dock.DockRect;
    const LONG left = std::max<LONG>(row.left + 30, 30), right = std::min<LONG>(row.right - 30, 1570);
    const LONG y = (row.top + row.bottom) / 2;
    for (auto& item : dock.Items) {
      const RectF& r = item->DisplayRect;
      if (!item->Temporary && r.right > 0 && r.left < 1600) ++res.onScreen;
    }

    // An icon dragged along the on-screen part of the row and back.
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) frame(POINT{left, y}, 16);
    dock.Drag.PressPos = dock.Pointer.PointerPos;
    dock.Drag.ButtonDown = true;
    dock.Drag.PressedItem = dock.Pointer.HoveredItem;
    frame(POINT{left + 10, y}, 16);
    dock.Frame.Stats = FrameStats{};
    LONG x = left + 10, step = 3;
    while (static_cast<int>(times.size()) < maxFrames) {
      x += step;
      if (x > right || x < left) {
        step = -step;
        x += 2 * step;
      }
      times.push_back(frame(POINT{x, y}, 16));
    }
    res.drag = Summarise(times);
    res.drag.counts = dock.Frame.Stats;
    SendMessageW(dock.MainWindow(), WM_CANCELMODE, 0, 0);  // the drag ends where it began

    // The auto-hide slide, out and back, frame after frame.
    dock.Settings.AutoHide = true;
    dock.Settings.AutoHideDelay = 0;
    dock.Settings.AutoHideTicks = 400;
    times.clear();
    bool away = true;
    for (int i = 0; i < 20; ++i) frame(POINT{(left + right) / 2, y}, 16);
    dock.Frame.Stats = FrameStats{};
    int slideFrames = 0;
    for (int guard = 0; static_cast<int>(times.size()) < maxFrames && guard < 20 * maxFrames; ++guard) {
      const POINT p = away ? POINT{(left + right) / 2, 700} : POINT{(left + right) / 2, 0};
      const double took = frame(p, 16);
      ++slideFrames;
      if (dock.Slide.HideRunning) times.push_back(took);
      const float offset = dock.Slide.HideOffset;
      if ((away && offset >= static_cast<float>(dock.Slide.HideDistance)) || (!away && offset == 0 && !dock.Slide.HideRunning))
        away = !away;
    }
    res.slide = Summarise(times);
    res.slide.counts = dock.Frame.Stats;
    res.slide.frames = static_cast<int>(times.size());
    res.slideAll = slideFrames;
  }
  return res;
}

// The window system's own floor under the slide: moving `count` plain layered windows of an
// icon's size once each, as a slide frame moves the dock's windows, with none of the dock's work.
double MoveFloor(int count, int rounds) {
  std::vector<UniqueWindow> windows;
  WindowDC screen(nullptr);
  UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueGdiObject dib(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || !bits) return 0;
  std::fill_n(static_cast<uint32_t*>(bits), 48 * 48, 0xC0406080u);
  ScopedSelect selected(memory.get(), dib.get());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  SIZE size{48, 48};
  POINT origin{0, 0};
  for (int i = 0; i < count; ++i) {
    HWND w = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"ZvBenchOther", L"", WS_POPUP, 0, 0, 48, 48, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    POINT at{(i * 48) % 1600, 0};
    UpdateLayeredWindow(w, screen.get(), &at, &size, memory.get(), &origin, 0, &blend, ULW_ALPHA);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    windows.emplace_back(w);
  }
  Pump();
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const double t0 = NowMs();
    for (int i = 0; i < count; ++i) {
      POINT at{(i * 48) % 1600, r % 2};
      UpdateLayeredWindow(windows[i].get(), nullptr, &at, nullptr, nullptr, nullptr, 0, nullptr, 0);
    }
    times.push_back(NowMs() - t0);
    Pump();
  }
  return Summarise(times).median;
}

}  // namespace

int main(int argc, char** argv) {
  const int maxFrames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
  OleSession ole;
  GdiplusSession gdiplus;
  RegisterDockClasses(GetModuleHandleW(nullptr));
  OtherWindows others;
  std::printf("Polled frames with %d other top-level windows (IconMin %.0f, IconMax %.0f)\n", kOtherWindows, kBase, kMax);
  std::printf("%6s | %-34s | %-34s\n", "items", "icon drag: frames median p95 mean", "auto-hide slide: frames median p95 mean");
  std::vector<Result> results;
  for (int count : {12, 50, 200}) {
    Result r = Run(count, maxFrames);
    r.floor = MoveFloor(r.onScreen, std::min(maxFrames, 200));
    results.push_back(r);
    std::printf("%6d | %6d %7.3fms %7.3fms %7.3fms | %6d %7.3fms %7.3fms %7.3fms\n", r.items, r.drag.frames,
                r.drag.median, r.drag.p95, r.drag.mean, r.slide.frames, r.slide.median, r.slide.p95, r.slide.mean);
    PrintCounts("drag", r.drag, r.drag.frames);
    PrintCounts("slide", r.slide, r.slideAll);
    std::printf("  floor: moving %d plain layered windows (the icons on the screen) once: median %.3f ms\n", r.onScreen,
                r.floor);
  }
  const Result& small = results.front();
  for (const Result& r : results)
    std::printf("%d items: %.2fx the items; drag %.2fx, slide %.2fx the mean cost of %d items\n", r.items,
                static_cast<double>(r.items) / small.items, r.drag.mean / small.drag.mean, r.slide.mean / small.slide.mean,
                small.items);
  const Result& fifty = results[1];
  const bool met = fifty.drag.median < 4 && fifty.drag.p95 < 8 && fifty.slide.median < 4 && fifty.slide.p95 < 8;
  std::printf("targets at 50 items (median below 4 ms, 95th percentile below 8 ms): %s\n", met ? "met" : "missed");
  return 0;
}
