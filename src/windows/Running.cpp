// Stand-ins until running programs are tracked: no program counts as running, so nothing is
// marked and nothing is brought forward. The process queries below are the real ones.
#include "windows/Running.h"

#include "app/Dock.h"
#include "base/Handles.h"

#include <psapi.h>

void RefreshRunning(Dock&, Redraw) {}
void SetShowRunning(Dock& dock, bool on, Redraw) { dock.Settings.ShowRunning = on; }
bool IsProgramRunning(Dock&, DockItem&) { return false; }
bool ActivateRunningWindow(Dock&, DockItem&) { return false; }

std::vector<DWORD> ProcessIds() {
  std::vector<DWORD> ids(1024);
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

}  // namespace

std::wstring ProcessPath(DWORD processId) {
  if (processId == 0) return L"";
  if (UniqueHandle limited{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)}) {
    std::wstring path = LimitedImageName(limited.get());
    if (!path.empty()) return path;
  }
  UniqueHandle full{OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)};
  return full ? ModuleFileName(full.get()) : L"";
}

std::wstring WindowProcessPath(HWND window) {
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId)) return L"";
  return ProcessPath(processId);
}
