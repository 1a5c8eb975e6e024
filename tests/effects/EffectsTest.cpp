// The effects stepped through the frame input's time: the zoom transition, the bounce, the poof
// frames on a dock record; the poof's end and the hand-off to the effects program on a dock with
// real windows, the hand-off received by another process.
#include "app/Dock.h"
#include "base/Names.h"
#include "app/Commands.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "geometry/DrawValues.h"
#include "items/ItemList.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

Gdiplus::Bitmap* Picture(int w, int h, const std::vector<uint32_t>& argb) {
  auto* b = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, Gdiplus::Color(argb[static_cast<size_t>(y * w + x)]));
  return b;
}

class EffectsModel : public ::testing::Test {
protected:
  EffectsModel() {
    DockOptions options;
    options.InputSource = [this] { return input; };
    dock = std::make_unique<Dock>(std::move(options), DockStart::RecordOnly);
    dock->Settings.IconMax = 112;
    dock->Settings.ZoomTicks = 200;
    dock->Settings.HoverFX = ZoomBubble;
    dock->Zoom.BaseIconSize = dock->Zoom.ZoomSize = 48;
    item = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
  }
  void At(uint32_t ms) {
    input.Now = 1000 + ms;
    dock->Input = input;
  }
  // Steps the zoom every 16 ms up to `ms` (and exactly at it).
  void ZoomUntil(uint32_t ms) {
    while (input.Now + 16 < 1000 + ms) {
      At(input.Now - 1000 + 16);
      StepZoomTransition(*dock, dock->Pointer.MouseOver);
    }
    At(ms);
    StepZoomTransition(*dock, dock->Pointer.MouseOver);
  }
  float Zoom() const { return dock->Zoom.ZoomSize; }

  FrameInput input{.Now = 1000};
  std::unique_ptr<Dock> dock;
  std::unique_ptr<DockItem> item;
};

// "ZoomTicks" 200 between 48 and 112: 0.32 pixels a millisecond, either way, wherever it turns.
TEST_F(EffectsModel, TheZoomSwellsAndFadesInZoomTicks) {
  struct Step {
    uint32_t at;
    bool over;      // the pointer over the dock from this step on
    float size;     // the ceiling then
    bool running;   // the transition still running
  };
  const Step arriveAndStay[] = {{50, true, 64, true}, {100, true, 80, true}, {199, true, 111.68f, true},
                                {200, true, 112, false}};
  const Step leaveHalfway[] = {{100, true, 80, true}, {100, false, 80, true}, {150, false, 64, true},
                               {200, false, 48, false}};
  for (const auto* steps : {arriveAndStay, leaveHalfway}) {
    dock->Zoom.ZoomSize = 48;
    dock->ZoomFX = ZoomTransition{};
    At(0);
    dock->Pointer.MouseOver = true;
    ASSERT_TRUE(StartZoomTransition(*dock));
    EXPECT_FALSE(StartZoomTransition(*dock)) << "a running transition starts again";
    for (int i = 0; i < 4; ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE(testing::Message() << "at " << s.at << " ms, over " << s.over);
      dock->Pointer.MouseOver = s.over;
      ZoomUntil(s.at);
      EXPECT_NEAR(Zoom(), s.size, 0.01f);
      EXPECT_EQ(dock->ZoomFX.ZoomRunning, s.running);
    }
  }
  // A late timer shortens nothing: one step 150 ms late lands where many small ones would.
  dock->ZoomFX = ZoomTransition{};
  At(0);
  dock->Pointer.MouseOver = true;
  StartZoomTransition(*dock);
  At(150);
  StepZoomTransition(*dock, dock->Pointer.MouseOver);
  EXPECT_NEAR(Zoom(), 48 + 0.75f * 64, 0.01f);
}

