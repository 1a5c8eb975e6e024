// Item labels: a title as an outlined, shadowed text picture in the label settings' font.
#pragma once

#include "appearance/DockBitmap.h"
#include "appearance/Gdiplus.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

struct DockSettings;

// The colours of a high-contrast scheme: while one is on, a label is its text colour on its
// background, without shadow or outline.
struct LabelContrast {
  COLORREF Text = 0;
  COLORREF Background = 0;
  bool operator==(const LabelContrast&) const = default;
};

// How labels look beyond the settings: the display scale of the dock's monitor (the stored font
// size is in points at 100 %) and the high-contrast scheme that is on.
struct LabelLook {
  float Scale = 1.0f;
  std::optional<LabelContrast> Contrast;
  bool operator==(const LabelLook&) const = default;
};

// The label picture of a title: the invalid placeholder for an empty title or when no picture
// can be made.
DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& settings, const LabelLook& look = {});
// The same with the family already found (FindLabelFontFamily of the settings' font), for many
// labels in a row; null draws no text. Any thread may make labels, each with its own family.
DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& settings,
                              const Gdiplus::FontFamily* family, const LabelLook& look = {});

// The family labels measure and draw with: the preferred one when it is installed, else the
// first installed of a fixed list of common sans-serif faces, else the first installed family.
// Null only when no family at all can be opened.
std::unique_ptr<Gdiplus::FontFamily> FindLabelFontFamily(const std::wstring& preferred);
