// The named event "FdMe" that any process, a low-integrity one included, sets when the pointer
// moved, and the thread that turns each set into one WM_ZV_FINDME for the main window.
#pragma once

#include "base/Handles.h"

#include <thread>

class FindMeWatch {
public:
  FindMeWatch() = default;
  ~FindMeWatch() { Stop(); }
  FindMeWatch(const FindMeWatch&) = delete;
  FindMeWatch& operator=(const FindMeWatch&) = delete;

  // Creates or opens the event (on Windows 6 and later with a low-integrity label) and starts
  // the thread; false when either cannot be made.
  bool Start(HWND main, int osMajorVersion);
  // Ends the thread and waits for it; the event goes with the watch.
  void Stop();

private:
  UniqueHandle event_;
  UniqueHandle stop_;
  std::thread thread_;
};
