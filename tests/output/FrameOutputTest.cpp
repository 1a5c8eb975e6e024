// Frames pushed into real layered windows: what is composed and what only moves, the pictures
// pushed, the label, and windows hidden by failures coming back.
#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "items/ItemPictures.h"
#include "output/FrameOutput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr float kIcon = 48;

Gdiplus::Bitmap* Solid(int w, int h, Gdiplus::Color colour) {
  auto* b = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  Gdiplus::Graphics g(b);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  Gdiplus::SolidBrush brush(colour);
  g.FillRectangle(&brush, 0, 0, w, h);
  return b;
}

RECT WindowRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// A dock whose time and pointer the test sets, a monitor of its own, and a background that is
// never empty, with the items in a row along the top edge. The row is only a starting point:
// once the layout of the dock places items itself the tests read the rectangles it made.
class FrameTest : public ::testing::Test {
protected:
  FrameTest() {
    dock.MonitorRect = RECT{0, 0, 1600, 900};
    dock.Skin.OutsideBorder = RECT{4, 4, 4, 4};
    dock.Settings.Side = SideTop;
    dock.Settings.HoverFX = HoverNone;
    dock.Zoom.BaseIconSize = dock.Zoom.ZoomSize = kIcon;
    dock.Settings.IconMin = kIcon;
    float x = 100;
    for (auto& item : dock.Items) {
      if (item->Temporary) continue;
      item->DisplayRect = RectF{x, 10, x + kIcon, 10 + kIcon};
      item->DisplaySize = kIcon;
      x += kIcon;
    }
    // Icons are checked pixel by pixel: no skin tile behind them, and counts start here.
    dock.Skin.TileImage.Reset();
    dock.Frame.Stats = FrameStats{};
  }

  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    return o;
  }

  // Points the dock at p as a poll would, then runs a frame on that state.
  bool FrameAt(POINT p, bool force = false) {
    input.Pointer = p;
    dock.Input = input;
    dock.Pointer.PointerPos = p;
    dock.Pointer.MouseOver = dock.Pointer.PrevMouseOver = true;
    return RunFrame(dock, {.Force = force});
  }

  std::vector<DockItem*> Drawable() {
    std::vector<DockItem*> out;
    for (auto& item : dock.Items)
      if (item->Window()) out.push_back(item.get());
    return out;
  }

  DockItem* FirstIcon() {
    for (auto& item : dock.Items)
      if (item->Window() && !item->IsSeparator) return item.get();
    return nullptr;
  }

  static POINT Centre(const DockItem& item) {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  FrameStats& Stats() { return dock.Frame.Stats; }

  FrameInput input;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock{Options(sandbox, &input)};
};

TEST_F(FrameTest, PointerSweepWithoutZoomOnlyMovesWindows) {
  ASSERT_GE(Drawable().size(), 3u);
  FrameAt(POINT{0, 0}, true);
  ASSERT_TRUE(IsWindowVisible(dock.MainWindow()));
  const DockItem* first = FirstIcon();
  const DockItem* last = Drawable().back();
  const int y = Centre(*first).y;
  const LONG from = static_cast<LONG>(first->DisplayRect.left), to = static_cast<LONG>(last->DisplayRect.right);

  Stats() = FrameStats{};
  int frames = 0, labelChanges = 0;
  const DockBitmap* shown = nullptr;
  for (LONG x = from; x < to; x += 5, ++frames) {
    EXPECT_FALSE(FrameAt(POINT{x, y})) << "background recomposed at x " << x;
    const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
    const DockBitmap* label = hovered && hovered->LabelImage.IsValid() ? &hovered->LabelImage : nullptr;
    if (label && label != shown) ++labelChanges;
    shown = label;
  }
  EXPECT_EQ(Stats().BackgroundCompositions, 0u);
  EXPECT_EQ(Stats().IconCompositions, 0u);
  EXPECT_EQ(Stats().IconMoves, static_cast<uint64_t>(frames) * Drawable().size());
  EXPECT_GT(labelChanges, 1);
  EXPECT_EQ(Stats().TitleCompositions, static_cast<uint64_t>(labelChanges));
  EXPECT_GT(Stats().TitleMoves, Stats().TitleCompositions);
  EXPECT_EQ(Stats().FailedPushes, 0u);
}