TEST_F(EffectsModel, AHoverEffectChangedDuringTheZoomTurnsIt) {
  At(0);
  dock->Pointer.MouseOver = true;
  StartZoomTransition(*dock);
  ZoomUntil(100);
  ASSERT_NEAR(Zoom(), 80, 0.01f);
  ChangeHoverFX(*dock, HoverNone);  // the transition runs on, now toward rest
  EXPECT_EQ(dock->Settings.HoverFX, HoverNone);
  ZoomUntil(150);
  EXPECT_NEAR(Zoom(), 64, 0.01f);
  ChangeHoverFX(*dock, ZoomBubble);
  ZoomUntil(175);
  EXPECT_NEAR(Zoom(), 72, 0.01f);
  ZoomUntil(300);
  EXPECT_FLOAT_EQ(Zoom(), 112);
  EXPECT_FALSE(dock->ZoomFX.ZoomRunning);
  // "None" from rest: the ceiling never rises.
  ChangeHoverFX(*dock, HoverNone);
  ZoomUntil(600);
  EXPECT_FLOAT_EQ(Zoom(), 48);
  ChangeHoverFX(*dock, HoverNone);
  ZoomUntil(900);
  EXPECT_FLOAT_EQ(Zoom(), 48);
}

// A 48-pixel icon hops a quarter of its size, twice in 1,400 ms, away from its edge.
TEST_F(EffectsModel, TheBounceHopsTwiceAwayFromTheEdge) {
  dock->Settings.IconActivationFX = ActivationBounce;
  struct Hop {
    uint32_t at;
    LONG lift;
  };
  const Hop hops[] = {{0, 0}, {175, 8}, {350, 12}, {525, 8}, {700, 0}, {875, 8}, {1050, 12}, {1400, 0}, {1401, 0}};
  struct Way {
    int side;
    POINT unit;  // one pixel away from the edge
  };
  for (const Way way : {Way{SideTop, {0, 1}}, Way{SideBottom, {0, -1}}, Way{SideLeft, {1, 0}}, Way{SideRight, {-1, 0}}}) {
    dock->Settings.Side = way.side;
    At(0);
    StartActivationEffect(*dock, *item, Repeat::Once);
    ASSERT_TRUE(item->Bouncing);
    for (const Hop h : hops) {
      SCOPED_TRACE(testing::Message() << "side " << way.side << " at " << h.at << " ms");
      At(h.at);
      const POINT o = BounceOffset(*dock, *item, 48, 40);
      EXPECT_EQ(o.x, way.unit.x * h.lift);
      EXPECT_EQ(o.y, way.unit.y * h.lift);
      EXPECT_TRUE(StepBounce(*dock, *item));
      EXPECT_EQ(item->Bouncing, h.at <= 1400);
    }
    EXPECT_FALSE(StepBounce(*dock, *item)) << "an ended bounce asks for frames";
  }
}

// An attention bounce hops on until it is stopped; a click's bounce started meanwhile leaves it
// alone.
TEST_F(EffectsModel, AnAttentionBounceHopsOnUntilStopped) {
  dock->Settings.IconActivationFX = ActivationBounce;
  dock->Settings.Side = SideBottom;
  At(0);
  StartActivationEffect(*dock, *item, Repeat::Forever);
  At(5000);
  StartActivationEffect(*dock, *item, Repeat::Once);
  EXPECT_TRUE(item->BounceForever);
  At(2100 + 350);
  EXPECT_TRUE(StepBounce(*dock, *item));
  EXPECT_EQ(BounceOffset(*dock, *item, 48, 48).y, -12);
  StopBounce(*item);
  EXPECT_EQ(BounceOffset(*dock, *item, 48, 48).y, 0);
  EXPECT_FALSE(item->Bouncing);
}

// No bounce starts for an item on its way into the dock (an attention bounce), nor without the
// bounce chosen as the effect.
TEST_F(EffectsModel, NoBounceStartsWhereNoneIsWanted) {
  struct Case { const char* name; int effect; bool minimizing; Repeat repeat; };
  const Case cases[] = {{"attention on an item flying in", ActivationBounce, true, Repeat::Forever},
                        {"no effect chosen", ActivationNone, false, Repeat::Once},
                        {"no effect chosen, attention", ActivationNone, false, Repeat::Forever}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dock->Settings.IconActivationFX = c.effect;
    item->Minimizing = c.minimizing;
    At(0);
    StartActivationEffect(*dock, *item, c.repeat);
    EXPECT_FALSE(item->Bouncing);
  }
  item->Minimizing = false;
}

