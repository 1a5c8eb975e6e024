// Running programs: the scan that marks launchers, the live check of the click path and the
// activation of a program's windows. The decisions are plain functions over what the system
// calls read; the calls themselves stay in the thin functions around them.
#include "windows/Running.h"

#include "app/Dock.h"
#include "base/Handles.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "output/FrameOutput.h"
#include "windows/RunningState.h"
#include "windows/WindowItems.h"

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint32_t kScanLimitMs = 550;

// Opens a process for its main-module path: the handle that read it (none when nothing could be
// read) and the path.
UniqueHandle OpenProcessPath(DWORD processId, std::wstring& path);
constexpr UINT kScanPeriodMs = 600;
// Paths kept in their normal form before the store is emptied and filled again.
constexpr size_t kNormalFormsKept = 512;

// The full normal form of a program's path, brought into it once per path seen.
const std::wstring& NormalForm(RunningState& state, const std::wstring& path) {
  auto it = state.NormalForms.find(path);
  if (it != state.NormalForms.end()) return it->second;
  if (state.NormalForms.size() >= kNormalFormsKept) state.NormalForms.clear();
  return state.NormalForms.emplace(path, NormalizePath(path, false)).first->second;
}

// The normal form of a process's program; empty when its path cannot be read. A process seen
// by an earlier scan is known by the handle kept to it, which also keeps its id from going to
// another process.
std::wstring ProgramOf(RunningState& state, DWORD processId) {
  auto it = state.Processes.find(processId);
  if (it != state.Processes.end()) return it->second.Program;
  std::wstring path;
  UniqueHandle process = OpenProcessPath(processId, path);
  if (path.empty()) return L"";
  std::wstring program = NormalForm(state, path);
  if (process) state.Processes.emplace(processId, KnownProcess{std::move(process), program});
  return program;
}

// The normal forms of the programs of the listed processes, each read once in its life; the
// processes that are no longer listed are let go.
std::vector<std::wstring> RunningPrograms(RunningState& state, const std::vector<DWORD>& ids) {
  std::unordered_map<DWORD, KnownProcess> listed;
  listed.reserve(ids.size());
  std::vector<std::wstring> programs;
  programs.reserve(ids.size());
  for (DWORD id : ids) {
    std::wstring program = ProgramOf(state, id);
    if (program.empty()) continue;
    if (auto known = state.Processes.find(id); known != state.Processes.end()) {
      listed.emplace(id, std::move(known->second));
      state.Processes.erase(known);
    }
    programs.push_back(std::move(program));
  }
  state.Processes.swap(listed);
  return programs;
}

bool IsProgram(RunningState& state, const std::wstring& path, const DockItem& item) {
  return !path.empty() && !item.ResolvedCommand.empty() && NormalForm(state, path) == item.ResolvedCommand;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

bool CanRun(const DockItem& item) {
  return !item.Temporary && !item.IsSeparator && !item.IsWindowItem() && !item.IsDocklet;
}

bool ScanDue(const RunningState& state, uint32_t now) {
  return !state.Checked || static_cast<int32_t>(now - (state.CheckTick + kScanLimitMs)) >= 0;
}

std::vector<bool> DecideRunningMarks(const std::vector<RunningCandidate>& items,
                                     const std::vector<std::wstring>& runningPaths) {
  const std::unordered_set<std::wstring> running(runningPaths.begin(), runningPaths.end());
  std::vector<bool> marks(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i)
    marks[i] = items[i].CanRun && !items[i].ResolvedCommand.empty() && running.count(items[i].ResolvedCommand) != 0;
  return marks;
}

std::vector<ActivationStep> PlanActivation(const std::vector<ActivationWindow>& topDown) {
  std::vector<ActivationStep> steps;
  for (auto it = topDown.rbegin(); it != topDown.rend(); ++it)
    if (it->Window && it->SameProgram && it->Visible && !it->Owned && !it->InDock && !it->Hung)
      steps.push_back(ActivationStep{it->Window, it->Iconic});
  return steps;
}

int PickWindowItem(const std::vector<WindowItemCandidate>& items) {
  int best = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].SameProgram) continue;
    // Newer by the wrapping clock; an equal tick keeps the earlier entry.
    if (best < 0 || static_cast<int32_t>(items[i].CreatedAt - items[static_cast<size_t>(best)].CreatedAt) > 0)
      best = static_cast<int>(i);
  }
  return best;
}

