// LoadSkin over small skins written into an empty temporary program folder.
#include "appearance/SkinLoader.h"
#include "appearance/SkinDraw.h"
#include "appearance/SkinFormats.h"
#include "config/Settings.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace skintest;

namespace {

// Builds the settings LoadSkin reads: the dock's side, IconMin and ThemeOpacity. The default
// IconMin of 48 is what makes the separator lengths below come out as 6 + 48 + 6 = 60 with 6-pixel
// edge margins, and an opacity of 100 leaves pictures unfaded.
DockSettings On(int side, float iconMin = 48, int opacity = 100) {
  DockSettings s;
  s.Side = side;
  s.IconMin = iconMin;
  s.ThemeOpacity = opacity;
  return s;
}

// Checks each side on its own, so a failure names the edge that differs instead of only reporting
// two unequal rectangles.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

// A picture whose bottom rows are red and the rest blue: shows where its lower edge went.
Paint RedBottom(int h, int rows) {
  // Captures h and rows by value, so the function stays valid after this call returns;
  // RedBottom(30, 5) paints rows 25 to 29 red and rows 0 to 24 blue.
  return [=](int, int y) { return y >= h - rows ? kRed : kBlue; };
}

class SkinLoaderTest : public ::testing::Test {
protected:
  // The body runs after the members are constructed, so the default skin and indicator are in
  // place before any test asks LoadSkin to fall back on them.
  SkinLoaderTest() { WriteDefaults(); }
  zvtest::ProgramFolder folder{false};
  // Shared by the loads within one test, so a second LoadSkin into it shows what carries over from
  // the first, as the tile test checks.
  SkinState skin;
};

TEST_F(SkinLoaderTest, BackgroundIniWithSeparatorIniIsReadAsTheSeparateFilesFormat) {
  WritePng(L"Skins\\Both\\b.png", 40, 30, Solid(kBlue));
  WritePng(L"Skins\\Both\\side.png", 50, 50, Solid(kRed));
  WriteText(L"Skins\\Both\\background.ini",
            L"[BackgroundBottom]\r\nImage=side.png\r\nLeftWidth=20\r\n"
            L"[Background]\r\nImage=b.png\r\nLeftMargin=3\r\nOutside-BottomMargin=2\r\n");
  WriteText(L"Skins\\Both\\separator.ini", L"[Separator]\r\nImage=\r\n");
  // With both description files present, background.ini is read by its [Background] section and
  // [BackgroundBottom] is passed over, so the picture is the 40-wide b.png, not side.png.
  // Outside-BottomMargin=2 adds to both sides of the border: the bottom inset becomes 0 + 2 and
  // the OutsideBorder bottom becomes the edge margin 6 + 2 = 8.
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom), L"Both"));
  EXPECT_EQ(skin.ThemeName, L"Both");
  EXPECT_EQ(skin.BackgroundImage.Width(), 40);
  ExpectRect(skin.BackgroundGrid.Insets, 3, 0, 0, 2);
  ExpectRect(skin.EdgeMargin, 6, 6, 6, 6);
  ExpectRect(skin.OutsideBorder, 6, 6, 6, 8);
}

