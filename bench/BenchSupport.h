// What the benchmarks share: the clock, the spread of a set of times, and a program folder and
// registry key of their own for a dock, removed again at the end.
#pragma once

#include "app/Commands.h"
#include "app/Dock.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

inline double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Runs `work` as the dock runs its frames and effect ticks: inside a message of its windows, with
// the follow-ups carried out as the outermost message returns.
template <class Work>
void InsideDockMessage(Dock& dock, Work work) {
  ++dock.WindowProcDepth;
  work();
  if (--dock.WindowProcDepth == 0) RunFollowUps(dock);
}

struct Spread {
  double median = 0, p95 = 0, mean = 0, worst = 0;
};

inline Spread SpreadOf(std::vector<double> ms) {
  Spread s;
  if (ms.empty()) return s;
  s.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  s.median = ms[ms.size() / 2];
  s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  s.worst = ms.back();
  return s;
}

// A copy of the staged program folder in %TEMP%, made the current folder, and a registry key
// for the dock's settings; both go, and the current folder is restored, when it ends.
class BenchDockFolder {
public:
  explicit BenchDockFolder(const std::wstring& tag) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + tag + std::to_wstring(GetCurrentProcessId());
    key_ = L"Software\\ZelvaneBench\\" + std::to_wstring(GetCurrentProcessId());
    zvtest::CopyTree(zvtest::StageDir(), path);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
    SetCurrentDirectoryW(path.c_str());
  }
  ~BenchDockFolder() {
    SetCurrentDirectoryW(previous_.c_str());
    zvtest::RemoveTree(path);
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
  }
  BenchDockFolder(const BenchDockFolder&) = delete;
  BenchDockFolder& operator=(const BenchDockFolder&) = delete;

  // A dock stored under the key, without the hook library, every question answered OK, its
  // time and pointer taken from input.
  DockOptions Options(const FrameInput& input) const {
    DockOptions options;
    options.Storage.RegistryPrefix = key_ + L"\\";
    options.HookLibrary = L"";
    options.AskUser = [](const std::wstring&, const std::wstring&, UINT) { return IDOK; };
    options.InputSource = [&input] { return input; };
    return options;
  }

  std::wstring path;

private:
  std::wstring key_, previous_;
};
