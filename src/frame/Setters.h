// The live setters of the dock's size, place and look: each changes its setting and the state
// that follows from it, reloads or lays out what depends on it, and redraws when asked. The
// settings load, the dialogs and the docklet services call them.
#pragma once

#include "base/Choices.h"
#include "config/Settings.h"

#include <string>

struct Dock;

// "IconMin" (16..128 pixels; "IconMax" keeps its distance); outside a settings load the skin,
// the labels and the row follow at once and a forced frame shows them.
void SetIconSize(Dock& dock, float size);
bool SetMonitor(Dock& dock, int index, Setting setting, Redraw redraw);
// Takes in a new display scale (DPI / 96 of the dock's monitor): the rest size, the skin, the
// labels and the pictures made again for it and the row laid out anew. True when it changed.
bool ApplyScale(Dock& dock, float scale);
// Any value outside the four edges leaves the dock where it is.
void SetSide(Dock& dock, int side, Redraw redraw);
// "AutoHide": the slide stops and the dock stands shown in full, unmagnified.
void SetAutoHide(Dock& dock, bool on, Redraw redraw);
void SetHoverFX(Dock& dock, int fx, Redraw redraw);
// "MouseActivate": switched off, the raise of a resting pointer is dropped (timer 2) and the
// z-order setting holds again.
void SetMouseActivate(Dock& dock, bool on);
// "HideLabels": switched on, the label goes at once; switched off, the next frame shows it.
void SetHideLabels(Dock& dock, bool on);
// After a modal dialog of the dock closed: the next poll treats the pointer as having just
// entered or left, so the hover starts afresh.
void ResyncHover(Dock& dock);
// Loads the skin the dock wears again, for its current edge, size and opacity.
bool ReloadSkin(Dock& dock);
// The skin was drawn for the icons' rest size (the row, fitted to its edge, may have changed it).
bool SkinFollowsRestSize(const Dock& dock);
// The settings as the skin reads them: its separator is drawn as thick as the icons at rest,
// which may be less than "IconMin" where the row was fitted to its edge.
DockSettings SkinSettings(const Dock& dock);