TEST_F(FrameTest, BackgroundIsComposedOnlyWhenItsRectangleChanges) {
  EXPECT_TRUE(FrameAt(POINT{0, 0}, true));
  EXPECT_EQ(Stats().BackgroundCompositions, 1u);
  const RECT placed = WindowRect(dock.MainWindow());
  EXPECT_TRUE(EqualRect(&placed, &dock.BackgroundRect));
  EXPECT_FALSE(FrameAt(POINT{0, 0}));
  EXPECT_FALSE(FrameAt(POINT{0, 0}));
  EXPECT_EQ(Stats().BackgroundCompositions, 1u);

  dock.Skin.OutsideBorder = RECT{6, 6, 6, 6};
  EXPECT_TRUE(FrameAt(POINT{0, 0}));
  EXPECT_EQ(Stats().BackgroundCompositions, 2u);
  const RECT grown = WindowRect(dock.MainWindow());
  EXPECT_EQ(grown.right - grown.left, placed.right - placed.left + 4);
}

// The background pushed for the dock equals the skin background drawn straight into its
// rectangle, whatever its length and on either kind of edge, also after the rectangle moved.
TEST_F(FrameTest, BackgroundPictureIsTheSkinBackgroundOfItsRectangle) {
  ASSERT_TRUE(dock.Skin.BackgroundImage.IsValid());
  Stats().KeepPictures = true;
  for (const int side : {SideTop, SideLeft}) {
    dock.Settings.Side = side;
    ReloadSkin(dock);  // each edge has a picture of its own
    struct Case {
      LONG grow;
      float slid;  // pixels the dock has slid off its edge
    };
    for (const Case c : {Case{0, 0}, Case{30, 0}, Case{7, 0}, Case{300, 0}, Case{7, 20}, Case{7, 35}}) {
      const LONG grow = c.grow;
      SCOPED_TRACE(testing::Message() << "side " << side << ", grown by " << grow << ", slid by " << c.slid);
      dock.Skin.OutsideBorder = RECT{4 + grow, 4 + grow / 2, 4, 4 + grow / 3};
      dock.Slide.HideOffset = c.slid;
      ASSERT_TRUE(FrameAt(POINT{0, 0}, true));
      ASSERT_EQ(Stats().LastPushWindow, dock.MainWindow());
      const RECT r = dock.BackgroundRect;
      const int w = r.right - r.left, h = r.bottom - r.top;
      ASSERT_EQ(Stats().LastPicture.size(), static_cast<size_t>(w) * h);
      Gdiplus::Bitmap reference(w, h, PixelFormat32bppPARGB);
      {
        Gdiplus::Graphics g(&reference);
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
        g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
        DrawSkinBackground(dock.Skin, dock.Settings, dock.BackgroundRect, dock.MonitorRect, g);
      }
      Gdiplus::Rect all(0, 0, w, h);
      Gdiplus::BitmapData data{};
      ASSERT_EQ(reference.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data), Gdiplus::Ok);
      int differing = 0;
      for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x) {
          const uint32_t got = Stats().LastPicture[static_cast<size_t>(y) * w + x], want = row[x];
          for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > 1) {
              if (++differing <= 3) ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << got << " for " << want;
              break;
            }
        }
      }
      reference.UnlockBits(&data);
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(FrameTest, OnlyIconsWhoseSizeOrContentChangedAreComposed) {
  auto items = Drawable();
  ASSERT_GE(items.size(), 3u);
  for (DockItem* item : items) DrawItemWindow(dock, *item, Force::Yes);
  Stats() = FrameStats{};

  DockItem& grown = *items[0];
  grown.DisplayRect.right += 12;
  grown.DisplayRect.bottom += 12;
  grown.DisplaySize += 12;
  DockItem& moved = *items[1];
  moved.DisplayRect.left += 3;
  moved.DisplayRect.right += 3;
  for (DockItem* item : items) EXPECT_TRUE(DrawItemWindow(dock, *item, Force::No));
  EXPECT_EQ(Stats().IconCompositions, 1u);
  EXPECT_EQ(Stats().IconMoves, items.size() - 1);
  EXPECT_EQ(WindowRect(grown.Window()).bottom - WindowRect(grown.Window()).top, static_cast<LONG>(kIcon) + 12);
  EXPECT_EQ(WindowRect(moved.Window()).left, static_cast<LONG>(moved.DisplayRect.left));

  // A running flag that changed is new content, shown only while "ShowRunning" is on.
  DockItem& icon = *FirstIcon();
  icon.Running = true;
  DrawItemWindow(dock, icon, Force::No);
  EXPECT_EQ(Stats().IconCompositions, 1u);
  dock.Settings.ShowRunning = true;
  DrawItemWindow(dock, icon, Force::No);
  EXPECT_EQ(Stats().IconCompositions, 2u);
}

