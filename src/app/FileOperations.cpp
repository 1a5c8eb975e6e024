#include "app/FileOperations.h"

#include "base/Handles.h"

#include <objbase.h>
#include <shellapi.h>

#include <iterator>
#include <utility>

namespace {

// The event the tests name to hold the operations, opened on the dock's thread; null without one.
UniqueHandle OpenGate() {
  wchar_t name[128];
  const DWORD length = GetEnvironmentVariableW(L"ZV_FILEOPS_GATE", name, static_cast<DWORD>(std::size(name)));
  if (length == 0 || length >= std::size(name)) return UniqueHandle{};
  return UniqueHandle{OpenEventW(SYNCHRONIZE, FALSE, name)};
}

void RunOperations(const std::vector<FileOperation>& operations) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  for (const FileOperation& op : operations) {
    // Each list ends with a second terminator.
    const std::wstring from = op.Source + L'\0';
    const std::wstring to = op.Destination + L'\0';
    SHFILEOPSTRUCTW file{};
    // No owner: the dock's windows belong to another thread, which may be ending and waiting
    // for this one.
    file.hwnd = nullptr;
    file.wFunc = op.Func;
    file.pFrom = from.c_str();
    file.pTo = op.Func == FO_COPY ? to.c_str() : nullptr;
    file.fFlags = static_cast<FILEOP_FLAGS>(op.Func == FO_DELETE ? FOF_ALLOWUNDO | FOF_NOCONFIRMATION : FOF_ALLOWUNDO);
    SHFileOperationW(&file);
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

void FileOperationThreads::Run(std::vector<FileOperation> operations) {
  for (auto it = threads_.begin(); it != threads_.end();) {
    if (it->Done->load()) {
      it->Thread.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
  if (operations.empty()) return;
  auto done = std::make_shared<std::atomic<bool>>(false);
  UniqueHandle gate = OpenGate();
  threads_.push_back(Worker{std::thread([operations = std::move(operations), gate = std::move(gate), done] {
                              if (gate) WaitForSingleObject(gate.get(), 30000);
                              RunOperations(operations);
                              done->store(true);
                            }),
                            done});
}

void FileOperationThreads::Finish() {
  for (Worker& worker : threads_)
    if (worker.Thread.joinable()) worker.Thread.join();
  threads_.clear();
}
