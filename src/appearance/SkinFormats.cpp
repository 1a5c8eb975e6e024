#include "appearance/SkinFormats.h"

#include "config/IniFile.h"
#include "config/Settings.h"

#include <algorithm>

namespace {

RECT Add(const RECT& a, const RECT& b) {
  return RECT{a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom};
}

RECT Grow(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right + by, r.bottom + by}; }

// Reads keys of one section of one file.
struct SectionReader {
  const SkinText& text;
  std::wstring file;
  std::wstring section;

  std::wstring String(const wchar_t* key) const { return text(file, section, key); }
  int Int(const wchar_t* key) const { return SkinNumber(String(key)); }
  RECT Rect(const wchar_t* l, const wchar_t* t, const wchar_t* r, const wchar_t* b) const {
    return RECT{Int(l), Int(t), Int(r), Int(b)};
  }
};

// The side-section name for the dock's edge, or the generic section when that one names no
// picture (or the edge is unknown).
std::wstring SideSection(const SkinText& text, const std::wstring& file, const wchar_t* stem, int side) {
  static constexpr const wchar_t* kSuffix[] = {L"Top", L"Bottom", L"Left", L"Right"};
  if (side >= SideTop && side <= SideRight) {
    std::wstring named = std::wstring(stem) + kSuffix[side];
    if (!text(file, named, L"Image").empty()) return named;
  }
  return stem;
}

// "FillMode": exactly "stretch" stretches the centre; anything else repeats it both ways.
void ReadFillMode(const SectionReader& section, SkinDescription& d) {
  const std::wstring mode = section.text(section.file, section.section, L"FillMode");
  d.TileX[8] = d.TileY[8] = mode != L"stretch";  // case matters; a missing key reads as "tile"
}

void ReadSideSections(int side, const SkinText& text, SkinDescription& d) {
  const std::wstring file = L"background.ini";
  const SectionReader bg{text, file, SideSection(text, file, L"Background", side)};
  d.BackgroundPicture = bg.String(L"Image");
  if (!Edge(side).Horizontal()) {
    d.TileY[0] = d.TileY[2] = d.TileY[8] = true;
    d.ScreenStretch = bg.Int(L"TileVCenter") == 0;
  } else {
    d.TileX[1] = d.TileX[3] = d.TileX[8] = true;
    d.ScreenStretch = bg.Int(L"TileCenter") == 0;
  }
  const RECT outside = bg.Rect(L"OutsideBorderLeft", L"OutsideBorderTop", L"OutsideBorderRight", L"OutsideBorderBottom");
  d.BackgroundInsets = Add(bg.Rect(L"LeftWidth", L"TopHeight", L"RightWidth", L"BottomHeight"), outside);
  d.EdgeMargin = RECT{2, 2, 2, 2};
  d.OutsideBorder = Grow(outside, 2);

  const SectionReader sep{text, file, SideSection(text, file, L"Separator", side)};
  d.SeparatorPicture = sep.String(L"Image");
  d.SeparatorInsets = sep.Rect(L"LeftWidth", L"TopHeight", L"RightWidth", L"BottomHeight");

  const SectionReader tile{text, file, L"Tile"};
  d.TilePicture = tile.String(L"Image");
  d.TileInsets = tile.Rect(L"LeftWidth", L"TopHeight", L"RightWidth", L"BottomHeight");
  d.HasTile = true;
}

void ReadBackgroundSeparator(const SkinText& text, SkinDescription& d) {
  const SectionReader bg{text, L"background.ini", L"Background"};
  d.BackgroundPicture = bg.String(L"Image");
  const RECT outside =
      bg.Rect(L"Outside-LeftMargin", L"Outside-TopMargin", L"Outside-RightMargin", L"Outside-BottomMargin");
  d.BackgroundInsets = Add(bg.Rect(L"LeftMargin", L"TopMargin", L"RightMargin", L"BottomMargin"), outside);
  d.EdgeMargin = RECT{6, 6, 6, 6};
  d.OutsideBorder = Grow(outside, 6);
  const SectionReader sep{text, L"separator.ini", L"Separator"};
  d.SeparatorPicture = sep.String(L"Image");
  d.SeparatorInsets = RECT{0, sep.Int(L"TopMargin"), 0, sep.Int(L"BottomMargin")};
}

void ReadPanel(const SkinText& text, SkinDescription& d) {
  const SectionReader panel{text, L"bg.ini", L"Panel"};
  d.BackgroundPicture = panel.String(L"Image");
  ReadFillMode(panel, d);
  const RECT outside =
      panel.Rect(L"OutsideMarginLeft", L"OutsideMarginTop", L"OutsideMarginRight", L"OutsideMarginBottom");
  d.BackgroundInsets = Add(panel.Rect(L"MarginLeft", L"MarginTop", L"MarginRight", L"MarginBottom"), outside);
  d.EdgeMargin = RECT{6, 6, 6, 6};
  d.OutsideBorder = Grow(outside, 6);
  const SectionReader sep{text, L"bg.ini", L"Separator"};
  d.SeparatorPicture = sep.String(L"Image");
  d.SeparatorInsets = RECT{0, sep.Int(L"MarginTop"), 0, sep.Int(L"MarginBottom")};
}

void ReadThemeConf(const SkinText& text, SkinDescription& d) {
  const SectionReader bg{text, L"theme.conf", L"Background"};
  d.BackgroundPicture = bg.String(L"image");
  ReadFillMode(bg, d);
  const RECT outside =
      bg.Rect(L"outsideMarginLeft", L"outsideMarginTop", L"outsideMarginRight", L"outsideMarginBottom");
  d.BackgroundInsets =
      Add(bg.Rect(L"borderMarginLeft", L"borderMarginTop", L"borderMarginRight", L"borderMarginBottom"), outside);
  d.BackgroundInsets.right += 1;  // this format's right edge piece is one pixel wider
  const int m = bg.Int(L"margin");
  d.EdgeMargin = RECT{m, m, m, m};
  d.OutsideBorder = Grow(outside, m);
  const SectionReader sep{text, L"theme.conf", L"Separator"};
  d.SeparatorPicture = sep.String(L"image");
  d.SeparatorInsets = RECT{0, sep.Int(L"MarginTop"), 0, sep.Int(L"MarginBottom")};
}

}  // namespace


int SkinNumber(const std::wstring& text) {
  return std::clamp(ParseDecimal(text), -kSkinNumberLimit, kSkinNumberLimit);
}

SkinFormat DetectSkinFormat(const SkinFileExists& exists) {
  if (exists(L"background.ini"))
    return exists(L"separator.ini") ? SkinFormat::BackgroundSeparator : SkinFormat::SideSections;
  if (exists(L"bg.ini")) return SkinFormat::Panel;
  if (exists(L"theme.conf")) return SkinFormat::ThemeConf;
  return SkinFormat::None;
}

SkinDescription ReadSkinDescription(SkinFormat format, int side, const SkinText& text) {
  SkinDescription d;
  d.Format = format;
  switch (format) {
    case SkinFormat::SideSections: ReadSideSections(side, text, d); break;
    case SkinFormat::BackgroundSeparator: ReadBackgroundSeparator(text, d); break;
    case SkinFormat::Panel: ReadPanel(text, d); break;
    case SkinFormat::ThemeConf: ReadThemeConf(text, d); break;
    case SkinFormat::None: break;
  }
  return d;
}
