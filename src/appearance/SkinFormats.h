// The four skin description formats, read into plain values apart from any file or picture:
// which format a folder holds, and what its keys say about pictures, insets and margins.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

enum class SkinFormat {
  None,                   // none of the description files exists
  SideSections,           // "background.ini" with a section per screen edge
  BackgroundSeparator,    // "background.ini" beside "separator.ini"
  Panel,                  // "bg.ini"
  ThemeConf,              // "theme.conf"
};

// Numbers in skin files are clamped to +-kSkinNumberLimit pixels, so sums of them never
// overflow and no margin asks for more than a few screens.
inline constexpr int kSkinNumberLimit = 10000;

// Whether a file of the skin folder exists (and is not a folder), by its name in the folder.
using SkinFileExists = std::function<bool(const std::wstring& file)>;
// The text of key in section of a file of the skin folder; empty when missing. Section and key
// names match without regard to case.
using SkinText =
    std::function<std::wstring(const std::wstring& file, const std::wstring& section, const std::wstring& key)>;

// Everything a description says, before pictures are loaded. Insets are in picture pixels
// (left, top, right, bottom) for a dock on the bottom edge; OutsideBorder and EdgeMargin in
// screen pixels.
struct SkinDescription {
  SkinFormat Format = SkinFormat::None;
  std::wstring BackgroundPicture;  // file names relative to the skin folder
  std::wstring SeparatorPicture;
  std::wstring TilePicture;
  bool HasTile = false;            // only the side-section format sets the tile picture and grid
  RECT BackgroundInsets{0, 0, 0, 0};
  RECT SeparatorInsets{0, 0, 0, 0};
  RECT TileInsets{0, 0, 0, 0};
  RECT OutsideBorder{0, 0, 0, 0};
  RECT EdgeMargin{0, 0, 0, 0};
  std::array<bool, 9> TileX{};
  std::array<bool, 9> TileY{};
  bool ScreenStretch = false;
};

// The format by the files present: "background.ini" alone, then "background.ini" with
// "separator.ini", then "bg.ini", then "theme.conf".
SkinFormat DetectSkinFormat(const SkinFileExists& exists);

// Reads a description of the given format for a dock on screen edge side (0 top, 1 bottom,
// 2 left, 3 right).
SkinDescription ReadSkinDescription(SkinFormat format, int side, const SkinText& text);

// Decimal text as skin files hold it (unreadable is 0), clamped to +-kSkinNumberLimit.
int SkinNumber(const std::wstring& text);

