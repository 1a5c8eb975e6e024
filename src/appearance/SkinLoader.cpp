#include "appearance/SkinLoader.h"

#include "config/Settings.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "appearance/ImageLoader.h"
#include "appearance/SkinDraw.h"
#include "appearance/SkinFormats.h"
#include "config/IniFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A separator longer than this across the dock is not drawn at all (pixels).
constexpr float kMaxSeparatorExtent = 8192;

bool IsFile(const std::wstring& path) {
  const DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

int QuarterTurns(int side) {
  switch (side) {
    case SideLeft: return 1;
    case SideTop: return 2;
    case SideRight: return 3;
    default: return 0;  // bottom: skins are drawn for it
  }
}

RECT TurnDistances(const RECT& r) { return RECT{r.bottom, r.left, r.top, r.right}; }

// A grid for a freshly loaded picture: its rectangle, and insets kept inside it.
void SetGrid(SkinGrid& grid, const DockBitmap& picture, const RECT& insets) {
  const int w = picture.Width(), h = picture.Height();
  grid.SetImageRect(0, 0, w, h);
  grid.SetInsets(std::clamp<int>(insets.left, 0, w), std::clamp<int>(insets.top, 0, h),
                 std::clamp<int>(insets.right, 0, w), std::clamp<int>(insets.bottom, 0, h));
}

void TurnPicture(DockBitmap& picture) {
  if (picture.Get()) picture.Get()->RotateFlip(Gdiplus::Rotate90FlipNone);
}

void ApplyDescription(SkinState& skin, const SkinDescription& d, const std::wstring& folder) {
  skin.BackgroundImage = LoadSkinPicture(folder + d.BackgroundPicture, Transparent::Filled);
  SetGrid(skin.BackgroundGrid, skin.BackgroundImage, d.BackgroundInsets);
  skin.SeparatorImage = LoadSkinPicture(folder + d.SeparatorPicture, Transparent::Kept);
  SetGrid(skin.SeparatorGrid, skin.SeparatorImage, d.SeparatorInsets);
  if (d.HasTile) {
    skin.TileImage = LoadSkinPicture(folder + d.TilePicture, Transparent::Kept);
    SetGrid(skin.TileGrid, skin.TileImage, d.TileInsets);
  }
  skin.OutsideBorder = d.OutsideBorder;
  skin.EdgeMargin = d.EdgeMargin;
  skin.TileX = d.TileX;
  skin.TileY = d.TileY;
  skin.ScreenStretch = d.ScreenStretch;
}

}  // namespace

DockBitmap LoadSkinPicture(const std::wstring& path, Transparent transparent) {
  DockBitmap picture;
  picture.Reset();
  if (!HasPictureExtension(path)) return picture;
  std::vector<BYTE> bytes;
  if (!IsFile(path) || !ReadWholeFile(path, bytes)) return picture;
  DockBitmap decoded = DockBitmapFromPngBytes(bytes.data(), bytes.size());
  if (!decoded.IsValid()) return picture;
  decoded.EnsureArgb();
  if (transparent == Transparent::Filled) decoded.FillTransparent();
  return decoded;
}

void RotateSkinQuarter(SkinState& skin, bool keepBackground, bool keepSeparator) {
  TurnPicture(skin.IndicatorImage);
  if (!keepBackground) {
    skin.OutsideBorder = TurnDistances(skin.OutsideBorder);
    skin.EdgeMargin = TurnDistances(skin.EdgeMargin);
    skin.BackgroundGrid.RotateQuarter(skin.BackgroundImage.Width(), skin.BackgroundImage.Height());
    TurnPicture(skin.BackgroundImage);
  }
  if (!keepSeparator) {
    skin.SeparatorGrid.RotateQuarter(skin.SeparatorImage.Width(), skin.SeparatorImage.Height());
    TurnPicture(skin.SeparatorImage);
  }
}

void RenderSeparator(SkinState& skin, const DockSettings& settings) {
  DockBitmap& source = skin.SeparatorImage;
  if (!source.IsValid()) return;
  const RECT& m = skin.EdgeMargin;
  const bool vertical = !Edge(settings.Side).Horizontal();
  const float across = vertical ? static_cast<float>(m.left) + settings.IconMin + static_cast<float>(m.right)
                                : static_cast<float>(m.top) + settings.IconMin + static_cast<float>(m.bottom);
  // A negative margin, a broken icon size or NaN leaves no separator instead of a bitmap that
  // GDI+ cannot make.
  if (!(across >= 1.0f && across <= kMaxSeparatorExtent)) {
    source.Reset();
    return;
  }
  const int width = vertical ? static_cast<int>(across) : source.Width();
  const int height = vertical ? source.Height() : static_cast<int>(across);
  auto target = MakeGdiplusBitmap(width, height, PixelFormat32bppARGB);
  if (!target) {
    source.Reset();
    return;
  }
  {
    Gdiplus::Graphics g(target.get());
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const SkinGrid& grid = skin.SeparatorGrid;
    const RECT whole{0, 0, width, height};
    for (int n = 0; n < 9; ++n) {
      RECT d{}, s = grid.ImagePiece(n);
      grid.Piece(whole, n, d);
      const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;  // GDI+ would mirror a negative piece
      if (s.left < 0 || s.top < 0 || s.right > source.Width() || s.bottom > source.Height()) continue;
      StretchPiece(g, source, s, d);
    }
  }
  DockBitmap rendered;
  rendered.Attach(target.release());
  source.Assign(rendered);
}

