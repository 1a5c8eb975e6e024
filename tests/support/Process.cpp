/*
 * Starts and watches other processes for end-to-end tests, and reads what a Linux process uses
 * through /proc as Wine shows it under Z:. ChildProcess owns the process handle and, when output
 * is captured, the read end of a pipe; Output drains that pipe without blocking and keeps
 * everything read in output_, so each call returns all output so far. The window helpers narrow
 * FindWindows to one process id, and WaitForWindow polls them while pumping messages.
 * FindLinuxProcess picks a /proc entry, and the two use readers build on it.
 */
#include "support/Process.h"

#include "base/Names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "support/TestSupport.h"

namespace zvtest {

ChildProcess::ChildProcess(const std::wstring& exe, const std::wstring& arguments, const std::wstring& directory,
                           bool captureOutput) {
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  HANDLE writeEnd = nullptr;
  if (captureOutput) {
    // The pipe is made inheritable so the child can receive the write end as its standard output
    // and error.
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
      // The child needs only the write end, so the read end is kept out of what it inherits.
      SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
      readPipe_.reset(readEnd);
      si.dwFlags = STARTF_USESTDHANDLES;
      si.hStdOutput = writeEnd;
      si.hStdError = writeEnd;
      // STARTF_USESTDHANDLES takes all three handles, so input is passed on from this process.
      si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
  }
  // The program path is quoted so that a folder name with spaces, such as the runner's, stays one
  // argument.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, captureOutput, 0, nullptr,
                     directory.empty() ? nullptr : directory.c_str(), &si, &pi)) {
    process_.reset(pi.hProcess);
    CloseHandle(pi.hThread);
    id_ = pi.dwProcessId;
  }
  // This process's copy of the write end is closed after the start, so the child's inherited copy
  // is its only writer.
  if (writeEnd) CloseHandle(writeEnd);
}