TEST_F(SkinLoaderTest, EachFormatReadsItsOwnFilesAndKeys) {
  // One skin per format, named by its folder, with the description files that select that format
  // and the values it must produce.
  struct Case {
    const wchar_t* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> files;  // description files
    RECT insets, edgeMargin, outsideBorder;
    bool tiledCentre;
  };
  // The margin key plus its outside margin gives the inset, and the edge margin plus the outside
  // margin gives the border: in Files, TopMargin=3 and Outside-TopMargin=1 give 4 and 6 + 1 = 7;
  // in Sides, BottomHeight=6 and OutsideBorderBottom=5 give 11 and 2 + 5 = 7; in Panel, 2 + 3 = 5
  // and 6 + 3 = 9.
  const Case cases[] = {
      {L"Sides",
       {{L"background.ini", L"[BackgroundBottom]\r\nImage=b.png\r\nBottomHeight=6\r\nOutsideBorderBottom=5\r\n"}},
       {0, 0, 0, 11}, {2, 2, 2, 2}, {2, 2, 2, 7}, true},
      {L"Files",
       {{L"background.ini", L"[Background]\r\nImage=b.png\r\nTopMargin=3\r\nOutside-TopMargin=1\r\n"},
        {L"separator.ini", L"[Separator]\r\nImage=b.png\r\n"}},
       {0, 4, 0, 0}, {6, 6, 6, 6}, {6, 7, 6, 6}, false},
      {L"Panel",
       {{L"bg.ini", L"[Panel]\r\nImage=b.png\r\nMarginLeft=2\r\nOutsideMarginLeft=3\r\nFillMode=Stretch\r\n"}},
       {5, 0, 0, 0}, {6, 6, 6, 6}, {9, 6, 6, 6}, true},
      {L"Conf", {{L"theme.conf", L"[Background]\r\nimage=b.png\r\nFillMode=stretch\r\n"}},
       {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const std::wstring folder = std::wstring(L"Skins\\") + c.name + L"\\";
    // Every case uses the same 40 x 30 b.png, so the differences between cases come from the
    // description files alone.
    WritePng(folder + L"b.png", 40, 30, Solid(kBlue));
    for (const auto& [file, text] : c.files) WriteText(folder + file, text);
    // A fresh state per case keeps one format's values from being mistaken for another's.
    SkinState state;
    ASSERT_TRUE(LoadSkin(state, On(SideBottom), c.name));
    EXPECT_EQ(state.BackgroundImage.Width(), 40) << c.name;
    ExpectRect(state.BackgroundGrid.Insets, c.insets.left, c.insets.top, c.insets.right, c.insets.bottom);
    ExpectRect(state.EdgeMargin, c.edgeMargin.left, c.edgeMargin.top, c.edgeMargin.right, c.edgeMargin.bottom);
    ExpectRect(state.OutsideBorder, c.outsideBorder.left, c.outsideBorder.top, c.outsideBorder.right,
               c.outsideBorder.bottom);
    // Index 8 is the centre piece in the nine-slice numbering the support header uses.
    EXPECT_EQ(state.TileX[8], c.tiledCentre) << c.name;
  }
}

TEST_F(SkinLoaderTest, SeparateFilesFormatOnARightDockTurnsEverythingThreeTimes) {
  // Outside margins chosen so that the computed OutsideBorder is (1, 2, 3, 4) before the turns.
  WritePng(L"Skins\\B\\b.png", 40, 30, RedBottom(30, 5));
  WriteText(L"Skins\\B\\background.ini",
            L"[Background]\r\nImage=b.png\r\nLeftMargin=10\r\nTopMargin=10\r\nRightMargin=10\r\nBottomMargin=10\r\n"
            L"Outside-LeftMargin=-5\r\nOutside-TopMargin=-4\r\nOutside-RightMargin=-3\r\nOutside-BottomMargin=-2\r\n");
  WritePng(L"Skins\\B\\s.png", 10, 80, Solid(kGreen));
  WriteText(L"Skins\\B\\separator.ini", L"[Separator]\r\nImage=s.png\r\n");
  ASSERT_TRUE(LoadSkin(skin, On(SideRight), L"B"));
  // Three quarter turns move each side one place on: the border (1, 2, 3, 4), from 6 - 5, 6 - 4, 6
  // - 3 and 6 - 2, becomes (2, 3, 4, 1).
  ExpectRect(skin.OutsideBorder, 2, 3, 4, 1);
  ExpectRect(skin.EdgeMargin, 6, 6, 6, 6);
  // Insets (5, 6, 7, 8) of the 40 x 30 picture turn with it into a 30 x 40 one.
  ASSERT_EQ(skin.BackgroundImage.Width(), 30);
  ASSERT_EQ(skin.BackgroundImage.Height(), 40);
  ExpectRect(skin.BackgroundGrid.ImageRect, 0, 0, 30, 40);
  // The insets come from 10 - 5, 10 - 4, 10 - 3 and 10 - 2 and rotate by the same one place as the
  // border.
  ExpectRect(skin.BackgroundGrid.Insets, 6, 7, 8, 5);
  // The picture's lower edge now lies on the screen edge the dock uses.
  EXPECT_EQ(PixelAt(skin.BackgroundImage, 28, 20), kRed);
  // The five red rows now form the rightmost columns, so column 28 is red and column 1, from the
  // picture's former top, is blue.
  EXPECT_EQ(PixelAt(skin.BackgroundImage, 1, 20), kBlue);
  // The 10 x 80 separator turned to 80 x 10, then spans the dock's thickness: 6 + 48 + 6.
  EXPECT_EQ(skin.SeparatorImage.Width(), 60);
  EXPECT_EQ(skin.SeparatorImage.Height(), 10);
}

TEST_F(SkinLoaderTest, SeparatorIsRenderedAtTheDockThicknessKeepingItsEnds) {
  WritePng(L"Skins\\B\\b.png", 40, 30, Solid(kBlue));
  WriteText(L"Skins\\B\\background.ini", L"[Background]\r\nImage=b.png\r\n");
  WritePng(L"Skins\\B\\s.png", 10, 80, [](int, int y) { return y < 10 ? kRed : y >= 70 ? kYellow : kGreen; });
  WriteText(L"Skins\\B\\separator.ini", L"[Separator]\r\nImage=s.png\r\nTopMargin=10\r\nBottomMargin=10\r\n");
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom, 48), L"B"));
  ASSERT_EQ(skin.SeparatorImage.Width(), 10);
  ASSERT_EQ(skin.SeparatorImage.Height(), 60);
  // The 10-pixel ends set by TopMargin and BottomMargin keep their size and only the green middle
  // stretches: at a height of 60, row 4 lies in the red top end, row 56 in the yellow bottom end
  // (rows 50 to 59) and row 30 in the middle.
  EXPECT_EQ(PixelAt(skin.SeparatorImage, 5, 4), kRed);
  EXPECT_EQ(PixelAt(skin.SeparatorImage, 5, 30), kGreen);
  EXPECT_EQ(PixelAt(skin.SeparatorImage, 5, 56), kYellow);
}

