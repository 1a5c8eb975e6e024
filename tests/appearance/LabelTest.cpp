#include "appearance/ImageFile.h"
#include "appearance/Label.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Unpremultiplied ARGB pixels of a picture, top row first.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  static BYTE A(uint32_t p) { return static_cast<BYTE>(p >> 24); }
  static BYTE R(uint32_t p) { return static_cast<BYTE>(p >> 16); }
  static BYTE G(uint32_t p) { return static_cast<BYTE>(p >> 8); }
  static BYTE B(uint32_t p) { return static_cast<BYTE>(p); }
};

Pixels Read(const DockBitmap& picture) {
  Pixels out;
  Gdiplus::Bitmap* b = picture.Get();
  if (!b) return out;
  out.width = static_cast<int>(b->GetWidth());
  out.height = static_cast<int>(b->GetHeight());
  Gdiplus::Rect all(0, 0, out.width, out.height);
  Gdiplus::BitmapData data{};
  if (b->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return out;
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.argb[static_cast<size_t>(y) * out.width], static_cast<BYTE*>(data.Scan0) + y * data.Stride,
                static_cast<size_t>(out.width) * 4);
  b->UnlockBits(&data);
  return out;
}

// A solid w x h picture.
Gdiplus::Bitmap* Solid(int w, int h, Gdiplus::Color colour) {
  auto* b = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  Gdiplus::Graphics g(b);
  Gdiplus::SolidBrush brush(colour);
  g.FillRectangle(&brush, 0, 0, w, h);
  return b;
}