// A size that changed by less than a pixel keeps the picture unless its alpha changes with it.
TEST_F(FrameTest, SubPixelGrowthOnlyMovesUnlessThePictureChanges) {
  struct Case {
    const char* what;
    float from, to;
    int opacity;
    bool composed;
  };
  const Case cases[] = {
      {"same whole-pixel size", 80.2f, 80.7f, 100, false},
      {"next whole-pixel size", 80.7f, 81.1f, 100, true},
      {"same size, alpha rises with the zoom", 80.2f, 80.7f, 50, true},
      {"leaves the resting size", 48.0f, 48.5f, 100, true},
  };
  dock.Settings.IconMax = 112;
  dock.Settings.ZoomOpaque = true;
  DockItem& icon = *FirstIcon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Settings.IconOpacity = c.opacity;
    auto place = [&](float size) {
      icon.DisplayRect = RectF{200, 10, 200 + size, 10 + size};
      icon.DisplaySize = size;
    };
    place(c.from);
    ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
    Stats() = FrameStats{};
    place(c.to);
    icon.DisplayRect.left += 3;
    icon.DisplayRect.right += 3;
    ASSERT_TRUE(DrawItemWindow(dock, icon, Force::No));
    EXPECT_EQ(Stats().IconCompositions, c.composed ? 1u : 0u);
    EXPECT_EQ(WindowRect(icon.Window()).left, 203);
    EXPECT_EQ(WindowRect(icon.Window()).right - WindowRect(icon.Window()).left, static_cast<LONG>(c.composed ? c.to : c.from));
  }
}

struct PadCase {
  int side;
  RECT grow;  // added to the display rectangle: left, top, right, bottom
};

