// The start and the quit of a dock with many stored items: the time from the start to every
// icon window shown, where the time goes per item, and the time from the quit to the dock gone,
// with the items stored in Settings.ini and in the registry; then the same for the real program,
// Zelvane.exe, whose quit ends its process.
//
// Run it with `bash scripts/bench.sh start`, which gives it a display and a Wine prefix of its
// own and runs it twice (see bench/README.md).
#include "app/Commands.h"
#include "app/Dock.h"
#include "BenchSupport.h"
#include "app/DockWindows.h"
#include "output/RowOutput.h"
#include "support/Accessibility.h"
#include "appearance/Gdiplus.h"
#include "base/Names.h"
#include "config/IniDocument.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same picture, a title and a program for every item, as a user's long list might hold.
constexpr const wchar_t* kPicture = L"Icons\\My Computer.png";
constexpr const wchar_t* kProgram = L"C:\\windows\\system32\\notepad.exe";

std::vector<std::pair<std::wstring, std::wstring>> StoredItems(int count) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  for (int i = 0; i < count; ++i) {
    const std::wstring n = std::to_wstring(i);
    values.emplace_back(n + L"-FileName", kPicture);
    values.emplace_back(n + L"-FileName2", L"");
    values.emplace_back(n + L"-Title", L"Program " + n);
    values.emplace_back(n + L"-Command", kProgram);
    values.emplace_back(n + L"-Arguments", L"");
    values.emplace_back(n + L"-WorkingDirectory", L"");
    values.emplace_back(n + L"-ShowCmd", L"0");
    values.emplace_back(n + L"-IsSeparator", L"0");
    values.emplace_back(n + L"-UseContext", L"0");
    values.emplace_back(n + L"-DockletFile", L"");
  }
  values.emplace_back(L"count", std::to_wstring(count));
  return values;
}

void StoreInIni(const std::wstring& folder, int count) {
  std::wstring text = L"[Software\\Zelvane]\r\nVersion=1.3.0\r\n\r\n[Software\\Zelvane\\Icons]\r\n";
  for (const auto& [name, value] : StoredItems(count)) text += name + L"=" + value + L"\r\n";
  IniDocument::Parse(text).Save(folder + L"\\Settings.ini");
}

void StoreInRegistry(const std::wstring& prefix, int count) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (prefix + L"Software\\Zelvane\\Icons").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  for (const auto& [name, value] : StoredItems(count))
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

struct Run {
  double startMs = 0, cpuMs = 0, quitMs = 0, quitSave = 0;
  int shown = 0;
  StartStats stats;
  TeardownStats teardown;
};

Run StartAndQuit(const BenchDockFolder& place, DockOptions options) {
  Run run;
  options.TeardownSink = &run.teardown;
  const double c0 = ProcessCpuMs(), t0 = NowMs();
  auto dock = std::make_unique<Dock>(options);
  Drain();  // what the message loop would take first
  run.startMs = NowMs() - t0;
  run.cpuMs = ProcessCpuMs() - c0;
  // Shown: the row's window holds the picture of every item on the screen once it is visible.
  const RECT screen = dock->Frame.Screen, row = RowWindowRect(dock->Frame);
  if (IsWindowVisible(dock->MainWindow()) && !IsRectEmpty(&row))
    for (auto& item : dock->Items) {
      RECT place = ToRect(item->DisplayRect), shown;
      if (!item->Temporary && IntersectRect(&shown, &place, &screen)) ++run.shown;
    }
  run.stats = dock->Stats;
  (void)place;
  const double q0 = NowMs();
  QuitDock(*dock);
  run.quitSave = NowMs() - q0;
  Drain();
  dock.reset();
  run.quitMs = NowMs() - q0;
  return run;
}

void Report(const char* where, int count, const std::vector<Run>& runs) {
  std::vector<double> starts, quits, cpus;
  for (const Run& r : runs) {
    starts.push_back(r.startMs);
    quits.push_back(r.quitMs);
    cpus.push_back(r.cpuMs);
  }
  const Spread s = SpreadOf(starts), q = SpreadOf(quits), c = SpreadOf(cpus);
  std::printf("%-9s %5d items, %d runs: start to every icon shown median %7.1f ms (worst %7.1f), processor %7.1f ms "
              "(%.2f ms an item); quit median %6.1f ms (worst %6.1f, the quit's save %.1f); shown %d\n",
              where, count, static_cast<int>(runs.size()), s.median, s.worst, c.median, c.median / count, q.median,
              q.worst, runs.back().quitSave, runs.back().shown);
  // Where the time goes, per item (the run with the median start).
  const Run* mid = &runs.front();
  for (const Run& r : runs)
    if (r.startMs == s.median) mid = &r;
  const StartStats& st = mid->stats;
  const double n = count;
  const double perItem =
      st.ReadMs + st.PreworkWaitMs + st.CommandMs + st.PictureMs + st.LabelMs + st.WindowMs + st.FollowUpMs;
  std::printf("          per item: read %.3f, waiting for the worker %.3f, command %.3f, picture %.3f, label %.3f, "
              "window %.3f, follow-ups %.3f ms; rest of the start %.1f ms\n",
              st.ReadMs / n, st.PreworkWaitMs / n, st.CommandMs / n, st.PictureMs / n, st.LabelMs / n,
              st.WindowMs / n, st.FollowUpMs / n, st.StartMs - perItem - st.FrameMs - st.SaveMs);
  std::printf("          whole start %.1f ms (load %.1f): %llu pictures read for %llu items, %llu layouts, %llu restacks, "
              "%llu saves (%.1f ms), %llu frames (%.1f ms)\n",
              st.StartMs, st.LoadMs, static_cast<unsigned long long>(st.PictureDecodes),
              static_cast<unsigned long long>(st.Items), static_cast<unsigned long long>(st.Layouts),
              static_cast<unsigned long long>(st.Restacks), static_cast<unsigned long long>(st.Saves), st.SaveMs,
              static_cast<unsigned long long>(st.Frames), st.FrameMs);
  std::printf("          the load: stored list read %.1f ms, items %.1f ms (of which outside the per-item figures "
              "%.1f), z-order of every window %.1f ms, the rest of the load %.1f ms; outside the load and frames "
              "%.1f ms\n",
              st.ListReadMs, st.ItemLoopMs, st.ItemLoopMs - perItem, st.ZOrderMs,
              st.LoadMs - st.ListReadMs - st.ItemLoopMs - st.ZOrderMs, st.StartMs - st.LoadMs - st.FrameMs);
  const TeardownStats& td = mid->teardown;
  std::printf("          the quit: its save %.1f ms, messages %.1f ms, teardown %.1f ms (save %.1f, items %.1f, "
              "windows %.1f, the rest %.1f)\n",
              mid->quitSave, mid->quitMs - mid->quitSave - td.WholeMs, td.WholeMs, td.SaveMs, td.ItemsMs,
              td.WindowsMs, td.WholeMs - td.SaveMs - td.ItemsMs - td.WindowsMs);
}

