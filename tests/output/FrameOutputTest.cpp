// Frames pushed into real layered windows: the row's picture composed only where it changed,
// pictures shown apart in windows of their own, the item pictures themselves, the background,
// the label, and a dock window hidden by a failure coming back.
#include "app/Commands.h"
#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "items/ItemPictures.h"
#include "output/FrameOutput.h"
#include "output/ItemPicture.h"
#include "output/RowOutput.h"
#include "pointer/Pointer.h"
#include "support/DrawCases.h"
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

std::vector<int> Channels(uint32_t p) {
  return std::vector<int>{int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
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
    // Icons are checked pixel by pixel: no skin tile behind them, and counts start here.
    dock.Skin.TileImage.Reset();
    dock.Frame.Stats = FrameStats{};
    dock.Frame.Stats.Journal = &journal;
  }
  ~FrameTest() override { dock.Frame.Stats.Journal = nullptr; }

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
    return RunFrame(dock, {.Force = force, .Draw = true});
  }

  std::vector<DockItem*> Drawable() {
    std::vector<DockItem*> out;
    for (auto& item : dock.Items)
      if (!item->Temporary) out.push_back(item.get());
    return out;
  }

  DockItem* FirstIcon() {
    for (auto& item : dock.Items)
      if (!item->Temporary && !item->IsSeparator) return item.get();
    return nullptr;
  }

  static POINT Centre(const DockItem& item) {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  // Where the last push of the row put the item's picture; empty when it holds none of it.
  RECT PlaceInRow(const DockItem& item) const {
    for (auto call = journal.rbegin(); call != journal.rend(); ++call) {
      if (call->Window != dock.MainWindow() || call->What != ScreenCall::Push) continue;
      for (const auto& shown : call->Items)
        if (shown.Item == item.Id) return shown.Place;
      return RECT{0, 0, 0, 0};
    }
    return RECT{0, 0, 0, 0};
  }

  FrameStats& Stats() { return dock.Frame.Stats; }
  // Counts from zero, the journal kept.
  void ResetStats() {
    dock.Frame.Stats = FrameStats{};
    dock.Frame.Stats.Journal = &journal;
    journal.clear();
  }

  // The icon's picture as the frame composes it now (premultiplied, rows top-down).
  std::vector<uint32_t> Picture(DockItem& icon) {
    const ItemPicture* p = PictureOf(dock, icon, DecideItemDraw(dock, icon, FrameFacts{}), true);
    return p ? p->Pixels : std::vector<uint32_t>{};
  }

  FrameInput input;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::vector<ScreenCall> journal;
  Dock dock{Options(sandbox, &input)};
};