// When the system asks for no animations, the zoom transition, the bounce and the poof show
// their end states at once; the magnification itself stays.
TEST_F(EffectsModel, WithoutAnimationsEachEffectShowsItsEndAtOnce) {
  dock->ReducedMotion = true;
  At(0);
  dock->Pointer.MouseOver = true;
  ASSERT_TRUE(StartZoomTransition(*dock));
  At(16);
  StepZoomTransition(*dock, true);
  EXPECT_EQ(Zoom(), 112.0f) << "not at its ceiling on the first step";
  EXPECT_FALSE(dock->ZoomFX.ZoomRunning);
  ASSERT_TRUE(StartZoomTransition(*dock));
  At(32);
  StepZoomTransition(*dock, false);
  EXPECT_EQ(Zoom(), 48.0f) << "not at rest on the first step away";

  dock->Settings.IconActivationFX = ActivationBounce;
  for (const Repeat repeat : {Repeat::Once, Repeat::Forever}) {
    StartActivationEffect(*dock, *item, repeat);
    EXPECT_FALSE(item->Bouncing);
  }

  dock->PoofImage.Attach(new Gdiplus::Bitmap(640, 128, PixelFormat32bppARGB));
  StartPoof(*dock, std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage}));
  EXPECT_TRUE(dock->Poofing.empty()) << "a cloud played";
  EXPECT_EQ(dock->Leaving.size(), 1u) << "the thrown item did not go at once";
}

// A 640 x 128 strip is five frames of 128 pixels, 60 ms each; a tall strip runs downward.
TEST_F(EffectsModel, ThePoofShowsEachFrameOfItsStripInTurn) {
  struct Strip {
    int w, h;
    bool down;
  };
  for (const Strip strip : {Strip{640, 128, false}, Strip{128, 640, true}}) {
    dock->PoofImage.Attach(new Gdiplus::Bitmap(strip.w, strip.h, PixelFormat32bppARGB));
    item->Poofing = true;
    item->PoofStart = 1000;
    struct Frame {
      uint32_t at;
      int index;
      bool over;
    };
    for (const Frame f : {Frame{0, 0, false}, Frame{59, 0, false}, Frame{60, 1, false}, Frame{179, 2, false},
                          Frame{240, 4, false}, Frame{299, 4, false}, Frame{300, 4, true}, Frame{900, 4, true}}) {
      SCOPED_TRACE(testing::Message() << strip.w << "x" << strip.h << " at " << f.at << " ms");
      At(f.at);
      RECT source{};
      ASSERT_TRUE(CurrentPoofFrame(*dock, *item, source));
      const int at = f.index * 128;
      const RECT expected = strip.down ? RECT{0, at, 128, at + 128} : RECT{at, 0, at + 128, 128};
      EXPECT_TRUE(EqualRect(&source, &expected)) << source.left << "," << source.top;
      EXPECT_EQ(PoofOver(*dock, *item), f.over);
    }
  }
  item->Poofing = false;
  RECT source{};
  EXPECT_FALSE(CurrentPoofFrame(*dock, *item, source));
}

