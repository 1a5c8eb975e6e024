// What the frame output keeps on the dock between frames: its counters and retry state, and
// the pixel caches that spare it drawing the same pictures again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// One call that changed what the screen shows, for tests that check every state the screen
// passes through: a picture pushed (with every item the window's picture now holds and where),
// a window moved, shown or hidden.
struct ScreenCall {
  enum Kind { Push, Move, Show, Hide } What = Push;
  HWND Window = nullptr;
  RECT Rect{0, 0, 0, 0};  // the window's rectangle after the call (screen pixels)
  struct Shown {
    uint64_t Item;  // ItemId
    RECT Place;     // the item's picture on the screen
  };
  std::vector<Shown> Items;  // Push: every item the window's picture holds
};

// What the frame routines did, counted for tests and the benchmark. Compositions are pictures
// drawn into a surface; pushes are UpdateLayeredWindow calls with a picture; moves place a
// window without a new picture.
struct FrameStats {
  uint64_t Frames = 0;                  // RunFrame calls that went past the poll
  uint64_t BackgroundCompositions = 0;
  uint64_t IconCompositions = 0;        // item pictures composed (a cached one is reused)
  uint64_t RowPushes = 0;               // pictures pushed to the row's window
  uint64_t RowPixels = 0;               // pixels those pushes composed (their dirty rectangles)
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
  // When set, every call that changes what the screen shows is written here, in order.
  std::vector<ScreenCall>* Journal = nullptr;
};

// The pixel caches (PixelCaches.h), the items' composed pictures and the row's picture
// (RowOutput.cpp).
struct TilePictures;
struct BackgroundStrip;
struct ScaleSources;
struct ItemPictureCache;
struct RowPicture;

struct FrameState {
  FrameStats Stats;
  // The dock window was hidden because its surface or push failed, not on purpose: the next
  // frame tries again instead of treating the dock as hidden. ShowDock (false) clears it.
  bool MainHiddenAfterFailure = false;
  // The heartbeat (TimerFrame) is set on the main window, and when it was set for.
  bool HeartbeatSet = false;
  UINT HeartbeatMs = 0;
  // A pointer signal came too soon after the last frame: the heartbeat's next frame reads it.
  bool RequestedPoll = false;
  bool LastFrameSet = false;
  UINT RefreshMs = 0;        // one display refresh, read once
  uint32_t LastFrameAt = 0;  // ms, the frame input's time of the last frame drawn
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
  // Every item's picture as last composed, reused while its look and sources are unchanged.
  std::shared_ptr<ItemPictureCache> Pictures;
  // The row's window: its rectangle, its picture and what that picture holds.
  std::shared_ptr<RowPicture> Row;
};