class LabelTest : public ::testing::Test {
protected:
  std::unique_ptr<DockItem> MakeItem(const std::wstring& title, const std::wstring& image = L"") {
    return std::make_unique<DockItem>(dock, image, title, L"", false, L"", L"", 0, L"");
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock{zvtest::QuietOptions(sandbox)};
};

// Shadow, text and outline get colours of their own, so each pixel tells which layer it shows.
TEST_F(LabelTest, DefaultOpacitiesGiveShadow63AndOutlineUpTo140) {
  DockSettings& s = dock.Settings;
  ASSERT_EQ(s.FontShadowOpacity, 25);
  ASSERT_EQ(s.FontOutlineOpacity, 55);
  s.FontColor = 0x00FF00;          // green
  s.FontShadowColor = 0xFF0000;    // blue (0x00BBGGRR)
  s.FontOutlineColor = 0x0000FF;   // red
  auto item = MakeItem(L"Hello Wide World");
  ASSERT_TRUE(item->LabelImage.IsValid());
  const Pixels px = Read(item->LabelImage);
  int shadowMax = 0, outlineMax = 0, opaqueText = 0;
  for (uint32_t p : px.argb) {
    if (Pixels::A(p) == 0) continue;
    if (Pixels::R(p) == 0 && Pixels::G(p) == 0) shadowMax = std::max<int>(shadowMax, Pixels::A(p));
    if (Pixels::G(p) == 0 && Pixels::B(p) == 0) outlineMax = std::max<int>(outlineMax, Pixels::A(p));
    if (Pixels::A(p) == 255 && Pixels::G(p) == 255 && Pixels::R(p) == 0) ++opaqueText;
  }
  EXPECT_EQ(shadowMax, 63);  // truncate(25 x 2.55)
  EXPECT_GT(outlineMax, 63);
  EXPECT_LE(outlineMax, 140);  // truncate(55 x 2.55); a 1-pixel pen rarely covers a pixel whole
  EXPECT_GT(opaqueText, 20);

  s.FontOutlineOpacity = 0;
  RenderItemLabel(*item);
  int outlinePixels = 0;
  for (uint32_t p : Read(item->LabelImage).argb)
    if (Pixels::A(p) != 0 && Pixels::G(p) == 0 && Pixels::B(p) == 0 && Pixels::R(p) > 0) ++outlinePixels;
  EXPECT_EQ(outlinePixels, 0);
}

TEST_F(LabelTest, BlankTitlesGiveMarginOnlyOrNoLabel) {
  auto space = MakeItem(L" ");
  EXPECT_TRUE(space->LabelImage.IsValid());
  EXPECT_GE(space->LabelImage.Width(), 10);
  EXPECT_GE(space->LabelImage.Height(), 10);

  auto untitled = MakeItem(L"");
  EXPECT_FALSE(untitled->LabelImage.IsValid());
}

TEST_F(LabelTest, MissingFontFamilyFallsBackForMeasureAndDraw) {
  auto family = FindLabelFontFamily(L"No Such Family 7d1c");
  ASSERT_NE(family, nullptr);
  WCHAR name[LF_FACESIZE] = {};
  family->GetFamilyName(name);
  EXPECT_STRNE(name, L"");

  dock.Settings.FontName = L"No Such Family 7d1c";
  auto item = MakeItem(L"Fallback");
  const Pixels px = Read(item->LabelImage);
  EXPECT_GT(px.width, 30);  // measured with a real family, not a 10-pixel margin
  const auto opaqueWhite = std::count_if(px.argb.begin(), px.argb.end(), [](uint32_t p) {
    return Pixels::A(p) == 255 && Pixels::R(p) == 255 && Pixels::G(p) == 255 && Pixels::B(p) == 255;
  });
  EXPECT_GT(opaqueWhite, 20);
}

struct DisplayCase {
  int w, h;
  float iconMax;
  int wantW, wantH;
};

TEST_F(LabelTest, DisplayImageShrinksToIconMaxNeverGrows) {
  const DisplayCase cases[] = {
      {256, 256, 128, 128, 128},
      {32, 32, 128, 32, 32},
      {300, 150, 128, 128, 64},
      {150, 300, 64, 32, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.iconMax);
    dock.Settings.IconMax = c.iconMax;
    auto item = MakeItem(L"Icon");
    item->IconImage.Attach(Solid(c.w, c.h, Gdiplus::Color(255, 10, 20, 30)));
    RenderItemLabel(*item);
    EXPECT_EQ(item->DisplayImage.Width(), c.wantW);
    EXPECT_EQ(item->DisplayImage.Height(), c.wantH);
    ReleaseItemPictures(*item);
    EXPECT_FALSE(item->IconImage.IsValid());
    EXPECT_EQ(item->DisplayImage.Width(), c.wantW);  // what the frame draws stays
  }
}

TEST_F(LabelTest, RenderingAgainReloadsTheFileForANewIconMax) {
  std::unique_ptr<Gdiplus::Bitmap> wide(Solid(300, 150, Gdiplus::Color(255, 200, 0, 0)));
  std::unique_ptr<Gdiplus::Bitmap> full(Solid(40, 40, Gdiplus::Color(255, 0, 200, 0)));
  ASSERT_TRUE(SavePng(*wide, L"wide.png"));
  ASSERT_TRUE(SavePng(*full, L"full.png"));

  dock.Settings.IconMax = 64;
  auto item = MakeItem(L"Wide", L"wide.png");
  EXPECT_EQ(item->DisplayImage.Width(), 64);
  ReleaseItemPictures(*item);

  dock.Settings.IconMax = 128;
  RenderItemLabel(*item);
  EXPECT_EQ(item->DisplayImage.Width(), 128);
  EXPECT_EQ(item->DisplayImage.Height(), 64);

  // A Recycle Bin in its full state takes the second picture.
  ReleaseItemPictures(*item);
  item->FileName2 = L"full.png";
  item->BinState = 1;
  RenderItemLabel(*item);
  EXPECT_EQ(item->DisplayImage.Width(), 40);

  // Docklets and window items keep their picture.
  item->IsDocklet = true;
  ReleaseItemPictures(*item);
  EXPECT_TRUE(item->IconImage.IsValid());
}

// The title window remembers which label it shows by address: a label drawn anew in the same
// place, or an item that is gone, must not pass for the picture on screen.
TEST_F(LabelTest, ShownLabelIsForgottenWhenRedrawnOrDestroyed) {
  auto item = MakeItem(L"Shown");
  dock.LastTitle = &item->LabelImage;
  item->Title = L"Renamed";
  RenderItemLabel(*item);
  EXPECT_EQ(dock.LastTitle, nullptr);

  dock.LastTitle = &item->LabelImage;
  item.reset();
  EXPECT_EQ(dock.LastTitle, nullptr);
}

}  // namespace