TEST_F(FrameTest, RunningIconGetsFivePixelsOnTheScreenEdgeSide) {
  const PadCase cases[] = {
      {SideTop, {0, -5, 0, 0}},
      {SideBottom, {0, 0, 0, 5}},
      {SideLeft, {-5, 0, 0, 0}},
      {SideRight, {0, 0, 5, 0}},
  };
  DockItem& icon = *FirstIcon();
  icon.Running = icon.WasRunning = true;
  dock.Settings.ShowRunning = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    dock.Settings.Side = c.side;
    ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
    const RECT d = ToRect(icon.DisplayRect);
    const RECT want{d.left + c.grow.left, d.top + c.grow.top, d.right + c.grow.right, d.bottom + c.grow.bottom};
    const RECT got = WindowRect(icon.Window());
    EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

struct AlphaCase {
  const char* what;
  int opacity;
  bool zoomOpaque;
  float displaySize;
  float moveProgress;  // below 1: flying in
  bool separator;
  int want;
};

TEST_F(FrameTest, ConstantAlphaFollowsOpacityZoomAndFlyIn) {
  const AlphaCase cases[] = {
      {"at rest", 50, true, 48, 1, false, 127},
      {"full zoom", 50, true, 112, 1, false, 255},
      {"half zoom", 50, true, 80, 1, false, 191},
      {"beyond full zoom", 50, true, 130, 1, false, 255},
      {"zoom without ZoomOpaque", 50, false, 112, 1, false, 127},
      {"opaque icons", 100, true, 48, 1, false, 255},
      {"fly-in starts at 127", 100, true, 48, 0, false, 127},
      {"fly-in half way", 100, true, 48, 0.5f, false, 191},
      {"fly-in never above the icon's alpha", 20, false, 48, 0, false, 51},
      {"separator", 20, false, 48, 1, true, 255},
      {"opacity out of range", 250, false, 48, 1, false, 255},
  };
  dock.Settings.IconMax = 112;
  DockItem& icon = *FirstIcon();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dock.Settings.IconOpacity = c.opacity;
    dock.Settings.ZoomOpaque = c.zoomOpaque;
    icon.DisplaySize = c.displaySize;
    icon.MoveProgress = c.moveProgress;
    icon.FlyIn = c.moveProgress < 1;
    icon.IsSeparator = c.separator;
    ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
    EXPECT_EQ(Stats().LastPushWindow, icon.Window());
    EXPECT_EQ(Stats().LastPushAlpha, c.want);
  }
}

TEST_F(FrameTest, IconIsPremultipliedAndPressedIconIsDarker) {
  DockItem& icon = *FirstIcon();
  icon.DisplayImage.Attach(Solid(48, 48, Gdiplus::Color(128, 200, 100, 40)));
  dock.Settings.IconQuality = 0;
  Stats().KeepPictures = true;
  ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
  ASSERT_EQ(Stats().LastPicture.size(), 48u * 48u);
  auto channels = [](uint32_t p) {
    return std::vector<int>{int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  };
  const auto plain = channels(Stats().LastPicture[24 * 48 + 24]);
  EXPECT_EQ(plain[0], 128);
  EXPECT_NEAR(plain[1], 100, 2);  // 200 x 128 / 255
  EXPECT_NEAR(plain[2], 50, 2);
  EXPECT_NEAR(plain[3], 20, 2);

  icon.Pressed = true;  // the frame forces pressed icons
  ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
  const auto pressed = channels(Stats().LastPicture[24 * 48 + 24]);
  EXPECT_EQ(pressed[0], 128);
  EXPECT_NEAR(pressed[1], 75, 2);
  EXPECT_NEAR(pressed[2], 38, 2);
}

// Four solid quarters: top-left red, top-right green, bottom-left blue, bottom-right half
// transparent white.
Gdiplus::Bitmap* Quarters(int w, int h) {
  auto* b = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  Gdiplus::Graphics g(b);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  const Gdiplus::Color colours[] = {Gdiplus::Color(255, 255, 0, 0), Gdiplus::Color(255, 0, 255, 0),
                                    Gdiplus::Color(255, 0, 0, 255), Gdiplus::Color(128, 255, 255, 255)};
  for (int i = 0; i < 4; ++i) {
    Gdiplus::SolidBrush brush(colours[i]);
    g.FillRectangle(&brush, (i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2);
  }
  return b;
}

// Every interpolation setting scales the picture the same way round, fitted and centred, and
// premultiplied in the window's surface.
TEST_F(FrameTest, ScaledIconKeepsOrientationAndProportionsAtEveryQuality) {
  DockItem& icon = *FirstIcon();
  icon.DisplayImage.Attach(Quarters(112, 56));
  icon.DisplayRect = RectF{200, 10, 280, 90};
  icon.DisplaySize = 80;  // magnified: the picture is scaled down from 112
  Stats().KeepPictures = true;
  for (int quality : {0, 1, 2}) {
    SCOPED_TRACE(quality);
    dock.Settings.IconQuality = quality;
    ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
    ASSERT_EQ(Stats().LastPicture.size(), 80u * 80u);
    auto at = [&](int x, int y) { return Stats().LastPicture[static_cast<size_t>(y) * 80 + x]; };
    // 112 x 56 fitted into 80 x 80 is 80 x 40, from row 20 to row 60.
    EXPECT_EQ(at(40, 5) >> 24, 0u);
    EXPECT_EQ(at(40, 75) >> 24, 0u);
    EXPECT_EQ(at(20, 30), 0xFFFF0000u);
    EXPECT_EQ(at(60, 30), 0xFF00FF00u);
    EXPECT_EQ(at(20, 50), 0xFF0000FFu);
    const uint32_t half = at(60, 50);
    EXPECT_EQ(half >> 24, 128u);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 255), 128, 1);
    EXPECT_NEAR(static_cast<int>(half & 255), 128, 1);
  }
}