TEST_F(SkinLoaderTest, SideSectionsAreDrawnUnturnedOnlyTheIndicatorTurns) {
  WritePng(L"Skins\\A\\b.png", 40, 30, RedBottom(30, 5));
  WriteText(L"Skins\\A\\background.ini",
            L"[Background]\r\nImage=b.png\r\nBottomHeight=6\r\nOutsideBorderBottom=5\r\n");
  // On a left dock the Sides format keeps its picture unturned: it stays 40 wide with red at the
  // bottom, and the insets and border come out as on a bottom dock (6 + 5 = 11, 2 + 5 = 7).
  ASSERT_TRUE(LoadSkin(skin, On(SideLeft), L"A"));
  EXPECT_EQ(skin.BackgroundImage.Width(), 40);
  EXPECT_EQ(PixelAt(skin.BackgroundImage, 20, 28), kRed);
  ExpectRect(skin.BackgroundGrid.Insets, 0, 0, 0, 11);
  ExpectRect(skin.OutsideBorder, 2, 2, 2, 7);
  ExpectRect(skin.EdgeMargin, 2, 2, 2, 2);
  // The 8 x 4 indicator stands upright on a left dock.
  EXPECT_EQ(skin.IndicatorImage.Width(), 4);
  EXPECT_EQ(skin.IndicatorImage.Height(), 8);
}