void RefreshRunning(Dock& dock, Redraw redraw) {
  RunningState& state = dock.Running;
  const uint32_t now = dock.Input.Now;
  if (!ScanDue(state, now)) return;
  state.CheckTick = now;
  state.Checked = true;

  std::vector<RunningCandidate> candidates;
  candidates.reserve(dock.Items.size());
  bool anyCanRun = false;
  for (const auto& entry : dock.Items) {
    const bool canRun = CanRun(*entry);
    anyCanRun = anyCanRun || canRun;
    candidates.push_back(RunningCandidate{canRun, canRun ? entry->ResolvedCommand : std::wstring()});
  }
  // Only launchers are ever marked: without one no process needs reading.
  std::vector<std::wstring> running;
  if (anyCanRun) {
    const std::vector<DWORD> ids = ProcessIds();
    if (ids.empty()) return;  // the system listed nothing: the marks stay as they are
    running = RunningPrograms(state, ids);
  }
  const std::vector<bool> marks = DecideRunningMarks(candidates, running);
  for (size_t i = 0; i < dock.Items.size(); ++i) {
    DockItem& item = *dock.Items[i];
    item.WasRunning = item.Running;
    item.Running = marks[i];
  }
  if (redraw == Redraw::No) return;
  // A changed mark changes the item's picture: the frame composes it again.
  if (std::any_of(dock.Items.begin(), dock.Items.end(), [](const auto& e) { return e->Running != e->WasRunning; }))
    RequestFrame(dock, {});
}

void SetShowRunning(Dock& dock, bool on, Redraw redraw) {
  dock.Settings.ShowRunning = on;
  HWND main = dock.MainWindow();
  if (on) {
    // The first scan comes with the timer's first tick.
    dock.Running.CheckTick = dock.Input.Now;
    dock.Running.Checked = true;
    if (main) SetTimer(main, TimerRunning, kScanPeriodMs, nullptr);
  } else {
    if (main) KillTimer(main, TimerRunning);
    dock.Running.Processes.clear();  // no scans follow: the handles are let go
  }
  RefreshRunning(dock, redraw);
  if (redraw == Redraw::Yes) RequestFrame(dock, {});
}

bool IsProgramRunning(Dock& dock, DockItem& item) {
  if (!CanRun(item) || item.ResolvedCommand.empty()) return false;
  const std::vector<DWORD> ids = ProcessIds();
  if (ids.empty()) return false;
  const std::vector<std::wstring> programs = RunningPrograms(dock.Running, ids);
  return std::find(programs.begin(), programs.end(), item.ResolvedCommand) != programs.end();
}

DockItem* FallbackWindowItem(Dock& dock, const DockItem& item) {
  std::vector<DockItem*> windowItems;
  std::vector<WindowItemCandidate> candidates;
  for (auto& entry : dock.Items) {
    if (!entry->IsWindowItem()) continue;
    windowItems.push_back(entry.get());
    candidates.push_back(WindowItemCandidate{IsProgram(dock.Running, WindowProcessPath(entry->RepresentedWindow), item),
                                             entry->CreatedAt});
  }
  const int picked = PickWindowItem(candidates);
  return picked < 0 ? nullptr : windowItems[static_cast<size_t>(picked)];
}

bool ActivateRunningWindow(Dock& dock, DockItem& item) {
  if (item.ResolvedCommand.empty()) return false;
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));  // from the top down
  // Each process is read once, however many windows it has.
  std::unordered_map<DWORD, bool> sameProgram;
  std::vector<ActivationWindow> seen;
  seen.reserve(windows.size());
  for (HWND window : windows) {
    ActivationWindow w{.Window = window};
    DWORD processId = 0;
    if (GetWindowThreadProcessId(window, &processId) && processId) {
      auto it = sameProgram.find(processId);
      if (it == sameProgram.end())
        it = sameProgram.emplace(processId, ProgramOf(dock.Running, processId) == item.ResolvedCommand).first;
      w.SameProgram = it->second;
    }
    if (w.SameProgram) {
      w.Visible = IsWindowVisible(window) != FALSE;
      w.Owned = GetParent(window) != nullptr;
      w.InDock = GetPropW(window, kPropHasMin) != nullptr;
      w.Hung = IsHungAppWindow(window) != FALSE;
      w.Iconic = IsIconic(window) != FALSE;
    }
    seen.push_back(w);
  }
  const std::vector<ActivationStep> steps = PlanActivation(seen);
  for (const ActivationStep& step : steps) {
    // Both go to the window's own thread as messages: a program that stops answering between
    // the check and the call cannot hold the dock.
    if (step.Restore) ShowWindowAsync(step.Window, SW_RESTORE);
    SetWindowPos(step.Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  }
  if (!steps.empty()) {
    // The user's click reached the dock, which may therefore hand the foreground on: the top one
    // of the program's windows becomes the active window, with the keyboard. Neither call waits
    // on the program's thread.
    HWND top = steps.back().Window;
    DWORD processId = 0;
    if (GetWindowThreadProcessId(top, &processId) && processId) AllowSetForegroundWindow(processId);
    SetForegroundWindow(top);
    return true;
  }

  // None shown: the program's newest window in the dock comes back out.
  DockItem* windowItem = FallbackWindowItem(dock, item);
  if (!windowItem) return false;
  BringBackWindow(dock, windowItem->RepresentedWindow, Animate::Yes);
  return true;
}

