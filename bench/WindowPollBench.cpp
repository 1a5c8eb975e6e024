// The window-item poll: while the system sends no shell hook notices, timer 9 checks every window
// item's window (still there? title changed?). Measured with 100 window items standing for 100
// top-level windows of another process (the helper tests/fixtures/peer, "many"), none of which
// changes: the poll's cost at rest, per tick.
//
// Run it with `bash scripts/bench.sh poll`, which gives it a display and a Wine prefix of its own
// and runs it as scheduled and on one processor (see bench/README.md).
#include "BenchSupport.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "items/ItemList.h"
#include "support/Process.h"
#include "windows/WindowPoll.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWindows = 100;

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(20, std::atoi(argv[1])) : 500;
  OleSession ole;
  GdiplusSession gdiplus;
  RegisterDockClasses(GetModuleHandleW(nullptr));
  zvtest::ChildProcess peer(zvtest::FixtureExe(L"zv_peer.exe"), L"many " + std::to_wstring(kWindows) + L" 600000", zvtest::TempDir());
  std::vector<HWND> windows;
  for (int i = 0; i < 500 && static_cast<int>(windows.size()) < kWindows; ++i) {
    windows = zvtest::WindowsOfProcess(peer.Id(), L"ZvPeerManaged", L"zv peer many");
    if (static_cast<int>(windows.size()) < kWindows) zvtest::PumpMessages(20);
  }
  if (static_cast<int>(windows.size()) < kWindows) {
    std::printf("the helper showed %d of %d windows\n", static_cast<int>(windows.size()), kWindows);
    return 1;
  }

  BenchDockFolder folder(L"zv_bench_poll_");
  FrameInput input;
  Dock dock(folder.Options(input));
  for (HWND w : windows) {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = L"zv peer many"});
    item->RepresentedWindow = w;
    InsertItem(dock, std::move(item), AddBack, Beside{});
  }
  int items = 0;
  for (const auto& item : dock.Items) items += item->IsWindowItem() ? 1 : 0;

  std::vector<double> ms;
  const double cpuBefore = ThreadCpuMs();
  for (int i = 0; i < ticks; ++i) {
    const double t0 = NowMs();
    PollWindowItems(dock);
    ms.push_back(NowMs() - t0);
  }
  const double cpuMs = (ThreadCpuMs() - cpuBefore) / ticks;
  const Spread s = SpreadOf(ms);
  std::printf("Window-item poll, %d window items of %d top-level windows of another process, %d ticks\n", items,
              kWindows, ticks);
  std::printf("per tick: median %.3f ms, p95 %.3f ms, mean %.3f ms, worst %.3f ms; own thread's processor time %.3f ms\n",
              s.median, s.p95, s.mean, s.worst, cpuMs);
  std::printf("at the %u ms period: %.2f %% of a core (mean)\n", kWindowPollMs, s.mean / kWindowPollMs * 100.0);
  std::printf("target: below 1 ms per tick on one processor\n");
  // Every item still stands for its window: the poll found nothing gone and no new title.
  for (const auto& item : dock.Items)
    if (item->IsWindowItem() && item->Title != L"zv peer many") std::printf("unexpected: a title changed\n");
  for (auto& item : dock.Items) item->RepresentedWindow = nullptr;  // the dock's end restores nothing here
  return 0;
}
