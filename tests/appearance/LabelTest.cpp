#include "appearance/ImageFile.h"
#include "appearance/Label.h"
#include "config/Settings.h"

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

// Shadow, text and outline get colours of their own, so each pixel tells which layer it shows.
TEST(LabelPicture, DefaultOpacitiesGiveShadow63AndOutlineUpTo140) {
  DockSettings s;
  ASSERT_EQ(s.FontShadowOpacity, 25);
  ASSERT_EQ(s.FontOutlineOpacity, 55);
  s.FontColor = 0x00FF00;          // green
  s.FontShadowColor = 0xFF0000;    // blue (0x00BBGGRR)
  s.FontOutlineColor = 0x0000FF;   // red
  const DockBitmap label = RenderLabelPicture(L"Hello Wide World", s);
  ASSERT_TRUE(label.IsValid());
  const Pixels px = Read(label);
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
  int outlinePixels = 0;
  for (uint32_t p : Read(RenderLabelPicture(L"Hello Wide World", s)).argb)
    if (Pixels::A(p) != 0 && Pixels::G(p) == 0 && Pixels::B(p) == 0 && Pixels::R(p) > 0) ++outlinePixels;
  EXPECT_EQ(outlinePixels, 0);
}

// A high-contrast scheme: every pixel opaque, each either the scheme's background, its text, or a
// blend of the two at the glyphs' edges; no shadow, outline or settings colour.
TEST(LabelPicture, UnderAHighContrastSchemeALabelIsItsTextOnItsBackground) {
  DockSettings s;
  s.FontColor = 0x00FF00;  // green, never shown under the scheme
  const LabelContrast scheme{RGB(255, 255, 0), RGB(0, 0, 0)};
  const Pixels px = Read(RenderLabelPicture(L"Hello Wide World", s, LabelLook{.Contrast = scheme}));
  ASSERT_FALSE(px.argb.empty());
  int text = 0, background = 0;
  for (uint32_t p : px.argb) {
    ASSERT_EQ(Pixels::A(p), 255);
    ASSERT_EQ(Pixels::B(p), 0) << "a colour outside the scheme";
    ASSERT_EQ(Pixels::R(p), Pixels::G(p)) << "a colour outside the scheme";
    text += Pixels::R(p) == 255;
    background += Pixels::R(p) == 0;
  }
  EXPECT_GT(text, 20);
  EXPECT_GT(background, text);
  EXPECT_EQ(px.argb.front(), 0xFF000000u) << "the corner is not the scheme's background";
}

TEST(LabelPicture, BlankTitlesGiveMarginOnlyOrNoLabel) {
  const DockSettings s;
  const DockBitmap space = RenderLabelPicture(L" ", s);
  EXPECT_TRUE(space.IsValid());
  EXPECT_GE(space.Width(), 10);
  EXPECT_GE(space.Height(), 10);

  EXPECT_FALSE(RenderLabelPicture(L"", s).IsValid());
}

TEST(LabelPicture, MissingFontFamilyFallsBackForMeasureAndDraw) {
  auto family = FindLabelFontFamily(L"No Such Family 7d1c");
  ASSERT_NE(family, nullptr);
  WCHAR name[LF_FACESIZE] = {};
  family->GetFamilyName(name);
  EXPECT_STRNE(name, L"");

  DockSettings s;
  s.FontName = L"No Such Family 7d1c";
  const Pixels px = Read(RenderLabelPicture(L"Fallback", s));
  EXPECT_GT(px.width, 30);  // measured with a real family, not a 10-pixel margin
  const auto opaqueWhite = std::count_if(px.argb.begin(), px.argb.end(), [](uint32_t p) {
    return Pixels::A(p) == 255 && Pixels::R(p) == 255 && Pixels::G(p) == 255 && Pixels::B(p) == 255;
  });
  EXPECT_GT(opaqueWhite, 20);
}

}  // namespace
