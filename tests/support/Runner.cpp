/*
 * Copies the fixture program into its own temporary folder and runs it with output captured,
 * reading back a small line protocol. At start the program prints one "window <index> <kind> <hex
 * handle>" line per window, then "ready". After a WM_APP to its first window it prints "state ..."
 * lines closed by "end-state". reportsRead_ counts the reports already consumed, so each States
 * call takes the next one.
 */
#include "support/Runner.h"

#include "base/Paths.h"
#include "support/TestSupport.h"
#include "windows/Running.h"

#include <algorithm>
#include <sstream>

namespace zvtest {

namespace {

std::wstring RunnerBuilt() {
  // The build folder is a Unix path. It is reached through Z: with slashes turned into
  // backslashes.
  std::wstring exe = L"Z:" + Widen(ZV_BINARY_DIR) + L"/fixtures/zv_runner.exe";
  std::replace(exe.begin(), exe.end(), L'/', L'\\');
  return exe;
}

}  // namespace

RunnerFolder::RunnerFolder() {
  // The process id together with a per-process counter keeps folder names apart across instances
  // and test processes.
  static int made = 0;
  path = TempDir() + L"\\Running program folder " + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++made);
  CreateDirectoryW(path.c_str(), nullptr);
  exe = path + L"\\zv_runner.exe";
  CopyFileW(RunnerBuilt().c_str(), exe.c_str(), FALSE);
}

RunnerFolder::~RunnerFolder() {
  // A program that was just ended may hold its file a moment longer.
  for (int i = 0; i < 50; ++i) {
    RemoveTree(path);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    Sleep(100);
  }
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  // GetShortPathNameW returns 0 on failure and the needed size when the buffer is too small; both
  // fall back to the path itself.
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : path;
}

Runner::Runner(const std::wstring& exe, const std::wstring& kinds)
    : process_(std::make_unique<ChildProcess>(exe, kinds, TempDir(), true)) {
  const DWORD end = GetTickCount() + 15000;
  while (process_->Started() && static_cast<LONG>(GetTickCount() - end) < 0) {
    const std::string out = process_->Output();
    if (out.find("ready\n") != std::string::npos) {
      std::istringstream lines(out);
      std::string word, kind;
      unsigned long long handle = 0;
      int index = 0;
      // Parsing stops at the first word that is not "window", which is normally "ready". The
      // handle is read in hex, and decimal is restored afterwards.
      while (lines >> word && word == "window" && lines >> index >> kind >> std::hex >> handle >> std::dec)
        windows_.push_back(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)));
      ready_ = true;
      return;
    }
    PumpMessages(20);
  }
}

std::vector<RunnerWindowState> Runner::States() {
  std::vector<RunnerWindowState> states;
  if (windows_.empty()) return states;
  PostMessageW(windows_.front(), WM_APP, 0, 0);
  const DWORD end = GetTickCount() + 5000;
  while (static_cast<LONG>(GetTickCount() - end) < 0) {
    const std::string out = process_->Output();
    // The report after the ones read before.
    size_t at = 0;
    // Earlier markers are skipped by stepping past "end-state\n", which is 10 bytes. With
    // reportsRead_ = 1, the first marker is found and passed, and the second one is taken.
    for (size_t n = 0; n <= reportsRead_; ++n) {
      at = out.find("end-state\n", at);
      if (at == std::string::npos) break;
      if (n < reportsRead_) at += 10;
    }
    if (at == std::string::npos) {
      PumpMessages(20);
      continue;
    }
    // A report's lines begin at the last "state 0 " before its marker.
    const size_t start = out.rfind("state 0 ", at);
    std::istringstream lines(out.substr(start, at - start));
    std::string word, kind;
    int index = 0, shown = 0, iconic = 0, z = 0;
    while (lines >> word >> index >> kind >> shown >> iconic >> z)
      states.push_back(RunnerWindowState{Widen(kind), shown != 0, iconic != 0, z});
    ++reportsRead_;
    return states;
  }
  return states;
}

int ProcessesOf(const std::wstring& path) {
  // Both sides are normalized the same way, so different spellings of one path still match.
  const std::wstring wanted = NormalizePath(path, false);
  int count = 0;
  for (DWORD id : ProcessIds()) {
    const std::wstring program = ProcessPath(id);
    if (!program.empty() && NormalizePath(program, false) == wanted) ++count;
  }
  return count;
}

}  // namespace zvtest
