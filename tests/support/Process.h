// Other processes for end-to-end tests: start, wait, read output, find their windows.
#pragma once

#include "base/Handles.h"

#include <memory>
#include <string>
#include <vector>

namespace zvtest {

class ChildProcess {
public:
  // Starts `exe` with `arguments` in `directory`; output is captured when captureOutput is set.
  ChildProcess(const std::wstring& exe, const std::wstring& arguments, const std::wstring& directory,
               bool captureOutput = false);
  ~ChildProcess();  // ends the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.get(); }
  // Waits up to ms while dispatching this thread's messages; true when it ended.
  bool WaitPumping(int ms);
  bool Wait(int ms);  // without dispatching messages
  DWORD ExitCode() const;
  bool Running() const;
  std::string Output();  // what it printed so far (CR removed)

private:
  UniqueHandle process_;
  UniqueHandle readPipe_;
  DWORD id_ = 0;
  std::string output_;
};

// Top-level windows of a process with the given class (and title), in z-order.
std::vector<HWND> WindowsOfProcess(DWORD pid, const wchar_t* cls, const wchar_t* title = nullptr);
// How many of those windows (of class `cls`) are shown.
int ShownWindowsOfProcess(DWORD pid, const wchar_t* cls);
// Polls (pumping messages) until a top-level window of the process with that class appears.
HWND WaitForWindow(DWORD pid, const wchar_t* cls, int ms, const wchar_t* title = nullptr);
// The text of all static controls of a dialog, joined by newlines.
std::wstring DialogText(HWND dialog);
std::wstring TempDir();
// Real X input through xdotool with these arguments, waited for (pumping this thread's messages).
void Xdo(const std::wstring& arguments);
// The X pointer to `p` (screen pixels).
void MoveTo(POINT p);
inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// Starts the program folder's Zelvane.exe (with %TEMP% as its current folder, so it must find
// its folder itself) and waits for its main window; null process or window on failure.
std::unique_ptr<ChildProcess> StartZelvane(const std::wstring& programFolder, HWND& main);
// The resident anonymous memory (kB) of the Linux process whose command line holds `text`
// (case-insensitive; the largest of them when several do), read from the Linux side: this Wine answers 0 for a process's GDI, handle
// and private-memory counters. -1 when no such process is found.
long ResidentAnonymousKb(const std::wstring& text);
// What the Linux process whose command line holds `text` (the one of them with the most resident
// memory) has used: processor time (user and system, ms) and the voluntary context switches
// of its threads (each a wake after a wait). False when it is not found.
struct ProcessUse {
  long long ProcessorMs = 0;
  long long Wakes = 0;
};
bool LinuxProcessUse(const std::wstring& text, ProcessUse& use);

}  // namespace zvtest
