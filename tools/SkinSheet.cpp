// Contact sheets of skins: every skin folder under the program folder's "Skins" and the default
// skin, loaded with LoadSkin and drawn with the dock's skin drawing code on each of the four
// screen edges (background, tile, separator and running indicators over a plain gradient),
// one PNG per skin.
//
//   zv_skinsheet.exe [program folder] [output folder]
//
// Defaults: the staged program folder and <build>\skinsheets. scripts/skinsheet.sh runs it
// under Wine.

#include "appearance/Gdiplus.h"
#include "appearance/ImageFile.h"
#include "appearance/Skin.h"
#include "appearance/SkinDraw.h"
#include "appearance/SkinFormats.h"
#include "appearance/SkinLoader.h"
#include "config/Settings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScreenW = 480, kScreenH = 300;  // one panel stands for one monitor
// kGap spaces the panels, kHeader holds the skin's title at the top, and kLabel is the band above
// each panel for its side's name and picture sizes.
constexpr int kGap = 16, kHeader = 34, kLabel = 22;
// One icon's edge: the tile size, the row's thickness, and the dock's smallest icon size in the
// settings.
constexpr float kIconSize = 48;

// Makes the same Z: drive path conversion as the tool's other programs, one character at a time.
std::wstring WindowsPath(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return w;
}

// Lists the folder names under Skins in the current directory, without "." and "..", sorted, then
// always appends the default skin last, so even a missing Skins folder still gives one sheet.
std::vector<std::wstring> SkinNames() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(L"Skins\\*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  std::sort(names.begin(), names.end());
  names.push_back(kDefaultSkinName);
  return names;
}


// A transparent surface set up as the frame composition sets up its own.
struct Surface {
  // Each side is kept at least 1 px (a separator that measures 0 × 0, for example). SourceCopy
  // makes drawing replace pixels, alpha included, on the cleared transparent base, as the frame
  // composition does.
  Surface(int w, int h) : bitmap(std::make_unique<Gdiplus::Bitmap>(std::max(w, 1), std::max(h, 1), PixelFormat32bppARGB)),
                          g(bitmap.get()) {
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  }
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  Gdiplus::Graphics g;
};

// Puts a window picture on the desktop the way a layered window is blended.
void Blend(Gdiplus::Graphics& sheet, Surface& s, int x, int y) {
  // Draws the window picture at 1:1 size using the sheet's default source-over blending.
  sheet.DrawImage(s.bitmap.get(), Gdiplus::Rect(x, y, s.bitmap->GetWidth(), s.bitmap->GetHeight()), 0, 0,
                  s.bitmap->GetWidth(), s.bitmap->GetHeight(), Gdiplus::UnitPixel);
}

