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

// The three formats that keep one background section and one separator section, each naming its
// keys its own way.
struct FlatFormat {
  const wchar_t* file;
  const wchar_t* section;
  const wchar_t* image;      // the picture's key in both sections
  bool fillMode;             // reads "FillMode" for the centre piece
  const wchar_t* outside[4];  // the outside margins: left, top, right, bottom
  const wchar_t* border[4];   // the picture's border pieces: left, top, right, bottom
  int rightPieceExtra;        // pixels the right edge piece is wider than it says
  int edgeMargin;             // the margin around the icons, unless a key gives it
  const wchar_t* edgeMarginKey;
  const wchar_t* separatorFile;
  const wchar_t* separatorTop;
  const wchar_t* separatorBottom;
};

constexpr FlatFormat kBackgroundSeparatorFormat{
    L"background.ini", L"Background", L"Image", false,
    {L"Outside-LeftMargin", L"Outside-TopMargin", L"Outside-RightMargin", L"Outside-BottomMargin"},
    {L"LeftMargin", L"TopMargin", L"RightMargin", L"BottomMargin"}, 0, 6, nullptr,
    L"separator.ini", L"TopMargin", L"BottomMargin"};
constexpr FlatFormat kPanelFormat{
    L"bg.ini", L"Panel", L"Image", true,
    {L"OutsideMarginLeft", L"OutsideMarginTop", L"OutsideMarginRight", L"OutsideMarginBottom"},
    {L"MarginLeft", L"MarginTop", L"MarginRight", L"MarginBottom"}, 0, 6, nullptr,
    L"bg.ini", L"MarginTop", L"MarginBottom"};
constexpr FlatFormat kThemeConfFormat{
    L"theme.conf", L"Background", L"image", true,
    {L"outsideMarginLeft", L"outsideMarginTop", L"outsideMarginRight", L"outsideMarginBottom"},
    {L"borderMarginLeft", L"borderMarginTop", L"borderMarginRight", L"borderMarginBottom"}, 1, 0, L"margin",
    L"theme.conf", L"MarginTop", L"MarginBottom"};

void ReadFlat(const FlatFormat& f, const SkinText& text, SkinDescription& d) {
  const SectionReader bg{text, f.file, f.section};
  d.BackgroundPicture = bg.String(f.image);
  if (f.fillMode) ReadFillMode(bg, d);
  const RECT outside = bg.Rect(f.outside[0], f.outside[1], f.outside[2], f.outside[3]);
  d.BackgroundInsets = Add(bg.Rect(f.border[0], f.border[1], f.border[2], f.border[3]), outside);
  d.BackgroundInsets.right += f.rightPieceExtra;
  const int m = f.edgeMarginKey ? bg.Int(f.edgeMarginKey) : f.edgeMargin;
  d.EdgeMargin = RECT{m, m, m, m};
  d.OutsideBorder = Grow(outside, m);
  const SectionReader sep{text, f.separatorFile, L"Separator"};
  d.SeparatorPicture = sep.String(f.image);
  d.SeparatorInsets = RECT{0, sep.Int(f.separatorTop), 0, sep.Int(f.separatorBottom)};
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
    case SkinFormat::BackgroundSeparator: ReadFlat(kBackgroundSeparatorFormat, text, d); break;
    case SkinFormat::Panel: ReadFlat(kPanelFormat, text, d); break;
    case SkinFormat::ThemeConf: ReadFlat(kThemeConfFormat, text, d); break;
    case SkinFormat::None: break;
  }
  return d;
}
