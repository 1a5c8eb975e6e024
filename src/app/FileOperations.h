// The shell file operations drops ask for, each batch run on a thread of its own: neither the
// dragging program (whose drag ends with calls into the dock) nor the dock waits for a long copy
// or delete. The dock waits for them only as it ends, so no copy is cut short.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// An object copied into a folder (FO_COPY) or deleted to the Recycle Bin (FO_DELETE).
struct FileOperation {
  UINT Func = 0;
  std::wstring Source;
  std::wstring Destination;
};

class FileOperationThreads {
public:
  FileOperationThreads() = default;
  ~FileOperationThreads() { Finish(); }
  FileOperationThreads(const FileOperationThreads&) = delete;
  FileOperationThreads& operator=(const FileOperationThreads&) = delete;

  // Starts a thread that runs the operations in order (the threads that have ended are let go
  // first). When the environment names an event in ZV_FILEOPS_GATE (the tests' seam), the
  // thread first waits, at most 30 s, until it is set.
  void Run(std::vector<FileOperation> operations);
  // Waits for every thread.
  void Finish();
  // Threads started and not yet let go.
  size_t Count() const { return threads_.size(); }

private:
  struct Worker {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::vector<Worker> threads_;
};