// The hand-off record, without a window of the effects program to take it.
TEST_F(EffectsModel, TheHandOffRecordCarriesTheIconAndTheCutTitle) {
  item->Title = std::wstring(300, L'x');
  item->Title[258] = L'A';
  item->Title[259] = L'B';
  item->DisplayRect = RectF{10.7f, -3.7f, 58.9f, 68.2f};
  const std::vector<uint32_t> argb{0xFF102030u, 0x80FFFFFFu, 0x00000000u, 0xC0A1B2C3u, 0xFFFF0000u, 0x01020304u};
  item->IconImage.Attach(Picture(3, 2, argb));
  const std::vector<uint8_t> r = LumivexRecord(*item);
  ASSERT_EQ(r.size(), 556u + 4 * 6);
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, r.data() + at, 4);
    return v;
  };
  EXPECT_EQ(i32(0), 0) << "a record item has no window";
  EXPECT_EQ(i32(4), 0);
  EXPECT_EQ(i32(8), 0);
  EXPECT_EQ(i32(12), 10);
  EXPECT_EQ(i32(16), -3);
  EXPECT_EQ(i32(20), 58);
  EXPECT_EQ(i32(24), 68);
  std::wstring title(259, L'\0');
  std::memcpy(title.data(), r.data() + 28, 259 * sizeof(wchar_t));
  EXPECT_EQ(title, std::wstring(258, L'x') + L"A");
  for (size_t at = 28 + 259 * 2; at < 548; ++at) EXPECT_EQ(r[at], 0) << "byte " << at;
  EXPECT_EQ(i32(548), 3);
  EXPECT_EQ(i32(552), 2);
  for (size_t p = 0; p < argb.size(); ++p) {
    const uint8_t* px = r.data() + 556 + 4 * p;
    const uint32_t v = argb[p];
    // A fully transparent pixel keeps no colour through the picture; only its alpha counts.
    if ((v >> 24) == 0) {
      EXPECT_EQ(px[0], 0) << "pixel " << p;
      continue;
    }
    const uint8_t expected[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                 static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(px[b], expected[b], 1) << "pixel " << p << " byte " << b;
  }
  // An item in the list keeps only the copy it is shown from: that copy is handed over.
  item->IconImage.Init();
  item->DisplayImage.Attach(Picture(2, 2, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
  const std::vector<uint8_t> listed = LumivexRecord(*item);
  ASSERT_EQ(listed.size(), 556u + 4 * 4);
  int32_t width = 0;
  std::memcpy(&width, listed.data() + 548, 4);
  EXPECT_EQ(width, 2);
  // Without a picture there is no record, and nothing goes anywhere.
  item->DisplayImage.Init();
  EXPECT_TRUE(LumivexRecord(*item).empty());
  EXPECT_FALSE(SendToLumivex(*dock, *item));
}

// A dock with real item windows: the poof's end and the hand-off to another process.
class EffectsOnWindows : public ::testing::Test {
protected:
  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    return o;
  }
  DockItem* FirstIcon() {
    for (auto& item : dock.Items)
      if (!item->IsSeparator && !item->Temporary) return item.get();
    return nullptr;
  }
  FrameInput input{.Now = 5000};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock{Options(sandbox, &input)};
};

// The dock reads the system's animation setting at its start and again at every settings change
// the system announces (a seam stands for the setting: changing this Wine's own would reach every
// test that runs beside this one). This Wine's answer is recorded.
TEST(ReducedMotion, TheDockFollowsTheSystemsAnimationSetting) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  bool off = true;
  DockOptions o = zvtest::QuietOptions(sandbox);
  o.AnimationsOff = [&off] { return off; };
  Dock dock(o);
  EXPECT_TRUE(dock.ReducedMotion);
  off = false;
  SendMessageW(dock.MainWindow(), WM_SETTINGCHANGE, SPI_SETCLIENTAREAANIMATION, 0);
  EXPECT_FALSE(dock.ReducedMotion);
  off = true;
  SendMessageW(dock.MainWindow(), WM_SETTINGCHANGE, SPI_SETCLIENTAREAANIMATION, 0);
  EXPECT_TRUE(dock.ReducedMotion);
  BOOL animations = FALSE;
  const bool known = SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0) != FALSE;
  ::testing::Test::RecordProperty("wine_client_area_animation", known ? (animations ? "on" : "off") : "unknown");
}

