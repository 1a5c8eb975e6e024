// What a start of the dock spent, counted for the start benchmark and the tests: the work per
// item (reading its stored keys, its command, its pictures, its label, its window), what
// followed the items as they joined the list (layouts, restacks, saves, frames), and the whole
// load and start.
#pragma once

#include <windows.h>

#include <cstdint>

inline double StatClockMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct StartStats {
  uint64_t Items = 0;           // items made with a window
  uint64_t PictureDecodes = 0;  // icon pictures read from their source
  uint64_t Layouts = 0;         // LayoutSlots calls from AddItem
  uint64_t Restacks = 0;        // icon windows restacked by AddItem
  uint64_t Saves = 0;           // SaveSettings calls
  uint64_t Frames = 0;          // RunFrame calls that drew
  double ReadMs = 0;            // reading the stored keys of the items
  double CommandMs = 0;         // the items' commands (the Recycle Bin test, the normal form)
  double PictureMs = 0;         // icon pictures: loading and the display copy
  double LabelMs = 0;           // label pictures
  double WindowMs = 0;          // icon windows: creation, drop target, showing
  double PreworkWaitMs = 0;     // waiting for the worker's labels and normal forms
  double FollowUpMs = 0;        // AddItem's work after the insertion (layout, restack, ...)
  double SaveMs = 0;            // SaveSettings
  double FrameMs = 0;           // RunFrame
  double ListReadMs = 0;        // the stored list read in one go
  double ItemLoopMs = 0;        // every stored item made and added, as a whole
  double ZOrderMs = 0;          // the stored z-order applied to every window at the load's end
  double LoadMs = 0;            // LoadSettings as a whole
  double StartMs = 0;           // the dock's start as a whole
};

// What a teardown spent, for the start benchmark: the save, the items (window items given back,
// drop targets revoked, windows destroyed), the dock's own windows, and the whole teardown.
struct TeardownStats {
  double SaveMs = 0;
  double ItemsMs = 0;
  double WindowsMs = 0;
  double WholeMs = 0;
};

// Adds the time from its making to its end to a field.
class StatTimer {
public:
  explicit StatTimer(double& sink) : sink_(sink), started_(StatClockMs()) {}
  ~StatTimer() { sink_ += StatClockMs() - started_; }
  StatTimer(const StatTimer&) = delete;
  StatTimer& operator=(const StatTimer&) = delete;

private:
  double& sink_;
  double started_;
};