TEST_F(SkinLoaderTest, BrokenSkinsFallBackToTheDefaultAndKeepTheirName) {
  struct Case {
    const wchar_t* name;
    std::function<void()> write;
  };
  // Each case breaks the skin at a different step: no folder, no description, a named picture that
  // is absent, an empty image key, bytes that do not decode, a text file, a 1 x 1 picture and an
  // empty background.ini. Each case writes into its own folder, so earlier cases leave nothing in
  // later ones.
  const Case cases[] = {
      {L"Missing", [] {}},
      {L"NoDescription", [] { WritePng(L"Skins\\NoDescription\\b.png", 40, 30, Solid(kBlue)); }},
      {L"NoPicture", [] { WriteText(L"Skins\\NoPicture\\bg.ini", L"[Panel]\r\nImage=gone.png\r\n"); }},
      {L"EmptyImageKey", [] { WriteText(L"Skins\\EmptyImageKey\\theme.conf", L"[Background]\r\nimage=\r\n"); }},
      {L"Undecodable",
       [] {
         WriteBytes(L"Skins\\Undecodable\\b.png", "this is not a picture");
         WriteText(L"Skins\\Undecodable\\bg.ini", L"[Panel]\r\nImage=b.png\r\n");
       }},
      {L"NotAPicture",
       [] {
         WriteBytes(L"Skins\\NotAPicture\\b.txt", "text");
         WriteText(L"Skins\\NotAPicture\\bg.ini", L"[Panel]\r\nImage=b.txt\r\n");
       }},
      {L"OnePixel",
       [] {
         WritePng(L"Skins\\OnePixel\\b.png", 1, 1, Solid(kBlue));
         WriteText(L"Skins\\OnePixel\\bg.ini", L"[Panel]\r\nImage=b.png\r\n");
       }},
      {L"SideSectionsWithoutPictures", [] { WriteText(L"Skins\\SideSectionsWithoutPictures\\background.ini", L""); }},
  };
  for (const Case& c : cases) {
    c.write();
    SkinState state;
    // Falling back still counts as success, and the requested name is kept instead of being
    // replaced by the default's.
    EXPECT_TRUE(LoadSkin(state, On(SideBottom), c.name)) << c.name;
    EXPECT_EQ(state.ThemeName, c.name);
    // The default skin's 24 x 24 green background.
    ASSERT_TRUE(state.BackgroundImage.IsValid()) << c.name;
    EXPECT_EQ(state.BackgroundImage.Width(), 24) << c.name;
    EXPECT_EQ(PixelAt(state.BackgroundImage, 3, 3), kGreen) << c.name;
  }
}

TEST_F(SkinLoaderTest, SideSectionsNeedOnlyATilePicture) {
  WritePng(L"Skins\\TileOnly\\t.png", 12, 12, Solid(kRed));
  WriteText(L"Skins\\TileOnly\\background.ini", L"[Tile]\r\nImage=t.png\r\n");
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom), L"TileOnly"));
  // A Sides description with only a [Tile] section loads and leaves the background picture empty.
  EXPECT_FALSE(skin.BackgroundImage.IsValid());
  EXPECT_TRUE(skin.TileImage.IsValid());
  // The next skin starts from reset pictures: no tile survives into a format without one.
  WritePng(L"Skins\\Panel\\b.png", 30, 30, Solid(kBlue));
  WriteText(L"Skins\\Panel\\bg.ini", L"[Panel]\r\nImage=b.png\r\n");
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom), L"Panel"));
  EXPECT_FALSE(skin.TileImage.IsValid());
  EXPECT_TRUE(skin.BackgroundImage.IsValid());
}

TEST_F(SkinLoaderTest, DefaultWhileNoThemeIsChosenChangesNothing) {
  skin.EdgeMargin = RECT{1, 2, 3, 4};
  // Asking for the default skin by name while no theme has been loaded returns false and leaves
  // the state as it was, margins included; an empty name is refused the same way.
  EXPECT_FALSE(LoadSkin(skin, On(SideBottom), kDefaultSkinName));
  EXPECT_TRUE(skin.ThemeName.empty());
  ExpectRect(skin.EdgeMargin, 1, 2, 3, 4);
  EXPECT_FALSE(skin.BackgroundImage.IsValid());
  EXPECT_FALSE(skin.IndicatorImage.IsValid());
  EXPECT_FALSE(LoadSkin(skin, On(SideBottom), L""));
}

