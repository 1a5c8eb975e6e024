// RunFrame during a pointer sweep at full zoom, with 12, 50, 200 and 500 items: time per frame
// (median, 95th percentile), compositions and pushes per frame, and how the cost grows with
// the item count. The pushes go to real layered windows. A row of 500 items is held to the
// same targets as one of 12.
//
// Run it with `bash scripts/bench.sh frame`, which gives it a display and a Wine prefix of its
// own and runs it twice (see bench/README.md). "cpu" is the processor time the frame's thread
// used; the rest of a frame's time it waited for the Wine and display servers.
//
// The dock lays the row out itself, magnified around the pointer at full zoom; the sweep runs
// over the part of the row that lies on the screen, so the figures include the layout.
#include "app/Commands.h"
#include "app/Dock.h"
#include "BenchSupport.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "base/Names.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "output/FrameOutput.h"
#include "support/TestSupport.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float kBase = 48, kMax = 112, kZoomWidth = 4;

// With "--mark", every measured frame starts with a request of its own to the Wine server (the
// lookup of a global name nobody holds), so the server's trace of a run (WINEDEBUG=+server) can be
// cut into frames: scripts/requests.sh counts the requests of each frame by kind.
bool g_mark = false;
void Mark(const wchar_t* name) {
  if (g_mark) GlobalFindAtomW(name);
}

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

struct Result {
  int items = 0, frames = 0;
  double median = 0, p95 = 0, mean = 0, worst = 0, cpu = 0;
  double surfaceMs = 0, drawMs = 0, pushMs = 0, moveMs = 0, backgroundMs = 0;
  double iconCompositions = 0, backgroundCompositions = 0, titleCompositions = 0, moves = 0, pushes = 0;
};

// With `effects`, one icon bounces for attention and a thrown icon's poof plays over and over
// during the sweep; their timers' redraws count into the frame they fall in.
Result Sweep(int count, int maxFrames, bool effects) {
  Result res;
  const BenchDockFolder place(L"zvbench");
  {
    FrameInput input;
    Dock dock(place.Options(input));
    dock.MonitorRect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    dock.Settings.IconMax = kMax;
    dock.Settings.ZoomWidth = kZoomWidth;
    dock.Zoom.BaseIconSize = kBase;
    dock.Zoom.ZoomSize = kMax;  // full zoom
    dock.Skin.OutsideBorder = RECT{8, 8, 8, 8};

    std::vector<DockItem*> row;
    for (auto& item : dock.Items)
      if (!item->Temporary) row.push_back(item.get());
    int added = 0;
    while (static_cast<int>(row.size()) < count) {
      auto item = std::make_unique<DockItem>(dock, ItemFields{.Title = L"Item " + std::to_wstring(++added)});
      DockItem* raw = item.get();
      if (!AddItem(dock, std::move(item), AddBack, Save::No)) break;
      row.push_back(raw);
    }
    int seed = 0;
    for (DockItem* item : row) {
      if (item->IsSeparator) continue;
      item->IconImage.Attach(MakePicture(seed++ % 7));
      RenderItemLabel(*item);
    }
    row.resize(std::min<size_t>(row.size(), static_cast<size_t>(count)));
    res.items = static_cast<int>(row.size());

    DockItem* bouncer = nullptr;
    DockItem* poof = nullptr;
    if (effects && row.size() >= 3) {
      dock.Settings.IconActivationFX = ActivationBounce;
      bouncer = row[1];
      StartActivationEffect(dock, *bouncer, Repeat::Forever);
      poof = row.back();
      row.pop_back();
      StartPoof(dock, TakeItem(dock, poof));
      if (!poof->Poofing) poof = nullptr;
    }
    // The bounce and the poof are drawn by the measured frames themselves; the poof starts again
    // before it would end.
    auto effectTicks = [&] {
      if (poof && dock.Input.Now - poof->PoofStart > 250) poof->PoofStart = dock.Input.Now;
    };

    float origin = 100, width = kBase * static_cast<float>(row.size());
    const float stepPx = 3;
    auto frameAt = [&](float x, bool force) {
      input.Pointer = POINT{static_cast<LONG>(x), 30};
      input.Now += 16;
      dock.Input = input;
      dock.Pointer.PointerPos = input.Pointer;
      dock.Pointer.MouseOver = dock.Pointer.PrevMouseOver = true;
      InsideDockMessage(dock, [&] {
        RunFrame(dock, {.Force = force});
        effectTicks();
      });
    };
    frameAt(origin, true);
    // The layout places the row itself (centred on the monitor): sweep the part of it that lies
    // on the screen, where a pointer can be.
    if (!row.empty()) {
      const float left = std::max(row.front()->BaseRect.left, static_cast<float>(dock.MonitorRect.left));
      const float right = std::min(row.back()->BaseRect.right, static_cast<float>(dock.MonitorRect.right));
      if (right > left) {
        origin = left;
        width = right - left;
      }
    }
    // One sweep unmeasured first: the window system's first pictures of each window cost more.
    for (float x = origin; x < origin + width; x += stepPx * 4) frameAt(x, false);
    frameAt(origin, false);
    dock.Frame.Stats = FrameStats{};
    std::vector<double> times;
    double cpuUsed = 0;  // summed per frame: the thread's times advance in coarse ticks, the sum is still fair
    for (float x = origin; x < origin + width && static_cast<int>(times.size()) < maxFrames; x += stepPx) {
      Mark(L"zv-frame");
      const double c0 = ThreadCpuMs(), t0 = NowMs();
      frameAt(x, false);
      times.push_back(NowMs() - t0);
      cpuUsed += ThreadCpuMs() - c0;
      // Let the window system take what was pushed, as the message loop would between frames.
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    Mark(L"zv-sweep-end");
    const FrameStats& s = dock.Frame.Stats;
    res.frames = static_cast<int>(times.size());
    res.cpu = cpuUsed / static_cast<double>(std::max<size_t>(1, times.size()));
    const Spread spread = SpreadOf(times);
    res.median = spread.median;
    res.p95 = spread.p95;
    res.worst = spread.worst;
    res.mean = spread.mean;
    const double n = static_cast<double>(res.frames);
    res.iconCompositions = static_cast<double>(s.IconCompositions) / n;
    res.backgroundCompositions = static_cast<double>(s.BackgroundCompositions) / n;
    res.titleCompositions = static_cast<double>(s.TitleCompositions) / n;
    res.moves = static_cast<double>(s.IconMoves) / n;
    res.pushes = static_cast<double>(s.Pushes) / n;
    res.surfaceMs = s.SurfaceMs / n;
    res.drawMs = s.DrawMs / n;
    res.pushMs = s.PushMs / n;
    res.moveMs = s.MoveMs / n;
    res.backgroundMs = s.BackgroundMs / n;
  }
  return res;
}

}  // namespace

