// The picture value type: placeholder, validity, the transparent-pixel fill, redraws, copies,
// and the size helpers that fit a picture into a square slot.
#include "appearance/DockBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads one pixel through the wrapped GDI+ bitmap and returns it packed as 0xAARRGGBB. The tests
// can then compare whole colours, such as 0x01000000 for black at alpha 1.
uint32_t PixelAt(const DockBitmap& b, int x, int y) {
  Gdiplus::Color c;
  b.Get()->GetPixel(x, y, &c);
  return c.GetValue();
}
// The alpha channel is the top byte of the packed value, so 0x01000000 gives 1.
int AlphaAt(const DockBitmap& b, int x, int y) { return static_cast<int>(PixelAt(b, x, y) >> 24); }

// A w x h ARGB bitmap whose pixel colour comes from f(x, y).
template <class F>
Gdiplus::Bitmap* MakeArgb(int w, int h, F f, Gdiplus::PixelFormat format = PixelFormat32bppARGB) {
  // The format parameter lets a caller build a source that is not ARGB, as the EnsureArgb test
  // does with 24 bits per pixel. Each caller hands the released pointer straight to
  // DockBitmap::Attach.
  auto b = MakeGdiplusBitmap(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, Gdiplus::Color(f(x, y)));
  return b.release();
}

// Counts pixels whose alpha equals the given value exactly. A result of 0 for alpha 0 shows that a
// fill or a redraw left no fully transparent pixel.
int CountAlpha(const DockBitmap& b, int alpha) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += AlphaAt(b, x, y) == alpha;
  return n;
}

// A fresh value is not empty: it holds a real 1 x 1 ARGB bitmap that is black at alpha 1. Get
// never returns null, but Loaded and IsValid are both false.
TEST(DockBitmap_Placeholder, FreshValueIsAnInvalidOnePixelPictureWithAlphaOne) {
  DockBitmap b;
  ASSERT_NE(b.Get(), nullptr);
  EXPECT_FALSE(b.Loaded());
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(b.Get()->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(PixelAt(b, 0, 0), 0x01000000u);

  b.Attach(MakeArgb(4, 4, [](int, int) { return 0xFF102030u; }));
  // Reset returns to a one-pixel, unloaded picture. Unlike a fresh value, its pixel is 0, with
  // alpha 0 as well.
  b.Reset();
  EXPECT_FALSE(b.Loaded());
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(PixelAt(b, 0, 0), 0u) << "Reset leaves its pixel blank";
}

TEST(DockBitmap_Attach, NullKeepsThePictureAndTheFlag) {
  DockBitmap b;
  Gdiplus::Bitmap* picture = MakeArgb(3, 2, [](int, int) { return 0xFF00FF00u; });
  b.Attach(picture);
  // A null pointer is ignored rather than replacing the picture, so the pointer and the Loaded
  // flag stay as they were.
  b.Attach(nullptr);
  EXPECT_EQ(b.Get(), picture);
  EXPECT_TRUE(b.Loaded());
  EXPECT_TRUE(b.IsValid());
  // Attaching the bitmap the value already owns must not free it. A width of 3 afterwards shows it
  // was kept.
  b.Attach(b.Get());
  EXPECT_EQ(b.Width(), 3) << "attaching its own bitmap keeps it alive";
}

// Validity needs more than one pixel in total, not a minimum on each side. So 2 x 1 and 1 x 2 are
// valid, but 1 x 1 is not, even though Loaded is true.
TEST(DockBitmap_IsValid, NeedsMoreThanOnePixel) {
  struct Case { int w, h; bool valid; };
  for (const Case c : {Case{2, 1, true}, Case{1, 2, true}, Case{1, 1, false}, Case{5, 5, true}}) {
    DockBitmap b;
    b.Attach(MakeArgb(c.w, c.h, [](int, int) { return 0xFFFFFFFFu; }));
    EXPECT_TRUE(b.Loaded());
    EXPECT_EQ(b.IsValid(), c.valid) << c.w << "x" << c.h;
  }
}

TEST(DockBitmap_FillTransparent, TouchesOnlyAlphaZeroAndStepsByTheStride) {
  // A bitmap over a buffer whose rows carry 8 bytes of padding: a fill that walked the pixels
  // as one packed run would write the padding and leave the last pixels of the image alone.
  const int w = 5, h = 4, stride = w * 4 + 8;
  // Every byte starts as 0xEE, so any write into the 8 padding bytes at the end of a row shows up
  // in the later check.
  std::vector<BYTE> buffer(static_cast<size_t>(stride) * h, 0xEE);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // In memory a 32bppARGB pixel is laid out B, G, R, A, so p[3] is alpha. Pixels where x + y
      // is even are opaque at 200, and the rest have alpha 0.
      BYTE* p = &buffer[y * stride + x * 4];
      const bool opaque = (x + y) % 2 == 0;
      p[0] = 10; p[1] = 20; p[2] = 30; p[3] = opaque ? 200 : 0;
    }
  {
    // The value lives in its own scope, so the bitmap wrapped around the buffer is gone before the
    // buffer is read back.
    DockBitmap b;
    b.Attach(MakeGdiplusBitmap(w, h, stride, PixelFormat32bppARGB, buffer.data()).release());
    b.FillTransparent();
    EXPECT_TRUE(b.Loaded());
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const BYTE* p = &buffer[y * stride + x * 4];
      if ((x + y) % 2 == 0)
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{10, 20, 30, 200})) << x << "," << y;
      else
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 0, 1})) << x << "," << y;
    }
    // With w = 5 each row holds 20 pixel bytes, and bytes 20 to 27 are padding.
    for (int i = w * 4; i < stride; ++i) EXPECT_EQ(buffer[y * stride + i], 0xEE) << "padding of row " << y;
  }
}

