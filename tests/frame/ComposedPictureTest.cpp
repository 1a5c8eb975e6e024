// What the screen shows of the dock, read back from a display with a compositing manager (layered
// windows blended as Windows blends them), against a picture this test composes from the same
// frame's layout: the desktop, then the skin background, then every icon with its alpha, then
// the label, each from the dock's own drawing code. At rest and with the pointer held at three
// places along the row, on the bottom, top and left edges: every icon whole and in front of the
// background, the label above both.
#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "base/Edge.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/DrawValues.h"
#include "output/FrameOutput.h"
#include "output/ItemPicture.h"
#include "output/RowOutput.h"
#include "pointer/Pointer.h"
#include "support/ScreenPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picture being composed, in floats, premultiplied colour over an opaque start.
class Reference {
public:
  Reference(const RECT& region, uint32_t desktop) : region_(region) {
    w_ = region.right - region.left;
    h_ = region.bottom - region.top;
    pixels_.assign(static_cast<size_t>(w_) * h_, {float((desktop >> 16) & 255), float((desktop >> 8) & 255),
                                                  float(desktop & 255)});
  }
  // Lays premultiplied pixels (0xAARRGGBB, rows top-down, w x h) at screen point `at` over the
  // picture with the constant alpha `alpha`.
  void Over(const uint32_t* src, int w, int h, POINT at, int alpha) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const LONG sx = at.x + x - region_.left, sy = at.y + y - region_.top;
        if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
        const uint32_t p = src[static_cast<size_t>(y) * w + x];
        const float k = static_cast<float>(alpha) / 255.0f;
        const float a = static_cast<float>(p >> 24) * k / 255.0f;
        auto& d = pixels_[static_cast<size_t>(sy) * w_ + sx];
        d[0] = static_cast<float>((p >> 16) & 255) * k + d[0] * (1 - a);
        d[1] = static_cast<float>((p >> 8) & 255) * k + d[1] * (1 - a);
        d[2] = static_cast<float>(p & 255) * k + d[2] * (1 - a);
      }
  }
  // The largest difference in any channel from what the screen shows, and how many pixels
  // differ by more than `tolerance`.
  void Compare(const zvtest::Pixels& screen, int tolerance, int& largest, int& beyond, POINT& where) const {
    largest = beyond = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const uint32_t got = screen.At(x, y);
        const auto& want = pixels_[static_cast<size_t>(y) * w_ + x];
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
          const int g = static_cast<int>((got >> (16 - 8 * c)) & 255);
          worst = std::max(worst, std::abs(g - static_cast<int>(want[c] + 0.5f)));
        }
        if (worst > largest) {
          largest = worst;
          where = POINT{region_.left + x, region_.top + y};
        }
        if (worst > tolerance) ++beyond;
      }
  }

private:
  RECT region_;
  int w_ = 0, h_ = 0;
  std::vector<std::array<float, 3>> pixels_;
};

// A GDI+ bitmap's pixels, premultiplied, rows top-down.
std::vector<uint32_t> Premultiplied(Gdiplus::Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return {};
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * w], static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                static_cast<size_t>(w) * 4);
  bitmap.UnlockBits(&data);
  return out;
}

class ComposedPicture : public ::testing::Test {
protected:
  void Start(int side) {
    dock.reset();
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    dock = std::make_unique<Dock>(o);
    SetSide(*dock, side, Redraw::No);
    dock->Settings.ZoomTicks = 100;
    Settle(kAway);
  }

  // Frames until the zoom, the moves and the label have come to rest with the pointer at p,
  // then a moment for the compositing manager.
  void Settle(POINT p) {
    zvtest::PointerFrames(*dock, input, p, 40);
    zvtest::PumpMessages(400);
  }

  // The screen where the dock's windows are, against the reference; the largest difference.
  int Check(const char* what) {
    RECT region = RowWindowRect(dock->Frame);
    HWND title = dock->Title.get();
    const bool labelled = IsWindowVisible(title) != FALSE;
    if (labelled) {
      RECT t{};
      GetWindowRect(title, &t);
      UnionRect(&region, &region, &t);
    }
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&region, &region, &screen);
    EXPECT_FALSE(IsRectEmpty(&region)) << what;
    const zvtest::Pixels desktopAt = zvtest::ScreenPixels(RECT{790, 440, 791, 441});
    EXPECT_FALSE(desktopAt.Empty()) << "the screen could not be read";
    if (desktopAt.Empty()) return 255;
    Reference ref(region, desktopAt.At(0, 0));