// The decision table of the geometry tests, pushed into real windows: the picture lands where the
// decision put it, in the row or in the item's own window, with the decided alpha and look.
TEST_F(FrameTest, EveryCaseOfTheDrawTableReachesTheScreen) {
  DockItem& item = *FirstIcon();
  for (const zvtest::DrawCase& c : zvtest::DrawCases()) {
    SCOPED_TRACE(c.what);
    dock.Skin.SeparatorImage.Reset();
    const FrameFacts facts = zvtest::Arrange(dock, item, c);
    // An opaque white icon: what the screen shows is its alpha and its shade.
    item.DisplayImage.Attach(Solid(48, 48, Gdiplus::Color(255, 255, 255, 255)));
    item.IconImage.Reset();
    const ItemDrawValue v = DecideItemDraw(dock, item, facts);
    ASSERT_EQ(v.Where, c.where);
    const RECT want = v.Place();
    // Inside the icon, away from the running indicator on the screen-edge side.
    const RECT icon{want.left + v.Icon.left, want.top + v.Icon.top, want.left + v.Icon.right, want.top + v.Icon.bottom};
    POINT probe{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    switch (c.side) {
      case SideTop: probe.y = icon.bottom - 8; break;
      case SideBottom: probe.y = icon.top + 8; break;
      case SideLeft: probe.x = icon.right - 8; break;
      default: probe.x = icon.left + 8; break;
    }
    journal.clear();
    if (v.Where == Shown::InRow) {
      ASSERT_TRUE(PushRow(dock, {RowEntry{&item, v}}, RECT{0, 0, 0, 0}, true));
      const RECT got = PlaceInRow(item);
      EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
      const RECT window = RowWindowRect(dock.Frame);
      RECT inside;
      EXPECT_TRUE(IntersectRect(&inside, &window, &want) && EqualRect(&inside, &want)) << "the whole picture on the window";
      if (!c.separator && !c.poofing) {
        const std::vector<int> px = Channels(RowPixelAt(dock.Frame, probe));
        EXPECT_NEAR(px[0], c.alpha, 1);
        EXPECT_NEAR(px[1], c.pressed ? c.alpha * 3 / 4 : c.alpha, 2);
      }
    } else {
      ASSERT_TRUE(DrawApart(dock, item, v, true));
      const RECT got = WindowRect(item.Window());
      EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
      EXPECT_TRUE(IsWindowVisible(item.Window()));
      EXPECT_EQ(Stats().LastPushWindow, item.Window());
      EXPECT_EQ(Stats().LastPushAlpha, c.alpha);
      EndApart(dock, item);
      EXPECT_EQ(item.Window(), nullptr) << "an icon of the row lets its window go";
    }
  }
}

// With "HoverFX" "None" a pointer crossing the dock changes no picture: the row is neither
// composed nor pushed, only the label changes with the hovered icon.
TEST_F(FrameTest, PointerSweepWithoutZoomPushesOnlyTheLabel) {
  ASSERT_GE(Drawable().size(), 3u);
  FrameAt(POINT{0, 0}, true);
  ASSERT_TRUE(IsWindowVisible(dock.MainWindow()));
  const DockItem* first = FirstIcon();
  const DockItem* last = Drawable().back();
  const int y = Centre(*first).y;
  const LONG from = static_cast<LONG>(first->DisplayRect.left), to = static_cast<LONG>(last->DisplayRect.right);

  ResetStats();
  int labelChanges = 0;
  const DockBitmap* shown = nullptr;
  for (LONG x = from; x < to; x += 5) {
    EXPECT_FALSE(FrameAt(POINT{x, y})) << "row pushed at x " << x;
    const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
    const DockBitmap* label = hovered && hovered->LabelImage.IsValid() ? &hovered->LabelImage : nullptr;
    if (label && label != shown) ++labelChanges;
    shown = label;
  }
  EXPECT_EQ(Stats().BackgroundCompositions, 0u);
  EXPECT_EQ(Stats().IconCompositions, 0u);
  EXPECT_EQ(Stats().RowPushes, 0u);
  for (const ScreenCall& call : journal) EXPECT_EQ(call.Window, dock.Title.get());
  EXPECT_GT(labelChanges, 1);
  EXPECT_EQ(Stats().TitleCompositions, static_cast<uint64_t>(labelChanges));
  EXPECT_GT(Stats().TitleMoves, Stats().TitleCompositions);
  EXPECT_EQ(Stats().FailedPushes, 0u);
}

TEST_F(FrameTest, BackgroundIsComposedOnlyWhenItsRectangleChanges) {
  EXPECT_TRUE(FrameAt(POINT{0, 0}, true));
  EXPECT_EQ(Stats().BackgroundCompositions, 1u);
  const RECT window = WindowRect(dock.MainWindow());
  RECT both;
  UnionRect(&both, &window, &dock.BackgroundRect);
  EXPECT_TRUE(EqualRect(&both, &window)) << "the row's window holds the background";
  EXPECT_FALSE(FrameAt(POINT{0, 0}));
  EXPECT_FALSE(FrameAt(POINT{0, 0}));
  EXPECT_EQ(Stats().BackgroundCompositions, 1u);

  const RECT before = dock.BackgroundRect;
  dock.Skin.OutsideBorder = RECT{6, 6, 6, 6};
  EXPECT_TRUE(FrameAt(POINT{0, 0}));
  EXPECT_EQ(Stats().BackgroundCompositions, 2u);
  EXPECT_EQ(dock.BackgroundRect.right - dock.BackgroundRect.left, before.right - before.left + 4);
}

// The background pushed for the dock equals the skin background drawn straight into its
// rectangle, whatever its length and on either kind of edge, also after the rectangle moved.
TEST_F(FrameTest, BackgroundPictureIsTheSkinBackgroundOfItsRectangle) {
  ASSERT_TRUE(dock.Skin.BackgroundImage.IsValid());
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
      journal.clear();
      ASSERT_TRUE(FrameAt(POINT{0, 0}, true));
      ASSERT_EQ(Stats().LastPushWindow, dock.MainWindow());
      const RECT r = dock.BackgroundRect;
      const int w = r.right - r.left, h = r.bottom - r.top;
      // The row's pixels where no item's picture lies over the background, on the screen.
      std::vector<RECT> pictures;
      ASSERT_FALSE(journal.empty());
      for (const auto& shown : journal.back().Items) pictures.push_back(shown.Place);
      // Along the dock the row's window ends with the screen: what lies beyond is nowhere.
      const RECT window = RowWindowRect(dock.Frame);
      auto covered = [&](int x, int y) {
        const POINT p{r.left + x, r.top + y};
        if (!PtInRect(&window, p)) return true;
        for (const RECT& place : pictures)
          if (PtInRect(&place, p)) return true;
        return false;
      };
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
      ASSERT_GT(pictures.size(), 2u);
      ASSERT_EQ(reference.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data), Gdiplus::Ok);
      int differing = 0;
      for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x) {
          if (covered(x, y)) continue;
          const uint32_t got = RowPixelAt(dock.Frame, POINT{r.left + x, r.top + y}), want = row[x];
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

// An icon that only moved composes nothing: its picture is reused, and the row is composed again
// only over the places that changed. A picture whose look changed is composed once.
TEST_F(FrameTest, OnlyWhatChangedIsComposedAndOnlyWhereItChanged) {
  auto items = Drawable();
  ASSERT_GE(items.size(), 3u);
  auto push = [&](bool force) {
    std::vector<RowEntry> row;
    for (DockItem* item : items) row.push_back(RowEntry{item, DecideItemDraw(dock, *item, FrameFacts{})});
    return PushRow(dock, row, dock.BackgroundRect, force);
  };
  FrameAt(POINT{0, 0}, true);
  ASSERT_TRUE(push(true));
  const RECT window = RowWindowRect(dock.Frame);
  ResetStats();
  EXPECT_FALSE(push(false)) << "nothing changed";
  EXPECT_EQ(Stats().RowPushes, 0u);

  DockItem& grown = *items[0];
  grown.DisplayRect.right += 12;
  grown.DisplayRect.bottom += 12;
  grown.DisplaySize += 12;
  DockItem& moved = *items[1];
  moved.DisplayRect.left += 3;
  moved.DisplayRect.right += 3;
  EXPECT_TRUE(push(false));
  EXPECT_EQ(Stats().IconCompositions, 1u);
  EXPECT_EQ(Stats().RowPushes, 1u);
  const RECT now = RowWindowRect(dock.Frame);
  EXPECT_TRUE(EqualRect(&now, &window)) << "the window keeps its rectangle";
  const uint64_t all = static_cast<uint64_t>(window.right - window.left) * (window.bottom - window.top);
  EXPECT_LT(Stats().RowPixels, all / 2) << "only the changed part is composed";

  // A picture with the same whole-pixel size and look is the same picture.
  ResetStats();
  grown.DisplayRect.right += 0.3f;
  grown.DisplaySize += 0.3f;
  push(false);
  EXPECT_EQ(Stats().IconCompositions, 0u);

  // A running flag that changed is new content, shown only while "ShowRunning" is on.
  DockItem& icon = *FirstIcon();
  icon.Running = true;
  dock.Settings.ShowRunning = false;
  push(false);
  EXPECT_EQ(Stats().IconCompositions, 0u);
  dock.Settings.ShowRunning = true;
  push(false);
  EXPECT_EQ(Stats().IconCompositions, 1u);
}

// A row that slid as a whole (the auto-hide slide) keeps its picture: its window only moves.
TEST_F(FrameTest, ASlidingRowMovesItsWindowAndComposesNothing) {
  FrameAt(POINT{0, 0}, true);
  const RECT before = WindowRect(dock.MainWindow());
  ResetStats();
  dock.Slide.HideOffset = 20;
  EXPECT_TRUE(FrameAt(POINT{0, 0}));
  EXPECT_EQ(Stats().IconCompositions, 0u);
  EXPECT_EQ(Stats().RowPushes, 0u);
  EXPECT_EQ(Stats().BackgroundCompositions, 0u);
  const RECT after = WindowRect(dock.MainWindow());
  EXPECT_EQ(after.top, before.top - 20);
  EXPECT_EQ(after.left, before.left);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().What, ScreenCall::Move);
  EXPECT_EQ(journal.back().Items.size(), Drawable().size());
}






