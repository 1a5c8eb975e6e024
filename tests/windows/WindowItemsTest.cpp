// Window items decided on plain data: how a window item's picture is drawn (snapshot in flight,
// display image at rest, the corner icon, the system's preview).
#include "app/Dock.h"
#include "geometry/DrawValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowLook : public ::testing::Test {
protected:
  DockItem& Add(HWND represented) {
    auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kTempImage});
    item->Temporary = false;
    item->RepresentedWindow = represented;
    dock.Items.push_back(std::move(item));
    return *dock.Items.back();
  }
  Dock dock{DockOptions{}, DockStart::RecordOnly};
};

TEST_F(WindowLook, SnapshotInFlightCornerIconAtRestNothingForOtherItems) {
  HWND fake = reinterpret_cast<HWND>(0x7ff0);  // never a window: the records only name it
  DockItem& item = Add(fake);
  item.OverlayImage.Resize(32, 32);
  item.OverlayImage.Attach(item.OverlayImage.Get());  // counts as a loaded picture now
  ASSERT_TRUE(item.OverlayImage.IsValid());
  const RECT icon{0, 0, 60, 48};
  const struct {
    bool minimizing;
    float progress;
    bool snapshot, overlay;
  } cases[] = {
      {true, 0.0f, true, false},   // flying in: the halved snapshot, no corner icon
      {true, 0.6f, true, false},
      {true, 1.0f, false, false},  // the move is over, the flag not yet cleared
      {false, 1.0f, false, true},  // in the dock: the display image with the program's icon
  };
  for (const auto& c : cases) {
    item.Minimizing = c.minimizing;
    item.MoveProgress = c.progress;
    const WindowItemLook look = DecideWindowLook(item, icon);
    EXPECT_EQ(look.Snapshot, c.snapshot) << c.minimizing << " " << c.progress;
    EXPECT_EQ(look.Overlay, c.overlay) << c.minimizing << " " << c.progress;
    EXPECT_FALSE(look.Thumbnail);
  }
  // The corner square: a third of the longer side, in the icon's far corner, wherever the icon
  // lies in the window (the running pad may move it).
  const struct {
    RECT icon, square;
  } squares[] = {
      {{0, 0, 60, 48}, {40, 28, 60, 48}},
      {{0, 5, 48, 53}, {32, 37, 48, 53}},
      {{0, 0, 2, 2}, {0, 0, 0, 0}},  // too small for a square: none
  };
  for (const auto& s : squares) {
    const WindowItemLook look = DecideWindowLook(item, s.icon);
    if (s.square.right == 0) {
      EXPECT_FALSE(look.Overlay);
      continue;
    }
    EXPECT_TRUE(EqualRect(&look.OverlayRect, &s.square))
        << look.OverlayRect.left << "," << look.OverlayRect.top << "," << look.OverlayRect.right << ","
        << look.OverlayRect.bottom;
  }
  // No corner icon loaded: none drawn.
  item.OverlayImage.Reset();
  EXPECT_FALSE(DecideWindowLook(item, icon).Overlay);

  // An ordinary item has no window look at all, whatever its flags say.
  DockItem& plain = Add(nullptr);
  plain.Minimizing = true;
  plain.MoveProgress = 0.2f;
  const WindowItemLook none = DecideWindowLook(plain, icon);
  EXPECT_FALSE(none.Snapshot || none.Thumbnail || none.Overlay);
}

TEST_F(WindowLook, APreviewFillsTheIconCentredWithTheWindowsProportionsAndTakesNoCornerIcon) {
  DockItem& item = Add(reinterpret_cast<HWND>(0x7ff4));
  item.OverlayImage.Resize(32, 32);
  item.OverlayImage.Attach(item.OverlayImage.Get());
  item.WindowRect = RECT{100, 100, 500, 300};  // 2 : 1
  item.Thumbnail.reset(reinterpret_cast<HTHUMBNAIL>(0x55));
  const WindowItemLook look = DecideWindowLook(item, RECT{0, 5, 48, 53});
  EXPECT_TRUE(look.Thumbnail);
  EXPECT_FALSE(look.Overlay);
  const RECT expected{0, 17, 48, 41};  // 48 x 24, centred across, offset by the icon's place
  EXPECT_TRUE(EqualRect(&look.ThumbnailRect, &expected))
      << look.ThumbnailRect.left << "," << look.ThumbnailRect.top << "," << look.ThumbnailRect.right << ","
      << look.ThumbnailRect.bottom;
  item.Thumbnail.release();  // not a registration of the system's: nothing to give back

  // The draw value of a composed window item carries the look.
  item.DisplayRect = RectF{0, 0, 60, 48};
  item.DisplaySize = 48;
  item.Minimizing = false;
  const ItemDrawValue v = DecideItemDraw(dock, item, FrameFacts{});
  ASSERT_EQ(v.Where, Shown::InRow);
  EXPECT_TRUE(v.Window.Overlay);
  EXPECT_EQ(v.Window.OverlayRect.right, v.Icon.right);
  EXPECT_EQ(v.Window.OverlayRect.bottom, v.Icon.bottom);
}

}  // namespace