namespace {

// The system's list of every process with its threads, in one request: the buffer keeps the
// size the last list needed, so a busy system is not asked again and again with a buffer that
// is too small. Empty (and `ok` false) where the request is not there.
std::vector<DWORD> ListedProcessIds(bool& ok) {
  ok = false;
  using QuerySystem = LONG(NTAPI*)(int, void*, ULONG, ULONG*);
  constexpr int kProcessList = 5;  // SystemProcessInformation
  constexpr LONG kTooSmall = static_cast<LONG>(0xC0000004);
  static const auto query = reinterpret_cast<QuerySystem>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return {};
  thread_local std::vector<ULONGLONG> buffer(32 * 1024);  // 256 KB, kept aligned for the records
  for (int tries = 0; tries < 6; ++tries) {
    const ULONG room = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
    ULONG needed = 0;
    const LONG status = query(kProcessList, buffer.data(), room, &needed);
    if (status == kTooSmall) {
      buffer.assign((std::max<size_t>(needed, room * size_t{2}) + 65536) / sizeof(ULONGLONG), 0);
      continue;
    }
    if (status < 0) return {};
    std::vector<DWORD> ids;
    const BYTE* base = reinterpret_cast<const BYTE*>(buffer.data());
    for (size_t at = 0;;) {
      if (at + sizeof(SYSTEM_PROCESS_INFORMATION) > room) break;
      const auto* record = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(base + at);
      ids.push_back(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(record->UniqueProcessId)));
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
    ok = true;
    return ids;
  }
  return {};
}

}  // namespace

std::vector<DWORD> ProcessIds() {
  bool listed = false;
  std::vector<DWORD> ids = ListedProcessIds(listed);
  if (listed) return ids;
  ids.assign(1024, 0);
  for (int tries = 0; tries < 8; ++tries) {
    DWORD bytes = 0;
    const DWORD room = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    if (!EnumProcesses(ids.data(), room, &bytes)) return {};
    // A full buffer may have cut the list: grow it and ask again.
    if (bytes < room) {
      ids.resize(bytes / sizeof(DWORD));
      return ids;
    }
    ids.resize(ids.size() * 2);
  }
  return ids;
}

namespace {

std::wstring LimitedImageName(HANDLE process) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) {
      buffer.resize(size);
      return buffer;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return L"";
    buffer.assign(buffer.size() * 4, L'\0');
  }
  return L"";
}

std::wstring ModuleFileName(HANDLE process) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    const DWORD got = GetModuleFileNameExW(process, nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return L"";
    // A name that filled the whole buffer may have been cut.
    if (got < buffer.size() - 1) {
      buffer.resize(got);
      return buffer;
    }
    buffer.assign(buffer.size() * 4, L'\0');
  }
  return L"";
}

UniqueHandle OpenProcessPath(DWORD processId, std::wstring& path) {
  path.clear();
  if (processId == 0) return UniqueHandle{};
  if (UniqueHandle limited{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)}) {
    path = LimitedImageName(limited.get());
    if (!path.empty()) return limited;
  }
  UniqueHandle full{OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)};
  if (full) path = ModuleFileName(full.get());
  return path.empty() ? UniqueHandle{} : std::move(full);
}

}  // namespace

std::wstring ProcessPath(DWORD processId) {
  std::wstring path;
  OpenProcessPath(processId, path);
  return path;
}

std::wstring WindowProcessPath(HWND window) {
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId)) return L"";
  return ProcessPath(processId);
}
