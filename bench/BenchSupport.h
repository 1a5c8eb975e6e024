// What the benchmarks share: the clock, the spread of a set of times, and a program folder and
// registry key of their own for a dock, removed again at the end.
#pragma once

#include "app/Commands.h"
#include "app/Dock.h"
#include "items/StartStats.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

inline double NowMs() { return StatClockMs(); }

// Processor time (kernel and user) of the calling thread or of the whole process, ms.
inline double CpuMs(const FILETIME& kernel, const FILETIME& user) {
  const auto ms = [](const FILETIME& f) {
    return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}
inline double ThreadCpuMs() {
  FILETIME created, ended, kernel, user;
  return GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user) ? CpuMs(kernel, user) : 0;
}
inline double ProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  return GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user) ? CpuMs(kernel, user) : 0;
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
