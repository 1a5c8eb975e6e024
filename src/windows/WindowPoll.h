// The window items' own check where the system sends no shell hook notices: a window that is
// gone, a title that changed.
#pragma once

#include <windows.h>

#include <cstddef>

struct Dock;

// How often the window items are checked while the system sends no shell hook notices, and how
// many of them one check looks at (in turn: with more window items than that, a closed window or
// a new title takes a few checks to show).
inline constexpr UINT kWindowPollMs = 500;
inline constexpr size_t kWindowsPerPoll = 8;

// Without shell hook notices: a window item whose window is gone poofs, a changed title is taken.
void PollWindowItems(Dock& dock);
// Runs the poll timer exactly while window items exist and no shell hook notices come.
void SyncWindowPoll(Dock& dock);