namespace {

// 100 % (or a reading that makes no sense) leaves a skin as it is drawn.
bool Enlarges(float scale) { return scale > 1.0f && scale <= 8.0f; }

LONG ScaledPx(LONG v, float scale) { return static_cast<LONG>(std::lround(static_cast<float>(v) * scale)); }

void Grow(RECT& r, float scale) {
  r = RECT{ScaledPx(r.left, scale), ScaledPx(r.top, scale), ScaledPx(r.right, scale), ScaledPx(r.bottom, scale)};
}

void Enlarge(DockBitmap& picture, SkinGrid* grid, float scale) {
  if (!Enlarges(scale) || !picture.IsValid()) return;
  picture.Resize(static_cast<int>(std::max(1L, ScaledPx(picture.Width(), scale))),
                 static_cast<int>(std::max(1L, ScaledPx(picture.Height(), scale))));
  if (grid) {
    Grow(grid->ImageRect, scale);
    Grow(grid->Insets, scale);
  }
}

}  // namespace

void ScaleSkin(SkinState& skin, float scale) {
  if (!Enlarges(scale)) return;
  Enlarge(skin.BackgroundImage, &skin.BackgroundGrid, scale);
  Enlarge(skin.SeparatorImage, &skin.SeparatorGrid, scale);
  Enlarge(skin.TileImage, &skin.TileGrid, scale);
  Enlarge(skin.IndicatorImage, nullptr, scale);
  Grow(skin.OutsideBorder, scale);
  Grow(skin.EdgeMargin, scale);
}

bool LoadSkin(SkinState& skin, const DockSettings& settings, const std::wstring& name, float scale) {
  const bool isDefault = name == kDefaultSkinName;
  skin.IconSize = settings.IconMin;
  if (!isDefault) skin.ThemeName = name;
  if (skin.ThemeName.empty()) return false;

  skin.TileX = {};
  skin.TileY = {};
  skin.ScreenStretch = false;
  skin.BackgroundImage.Reset();
  skin.SeparatorImage.Reset();
  skin.TileImage.Reset();
  skin.IndicatorImage = LoadSkinPicture(kIndicatorPath, Transparent::Filled);

  // The profile functions look for a bare file name in the Windows folder: skin files are
  // named by their full path.
  const std::wstring folder = FullPath(L"Skins\\" + name + L"\\");
  const SkinFormat format = DetectSkinFormat([&](const std::wstring& file) { return IsFile(folder + file); });
  bool loaded = false;
  if (format != SkinFormat::None) {
    const SkinText text = [&](const std::wstring& file, const std::wstring& section, const std::wstring& key) {
      IniFile ini;
      if (!ini.Open(folder + file)) return std::wstring();
      ini.SetSection(section);
      return ini.GetString(key, L"");
    };
    ApplyDescription(skin, ReadSkinDescription(format, settings.Side, text), folder);
    loaded = skin.BackgroundImage.IsValid() ||
             (format == SkinFormat::SideSections && skin.TileImage.IsValid());
  }
  if (!loaded && !isDefault) return LoadSkin(skin, settings, kDefaultSkinName, scale);

  // Side-section skins are drawn for each edge as they are; only the indicator turns. When no
  // description was read at all, the grids and margins are the previous skin's, already
  // turned, and stay as they are.
  const bool keep = format == SkinFormat::SideSections || format == SkinFormat::None;
  for (int i = QuarterTurns(settings.Side); i > 0; --i) RotateSkinQuarter(skin, keep, keep);
  // The skin is drawn for 100 %: enlarged to the display scale (grids and margins kept from the
  // previous skin are enlarged already).
  if (format != SkinFormat::None)
    ScaleSkin(skin, scale);
  else
    Enlarge(skin.IndicatorImage, nullptr, scale);

  if (skin.SeparatorImage.IsValid()) RenderSeparator(skin, settings);
  const float opacity = static_cast<float>(std::clamp(settings.ThemeOpacity, 0, 100)) * 0.01f;
  if (skin.BackgroundImage.IsValid()) skin.BackgroundImage.SetOpacity(opacity);
  if (skin.SeparatorImage.IsValid()) skin.SeparatorImage.SetOpacity(opacity);
  return true;
}