TEST(DockBitmap_Resize, RedrawsToTheNewSizeWithoutFullyTransparentPixels) {
  DockBitmap b;
  // The left half is opaque red and the right half is fully transparent.
  b.Attach(MakeArgb(16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0x00000000u; }));
  b.Resize(40, 24);
  ASSERT_EQ(b.Width(), 40);
  ASSERT_EQ(b.Height(), 24);
  EXPECT_EQ(b.Get()->GetPixelFormat(), PixelFormat32bppARGB);
  // The redraw must keep the output free of alpha 0. Pixel (38, 12) on the transparent side comes
  // back with alpha 1, while (2, 12) stays opaque red.
  EXPECT_EQ(CountAlpha(b, 0), 0);
  EXPECT_EQ(PixelAt(b, 2, 12), 0xFFFF0000u);
  EXPECT_EQ(AlphaAt(b, 38, 12), 1);
}

TEST(DockBitmap_Resize, ImpossibleSizesKeepTheOldPicture) {
  // The cases are a zero side, a negative side, a 100000 x 100000 picture and one side just over
  // kMaxBitmapSide. In each one Resize leaves the attached pointer in place.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 100000}, std::pair{kMaxBitmapSide + 1, 1}}) {
    DockBitmap b;
    Gdiplus::Bitmap* picture = MakeArgb(6, 3, [](int, int) { return 0xFF123456u; });
    b.Attach(picture);
    b.Resize(w, h);
    EXPECT_EQ(b.Get(), picture) << w << "x" << h;
    EXPECT_TRUE(b.IsValid());
  }
}

TEST(DockBitmap_SetOpacity, ScalesAlphaAndKeepsColourAndFlag) {
  DockBitmap b;
  b.Attach(MakeArgb(4, 4, [](int x, int) { return x < 2 ? 0xFFC86432u : 0x00000000u; }));
  // At half opacity, alpha 255 scales to about 128 while the colour channels keep their values
  // within 1. Fully transparent pixels stay at 0, because the fill is not run again.
  b.SetOpacity(0.5f);
  ASSERT_EQ(b.Width(), 4);
  EXPECT_TRUE(b.Loaded());
  const uint32_t p = PixelAt(b, 0, 0);
  EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xC8, 1);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x64, 1);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x32, 1);
  EXPECT_EQ(AlphaAt(b, 3, 3), 0) << "no fill after an opacity change";

  DockBitmap placeholder;
  // Changing opacity on the placeholder does not mark it as loaded.
  placeholder.SetOpacity(0.5f);
  EXPECT_FALSE(placeholder.Loaded());
}

TEST(DockBitmap_EnsureArgb, ConvertsOtherFormatsAndLeavesArgbAlone) {
  DockBitmap rgb;
  rgb.Attach(MakeArgb(5, 3, [](int, int) { return 0xFF204080u; }, PixelFormat24bppRGB));
  rgb.EnsureArgb();
  EXPECT_EQ(rgb.Get()->GetPixelFormat(), PixelFormat32bppARGB);
  // The 24-bit source is converted and all 5 x 3 = 15 pixels become opaque with their colour kept.
  // An image that is already ARGB keeps its pointer, and the 3 pixels of column 0 keep alpha 0.
  EXPECT_EQ(CountAlpha(rgb, 255), 15);
  EXPECT_EQ(PixelAt(rgb, 4, 2), 0xFF204080u);

  DockBitmap argb;
  Gdiplus::Bitmap* picture = MakeArgb(5, 3, [](int x, int) { return x == 0 ? 0u : 0xFF204080u; });
  argb.Attach(picture);
  argb.EnsureArgb();
  EXPECT_EQ(argb.Get(), picture);
  EXPECT_EQ(CountAlpha(argb, 0), 3) << "transparent pixels stay transparent";
}

