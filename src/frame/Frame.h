// One frame: the pointer poll, the geometry, every item's draw value applied to its window,
// the label and the background.
#pragma once

struct Dock;

struct FrameOptions {
  bool Poll = false;   // read the pointer first; no frame when it changed nothing
  bool Force = false;  // recompose every window
};

// True when the background was recomposed.
bool RunFrame(Dock& dock, FrameOptions options);
// The decisions of a frame without its output: slots, moves, zoom, hover, and the rectangles of
// the background and of the pointer test. Works on a dock record without windows.
void LayFrame(Dock& dock);