TEST_F(FrameTest, IconIsPremultipliedAndPressedIconIsDarker) {
  DockItem& icon = *FirstIcon();
  icon.DisplayImage.Attach(Solid(48, 48, Gdiplus::Color(128, 200, 100, 40)));
  dock.Settings.IconQuality = 0;
  std::vector<uint32_t> picture = Picture(icon);
  ASSERT_EQ(picture.size(), 48u * 48u);
  auto channels = [](uint32_t p) {
    return std::vector<int>{int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  };
  const auto plain = channels(picture[24 * 48 + 24]);
  EXPECT_EQ(plain[0], 128);
  EXPECT_NEAR(plain[1], 100, 2);  // 200 x 128 / 255
  EXPECT_NEAR(plain[2], 50, 2);
  EXPECT_NEAR(plain[3], 20, 2);

  icon.Pressed = true;
  picture = Picture(icon);
  ASSERT_EQ(picture.size(), 48u * 48u);
  const auto pressed = channels(picture[24 * 48 + 24]);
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
  for (int quality : {0, 1, 2}) {
    SCOPED_TRACE(quality);
    dock.Settings.IconQuality = quality;
    const std::vector<uint32_t> picture = Picture(icon);
    ASSERT_EQ(picture.size(), 80u * 80u);
    auto at = [&](int x, int y) { return picture[static_cast<size_t>(y) * 80 + x]; };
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
  auto centre = [&] { return Picture(icon).at(40 * 80 + 40); };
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
      const std::vector<uint32_t> picture = Picture(icon);
      ASSERT_EQ(picture.size(), static_cast<size_t>(size) * size);
      auto at = [&](int x, int y) { return channels(picture[static_cast<size_t>(y) * size + x]); };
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
  ResetStats();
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



// Where the row's picture lets a click through. On Windows a layered window takes the pointer
// only where its pixel has alpha above 0: beside a magnified icon, above the background, a click
// passes to the window below, and the dock's own decision agrees that no item is there. An icon
// whose transparent pixels were filled with alpha 1 takes the pointer over its whole square,
// whatever its opacity. This Wine passes no click through transparent pixels (the window takes
// it, and the dock's click-through style while the pointer is away does the rest), so the
// pictures are checked here, not the system's answer.
TEST_F(FrameTest, TheRowLetsClicksThroughWhereItsPictureIsTransparent) {
  auto icons = Drawable();
  ASSERT_GE(icons.size(), 4u);
  // An opaque square in a transparent icon, and the same icon with its transparency filled.
  auto square = [] {
    auto* b = new Gdiplus::Bitmap(48, 48, PixelFormat32bppARGB);
    Gdiplus::Graphics g(b);
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    g.FillRectangle(&red, 16, 16, 16, 16);
    return b;
  };
  for (DockItem* item : icons) {
    item->IsSeparator = false;
    item->DisplayImage.Attach(square());
  }
  icons[2]->DisplayImage.FillTransparent();
  dock.Settings.IconOpacity = 50;
  dock.Settings.HoverFX = ZoomBubble;
  dock.Settings.IconMax = 112;
  dock.Zoom.ZoomSize = 112;
  // The pointer on the third icon: it and its neighbours grow down from the top edge.
  FrameAt(POINT{0, 0}, true);
  POINT at = Centre(*icons[2]);
  for (int i = 0; i < 5; ++i) {
    FrameAt(at);
    at = Centre(*icons[2]);
  }
  const RectF& tall = icons[2]->DisplayRect;
  const RectF& beside = icons[3]->DisplayRect;
  ASSERT_GT(tall.Height(), beside.Height() + 8);
  ASSERT_GT(beside.bottom, static_cast<float>(dock.BackgroundRect.bottom) + 4) << "the neighbour reaches past the background";
  auto alpha = [&](POINT p) { return RowPixelAt(dock.Frame, p) >> 24; };
  auto hovered = [&](POINT p) { return Resolve(dock, HoverAt(dock, p, false).Item); };

  // Beside the tall icon, beyond its shorter neighbour and the background: nothing there.
  const POINT gap{static_cast<LONG>((beside.left + beside.right) / 2), static_cast<LONG>(beside.bottom) + 3};
  ASSERT_LT(gap.y, static_cast<LONG>(tall.bottom));
  EXPECT_EQ(alpha(gap), 0u);
  EXPECT_EQ(hovered(gap), nullptr);
  // The neighbour's transparent corner lets the click through; its opaque square does not.
  const POINT corner{static_cast<LONG>(beside.left) + 2, static_cast<LONG>(beside.bottom) - 2};
  EXPECT_EQ(alpha(corner), 0u);
  EXPECT_EQ(hovered(corner), icons[3]);
  EXPECT_GT(alpha(Centre(*icons[3])), 0u);
  // The filled icon takes the pointer in its corners too, at half opacity.
  const POINT filled{static_cast<LONG>(tall.left) + 2, static_cast<LONG>(tall.bottom) - 2};
  EXPECT_GE(alpha(filled), 1u);
  EXPECT_EQ(hovered(filled), icons[2]);
  // The background takes it.
  const RECT& bg = dock.BackgroundRect;
  EXPECT_GT(alpha(POINT{bg.left + 2, (bg.top + bg.bottom) / 2}), 0u);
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
