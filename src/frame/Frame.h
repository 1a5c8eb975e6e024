// One frame: the pointer poll, the geometry, every item's draw value, the row composed into the
// dock window, the pictures shown apart from the row, and the label; and the one way a frame is
// asked for and paced, at most one per display refresh.
#pragma once

#include "geometry/FrameFacts.h"

struct Dock;

struct FrameOptions {
  bool Poll = false;   // read the pointer first; without Draw, no frame when it changed nothing
  bool Force = false;  // compose every picture again
  bool Draw = false;   // a frame asked for: drawn even when the poll changed nothing
};

// True when the row's picture was pushed (composed or moved).
bool RunFrame(Dock& dock, FrameOptions options);
// The decisions of a frame without its output: slots, moves, zoom, the hover, the drop gap, and
// the rectangles of the background and of the pointer test. Works on a dock record without
// windows. Returns the facts the frame is drawn on.
FrameFacts LayFrame(Dock& dock);
// Asks for a frame (the pending redraw): the command layer draws it when the message being
// handled returns, or, asked outside any message of the dock, when the message loop gets to it.
void RequestFrame(Dock& dock, FrameOptions options);
// Draws the frame asked for now, if one was: the command layer's follow-ups, and a handler whose
// next step outside the dock must find the frame on the screen already.
void DrawRequestedFrame(Dock& dock);
// The pointer moved (the find-me signal, the pointer watch): a polled frame now, or at the next
// heartbeat when the last frame is less than a display refresh old.
void PointerSignal(Dock& dock);
// The heartbeat's tick: a polled frame (unpolled while the menu is up).
void Heartbeat(Dock& dock);
// Something moves by itself: the zoom transition, the slide, slot moves, a bounce or a poof.
bool Animating(const Dock& dock);
// The heartbeat runs every display refresh while something moves, once when a pointer signal
// waits for it, and not at all otherwise.
void SyncHeartbeat(Dock& dock);
