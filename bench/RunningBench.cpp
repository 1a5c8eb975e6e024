// The scan of running programs: RefreshRunning with 100 other programs running (20 copies of
// the tests' running program in folders of their own, 5 processes each) and 40 launchers (20 of
// those copies, 20 of programs that do not run), on a dock record. Prints the first scan (every
// path brought into its normal form), then the median, 95th percentile, mean and worst of the
// scans that follow, as timer 4 runs them every 600 ms, and the live check of the click path.
#include "BenchSupport.h"

#include "app/Dock.h"
#include "items/DockItem.h"
#include "windows/Running.h"

#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCopies = 20, kPerCopy = 5, kLaunchers = 40;

std::wstring RunnerBuilt() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir = self;
  dir = dir.substr(0, dir.find_last_of(L'\\'));          // build\bench
  dir = dir.substr(0, dir.find_last_of(L'\\'));          // build
  return dir + L"\\fixtures\\zv_runner.exe";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int scans = argc > 1 ? _wtoi(argv[1]) : 200;
  const std::wstring built = RunnerBuilt();
  if (GetFileAttributesW(built.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("no zv_runner.exe beside the benchmarks\n");
    return 1;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"zv running bench " + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(root.c_str(), nullptr);
  std::vector<std::wstring> programs;
  for (int c = 0; c < kCopies; ++c) {
    const std::wstring folder = root + L"\\Program folder " + std::to_wstring(c);
    CreateDirectoryW(folder.c_str(), nullptr);
    programs.push_back(folder + L"\\zv_runner.exe");
    CopyFileW(built.c_str(), programs.back().c_str(), FALSE);
  }
  std::vector<PROCESS_INFORMATION> started;
  for (int c = 0; c < kCopies; ++c)
    for (int k = 0; k < kPerCopy; ++k) {
      STARTUPINFOW si{sizeof(si)};
      si.dwFlags = STARTF_USESTDHANDLES;  // what they print goes nowhere
      PROCESS_INFORMATION pi{};
      std::wstring line = L"\"" + programs[static_cast<size_t>(c)] + L"\"";
      if (CreateProcessW(programs[static_cast<size_t>(c)].c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         root.c_str(), &si, &pi))
        started.push_back(pi);
    }
  // Every program has started up before the scans are timed.
  for (auto& pi : started) WaitForInputIdle(pi.hProcess, 10000);
  Sleep(2000);

  Dock dock{DockOptions{}, DockStart::RecordOnly};
  dock.Input.Now = 100000;
  for (int i = 0; i < kLaunchers; ++i) {
    const std::wstring command = i < kCopies ? programs[static_cast<size_t>(i)]
                                             : root + L"\\Not here " + std::to_wstring(i) + L"\\program.exe";
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kTempImage, .Command = command});
    item->Temporary = false;
    dock.Items.push_back(std::move(item));
  }

  const size_t processes = ProcessIds().size();
  double start = NowMs();
  RefreshRunning(dock, Redraw::No);
  const double first = NowMs() - start;
  int marked = 0;
  for (auto& item : dock.Items) marked += item->Running ? 1 : 0;

  std::vector<double> times;
  for (int i = 0; i < scans; ++i) {
    dock.Input.Now += 600;
    start = NowMs();
    RefreshRunning(dock, Redraw::No);
    times.push_back(NowMs() - start);
  }
  std::vector<double> live;
  for (int i = 0; i < scans; ++i) {
    start = NowMs();
    IsProgramRunning(dock, *dock.Items.back());  // a program that does not run: every process read
    live.push_back(NowMs() - start);
  }
  // The system's process list alone, which every scan starts with.
  std::vector<double> listing;
  for (int i = 0; i < scans; ++i) {
    start = NowMs();
    ProcessIds();
    listing.push_back(NowMs() - start);
  }
  // The documented listing, for comparison (it asks the system again with a larger buffer until
  // the list fits).
  std::vector<double> documented;
  std::vector<DWORD> room(4096);
  for (int i = 0; i < scans; ++i) {
    DWORD bytes = 0;
    start = NowMs();
    EnumProcesses(room.data(), static_cast<DWORD>(room.size() * sizeof(DWORD)), &bytes);
    documented.push_back(NowMs() - start);
  }
  // The processor time the scans used on this thread, whatever else the machine did meanwhile.
  double before = ThreadCpuMs();
  for (int i = 0; i < scans; ++i) {
    dock.Input.Now += 600;
    RefreshRunning(dock, Redraw::No);
  }
  const double cpu = (ThreadCpuMs() - before) / scans;
  before = ThreadCpuMs();
  for (int i = 0; i < scans; ++i) ProcessIds();
  const double listCpu = (ThreadCpuMs() - before) / scans;
  const Spread s = SpreadOf(times), l = SpreadOf(live), p = SpreadOf(listing), d = SpreadOf(documented);
  std::printf("processes in the system: %zu (helpers started: %zu), launchers: %d, marked: %d\n", processes,
              started.size(), kLaunchers, marked);
  std::printf("first scan (every path brought into its normal form): %.2f ms\n", first);
  std::printf("scan, %d times:        median %.2f ms  p95 %.2f ms  mean %.2f ms  worst %.2f ms\n", scans, s.median,
              s.p95, s.mean, s.worst);
  std::printf("live check, %d times:  median %.2f ms  p95 %.2f ms  mean %.2f ms  worst %.2f ms\n", scans, l.median,
              l.p95, l.mean, l.worst);
  std::printf("process list alone:     median %.2f ms  p95 %.2f ms  mean %.2f ms  worst %.2f ms\n", p.median, p.p95,
              p.mean, p.worst);
  std::printf("EnumProcesses alone:    median %.2f ms  p95 %.2f ms  mean %.2f ms  worst %.2f ms\n", d.median, d.p95,
              d.mean, d.worst);
  std::printf("processor time of the scan's own thread: %.2f ms per scan, of which the process list %.2f ms\n", cpu,
              listCpu);
  std::printf("target (one processor): scan median below 6 ms: %s\n", s.median < 6.0 ? "met" : "NOT met");

  for (auto& pi : started) {
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  dock.Items.clear();
  for (int i = 0; i < 50; ++i) {
    zvtest::RemoveTree(root);
    if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  return 0;
}