// The real program, started from a copy of the staged program folder with `count` items in its
// Settings.ini or (without the file) in the registry: the time from the start to every icon
// window shown, as seen from outside (looked at every 100 ms), and from the quit command to the
// end of its process.
struct ProgramRun {
  double startMs = 0, quitMs = 0;
  int shown = 0;
  bool ended = false;
};

ProgramRun StartAndQuitProgram(const std::wstring& folder, int count) {
  ProgramRun run;
  const double t0 = NowMs();
  zvtest::ChildProcess dock(folder + L"\\Zelvane.exe", L"", folder);
  if (!dock.Started()) return run;
  HWND main = zvtest::WaitForWindow(dock.Id(), kMainClass, 30000, kMainTitle);
  // Shown: the row's window has its picture and every item is there (one question a reading).
  while (main && run.shown < count && NowMs() - t0 < 60000) {
    zvtest::PumpMessages(100);
    RECT r{};
    GetWindowRect(main, &r);
    const long items = zvtest::AccessibleChildCount(main);
    if (IsWindowVisible(main) && r.right - r.left > 1 && items >= 0) run.shown = static_cast<int>(items);
  }
  run.startMs = NowMs() - t0;
  if (!main) return run;
  zvtest::PumpMessages(500);  // at rest
  const double q0 = NowMs();
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  run.ended = dock.Wait(30000);
  run.quitMs = NowMs() - q0;
  return run;
}

bool ProgramCase(int count, bool ini, int runs) {
  const BenchDockFolder place(L"zvprogram");
  std::vector<double> starts, quits;
  int shown = 0;
  bool ended = true;
  for (int r = 0; r < runs; ++r) {
    DeleteFileW((place.path + L"\\Settings.ini").c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Zelvane");
    if (ini)
      StoreInIni(place.path, count);
    else
      StoreInRegistry(L"", count);
    const ProgramRun run = StartAndQuitProgram(place.path, count);
    starts.push_back(run.startMs);
    quits.push_back(run.quitMs);
    shown = run.shown;
    ended = ended && run.ended;
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Zelvane");
  const Spread s = SpreadOf(starts), q = SpreadOf(quits);
  std::printf("program %-9s %4d items, %d runs: every icon shown after median %7.1f ms (worst %7.1f; looked at every "
              "100 ms); quit to the process's end median %6.1f ms (worst %6.1f)%s; shown %d\n",
              ini ? "ini" : "registry", count, runs, s.median, s.worst, q.median, q.worst,
              ended ? "" : " (a run did not end)", shown);
  return q.median <= 500;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 500};
  bool met = true;
  {
    OleSession ole;
    GdiplusSession gdiplus;
    RegisterDockClasses(GetModuleHandleW(nullptr));
    std::printf("Start and quit with many stored items (the same picture, a title, a program each); targets at 500 "
                "items: start at most 2000 ms, quit at most 500 ms\n");
    for (int count : counts) {
      for (bool ini : {true, false}) {
        const BenchDockFolder place(L"zvstart");
        FrameInput input;
        const DockOptions options = place.Options(input);
        std::vector<Run> results;
        for (int r = 0; r < runs; ++r) {
          DeleteFileW((place.path + L"\\Settings.ini").c_str());
          if (ini)
            StoreInIni(place.path, count);
          else
            StoreInRegistry(options.Storage.RegistryPrefix, count);
          results.push_back(StartAndQuit(place, options));
        }
        Report(ini ? "ini" : "registry", count, results);
        if (count == 500) {
          std::vector<double> starts, quits;
          for (const Run& r : results) {
            starts.push_back(r.startMs);
            quits.push_back(r.quitMs);
          }
          if (SpreadOf(starts).median > 2000 || SpreadOf(quits).median > 500) met = false;
        }
      }
    }
  }
  std::printf("targets at 500 items (median start at most 2 s, median quit at most 0.5 s): %s\n",
              met ? "met" : "missed");
  bool programMet = true;
  {
    OleSession ole;
    for (bool ini : {true, false}) programMet = ProgramCase(500, ini, runs) && programMet;
  }
  std::printf("the program's quit at 500 items (median at most 0.5 s): %s\n", programMet ? "met" : "missed");
  return 0;
}
