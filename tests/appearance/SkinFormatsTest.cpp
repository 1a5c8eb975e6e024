// The description readers, fed from tables of keys instead of files.
#include "appearance/SkinFormats.h"
#include "config/Settings.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>
#include <tuple>

namespace {

// Lowers each wide character with towlower, so that keys folded at storage and at lookup match
// whatever their case.
std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// Keys as "file|section|key" = value; section and key names match without regard to case.
struct Keys {
  // Each entry is the whole "file|section|key" string, already lowered; the file name is folded
  // too.
  std::map<std::wstring, std::wstring> values;
  Keys(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> list) {
    // Two keys differing only in case collapse to one entry, and the later value overwrites the
    // earlier.
    for (auto& [k, v] : list) values[Lower(k)] = v;
  }
  // The returned function reads this table through the captured this, so the Keys must outlive
  // every call; a missing key answers with an empty string, the same as a key set to empty.
  SkinText Text() const {
    return [this](const std::wstring& f, const std::wstring& s, const std::wstring& k) {
      auto it = values.find(Lower(f + L"|" + s + L"|" + k));
      return it == values.end() ? std::wstring() : it->second;
    };
  }
};

// Checks the four sides one at a time, in left, top, right, bottom order, so a failure names the
// side that differs.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

TEST(SkinFormats_Detect, FirstMatchingFileWins) {
  struct Case {
    std::set<std::wstring> files;
    SkinFormat expected;
  };
  // The table fixes the precedence: background.ini with separator.ini wins, then background.ini
  // alone, then bg.ini, then theme.conf; separator.ini by itself matches nothing.
  const Case cases[] = {
      {{L"background.ini"}, SkinFormat::SideSections},
      {{L"background.ini", L"separator.ini"}, SkinFormat::BackgroundSeparator},
      {{L"background.ini", L"separator.ini", L"bg.ini", L"theme.conf"}, SkinFormat::BackgroundSeparator},
      {{L"background.ini", L"bg.ini"}, SkinFormat::SideSections},
      {{L"separator.ini", L"bg.ini"}, SkinFormat::Panel},
      {{L"bg.ini", L"theme.conf"}, SkinFormat::Panel},
      {{L"theme.conf"}, SkinFormat::ThemeConf},
      {{L"separator.ini"}, SkinFormat::None},
      {{}, SkinFormat::None},
  };
  for (const Case& c : cases) {
    // The predicate answers by exact membership in the case's set of file names.
    const auto format = DetectSkinFormat([&](const std::wstring& f) { return c.files.count(f) > 0; });
    EXPECT_EQ(format, c.expected) << c.files.size() << " files";
  }
}

TEST(SkinFormats_SideSections, OutsideBorderGrowsInsetsAndBorder) {
  const Keys keys{{L"background.ini|BackgroundBottom|Image", L"bottom.png"},
                  {L"background.ini|BackgroundBottom|LeftWidth", L"3"},
                  {L"background.ini|BackgroundBottom|TopHeight", L"4"},
                  {L"background.ini|BackgroundBottom|RightWidth", L"5"},
                  {L"background.ini|BackgroundBottom|BottomHeight", L"6"},
                  {L"background.ini|BackgroundBottom|OutsideBorderBottom", L"5"},
                  {L"background.ini|Background|Image", L"generic.png"},
                  {L"background.ini|SeparatorBottom|Image", L"sep.png"},
                  {L"background.ini|SeparatorBottom|TopHeight", L"7"},
                  {L"background.ini|Tile|Image", L"tile.png"},
                  {L"background.ini|Tile|RightWidth", L"9"}};
  // BackgroundBottom has a non-empty Image, so the bottom dock reads it and ignores the generic
  // Background section.
  const SkinDescription d = ReadSkinDescription(SkinFormat::SideSections, SideBottom, keys.Text());
  EXPECT_EQ(d.BackgroundPicture, L"bottom.png");
  // The bottom inset is BottomHeight 6 plus OutsideBorderBottom 5, giving 11.
  ExpectRect(d.BackgroundInsets, 3, 4, 5, 6 + 5);
  // Every side starts at 2, and the bottom adds the outside border: 2 + 5 = 7.
  ExpectRect(d.OutsideBorder, 2, 2, 2, 7);
  ExpectRect(d.EdgeMargin, 2, 2, 2, 2);
  EXPECT_EQ(d.SeparatorPicture, L"sep.png");
  ExpectRect(d.SeparatorInsets, 0, 7, 0, 0);
  EXPECT_TRUE(d.HasTile);
  EXPECT_EQ(d.TilePicture, L"tile.png");
  ExpectRect(d.TileInsets, 0, 0, 9, 0);
  // A missing TileCenter stretches the edges and centre across the screen.
  EXPECT_TRUE(d.ScreenStretch);
  for (int n : {1, 3, 8}) EXPECT_TRUE(d.TileX[n]) << n;
  for (int n : {0, 2, 4, 5, 6, 7}) EXPECT_FALSE(d.TileX[n]) << n;
  for (int n = 0; n < 9; ++n) EXPECT_FALSE(d.TileY[n]) << n;
}

TEST(SkinFormats_SideSections, EmptySideImageReadsEveryKeyFromTheGenericSection) {
  const Keys keys{{L"background.ini|BackgroundLeft|LeftWidth", L"30"},
                  {L"background.ini|BackgroundLeft|TileVCenter", L"1"},
                  {L"background.ini|Background|Image", L"generic.png"},
                  {L"background.ini|Background|LeftWidth", L"8"},
                  {L"background.ini|Background|TileVCenter", L"0"},
                  {L"background.ini|Background|TileCenter", L"1"},
                  {L"background.ini|Separator|Image", L"sep.png"}};
  // BackgroundLeft has no Image, so its LeftWidth 30 and TileVCenter 1 are never read.
  const SkinDescription d = ReadSkinDescription(SkinFormat::SideSections, SideLeft, keys.Text());
  EXPECT_EQ(d.BackgroundPicture, L"generic.png");
  // This is 8 from the generic section, not the side section's 30.
  EXPECT_EQ(d.BackgroundInsets.left, 8);
  // On a left dock TileVCenter decides and the vertical pieces repeat.
  EXPECT_TRUE(d.ScreenStretch);
  for (int n : {0, 2, 8}) EXPECT_TRUE(d.TileY[n]) << n;
  for (int n = 0; n < 9; ++n) EXPECT_FALSE(d.TileX[n]) << n;
  EXPECT_EQ(d.SeparatorPicture, L"sep.png");
}

TEST(SkinFormats_FillMode, OnlyExactlyStretchStretchesTheCentre) {
  struct Case {
    const wchar_t* value;  // null: key missing
    bool tiled;
  };
  // Only lowercase "stretch" stretches: the value is compared with its case, unlike key names; a
  // different case, "tile", an empty value or a missing key all tile the centre.
  const Case cases[] = {{L"stretch", false}, {L"Stretch", true}, {L"STRETCH", true},
                        {L"tile", true},     {L"", true},        {nullptr, true}};
  for (SkinFormat format : {SkinFormat::Panel, SkinFormat::ThemeConf}) {
    const std::wstring prefix = format == SkinFormat::Panel ? L"bg.ini|Panel|" : L"theme.conf|Background|";
    for (const Case& c : cases) {
      // Built empty and filled directly, so the key must be lowered here, as the constructor would
      // do.
      Keys keys{};
      if (c.value) keys.values[Lower(prefix + L"FillMode")] = c.value;
      const SkinDescription d = ReadSkinDescription(format, SideBottom, keys.Text());
      EXPECT_EQ(d.TileX[8], c.tiled) << (c.value ? c.value : L"(missing)");
      EXPECT_EQ(d.TileY[8], c.tiled) << (c.value ? c.value : L"(missing)");
      // Only piece 8 follows FillMode; every other piece stretches on both axes.
      for (int n = 0; n < 8; ++n) EXPECT_FALSE(d.TileX[n] || d.TileY[n]) << n;
      EXPECT_FALSE(d.ScreenStretch);
    }
  }
}

TEST(SkinFormats_Margins, EachFormatAddsItsOwnEdgeMargin) {
  // All zeros: theme.conf keeps one extra pixel on the right inset and a zero margin.
  const SkinDescription conf = ReadSkinDescription(SkinFormat::ThemeConf, SideBottom, Keys{}.Text());
  // With no keys, only the extra pixel on the right inset remains.
  ExpectRect(conf.BackgroundInsets, 0, 0, 1, 0);
  ExpectRect(conf.EdgeMargin, 0, 0, 0, 0);
  ExpectRect(conf.OutsideBorder, 0, 0, 0, 0);

  const Keys confKeys{{L"theme.conf|Background|image", L"b.png"},
                      {L"theme.conf|Background|borderMarginRight", L"4"},
                      {L"theme.conf|Background|outsideMarginRight", L"2"},
                      {L"theme.conf|Background|outsideMarginTop", L"-3"},
                      {L"theme.conf|Background|margin", L"5"},
                      {L"theme.conf|Separator|image", L"s.png"},
                      {L"theme.conf|Separator|MarginTop", L"2"},
                      {L"theme.conf|Separator|MarginBottom", L"3"}};
  const SkinDescription d = ReadSkinDescription(SkinFormat::ThemeConf, SideBottom, confKeys.Text());
  EXPECT_EQ(d.BackgroundPicture, L"b.png");
  // The right inset is borderMarginRight 4 + outsideMarginRight 2 + the extra 1, giving 7; a
  // negative outsideMarginTop passes straight into the top inset.
  ExpectRect(d.BackgroundInsets, 0, -3, 4 + 2 + 1, 0);
  ExpectRect(d.EdgeMargin, 5, 5, 5, 5);
  // Each side is margin 5 plus its outside margin: top 5 - 3 = 2 and right 5 + 2 = 7.
  ExpectRect(d.OutsideBorder, 5, 2, 7, 5);
  ExpectRect(d.SeparatorInsets, 0, 2, 0, 3);

  const Keys panelKeys{{L"bg.ini|Panel|MarginLeft", L"4"}, {L"bg.ini|Panel|OutsideMarginLeft", L"1"},
                       {L"bg.ini|Separator|MarginBottom", L"9"}};
  const SkinDescription panel = ReadSkinDescription(SkinFormat::Panel, SideBottom, panelKeys.Text());
  // MarginLeft 4 plus OutsideMarginLeft 1 gives 5.
  ExpectRect(panel.BackgroundInsets, 5, 0, 0, 0);
  // No margin key is given, yet every side of the panel's edge margin is 6.
  ExpectRect(panel.EdgeMargin, 6, 6, 6, 6);
  // The left side adds the outside margin: 6 + 1 = 7.
  ExpectRect(panel.OutsideBorder, 7, 6, 6, 6);
  ExpectRect(panel.SeparatorInsets, 0, 0, 0, 9);
  EXPECT_FALSE(panel.HasTile);
}

TEST(SkinFormats_Numbers, UnreadableIsZeroAndHugeIsBounded) {
  // Leading spaces are skipped and reading stops at the first non-digit, so "  42px" gives 42.
  EXPECT_EQ(SkinNumber(L"  42px"), 42);
  EXPECT_EQ(SkinNumber(L"-7"), -7);
  EXPECT_EQ(SkinNumber(L"abc"), 0);
  EXPECT_EQ(SkinNumber(L""), 0);
  // Values beyond the limit are clamped to it, keeping the sign.
  EXPECT_EQ(SkinNumber(L"99999999999999"), kSkinNumberLimit);
  EXPECT_EQ(SkinNumber(L"-99999999999999"), -kSkinNumberLimit);
  // Sums of bounded numbers cannot overflow: the outside border of the largest keys.
  const Keys keys{{L"background.ini|Background|Outside-LeftMargin", L"2147483647"},
                  {L"background.ini|Background|LeftMargin", L"2147483647"}};
  const SkinDescription d = ReadSkinDescription(SkinFormat::BackgroundSeparator, SideBottom, keys.Text());
  // The clamped outside value plus 6 still fits in a LONG.
  EXPECT_EQ(d.OutsideBorder.left, kSkinNumberLimit + 6);
  // The left inset adds LeftMargin and Outside-LeftMargin, both clamped, so twice the limit must
  // stay representable.
  EXPECT_EQ(d.BackgroundInsets.left, 2 * kSkinNumberLimit);
}

}  // namespace