    // The background, as the skin draws it into its rectangle.
    const RECT bg = dock->BackgroundRect;
    if (dock->Skin.BackgroundImage.IsValid() && dock->Settings.ThemeOpacity > 0) {
      Gdiplus::Bitmap picture(bg.right - bg.left, bg.bottom - bg.top, PixelFormat32bppPARGB);
      {
        Gdiplus::Graphics g(&picture);
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
        g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
        DrawSkinBackground(dock->Skin, dock->Settings, bg, dock->MonitorRect, g);
      }
      const std::vector<uint32_t> pixels = Premultiplied(picture);
      ref.Over(pixels.data(), bg.right - bg.left, bg.bottom - bg.top, POINT{bg.left, bg.top}, 255);
    }
    // Every icon, with its alpha, in list order.
    const FrameFacts facts = FactsOf(*dock);
    int icons = 0;
    for (const auto& item : dock->Items) {
      const ItemDrawValue v = DecideItemDraw(*dock, *item, facts);
      if (v.Where != Shown::InRow) continue;
      const ItemPicture* picture = PictureOf(*dock, *item, v, false);
      EXPECT_NE(picture, nullptr);
      if (!picture) continue;
      ref.Over(picture->Pixels.data(), picture->Width, picture->Height, v.Position, v.Alpha);
      ++icons;
    }
    EXPECT_GE(icons, 5) << what;
    // The label, where the frame puts it, above everything.
    if (labelled) {
      const DockItem* hovered = Resolve(*dock, dock->Pointer.HoveredItem);
      EXPECT_NE(hovered, nullptr) << what;
      if (hovered) {
        DockBitmap label = hovered->LabelImage;
        const POINT at = LabelPosition(*dock, *hovered, label.Width(), label.Height(), LabelBounds(*dock));
        const std::vector<uint32_t> pixels = Premultiplied(*label.Get());
        ref.Over(pixels.data(), label.Width(), label.Height(), at, 255);
      }
    }
    const zvtest::Pixels shown = zvtest::ScreenPixels(region);
    EXPECT_EQ(shown.Width, region.right - region.left) << what;
    if (shown.Width != region.right - region.left || shown.Height != region.bottom - region.top) return 255;
    int largest = 0, beyond = 0;
    POINT where{0, 0};
    ref.Compare(shown, kTolerance, largest, beyond, where);
    EXPECT_EQ(beyond, 0) << what << ": " << beyond << " pixels differ by more than " << kTolerance
                         << " levels; the largest difference is " << largest << " at " << where.x << "," << where.y;
    std::printf("%s: %ldx%ld pixels, largest difference %d\n", what, region.right - region.left,
                region.bottom - region.top, largest);
    return largest;
  }

  // Blending the same layers in one window or in several rounds differently by a level or two.
  static constexpr int kTolerance = 2;
  static constexpr POINT kAway{800, 450};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input{.Now = 10000, .Pointer = kAway};
  std::unique_ptr<Dock> dock;
};

TEST_F(ComposedPicture, TheScreenShowsTheBackgroundTheIconsInFrontAndTheLabelAbove) {
  int largest = 0;
  for (const int side : {SideBottom, SideTop, SideLeft}) {
    Start(side);
    const std::string name = side == SideBottom ? "bottom" : side == SideTop ? "top" : "left";
    largest = std::max(largest, Check((name + ", at rest").c_str()));
    // Three fixed places along the row, on its middle line at rest.
    const Edge edge(side);
    const RECT row = dock->DockRect;
    const LONG across = (edge.AcrossStart(row) + edge.AcrossEnd(row)) / 2;
    for (const int quarter : {1, 2, 3}) {
      const LONG along = edge.AlongStart(row) + (edge.AlongEnd(row) - edge.AlongStart(row)) * quarter / 4;
      Settle(edge.Point(along, across));
      ASSERT_TRUE(dock->Pointer.MouseOver);
      largest = std::max(largest, Check((name + ", pointer at " + std::to_string(quarter) + "/4").c_str()));
    }
  }
  std::printf("largest difference of all: %d level(s) per channel\n", largest);
}

}  // namespace
