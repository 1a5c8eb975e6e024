// What the frame output keeps on the dock between frames: its counters and retry state, and
// the pixel caches that spare it drawing the same pictures again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// What the frame routines did, counted for tests and the benchmark. Compositions are pictures
// drawn into a surface; pushes are UpdateLayeredWindow calls with a picture; moves place a
// window without a new picture.
struct FrameStats {
  uint64_t Frames = 0;                  // RunFrame calls that went past the poll
  uint64_t BackgroundCompositions = 0;
  uint64_t IconCompositions = 0;
  uint64_t IconMoves = 0;
  uint64_t TitleCompositions = 0;
  uint64_t TitleMoves = 0;
  uint64_t Pushes = 0;
  uint64_t FailedPushes = 0;
  uint64_t FailedSurfaces = 0;
  HWND LastPushWindow = nullptr;        // the window of the last push
  BYTE LastPushAlpha = 0;               // the constant alpha handed to it
  SIZE LastPushSize{0, 0};
  double SurfaceMs = 0;                 // time spent making surfaces
  double DrawMs = 0;                    // time spent making and drawing icon surfaces
  double PushMs = 0;                    // time spent in UpdateLayeredWindow
  double MoveMs = 0;                    // time spent placing windows without a picture
  double BackgroundMs = 0;              // time spent making and drawing background surfaces
  // When set, every push leaves a copy of its premultiplied pixels (0xAARRGGBB, top row first).
  bool KeepPictures = false;
  std::vector<uint32_t> LastPicture;
};

// The pixel caches (PixelCaches.h).
struct TilePictures;
struct BackgroundStrip;
struct ScaleSources;

struct FrameState {
  FrameStats Stats;
  // The dock window was hidden because its surface or push failed, not on purpose: the next
  // frame tries again instead of treating the dock as hidden. ShowDock (false) clears it.
  bool MainHiddenAfterFailure = false;
  // Timer 3 is set on the main window (it follows the move animation's running mark).
  bool MoveTimerSet = false;
  // Where the title picture was last pushed from: the clipped part of the label shown.
  RECT TitleSource{0, 0, 0, 0};
  // The whole desktop over every monitor, read once per frame (each read asks the window
  // system); empty until the first frame, when every window counts as on the screen.
  RECT Screen{0, 0, 0, 0};
  // A zoom shows the same few dozen icon sizes over and over: the tile behind the icons is
  // drawn once per size and copied after that.
  std::shared_ptr<TilePictures> Tiles;
  // Along the dock the background is its two ends and a screen-anchored pattern between them:
  // a background drawn once over a wider stretch gives every narrower one by copying.
  std::shared_ptr<BackgroundStrip> Strip;
  // A zoom scales the same few pictures on every frame: each is converted for scaling once
  // per version of the picture.
  std::shared_ptr<ScaleSources> Sources;
};