// A process still running is ended with exit code 99, and the wait is capped at 5 s.
ChildProcess::~ChildProcess() {
  if (Running()) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

bool ChildProcess::WaitPumping(int ms) {
  if (!process_) return true;
  // The deadline is compared by unsigned difference cast to LONG, which survives GetTickCount
  // wrapping. For example, with end 100 and the tick count at 0xFFFFFF9C, end minus now is 200, so
  // 200 ms are left.
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  HANDLE h = process_.get();
  for (;;) {
    const LONG left = static_cast<LONG>(end - GetTickCount());
    // When time is up, one last zero-length wait decides the answer.
    if (left <= 0) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    // WAIT_OBJECT_0 means the process ended. Any other result means input arrived, so the queue is
    // emptied before the time left is computed again.
    const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

bool ChildProcess::Wait(int ms) {
  // A ChildProcess that never started counts as ended.
  return !process_ || WaitForSingleObject(process_.get(), static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
  // STILL_ACTIVE is also the answer when there is no process.
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_.get(), &code);
  return code;
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::string ChildProcess::Output() {
  if (readPipe_) {
    char buf[4096];
    DWORD avail = 0, read = 0;
    // PeekNamedPipe runs first so ReadFile is only called when bytes are waiting and never blocks.
    // The loop stops when nothing waits or either call fails.
    while (PeekNamedPipe(readPipe_.get(), nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
           ReadFile(readPipe_.get(), buf, sizeof(buf), &read, nullptr) && read > 0) {
      // Carriage returns are dropped so callers can search for "\n" alone.
      for (DWORD i = 0; i < read; ++i)
        if (buf[i] != '\r') output_.push_back(buf[i]);
    }
  }
  return output_;
}

namespace {
// EnumChildWindows calls this for every descendant. Static controls are matched by class name
// regardless of case, those with empty text are skipped, and TRUE keeps the enumeration going.
BOOL CALLBACK CollectStatic(HWND w, LPARAM lp) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (_wcsicmp(cls, L"Static") == 0) {
    wchar_t text[1024] = {};
    GetWindowTextW(w, text, 1024);
    auto* out = reinterpret_cast<std::wstring*>(lp);
    if (text[0]) {
      if (!out->empty()) out->push_back(L'\n');
      out->append(text);
    }
  }
  return TRUE;
}
}  // namespace

std::vector<HWND> WindowsOfProcess(DWORD pid, const wchar_t* cls, const wchar_t* title) {
  std::vector<HWND> found = FindWindows(cls, title);
  // Windows owned by any other process id are dropped, and the order from FindWindows is kept.
  std::erase_if(found, [pid](HWND w) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    return owner != pid;
  });
  return found;
}

int ShownWindowsOfProcess(DWORD pid, const wchar_t* cls) {
  int shown = 0;
  for (HWND w : WindowsOfProcess(pid, cls))
    if (IsWindowVisible(w)) ++shown;
  return shown;
}

HWND WaitForWindow(DWORD pid, const wchar_t* cls, int ms, const wchar_t* title) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  // The do-while checks at least once even when ms is 0, with 20 ms of message pumping between
  // checks.
  do {
    auto found = WindowsOfProcess(pid, cls, title);
    if (!found.empty()) return found.front();
    PumpMessages(20);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
  return nullptr;
}

std::wstring DialogText(HWND dialog) {
  std::wstring text;
  EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

void Xdo(const std::wstring& arguments) {
  ChildProcess xdo(L"/usr/bin/xdotool", arguments, L"");
  // The exit code of xdotool is not looked at; the wait only keeps this thread's windows answering
  // for up to 5 s.
  xdo.WaitPumping(5000);
}

void MoveTo(POINT p) { Xdo(L"mousemove " + std::to_wstring(p.x) + L" " + std::to_wstring(p.y)); }

std::wstring TempDir() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring t = temp;
  // A trailing backslash is dropped so callers can append "\\name".
  if (!t.empty() && t.back() == L'\\') t.pop_back();
  return t;
}

namespace {

std::string ReadWhole(const std::wstring& path) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  std::string text;
  if (!file) return text;
  char chunk[4096];
  DWORD n = 0;
  while (ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The Linux process (its /proc folder name) whose command line holds `text` and which holds the
// most resident anonymous memory of those that do (a launcher or a time limit around a program
// holds next to nothing); -1 kB when there is none.
std::wstring FindLinuxProcess(const std::wstring& text, long& residentKb) {
  const std::string wanted = Lower(Narrow(text));
  residentKb = -1;
  std::wstring best;
  WIN32_FIND_DATAW found{};
  UniqueFindFile find(FindFirstFileW(L"Z:\\proc\\*", &found));
  if (!find) return best;
  do {
    const std::wstring name = found.cFileName;
    // Only entries named by digits alone are processes.
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    std::string command = ReadWhole(L"Z:\\proc\\" + name + L"\\cmdline");
    // /proc cmdline separates arguments with NUL bytes. Turning them into spaces lets `text` match
    // across arguments.
    for (char& c : command)
      if (c == '\0') c = ' ';
    if (Lower(command).find(wanted) == std::string::npos) continue;
    const std::string status = ReadWhole(L"Z:\\proc\\" + name + L"\\status");
    const size_t at = status.find("RssAnon:");
    // Entries without an RssAnon line, such as kernel threads, are skipped.
    if (at == std::string::npos) continue;
    // The 8 skips "RssAnon:", and strtol skips the spaces after it.
    const long kb = std::strtol(status.c_str() + at + 8, nullptr, 10);
    // The comparison is strict, so of two processes with equal memory the first one listed wins.
    if (kb > residentKb) {
      residentKb = kb;
      best = name;
    }
  } while (FindNextFileW(find.get(), &found));
  return best;
}

std::unique_ptr<ChildProcess> StartZelvane(const std::wstring& programFolder, HWND& main) {
  main = nullptr;
  auto process = std::make_unique<ChildProcess>(programFolder + L"\\Zelvane.exe", L"", TempDir());
  // `main` stays null when the program did not start or its main window did not appear within 15
  // s.
  if (process->Started()) main = WaitForWindow(process->Id(), kMainClass, 15000, kMainTitle);
  return process;
}

long ResidentAnonymousKb(const std::wstring& text) {
  long kb = -1;
  FindLinuxProcess(text, kb);
  return kb;
}

bool LinuxProcessUse(const std::wstring& text, ProcessUse& use) {
  long kb = -1;
  const std::wstring pid = FindLinuxProcess(text, kb);
  if (pid.empty()) return false;
  use = ProcessUse{};
  // utime and stime are the 14th and 15th fields, counted after the command's closing parenthesis.
  const std::string stat = ReadWhole(L"Z:\\proc\\" + pid + L"\\stat");
  // The last ')' is used because the command name inside the parentheses may hold spaces or ')'
  // itself. Skipping ") " leaves field 3, the state, first.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long ticks = 0;
  // Fields 3 to 15 are read in turn, and only 14 (utime) and 15 (stime) are added.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::atoll(field.c_str());
  use.ProcessorMs = ticks * 10;  // the kernel's clock ticks are 1/100 s on this system
  WIN32_FIND_DATAW task{};
  UniqueFindFile tasks(FindFirstFileW((L"Z:\\proc\\" + pid + L"\\task\\*").c_str(), &task));
  // When the thread folder cannot be listed, the answer is still true, with Wakes at 0.
  if (!tasks) return true;
  do {
    const std::wstring tid = task.cFileName;
    if (tid.empty() || tid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::string status = ReadWhole(L"Z:\\proc\\" + pid + L"\\task\\" + tid + L"\\status");
    const size_t at = status.find("voluntary_ctxt_switches:");
    // The 24 skips the length of "voluntary_ctxt_switches:". The counts of all threads are summed.
    if (at != std::string::npos) use.Wakes += std::atoll(status.c_str() + at + 24);
  } while (FindNextFileW(tasks.get(), &task));
  return true;
}

}  // namespace zvtest
