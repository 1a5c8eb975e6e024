// What the scan of running programs keeps between scans.
#pragma once

#include "base/Handles.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// A process the scan has read: a handle kept to it (so its id cannot go to another process while
// it is known) and its program's path in the normal form.
struct KnownProcess {
  UniqueHandle Handle;
  std::wstring Program;
};

struct RunningState {
  uint32_t CheckTick = 0;  // when the last scan started (ms)
  bool Checked = false;    // a scan has run: the first one never waits for the limit
  // The normal form of each program path seen, so a program that keeps running is brought
  // into that form once, not on every scan. Emptied when it grows past a few hundred paths.
  std::unordered_map<std::wstring, std::wstring> NormalForms;
  // The processes listed by the last scan, by id.
  std::unordered_map<unsigned long, KnownProcess> Processes;
};