TEST_F(EffectsOnWindows, APoofedItemGoesAfterItsLastFrameNotDuringIt) {
  dock.PoofImage.Attach(new Gdiplus::Bitmap(640, 128, PixelFormat32bppARGB));
  DockItem* icon = FirstIcon();
  ASSERT_NE(icon, nullptr);
  const uint64_t before = DockItem::LiveCount();
  std::unique_ptr<DockItem> thrown = TakeItem(dock, icon);
  StartPoof(dock, std::move(thrown));
  ASSERT_TRUE(icon->Poofing);
  EXPECT_TRUE(Animating(dock)) << "the heartbeat plays it";
  // The cloud plays in the item's own window, above every window.
  input.Now += 100;
  dock.CaptureInput();
  RunFrame(dock, {.Draw = true});
  HWND window = icon->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(icon->Poofing);
  input.Now += 200;  // 300 ms: the last frame is drawn, the cloud is over
  dock.CaptureInput();
  RunFrame(dock, {.Draw = true});
  EXPECT_FALSE(icon->Poofing);
  EXPECT_TRUE(IsWindowVisible(window)) << "its last frame stays on the screen for a refresh";
  input.Now += 16;  // the next frame hands the item on; it goes once no message is being handled
  dock.CaptureInput();
  RunFrame(dock, {.Draw = true});
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(DockItem::LiveCount(), before);
  RunFollowUps(dock);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(DockItem::LiveCount(), before - 1);
}

TEST_F(EffectsOnWindows, TheEffectsProgramReceivesTheRecordAndAHungOneHoldsTheDockBriefly) {
  DockItem* icon = FirstIcon();
  ASSERT_NE(icon, nullptr);
  icon->Title = L"Clock";
  icon->IconImage.Attach(Picture(2, 1, {0xFF336699u, 0x80FF8000u}));
  dock.Settings.IconActivationFX = LumivexFX;
  // None running: nothing is sent.
  ASSERT_EQ(FindWindowW(kLumivexClass, kLumivexTitle), nullptr);
  EXPECT_FALSE(SendToLumivex(dock, *icon));

  const std::wstring file = zvtest::TempDir() + L"\\lumivex.bin";
  DeleteFileW(file.c_str());
  {
    zvtest::ChildProcess receiver(zvtest::FixtureExe(L"zv_peer.exe"), L"lumivex \"" + file + L"\" 20000", zvtest::TempDir());
    ASSERT_NE(zvtest::WaitForWindow(receiver.Id(), kLumivexClass, 10000, kLumivexTitle), nullptr);
    StartActivationEffect(dock, *icon, Repeat::Once);
    EXPECT_FALSE(icon->Bouncing);
    EXPECT_TRUE(SendToLumivex(dock, *icon));
  }
  std::ifstream in(zvtest::Narrow(file), std::ios::binary);
  const std::vector<uint8_t> got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<uint8_t> record = LumivexRecord(*icon);
  ASSERT_EQ(got.size(), 16 + record.size());
  uint64_t head[2];
  std::memcpy(head, got.data(), sizeof head);
  EXPECT_EQ(head[0], 12345u);
  EXPECT_EQ(head[1], 0u) << "sent with a sender window";
  EXPECT_TRUE(std::equal(record.begin(), record.end(), got.begin() + 16));
  uint32_t handle;
  std::memcpy(&handle, got.data() + 16, 4);
  EXPECT_EQ(handle, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(icon->Window())));

  // A receiver that stopped pumping: the dock waits a moment, then goes on.
  zvtest::ChildProcess hung(zvtest::FixtureExe(L"zv_peer.exe"), L"lumivex-hung 8000", zvtest::TempDir());
  ASSERT_NE(zvtest::WaitForWindow(hung.Id(), kLumivexClass, 10000, kLumivexTitle), nullptr);
  zvtest::PumpMessages(300);
  const DWORD started = GetTickCount();
  EXPECT_FALSE(SendToLumivex(dock, *icon));
  EXPECT_LT(GetTickCount() - started, 2000u);
}

}  // namespace
