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

// The label picture of a title: the invalid placeholder for an empty title or when no picture
// can be made.
DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& settings,
                              std::optional<LabelContrast> contrast = std::nullopt);
// The same with the family already found (FindLabelFontFamily of the settings' font), for many
// labels in a row; null draws no text. Any thread may make labels, each with its own family.
DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& settings,
                              const Gdiplus::FontFamily* family, std::optional<LabelContrast> contrast = std::nullopt);

// The family labels measure and draw with: the preferred one when it is installed, else the
// first installed of a fixed list of common sans-serif faces, else the first installed family.
// Null only when no family at all can be opened.
std::unique_ptr<Gdiplus::FontFamily> FindLabelFontFamily(const std::wstring& preferred);