// A magnified icon is scaled from a converted copy of its picture kept between frames: every way
// of changing the picture shows at the next composition, at the same size as before.
TEST_F(FrameTest, ScaledIconFollowsEveryChangeOfItsPicture) {
  DockItem& icon = *FirstIcon();
  icon.DisplayImage.Attach(Solid(64, 64, Gdiplus::Color(255, 255, 0, 0)));
  icon.DisplayRect = RectF{200, 10, 280, 90};
  icon.DisplaySize = 80;
  Stats().KeepPictures = true;
  auto centre = [&] {
    EXPECT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
    return Stats().LastPicture.at(40 * 80 + 40);
  };
  EXPECT_EQ(centre(), 0xFFFF0000u);
  EXPECT_EQ(centre(), 0xFFFF0000u);  // from the kept copy

  icon.DisplayImage.Attach(Solid(64, 64, Gdiplus::Color(255, 0, 255, 0)));
  EXPECT_EQ(centre(), 0xFF00FF00u) << "a new bitmap";

  DockBitmap blue;
  blue.Attach(Solid(64, 64, Gdiplus::Color(255, 0, 0, 255)));
  icon.DisplayImage.Assign(blue);
  EXPECT_EQ(centre(), 0xFF0000FFu) << "a copy of another picture";

  {
    Gdiplus::Graphics g(icon.DisplayImage.Get());
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    g.FillRectangle(&white, 0, 0, 64, 64);
  }
  icon.DisplayImage.Touch();
  EXPECT_EQ(centre(), 0xFFFFFFFFu) << "drawn into in place";

  icon.DisplayImage.SetOpacity(0.5f);
  EXPECT_EQ(centre() >> 24, 127u) << "made half transparent";
}

