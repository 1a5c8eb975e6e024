// What the display server shows of another process's windows: the dock's pictures read from
// outside, as a person sees them. Every top-level Wine window is an X window (its id is the
// window property "__wine_x11_whole_window"), and `import` reads that window's own contents.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

struct Pixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Data;  // 0xFFRRGGBB, rows top-down
  bool Empty() const { return Data.empty(); }
  uint32_t At(int x, int y) const { return Data[static_cast<size_t>(y) * Width + x]; }
};

// The part `region` (screen pixels; null: all of it) of a top-level window as the display
// server holds it; empty when it cannot be read within a few seconds.
Pixels WindowPixels(HWND window, const RECT* region = nullptr);

// The part `region` (screen pixels) of the whole screen as the display server shows it: with a
// compositing manager, every window blended over what lies below it.
Pixels ScreenPixels(const RECT& region);

// Starts a program of the host (a shell command line) with its standard handles on NUL, so
// nothing it leaves running holds the test's output open. The dock's hooks in a process make
// the start of a host program report a failure although it runs, so callers wait for what the
// program makes rather than for the program.
void StartHostCommand(const std::wstring& command);

}  // namespace zvtest