int main(int argc, char** argv) {
  const int maxFrames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--mark") g_mark = true;
    if (std::string(argv[i]) == "--dpi") SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  }
  {
    OleSession ole;
    GdiplusSession gdiplus;
    RegisterDockClasses(GetModuleHandleW(nullptr));
    std::printf("RunFrame, pointer sweep at full zoom (IconMin %.0f, IconMax %.0f, ZoomWidth %.0f, 3 px a frame)\n",
                kBase, kMax, kZoomWidth);
    std::printf("%6s %7s %9s %9s %9s %9s %9s | per frame: %6s %6s %6s %7s %7s\n", "items", "frames", "median", "p95",
                "mean", "worst", "cpu", "icons", "backgr", "title", "moves", "pushes");
    std::vector<Result> results;
    for (int count : {12, 50, 200, 500}) {
      const Result r = Sweep(count, maxFrames, false);
      results.push_back(r);
      std::printf("%6d %7d %7.3fms %7.3fms %7.3fms %7.3fms %7.3fms |            %6.2f %6.2f %6.2f %7.2f %7.2f\n",
                  r.items, r.frames, r.median, r.p95, r.mean, r.worst, r.cpu, r.iconCompositions,
                  r.backgroundCompositions, r.titleCompositions, r.moves, r.pushes);
    }
    std::printf("where the time goes, per frame: making icon surfaces, making and drawing them, composing the "
                "background, pushing (all windows), moving windows\n");
    for (const Result& r : results)
      std::printf("%6d items: %7.3fms %7.3fms %7.3fms %7.3fms %7.3fms\n", r.items, r.surfaceMs, r.drawMs,
                  r.backgroundMs, r.pushMs, r.moveMs);
    const Result& small = results.front();
    for (const Result& r : results) {
      const double itemRatio = static_cast<double>(r.items) / small.items;
      std::printf("%d items: %.2fx the items, %.2fx the mean cost of %d items\n", r.items, itemRatio,
                  r.mean / small.mean, small.items);
    }
    std::printf("targets at 12 items (median below 4 ms, 95th percentile below 8 ms): %s\n",
                small.median < 4.0 && small.p95 < 8.0 ? "met" : "missed");
    const Result& large = results.back();
    std::printf("the same targets at %d items: %s\n", large.items,
                large.median < 4.0 && large.p95 < 8.0 ? "met" : "missed");
    std::printf("\nThe same sweep with an attention bounce and a poof playing (their redraws in the frame):\n");
    for (int count : {12, 50, 200}) {
      const Result r = Sweep(count, maxFrames, true);
      std::printf("%6d %7d %7.3fms %7.3fms %7.3fms %7.3fms %7.3fms |            %6.2f %6.2f %6.2f %7.2f %7.2f\n",
                  r.items, r.frames, r.median, r.p95, r.mean, r.worst, r.cpu, r.iconCompositions,
                  r.backgroundCompositions, r.titleCompositions, r.moves, r.pushes);
    }
  }
  return 0;
}