TEST(DockBitmap_Copy, IsDeepAndCountsAsLoaded) {
  DockBitmap original;
  original.Attach(MakeArgb(3, 3, [](int, int) { return 0xFF0000FFu; }));
  // A copy owns a distinct bitmap: a write through the copy leaves the original's pixel unchanged.
  DockBitmap copy(original);
  ASSERT_NE(copy.Get(), original.Get());
  copy.Get()->SetPixel(1, 1, Gdiplus::Color(0xFFFF0000u));
  EXPECT_EQ(PixelAt(original, 1, 1), 0xFF0000FFu);

  DockBitmap placeholderCopy{DockBitmap()};
  // The copy constructor reports Loaded even when its source is an unloaded placeholder. Assign
  // instead takes over the other value's flag.
  DockBitmap copied(placeholderCopy);
  EXPECT_TRUE(copied.Loaded());
  EXPECT_FALSE(copied.IsValid());

  DockBitmap assigned;
  assigned.Assign(DockBitmap());
  EXPECT_FALSE(assigned.Loaded()) << "Assign takes the other's flag";
  // Assignment with operator= is also deep: the bitmaps differ, but the pixels match.
  assigned = original;
  EXPECT_TRUE(assigned.IsValid());
  EXPECT_NE(assigned.Get(), original.Get());
  EXPECT_EQ(PixelAt(assigned, 2, 2), 0xFF0000FFu);
}

TEST(DockBitmap_Copy, AssigningAValueToItselfKeepsThePicture) {
  DockBitmap b;
  b.Attach(MakeArgb(7, 2, [](int, int) { return 0xFF00AA00u; }));
  const DockBitmap& same = b;
  // Assigning the value to itself, through Assign and through operator=, must keep the bitmap
  // alive and unchanged.
  b.Assign(same);
  b = same;
  ASSERT_NE(b.Get(), nullptr);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.Width(), 7);
  EXPECT_EQ(PixelAt(b, 6, 1), 0xFF00AA00u);
}

TEST(DockBitmap_Sizes, FitShrinkAndCentre) {
  struct Fit { int w, h, m; SizeI fit; SizeI shrink; };
  // FitSize scales until the longer side equals m, so 30 x 20 grows to 48 x 32. ShrinkToFit only
  // scales down and leaves 30 x 20 as it is. For 100 x 50 in 48, the factor 0.48 gives 48 x 24.
  const Fit fits[] = {
      {100, 50, 48, {48, 24}, {48, 24}},
      {50, 100, 48, {24, 48}, {24, 48}},
      {30, 20, 48, {48, 32}, {30, 20}},
      {48, 48, 48, {48, 48}, {48, 48}},
      {1000, 1, 48, {48, 1}, {48, 1}},   // never a side of 0
      {1, 1000, 48, {1, 48}, {1, 48}},
      {3, 1, 2, {2, 1}, {2, 1}},         // 2 * (1/3) truncates to 0, kept at 1
  };
  for (const Fit& f : fits) {
    EXPECT_EQ(FitSize(f.w, f.h, f.m), f.fit) << f.w << "x" << f.h << " in " << f.m;
    EXPECT_EQ(ShrinkToFit(f.w, f.h, f.m), f.shrink) << f.w << "x" << f.h << " in " << f.m;
  }

  struct Centre { int w, h, bw, bh; RECT r; };
  // In every case the picture takes the size FitSize gives against the box width and is centred in
  // the box. For 50 x 100 in 48 x 32 that size is 24 x 48, so left = (48 - 24) / 2 = 12 and top =
  // (32 - 48) / 2 = -8.
  const Centre centres[] = {
      {100, 50, 48, 48, {0, 12, 48, 36}},
      {50, 100, 48, 32, {12, -8, 36, 40}},  // taller than the box: the offset rounds toward zero
      {10, 10, 64, 32, {0, -16, 64, 48}},
      {50, 100, 48, 47, {12, 0, 36, 48}},   // -1 / 2 is 0, not -1
      {40, 40, 31, 31, {0, 0, 31, 31}},
  };
  for (const Centre& c : centres) {
    const RECT r = CenterFitRect(c.w, c.h, c.bw, c.bh);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.r.left, c.r.top, c.r.right, c.r.bottom}))
        << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
  }
}

}  // namespace
