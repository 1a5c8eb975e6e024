// What a frame shows, decided on plain data before anything is drawn: for every item its draw
// value (where its window goes, how large its picture is, with which alpha and look, and
// whether the window is composed anew, only moved, hidden or left alone), the label's place,
// and the dock's background and pointer rectangles.
#pragma once

#include "base/Geometry.h"

#include <windows.h>

struct Dock;
struct DockItem;

// Pixels the running indicator adds on the screen-edge side of an icon window.
inline constexpr int kRunningPad = 5;

enum class DrawAction {
  Stay,     // nothing to do: no window to draw, or one hidden on purpose
  Move,     // the window keeps its picture and only moves to Position
  Compose,  // a new picture of Size is composed and pushed to Position
  Hide,     // no size to show: the window is hidden until it has one again
};

// How a window item shows its window (all false for other items).
struct WindowItemLook {
  bool Snapshot = false;   // in flight: the halved snapshot itself rather than the display image
  bool Thumbnail = false;  // no picture: colour 0 with alpha 1, the system's preview drawn over it
  RECT ThumbnailRect{0, 0, 0, 0};  // where the preview goes in the window
  bool Overlay = false;    // the program's icon in the corner square OverlayRect
  RECT OverlayRect{0, 0, 0, 0};
};

// What the item's window looks like this frame.
struct ItemDrawValue {
  DrawAction Action = DrawAction::Stay;
  RectF Rect;              // the display rectangle the window follows (screen pixels)
  POINT Position{0, 0};    // top-left of the window (screen pixels), offsets included
  SIZE Size{0, 0};         // the window picture, W x H (Compose)
  RECT Icon{0, 0, 0, 0};   // the icon's rectangle inside the picture (Compose)
  BYTE Alpha = 255;        // the window's constant alpha (Compose)
  bool Pressed = false;    // drawn darker: held, marked pressed, or under an open menu
  bool Running = false;    // with the running pad and indicator ("ShowRunning", a running launcher)
  bool Separator = false;  // the skin's separator picture instead of an icon
  bool AtRest = false;     // unmagnified: scaled with high-quality bicubic
  bool Poof = false;       // the poof frame PoofSource instead of the item's picture
  RECT PoofSource{0, 0, 0, 0};
  POINT Bounce{0, 0};      // the bounce's lift, already part of Position
  WindowItemLook Window;
};

// What the output knows of the item's window that the record does not.
struct ItemDrawInputs {
  bool Force = false;          // recompose whatever changed or not
  bool WindowVisible = true;   // the item window is shown
  bool MainVisible = true;     // the dock window is shown
};

// The draw value of one item for this frame.
ItemDrawValue DecideItemDraw(const Dock& dock, const DockItem& item, const ItemDrawInputs& inputs);
// What a composition of `v` leaves on the item's record (pushed: the window took the picture),
// which the next frame's decision compares with.
void NoteComposed(DockItem& item, const ItemDrawValue& v, bool pushed);

// A window item's look when its icon fills `icon` in the picture.
WindowItemLook DecideWindowLook(const DockItem& item, const RECT& icon);

// The constant alpha of an icon window (0..255): "IconOpacity", rising to opaque with the
// magnification under "ZoomOpaque", lowered during a fly-in and a drag, never above the first.
BYTE IconAlpha(const Dock& dock, const DockItem& item, bool dragged);
// The item is drawn darker: held before a drag, its pressed flag set, or hovered under the menu.
bool PressedLook(const Dock& dock, const DockItem& item);
// The item is the one being dragged.
bool IsDragged(const Dock& dock, const DockItem& item);

// Where the dock and its label stand this frame, from the laid-out items.
struct FrameRects {
  RECT Background{0, 0, 0, 0};  // what the background fills (screen pixels)
  RECT Dock{0, 0, 0, 0};        // what counts as over the dock, margin toward the edge included
};
FrameRects DecideFrameRects(const Dock& dock);
// Top-left of the hovered item's label (w x h): just beyond a fully magnified icon, centred on
// it, and kept on `bounds` with left and top winning for a label larger than them.
POINT LabelPosition(const Dock& dock, const DockItem& hovered, int w, int h, const RECT& bounds);