// The skin tile lies under the icon at every size; a tile picture changed in place shows at the
// next composition (tiles drawn once per size must not outlive the picture they came from).
TEST_F(FrameTest, TileLiesUnderTheIconAndFollowsItsPicture) {
  DockItem& icon = *FirstIcon();
  dock.Skin.TileImage.Attach(Solid(48, 48, Gdiplus::Color(255, 255, 0, 0)));
  dock.Skin.TileGrid.SetImageRect(0, 0, 48, 48);
  dock.Skin.TileGrid.SetInsets(8, 8, 8, 8);
  // A wide half-transparent blue picture: fitted into a square it leaves bands of bare tile.
  icon.DisplayImage.Attach(Solid(96, 48, Gdiplus::Color(128, 0, 0, 255)));
  Stats().KeepPictures = true;
  auto channels = [](uint32_t p) {
    return std::vector<int>{int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  };
  auto expectNear = [](const std::vector<int>& got, const std::vector<int>& want) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 2) << "channel " << i;
  };
  for (const bool changeTile : {false, true}) {
    if (changeTile) {
      Gdiplus::Graphics g(dock.Skin.TileImage.Get());
      g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
      Gdiplus::SolidBrush green(Gdiplus::Color(255, 0, 255, 0));
      g.FillRectangle(&green, 0, 0, 48, 48);
    }
    const std::vector<int> bare = changeTile ? std::vector<int>{255, 0, 255, 0} : std::vector<int>{255, 255, 0, 0};
    const std::vector<int> under = changeTile ? std::vector<int>{255, 0, 127, 128} : std::vector<int>{255, 127, 0, 128};
    // At rest (drawn through GDI+) and magnified (scaled straight into the surface), twice
    // each: the second time from the tiles kept for that size.
    for (const int size : {48, 80, 48, 80}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (changeTile ? ", green tile" : ", red tile"));
      icon.DisplayRect = RectF{200, 10, 200.0f + size, 10.0f + size};
      icon.DisplaySize = static_cast<float>(size);
      ASSERT_TRUE(DrawItemWindow(dock, icon, Force::Yes));
      ASSERT_EQ(Stats().LastPicture.size(), static_cast<size_t>(size) * size);
      auto at = [&](int x, int y) { return channels(Stats().LastPicture[static_cast<size_t>(y) * size + x]); };
      expectNear(at(size / 2, 2), bare);
      expectNear(at(size / 2, size - 3), bare);
      expectNear(at(size / 2, size / 2), under);
    }
  }
}

TEST_F(FrameTest, TitleMovesForTheSameLabelAndStaysOnTheMonitor) {
  FrameAt(POINT{0, 0}, true);
  DockItem& icon = *FirstIcon();
  icon.LabelImage.Attach(Solid(60, 20, Gdiplus::Color(255, 255, 255, 255)));
  const POINT c = Centre(icon);
  Stats() = FrameStats{};
  FrameAt(c);
  ASSERT_TRUE(dock.Pointer.HoveredItem.Is(icon));
  EXPECT_EQ(Stats().TitleCompositions, 1u);
  EXPECT_TRUE(IsWindowVisible(dock.Title.get()));
  EXPECT_EQ(dock.LastTitle, icon.LabelImage.Version());

  FrameAt(POINT{c.x + 2, c.y});
  EXPECT_EQ(Stats().TitleCompositions, 1u);
  EXPECT_EQ(Stats().TitleMoves, 1u);

  // A label drawn anew is composed again although it lives in the same place.
  icon.Title = L"Another title";
  RenderItemLabel(icon);
  FrameAt(c);
  EXPECT_EQ(Stats().TitleCompositions, 2u);

  // Larger than the monitor: left and top edges on the monitor's, and cut to it.
  icon.LabelImage.Attach(Solid(2000, 1000, Gdiplus::Color(255, 255, 255, 255)));
  dock.LastTitle = 0;
  FrameAt(Centre(icon));
  ASSERT_TRUE(dock.Pointer.HoveredItem.Is(icon));
  const RECT title = WindowRect(dock.Title.get());
  EXPECT_TRUE(EqualRect(&title, &dock.MonitorRect))
      << title.left << "," << title.top << "," << title.right << "," << title.bottom;

  // Away from the dock the label goes.
  input.Pointer = POINT{0, 800};
  dock.Input = input;
  dock.Pointer.MouseOver = false;
  RunFrame(dock, {});
  EXPECT_FALSE(IsWindowVisible(dock.Title.get()));
  EXPECT_EQ(dock.LastTitle, 0u);
}

