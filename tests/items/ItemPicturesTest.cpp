// The pictures an item keeps: the display copy of its icon held to "IconMax", the natural-size
// picture let go once shown, and labels drawn anew as new pictures.
#include "appearance/ImageFile.h"
#include "app/Dock.h"
#include "items/ItemPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A solid w x h picture.
Gdiplus::Bitmap* Solid(int w, int h, Gdiplus::Color colour) {
  auto* b = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  Gdiplus::Graphics g(b);
  Gdiplus::SolidBrush brush(colour);
  g.FillRectangle(&brush, 0, 0, w, h);
  return b;
}


class ItemPicturesTest : public ::testing::Test {
protected:
  std::unique_ptr<DockItem> MakeItem(const std::wstring& title, const std::wstring& image = L"") {
    return std::make_unique<DockItem>(dock, ItemFields{.Image = image, .Title = title});
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock{zvtest::QuietOptions(sandbox)};
};

struct DisplayCase {
  int w, h;
  float iconMax;
  int wantW, wantH;
};

TEST_F(ItemPicturesTest, DisplayImageShrinksToIconMaxNeverGrows) {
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

TEST_F(ItemPicturesTest, RenderingAgainReloadsTheFileForANewIconMax) {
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

// The title window remembers which label it shows by the picture's version: a label drawn anew,
// or the label of an item made in place of one that is gone, never passes for the one on screen.
TEST_F(ItemPicturesTest, ALabelDrawnAgainIsANewPicture) {
  auto item = MakeItem(L"Shown");
  const uint64_t shown = item->LabelImage.Version();
  RenderItemLabel(*item);
  EXPECT_NE(item->LabelImage.Version(), shown);

  const uint64_t last = item->LabelImage.Version();
  item.reset();
  auto again = MakeItem(L"Shown");
  EXPECT_NE(again->LabelImage.Version(), last);
  EXPECT_NE(again->LabelImage.Version(), shown);
}

}  // namespace