// Builds a new sans-serif font for each call, sized in pixels.
void Text(Gdiplus::Graphics& g, const std::wstring& text, float x, float y, float size) {
  Gdiplus::Font font(Gdiplus::FontFamily::GenericSansSerif(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush ink(Gdiplus::Color(255, 235, 235, 235));
  g.DrawString(text.c_str(), -1, &font, Gdiplus::PointF(x, y), &ink);
}

// "WxH" for a loaded picture, "none" when the skin has no such picture.
std::wstring SizeText(const DockBitmap& b) {
  return b.IsValid() ? std::to_wstring(b.Width()) + L"x" + std::to_wstring(b.Height()) : L"none";
}

// One slot of the row: either a separator or an icon tile, with `running` asking for an indicator,
// and `display` the slot's rectangle in the panel's coordinates.
struct Entry {
  bool separator;
  bool running;
  RectF display;
};

// One monitor with the dock on `side`, drawn at (ox, oy) of the sheet.
std::wstring DrawPanel(Gdiplus::Graphics& sheet, const std::wstring& name, int side, int ox, int oy) {
  // The settings and the skin are made fresh for each panel, so each of the four sides loads the
  // skin again with its own Side.
  DockSettings settings;
  settings.Side = side;
  settings.IconMin = kIconSize;
  settings.ThemeOpacity = 100;
  settings.ShowRunning = true;
  SkinState skin;
  // The default skin loads only under a chosen theme name, as it does in the dock.
  skin.ThemeName = L"(default)";
  LoadSkin(skin, settings, name);

  Gdiplus::LinearGradientBrush backdrop(Gdiplus::Point(ox, oy), Gdiplus::Point(ox + kScreenW, oy + kScreenH),
                                        Gdiplus::Color(255, 70, 110, 160), Gdiplus::Color(255, 150, 90, 70));
  sheet.FillRectangle(&backdrop, ox, oy, kScreenW, kScreenH);
  const RECT monitor{0, 0, kScreenW, kScreenH};
  // Left and right docks run their row down the screen; top and bottom run it across.
  const bool vertical = !Edge(side).Horizontal();

  // The row: an end cap, five icons with a separator after the second, an end cap.
  SIZE sepSize{0, 0};
  POINT unused{};
  // Called without Graphics, this only measures: it fills sepSize with the separator's size and
  // draws nothing.
  DrawSeparatorItem(skin, side, nullptr, RectF{}, sepSize, unused);
  // Without a measured size the separator takes half an icon along the row.
  const float sepAlong = sepSize.cx > 0 ? static_cast<float>(vertical ? sepSize.cy : sepSize.cx) : kIconSize / 2;
  const bool pattern[] = {false, false, true, false, false, false};
  const bool running[] = {true, false, false, true, false, true};
  // For example, with sepAlong 24 on the bottom: length = 48 + 5 × 48 + 24 = 312, and start = (480
  // − 312) / 2 + 24 = 108, the first icon's leading edge.
  float length = kIconSize;  // both end caps
  for (bool sep : pattern) length += sep ? sepAlong : kIconSize;
  const float start = ((vertical ? kScreenH : kScreenW) - length) / 2 + kIconSize / 2;
  const RECT& m = skin.EdgeMargin;
  float across = 0;
  // The row sits EdgeMargin away from its screen edge; with margin.bottom 4 on the bottom, across
  // = 300 − 4 − 48 = 248. The default case is the right side.
  switch (side) {
    case SideTop: across = static_cast<float>(m.top); break;
    case SideBottom: across = kScreenH - static_cast<float>(m.bottom) - kIconSize; break;
    case SideLeft: across = static_cast<float>(m.left); break;
    default: across = kScreenW - static_cast<float>(m.right) - kIconSize; break;
  }
  std::vector<Entry> entries;
  float at = start;
  for (size_t i = 0; i < std::size(pattern); ++i) {
    const float along = pattern[i] ? sepAlong : kIconSize;
    const RectF r = vertical ? RectF{across, at, across + kIconSize, at + along}
                             : RectF{at, across, at + along, across + kIconSize};
    entries.push_back(Entry{pattern[i], running[i], r});
    at += along;
  }

  // Background: along the row with its end caps, across the unmagnified row, grown by the
  // outside border.
  RECT bg = vertical ? RECT{static_cast<LONG>(across), static_cast<LONG>(start - kIconSize / 2),
                            static_cast<LONG>(across + kIconSize), static_cast<LONG>(at + kIconSize / 2)}
                     : RECT{static_cast<LONG>(start - kIconSize / 2), static_cast<LONG>(across),
                            static_cast<LONG>(at + kIconSize / 2), static_cast<LONG>(across + kIconSize)};
  // The background spans the slots plus half an icon at each end; in the example that is 84 to 396
  // along the row before OutsideBorder grows it. A background left with no area is not drawn.
  bg.left -= skin.OutsideBorder.left;
  bg.top -= skin.OutsideBorder.top;
  bg.right += skin.OutsideBorder.right;
  bg.bottom += skin.OutsideBorder.bottom;
  if (bg.right > bg.left && bg.bottom > bg.top) {
    Surface surface(bg.right - bg.left, bg.bottom - bg.top);
    DrawSkinBackground(skin, settings, bg, monitor, surface.g);
    Blend(sheet, surface, ox + bg.left, oy + bg.top);
  }

  int hue = 0;
  for (const Entry& e : entries) {
    const int x = ox + static_cast<int>(e.display.left), y = oy + static_cast<int>(e.display.top);
    if (e.separator) {
      SIZE size{};
      POINT offset{};
      // A separator is skipped when the measuring call fails; otherwise it is drawn into a surface
      // of the measured size and placed at the offset the skin gives.
      if (!DrawSeparatorItem(skin, side, nullptr, e.display, size, offset)) continue;
      Surface surface(size.cx, size.cy);
      DrawSeparatorItem(skin, side, &surface.g, e.display, size, offset);
      Blend(sheet, surface, x + offset.x, y + offset.y);
      continue;
    }
    const int n = static_cast<int>(kIconSize);
    Surface surface(n, n);
    DrawSkinTile(skin, surface.g, RECT{0, 0, n, n});
    surface.g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    static const Gdiplus::Color kIcon[] = {Gdiplus::Color(255, 230, 170, 40), Gdiplus::Color(255, 60, 170, 90),
                                           Gdiplus::Color(255, 200, 70, 70), Gdiplus::Color(255, 80, 120, 220),
                                           Gdiplus::Color(255, 170, 90, 200)};
    // Icons take the five colours in turn; separators do not advance the count.
    Gdiplus::SolidBrush fill(kIcon[hue++ % 5]);
    surface.g.FillRectangle(&fill, 8, 8, n - 16, n - 16);
    Gdiplus::Pen rim(Gdiplus::Color(255, 250, 250, 250), 2);
    surface.g.DrawRectangle(&rim, 8, 8, n - 16, n - 16);
    if (e.running) DrawRunningIndicator(skin, side, surface.g, n, n);
    Blend(sheet, surface, x, y);
  }

  // Reports which skin pictures loaded and their sizes, for the panel's label and the console.
  return L"background " + SizeText(skin.BackgroundImage) + L", separator " + SizeText(skin.SeparatorImage) +
         L", tile " + SizeText(skin.TileImage) + L", indicator " + SizeText(skin.IndicatorImage);
}

bool DrawSheet(const std::wstring& name, const std::wstring& file) {
  // Two panels across with three gaps; two rows of label band, panel and gap under the header.
  const int width = 2 * kScreenW + 3 * kGap, height = kHeader + 2 * (kLabel + kScreenH + kGap);
  Gdiplus::Bitmap sheetBitmap(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics sheet(&sheetBitmap);
  sheet.Clear(Gdiplus::Color(255, 32, 32, 36));
  sheet.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  Text(sheet, L"Skin: " + name, static_cast<float>(kGap), 8, 16);
  static const wchar_t* kSideName[] = {L"Top", L"Bottom", L"Left", L"Right"};
  for (int side = 0; side < 4; ++side) {
    // The four sides fill a 2 × 2 grid, and kSideName is indexed by the side value.
    const int col = side % 2, row = side / 2;
    // oy is the panel's top; its label sits in the kLabel band just above it.
    const int ox = kGap + col * (kScreenW + kGap), oy = kHeader + row * (kLabel + kScreenH + kGap) + kLabel;
    const std::wstring sizes = DrawPanel(sheet, name, side, ox, oy);
    Text(sheet, std::wstring(kSideName[side]) + L": " + sizes, static_cast<float>(ox), static_cast<float>(oy - kLabel + 3),
         12);
    wprintf(L"  %-6ls %ls\n", kSideName[side], sizes.c_str());
  }
  return SavePng(sheetBitmap, file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring folder = argc > 1 ? argv[1] : WindowsPath(ZV_STAGE_DIR);
  const std::wstring output = argc > 2 ? argv[2] : WindowsPath(ZV_BINARY_DIR) + L"\\skinsheets";
  GdiplusSession gdiplus;
  if (!gdiplus.Ok()) return 2;
  // An output folder that already exists is kept as it is.
  CreateDirectoryW(output.c_str(), nullptr);
  if (!SetCurrentDirectoryW(folder.c_str())) {
    fwprintf(stderr, L"no program folder %ls\n", folder.c_str());
    return 2;
  }
  int failures = 0;
  for (const std::wstring& name : SkinNames()) {
    // The default skin is written as DefaultSkin.png instead of under its skin name.
    const std::wstring base = name == kDefaultSkinName ? L"DefaultSkin" : name;
    const std::wstring file = output + L"\\" + base + L".png";
    wprintf(L"%ls -> %ls\n", name.c_str(), file.c_str());
    if (!DrawSheet(name, file)) {
      fwprintf(stderr, L"could not write %ls\n", file.c_str());
      ++failures;
    }
  }
  // Exit code 1 when any sheet could not be written; a skin whose pictures did not load still gets
  // a sheet, with "none" in its sizes.
  return failures ? 1 : 0;
}
