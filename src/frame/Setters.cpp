/*
 * Each setter changes its setting, then refreshes what depends on it in a fixed order: the skin,
 * then the labels, then the slot layout with a jump rather than an animation, and finally a frame
 * request. A forced frame follows a change of size or scale, so every picture is composed again.
 * While a settings load runs, SetIconSize and ApplyScale stop after the state change and leave the
 * drawing to the load.
 */
#include "frame/Setters.h"

#include "app/Dock.h"
#include "base/Names.h"
#include "appearance/SkinLoader.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "items/ItemPictures.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"

void SetIconSize(Dock& dock, float size) {
  // A size that ChangeIconSize reports as unchanged stops here, as does any size during a load.
  if (!ChangeIconSize(dock, size) || dock.SettingsLoading) return;
  ReloadSkin(dock);
  RenderAllLabels(dock);
  LayoutSlots(dock, SlotMoves::Jump);
  RequestFrame(dock, {.Force = true});
}

bool SetMonitor(Dock& dock, int index, Setting setting, Redraw redraw) {
  const bool placed = PlaceOnMonitor(dock, index, setting);
  // Each monitor has its own scale: the dock takes the one it stands on now.
  if (ApplyScale(dock, dock.MonitorScale(dock.MonitorRect))) PlaceOnMonitor(dock, index, Setting::ForNow);
  if (redraw == Redraw::Yes) RequestFrame(dock, {});
  return placed;
}

bool ApplyScale(Dock& dock, float scale) {
  // An equal scale returns false at once, so SetMonitor places the dock only once.
  if (scale == dock.Zoom.Scale) return false;
  dock.Zoom.Scale = scale;
  FitIconSize(dock);
  dock.Zoom.ZoomSize = dock.Zoom.BaseIconSize;
  // A load draws the skin, the labels and the pictures once it has read everything.
  if (dock.SettingsLoading) return true;
  ReloadSkin(dock);
  RenderAllLabels(dock);
  LayoutSlots(dock, SlotMoves::Jump);
  RequestFrame(dock, {.Force = true});
  return true;
}

void SetSide(Dock& dock, int side, Redraw redraw) {
  if (!IsValidSide(side)) return;
  dock.Settings.Side = side;
  ReloadSkin(dock);  // the skin turns its pictures for left and right docks
  // The zoom ceiling drops back to the rest size, which leaves the icons unmagnified after the
  // turn.
  dock.Zoom.ZoomSize = dock.Zoom.BaseIconSize;
  Relayout(dock);
  if (redraw == Redraw::Yes) RequestFrame(dock, {});
}

void SetAutoHide(Dock& dock, bool on, Redraw redraw) {
  ChangeAutoHide(dock, on);
  if (redraw == Redraw::Yes) RequestFrame(dock, {});
}

void SetMouseActivate(Dock& dock, bool on) {
  dock.Settings.MouseActivate = on;
  // Switching on needs nothing more here.
  if (on) return;
  if (HWND main = dock.MainWindow()) KillTimer(main, TimerPopup);
  ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
}

void SetHideLabels(Dock& dock, bool on) {
  dock.Settings.HideLabels = on;
  if (on) {
    HideIfVisible(dock.Title.get());
    dock.LastTitle = 0;
  }
  RequestFrame(dock, {});
}

void ResyncHover(Dock& dock) {
  PointerState& pointer = dock.Pointer;
  // Both flags take the opposite of the current hover state; only the not-hovered case asks for a
  // polled frame.
  if (pointer.MouseOver) {
    pointer.MouseOver = pointer.PrevMouseOver = false;
  } else {
    pointer.MouseOver = pointer.PrevMouseOver = true;
    RequestFrame(dock, {.Poll = true});
  }
}

void SetHoverFX(Dock& dock, int fx, Redraw redraw) {
  ChangeHoverFX(dock, fx);
  if (redraw == Redraw::Yes) RequestFrame(dock, {});
}

bool SkinFollowsRestSize(const Dock& dock) {
  return dock.Skin.IconSize == 0 || dock.Skin.IconSize == dock.Zoom.BaseIconSize;  // no skin drawn yet: nothing to follow
}

DockSettings SkinSettings(const Dock& dock) {
  DockSettings settings = dock.Settings;
  // The skin sees the rest size as "IconMin".
  settings.IconMin = dock.Zoom.BaseIconSize;
  return settings;
}

bool ReloadSkin(Dock& dock) { return LoadSkin(dock.Skin, SkinSettings(dock), std::wstring(dock.Skin.ThemeName), dock.Zoom.Scale); }
