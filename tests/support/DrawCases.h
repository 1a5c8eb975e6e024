// How an item looks in a frame, as one table of cases: the decision tests (geometry) run it on a
// plain dock record, the output tests push the same decisions into real windows and read back
// where the picture went and with which alpha. Each case starts from an opaque 48-pixel icon on
// a top dock whose display rectangle is (100, 10, 148, 58) (sizes other than 48 grow from the
// same corner), nothing pressed, hovered or dragged.
#pragma once

#include "app/Dock.h"
#include "geometry/DrawValues.h"

#include <vector>

namespace zvtest {

struct DrawCase {
  const char* what;
  // The dock and the item.
  int side = SideTop;
  int opacity = 100;
  bool zoomOpaque = false;
  float size = 48;          // display size along and across (IconMin 48, IconMax 112)
  float moveProgress = 1;   // below 1: flying in
  bool dragged = false;
  bool separator = false;
  bool running = false;     // with "ShowRunning" on
  bool pressedFlag = false;
  bool hovered = false;
  bool held = false;        // the button is down on it, no drag yet
  bool menuOpen = false;
  bool poofing = false;
  // What it must look like.
  Shown where = Shown::InRow;
  int alpha = 255;
  POINT offset{0, 0};       // the picture's top-left from the display rectangle's
  SIZE picture{48, 48};
  bool pressed = false;
  bool indicator = false;
};

inline const std::vector<DrawCase>& DrawCases() {
  static const std::vector<DrawCase> cases = [] {
    std::vector<DrawCase> c;
    c.push_back({.what = "at rest"});
    c.push_back({.what = "half transparent at rest", .opacity = 50, .zoomOpaque = true, .alpha = 127});
    c.push_back({.what = "opaque at full zoom", .opacity = 50, .zoomOpaque = true, .size = 112, .alpha = 255,
                 .picture = {112, 112}});
    c.push_back({.what = "half way to opaque", .opacity = 50, .zoomOpaque = true, .size = 80, .alpha = 191,
                 .picture = {80, 80}});
    c.push_back({.what = "beyond full zoom", .opacity = 50, .zoomOpaque = true, .size = 130, .alpha = 255,
                 .picture = {130, 130}});
    c.push_back({.what = "zoom without ZoomOpaque", .opacity = 50, .size = 112, .alpha = 127, .picture = {112, 112}});
    c.push_back({.what = "opacity out of range", .opacity = 250, .alpha = 255});
    c.push_back({.what = "flying in from the start", .moveProgress = 0, .where = Shown::OwnWindow, .alpha = 127});
    c.push_back({.what = "flying in half way", .moveProgress = 0.5f, .where = Shown::OwnWindow, .alpha = 191});
    c.push_back({.what = "flying in, never above the icon's alpha", .opacity = 20, .moveProgress = 0,
                 .where = Shown::OwnWindow, .alpha = 51});
    c.push_back({.what = "dragged", .size = 112, .dragged = true, .where = Shown::OwnWindow, .alpha = 127,
                 .picture = {112, 112}});
    c.push_back({.what = "separator", .opacity = 20, .separator = true, .alpha = 255, .offset = {19, -6},
                 .picture = {10, 70}});
    c.push_back({.what = "running, top", .running = true, .offset = {0, -5}, .picture = {48, 53}, .indicator = true});
    c.push_back({.what = "running, bottom", .side = SideBottom, .running = true, .picture = {48, 53}, .indicator = true});
    c.push_back({.what = "running, left", .side = SideLeft, .running = true, .offset = {-5, 0}, .picture = {53, 48},
                 .indicator = true});
    c.push_back({.what = "running, right", .side = SideRight, .running = true, .picture = {53, 48}, .indicator = true});
    c.push_back({.what = "hovered", .hovered = true});
    c.push_back({.what = "held on it", .hovered = true, .held = true, .pressed = true});
    c.push_back({.what = "pressed flag", .pressedFlag = true, .pressed = true});
    c.push_back({.what = "hovered under the menu", .hovered = true, .menuOpen = true, .pressed = true});
    c.push_back({.what = "menu open over another item", .menuOpen = true});
    c.push_back({.what = "thrown off, playing its poof", .poofing = true, .where = Shown::OwnWindow});
    return c;
  }();
  return cases;
}

// Sets the dock and the item up as the case says (the separator's picture is 10 x 70 with an
// edge margin of 6 on every side) and gives the facts the frame would hand down.
inline FrameFacts Arrange(Dock& dock, DockItem& item, const DrawCase& c) {
  dock.Settings.Side = c.side;
  dock.Settings.IconOpacity = c.opacity;
  dock.Settings.ZoomOpaque = c.zoomOpaque;
  dock.Settings.IconMin = 48;
  dock.Settings.IconMax = 112;
  dock.Zoom.BaseIconSize = dock.Zoom.ZoomSize = 48;
  dock.Settings.ShowRunning = true;
  dock.Skin.EdgeMargin = RECT{6, 6, 6, 6};
  if (c.separator) dock.Skin.SeparatorImage.Attach(new Gdiplus::Bitmap(10, 70, PixelFormat32bppARGB));
  item.IsSeparator = c.separator;
  item.Running = c.running;
  item.Pressed = c.pressedFlag;
  item.FlyIn = c.moveProgress < 1;
  item.MoveProgress = c.moveProgress;
  item.Poofing = c.poofing;
  item.PoofStart = dock.Input.Now;
  item.DisplayRect = RectF{100, 10, 100 + c.size, 10 + c.size};
  item.DisplaySize = c.size;
  FrameFacts facts;
  facts.MouseOver = c.hovered;
  if (c.hovered) facts.Near.Hovered = ItemRef::To(&item);
  facts.ButtonDown = c.held || c.dragged;
  if (c.held) facts.Pressed = ItemRef::To(&item);
  if (c.dragged) facts.Dragged = ItemRef::To(&item);
  facts.MenuOpen = c.menuOpen;
  return facts;
}

}  // namespace zvtest
