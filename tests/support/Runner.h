// The tests' running program (tests/fixtures/runner), copied to paths of a test's choosing and
// started from there, with its windows and its reports read back.
#pragma once

#include "support/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// A folder in %TEMP% with a long name (so its short form differs), holding a copy of the
// program as zv_runner.exe; removed with everything in it at the end.
struct RunnerFolder {
  RunnerFolder();
  ~RunnerFolder();
  RunnerFolder(const RunnerFolder&) = delete;
  RunnerFolder& operator=(const RunnerFolder&) = delete;
  std::wstring path;  // the folder
  std::wstring exe;   // path\zv_runner.exe
};

// The short (8.3) form of an existing path; the path itself when the system has none.
std::wstring ShortPath(const std::wstring& path);

// One window of the program as it reports it.
struct RunnerWindowState {
  std::wstring kind;
  bool shown = false;
  bool iconic = false;
  int z = -1;  // among the program's windows, 0 on top
};

// The program started from `exe` with the windows `kinds` (see runner.cpp), ended at the end.
class Runner {
public:
  Runner(const std::wstring& exe, const std::wstring& kinds = L"");
  bool Ready() const { return ready_; }
  DWORD Id() const { return process_->Id(); }
  ChildProcess& Process() { return *process_; }
  const std::vector<HWND>& Windows() const { return windows_; }
  // Asks the program for the state of its windows (empty when it does not answer in 5 s).
  std::vector<RunnerWindowState> States();
  // What it printed so far.
  std::string Output() { return process_->Output(); }

private:
  std::unique_ptr<ChildProcess> process_;
  std::vector<HWND> windows_;
  bool ready_ = false;
  size_t reportsRead_ = 0;
};

// Processes whose program is at `path` (compared in the dock's normal form).
int ProcessesOf(const std::wstring& path);

}  // namespace zvtest
