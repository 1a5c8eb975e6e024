// What a frame shows, decided on plain data before anything is drawn: for every item its draw
// value (where its picture goes on the screen, how large it is, with which alpha and look, and
// whether it is part of the row's picture or shown in a window of its own), the rectangle of
// the row's window, the label's place, and the dock's background and pointer rectangles.
#pragma once

#include "base/Geometry.h"
#include "geometry/FrameFacts.h"

#include <windows.h>

#include <cstdint>

struct Dock;
struct DockItem;

// Pixels the running indicator adds on the screen-edge side of an icon's picture.
inline constexpr int kRunningPad = 5;

// Where an item's picture is shown this frame.
enum class Shown {
  No,         // nowhere: a gap, a picture without a size, or the dock hidden
  InRow,      // in the row's picture, in the dock window with the background
  OwnWindow,  // in the item's own window: it leaves the row (dragged, thrown off in a poof,
              // flying in or out) or the system draws a live preview into it
};

// How a window item shows its window (all false for other items).
struct WindowItemLook {
  bool Snapshot = false;   // in flight: the halved snapshot itself rather than the display image
  bool Thumbnail = false;  // no picture: colour 0 with alpha 1, the system's preview drawn over it
  RECT ThumbnailRect{0, 0, 0, 0};  // where the preview goes in the picture
  bool Overlay = false;    // the program's icon in the corner square OverlayRect
  RECT OverlayRect{0, 0, 0, 0};
  bool operator==(const WindowItemLook& o) const {
    return Snapshot == o.Snapshot && Thumbnail == o.Thumbnail && EqualRect(&ThumbnailRect, &o.ThumbnailRect) &&
           Overlay == o.Overlay && EqualRect(&OverlayRect, &o.OverlayRect);
  }
};

// What one item looks like this frame.
struct ItemDrawValue {
  Shown Where = Shown::No;
  RectF Rect;              // the display rectangle the picture follows (screen pixels)
  POINT Position{0, 0};    // top-left of the picture (screen pixels), offsets included
  SIZE Size{0, 0};         // the picture, W x H
  RECT Icon{0, 0, 0, 0};   // the icon's rectangle inside the picture
  BYTE Alpha = 255;        // constant alpha the picture is shown with
  bool Pressed = false;    // drawn darker: held, marked pressed, or under an open menu
  bool Running = false;    // with the running pad and indicator ("ShowRunning", a running launcher)
  bool Separator = false;  // the skin's separator picture instead of an icon
  bool AtRest = false;     // unmagnified: scaled with high-quality bicubic
  bool Poof = false;       // the poof frame PoofSource instead of the item's picture
  RECT PoofSource{0, 0, 0, 0};
  POINT Bounce{0, 0};      // the bounce's lift, already part of Position
  bool Overlay = false;    // a docklet's overlay (the clock's hands) stretched over the whole icon
  WindowItemLook Window;
  bool AboveAll = false;   // shown apart above every window (dragged, thrown off); else just above the dock

  RECT Place() const { return RECT{Position.x, Position.y, Position.x + Size.cx, Position.y + Size.cy}; }
  // Everything the picture's pixels are made from, its place and alpha aside.
  bool SameLook(const ItemDrawValue& o) const {
    return Size.cx == o.Size.cx && Size.cy == o.Size.cy && EqualRect(&Icon, &o.Icon) && Pressed == o.Pressed &&
           Running == o.Running && Separator == o.Separator && AtRest == o.AtRest && Poof == o.Poof &&
           EqualRect(&PoofSource, &o.PoofSource) && Overlay == o.Overlay && Window == o.Window;
  }
};

// The draw value of one item for this frame. `dockShown`: the dock window is shown (a hidden
// dock shows no item).
ItemDrawValue DecideItemDraw(const Dock& dock, const DockItem& item, const FrameFacts& facts, bool dockShown = true);

// A window item's look when its icon fills `icon` in the picture.
WindowItemLook DecideWindowLook(const DockItem& item, const RECT& icon);

// The constant alpha of an icon (0..255): "IconOpacity", rising to opaque with the
// magnification under "ZoomOpaque", lowered during a fly-in and a drag, never above the first.
BYTE IconAlpha(const Dock& dock, const DockItem& item, bool dragged);
// The item is drawn darker: held before a drag, its pressed flag set, or hovered under the menu.
bool PressedLook(const DockItem& item, const FrameFacts& facts);
// The item is the one being dragged.
bool IsDragged(const DockItem& item, const FrameFacts& facts);
// The item leaves the row for a window of its own: dragged, playing its poof, flying in or out,
// or shown by the system's live preview.
bool ShownApart(const DockItem& item, const FrameFacts& facts);

// Where the dock and its label stand this frame, from the laid-out items.
struct FrameRects {
  RECT Background{0, 0, 0, 0};  // what the background fills (screen pixels)
  RECT Dock{0, 0, 0, 0};        // what counts as over the dock, margin toward the edge included
};
FrameRects DecideFrameRects(const Dock& dock, const FrameFacts& facts);
// Top-left of the hovered item's label (w x h): just beyond a fully magnified icon, centred on
// it, and kept on `bounds` with left and top winning for a label larger than them.
POINT LabelPosition(const Dock& dock, const DockItem& hovered, int w, int h, const RECT& bounds);

// The rectangle of the row's window (screen pixels). `needed` holds the background and every
// picture of the row; the window keeps its rectangle `current` while that still holds them, is
// not much larger and stands on the row's screen-edge side within the screen's ends (a display
// change may undo both), so a zoom along the row changes pixels, not the window. A new
// rectangle reaches `slackAlong` pixels further along the dock at both ends and `slackAway`
// further away from the screen edge of `side`. Along the dock both are kept on
// `screen` (empty: no bound): a long row's far icons are nowhere to be seen. Across it they are
// not, so a dock sliding off its edge keeps its picture and only moves.
RECT DecideRowWindow(const RECT& current, const RECT& needed, const RECT& screen, int side, int slackAlong,
                     int slackAway);