TEST_F(SkinLoaderTest, BrokenDefaultLeavesADockWithoutBackground) {
  // Only the default skin is removed; the default indicator stays, which is why IndicatorImage is
  // still loaded below.
  zvtest::RemoveTree(folder.path + L"\\Defaults\\DefaultSkin");
  skin.EdgeMargin = RECT{1, 2, 3, 4};
  // A missing skin with no usable default still returns true and keeps its name, leaving the dock
  // with no background and no separator.
  EXPECT_TRUE(LoadSkin(skin, On(SideRight), L"Nothing"));
  EXPECT_EQ(skin.ThemeName, L"Nothing");
  EXPECT_FALSE(skin.BackgroundImage.IsValid());
  EXPECT_FALSE(skin.SeparatorImage.IsValid());
  // No description was read, so the margins are not turned again on every reload.
  ExpectRect(skin.EdgeMargin, 1, 2, 3, 4);
  EXPECT_TRUE(skin.IndicatorImage.IsValid());
}

TEST_F(SkinLoaderTest, HostileNumbersAreBoundedByThePicture) {
  WritePng(L"Skins\\Hostile\\b.png", 20, 10, Solid(kBlue));
  WritePng(L"Skins\\Hostile\\s.png", 4, 16, Solid(kRed));
  WriteText(L"Skins\\Hostile\\theme.conf",
            L"[Background]\r\nimage=b.png\r\nborderMarginLeft=500\r\nborderMarginTop=-40\r\n"
            L"borderMarginRight=99999999999\r\noutsideMarginBottom=-2147483648\r\nmargin=-100\r\n"
            L"[Separator]\r\nimage=s.png\r\nMarginTop=1000\r\n");
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom), L"Hostile"));
  EXPECT_EQ(skin.BackgroundImage.Width(), 20);
  // Insets are held inside the picture: 500 and 99999999999 both become its width of 20, and -40
  // becomes 0.
  ExpectRect(skin.BackgroundGrid.Insets, 20, 0, 20, 0);
  ExpectRect(skin.EdgeMargin, -100, -100, -100, -100);
  // The bottom outside margin is limited to -kSkinNumberLimit and then added to the edge margin of
  // -100.
  ExpectRect(skin.OutsideBorder, -100, -100, -100, -kSkinNumberLimit - 100);
  // -100 + 48 - 100 is no thickness at all: no separator rather than a bitmap GDI+ refuses.
  EXPECT_FALSE(skin.SeparatorImage.IsValid());
  // Drawing such a skin draws its corners and skips everything else.
  DockSettings settings = On(SideBottom);
  Canvas canvas(60, 30);
  // A 60 x 30 dock on an 800 x 600 screen; the test passes as long as the call returns.
  DrawSkinBackground(skin, settings, RECT{0, 0, 60, 30}, RECT{0, 0, 800, 600}, canvas.g);
  SUCCEED();
}

TEST_F(SkinLoaderTest, ThemeOpacityFadesBackgroundAndSeparatorButNotTheTile) {
  WritePng(L"Skins\\A\\b.png", 20, 20, Solid(kBlue));
  WritePng(L"Skins\\A\\s.png", 6, 20, Solid(kRed));
  WritePng(L"Skins\\A\\t.png", 20, 20, Solid(kGreen));
  WriteText(L"Skins\\A\\background.ini",
            L"[Background]\r\nImage=b.png\r\n[Separator]\r\nImage=s.png\r\n[Tile]\r\nImage=t.png\r\n");
  // An opacity of 50 scales alpha 255 to about 128 (255 * 50 / 100 = 127.5, hence the tolerance of
  // 2).
  ASSERT_TRUE(LoadSkin(skin, On(SideBottom, 48, 50), L"A"));
  EXPECT_NEAR(static_cast<int>(PixelAt(skin.BackgroundImage, 10, 10) >> 24), 128, 2);
  EXPECT_NEAR(static_cast<int>(PixelAt(skin.SeparatorImage, 3, 10) >> 24), 128, 2);
  // The top byte of an ARGB value is its alpha: the tile and the indicator keep full alpha.
  EXPECT_EQ(PixelAt(skin.TileImage, 10, 10) >> 24, 255u);
  EXPECT_EQ(PixelAt(skin.IndicatorImage, 1, 1) >> 24, 255u);
}

}  // namespace