TEST_F(FrameTest, DockHiddenByAFailureComesBackButNotWhenHiddenOnPurpose) {
  HWND main = dock.MainWindow();
  FrameAt(POINT{0, 0}, true);
  ASSERT_TRUE(IsWindowVisible(main));

  // A surface too large to make.
  dock.Skin.OutsideBorder = RECT{40000, 40000, 40000, 40000};
  FrameAt(POINT{0, 0});
  EXPECT_EQ(Stats().FailedSurfaces, 1u);
  EXPECT_FALSE(IsWindowVisible(main));
  dock.Skin.OutsideBorder = RECT{4, 4, 4, 4};
  FrameAt(POINT{0, 0});
  EXPECT_TRUE(IsWindowVisible(main));

  // A push the system refuses: the window is no layered window for a moment.
  const LONG_PTR style = GetWindowLongPtrW(main, GWL_EXSTYLE);
  SetWindowLongPtrW(main, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  FrameAt(POINT{0, 0}, true);
  EXPECT_GE(Stats().FailedPushes, 1u);
  EXPECT_FALSE(IsWindowVisible(main));
  SetWindowLongPtrW(main, GWL_EXSTYLE, style);
  FrameAt(POINT{0, 0});
  EXPECT_TRUE(IsWindowVisible(main));

  ShowDock(dock, false);
  const uint64_t frames = Stats().Frames;
  FrameAt(POINT{0, 0}, true);
  EXPECT_EQ(Stats().Frames, frames);
  EXPECT_FALSE(IsWindowVisible(main));
}

TEST_F(FrameTest, IconHiddenForWantOfSizeComesBackButNotWhenHiddenOnPurpose) {
  FrameAt(POINT{0, 0}, true);
  DockItem& icon = *FirstIcon();
  const RectF full = icon.DisplayRect;
  icon.DisplayRect.bottom = icon.DisplayRect.top;
  icon.DisplaySize = 0;
  DrawItemWindow(dock, icon, Force::No);
  EXPECT_FALSE(IsWindowVisible(icon.Window()));

  icon.DisplayRect = full;
  icon.DisplaySize = kIcon;
  EXPECT_TRUE(DrawItemWindow(dock, icon, Force::No));
  EXPECT_TRUE(IsWindowVisible(icon.Window()));

  ShowWindow(icon.Window(), SW_HIDE);  // as a window item hands its place back
  EXPECT_FALSE(DrawItemWindow(dock, icon, Force::Yes));
  EXPECT_FALSE(IsWindowVisible(icon.Window()));
}

// A window off the screen before and after a move stays where it is (a long row's far icons
// during a slide); every other move happens, on or off the screen.
TEST_F(FrameTest, AWindowMovesUnlessItIsOffTheScreenBeforeAndAfter) {
  FrameAt(POINT{0, 0}, true);
  ASSERT_EQ(dock.Frame.Screen.right - dock.Frame.Screen.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  dock.Frame.Screen = RECT{0, 0, 1600, 900};
  HWND w = FirstIcon()->Window();
  struct Case {
    POINT from, to;
    bool moves;
  };
  for (const Case c : {Case{{-500, -500}, {-400, -500}, false}, Case{{-500, 10}, {-300, 10}, false},
                       Case{{-500, 10}, {-20, 10}, true}, Case{{100, 10}, {-400, -500}, true},
                       Case{{100, 10}, {140, 10}, true}, Case{{1700, 10}, {1599, 10}, true}}) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    SetWindowPos(w, nullptr, c.from.x, c.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ItemDrawValue move;
    move.Action = DrawAction::Move;
    move.Position = c.to;
    ApplyItemDraw(dock, *FirstIcon(), move);
    const RECT r = WindowRect(w);
    const POINT expected = c.moves ? c.to : c.from;
    EXPECT_EQ(r.left, expected.x);
    EXPECT_EQ(r.top, expected.y);
  }
}

TEST(FrameClickThrough, StyleFollowsThePointer) {
  HWND w = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetClickThrough(w, false);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  SetClickThrough(w, true);
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  DestroyWindow(w);
}

}  // namespace
