// Reading skins in their four formats, turning them for the dock's edge, pre-rendering the
// separator and applying the theme opacity.
#pragma once

#include "appearance/ImageLoader.h"
#include "appearance/Skin.h"

#include <string>

struct DockSettings;

// Loads the named skin ("Skins\<name>\") for settings.Side, IconMin (kept as IconSize) and
// ThemeOpacity, at the display scale `scale`; falls back to the default skin and keeps ThemeName. False only when ThemeName is empty (then
// nothing is loaded). Paths are relative to the current directory (the program folder).
bool LoadSkin(SkinState& skin, const DockSettings& settings, const std::wstring& name, float scale = 1.0f);
// Enlarges a skin drawn for 100 % to a display scale above it: its pictures, grids, margins and
// borders, so it keeps its proportions.
void ScaleSkin(SkinState& skin, float scale);

// One quarter turn clockwise of the indicator and, unless kept, of the background with its grid
// and margins and of the separator with its grid.
void RotateSkinQuarter(SkinState& skin, bool keepBackground, bool keepSeparator);
// Redraws the (turned) separator picture at the dock's thickness: EdgeMargin + IconMin across
// the dock, the picture's own length along it. An empty or absurd size leaves no separator.
void RenderSeparator(SkinState& skin, const DockSettings& settings);

// A skin picture: a decodable picture file at its natural size in 32bppARGB, or an invalid
// placeholder. Unlike LoadDockImage it never substitutes the shell's or the stock icon, so a
// broken skin picture counts as missing.
DockBitmap LoadSkinPicture(const std::wstring& path, Transparent transparent);
