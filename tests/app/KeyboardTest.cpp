// Keyboard mode in a dock of this process, driven by the messages the system sends it: the
// focus hot key, the keys along the row on a horizontal and a vertical edge, the click and the
// menu at the focused item, Escape giving the keyboard back, the raise of a "zBottom" dock, a
// hidden dock coming out, and the pointer's click ending the mode; labels under a high-contrast
// scheme.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "items/ItemList.h"
#include "menu/MenuModel.h"
#include "appearance/Label.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr POINT kAway{800, 600};


// A dock of this process with a launcher of the recording program, a separator and two more
// launchers; the pointer stays away from it.
class KeyboardMode : public ::testing::Test {
protected:
  KeyboardMode() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    o.WindowAt = [](const Dock&, POINT) { return PointerWindow{}; };
    o.TrackMenu = [this](HMENU menu, POINT at) {
      menuAt = at;
      itemMenu = GetMenuState(menu, IdCloseOrDelete, MF_BYCOMMAND) != static_cast<UINT>(-1);
      return 0u;
    };
    dock = std::make_unique<Dock>(std::move(o));
    DestroyAllItems(*dock);
    for (int i = 0; i < 2; ++i) AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    Add(ItemFields{.Title = L"Alpha", .Command = L"C:\\none\\a.exe"});
    AddItem(*dock, CreateSpecialItem(*dock, {.Separator = true}), AddBack, Save::No);
    Add(ItemFields{.Title = L"Beta", .Command = L"C:\\none\\b.exe"});
    Add(ItemFields{.Title = L"Gamma", .Command = zvtest::FixtureExe(L"zv_target.exe")});
    Frames(2);
    user = zvtest::PlainWindow(L"zv keyboard user", RECT{100, 100, 400, 300});
    ShowWindow(user.get(), SW_SHOW);
    SetForegroundWindow(user.get());
    zvtest::PumpMessages(100);
  }
  void Add(ItemFields fields) { AddItem(*dock, std::make_unique<DockItem>(*dock, std::move(fields)), AddBack, Save::No); }
  void Frames(int n) { zvtest::PointerFrames(*dock, input, kAway, n); }
  HWND Main() const { return dock->MainWindow(); }
  void HotKey() { SendMessageW(Main(), WM_HOTKEY, kFocusHotKey, 0); }
  void Key(UINT key, bool shift = false) {
    input.Shift = shift;
    SendMessageW(Main(), key == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
    input.Shift = false;
  }
  std::wstring Focused() const {
    const DockItem* item = Resolve(*dock, dock->Keys.Focus);
    return item ? item->Title : L"<none>";
  }
  const DockItem& Titled(const std::wstring& title) const {
    for (const auto& item : dock->Items)
      if (item->Title == title) return *item;
    throw std::logic_error("no such item");
  }

  FrameInput input{.Now = 5000};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  zvtest::TargetLog log{L"zv_keyboard_launch.txt"};
  std::unique_ptr<Dock> dock;
  UniqueWindow user;
  std::optional<POINT> menuAt;
  bool itemMenu = false;
};

TEST_F(KeyboardMode, TheHotKeyFocusesTheFirstItemMagnifiedWithItsLabelAndTheArrowsWalkTheRow) {
  const float rest = Titled(L"Alpha").DisplayRect.Height();
  HotKey();
  ASSERT_TRUE(dock->Keys.Active);
  EXPECT_EQ(GetForegroundWindow(), Main()) << "the dock did not take the keyboard";
  EXPECT_EQ(Focused(), L"Alpha");
  Frames(40);  // past the zoom's swelling
  EXPECT_GT(Titled(L"Alpha").DisplayRect.Height(), rest + 20) << "the focused item is not magnified";
  EXPECT_TRUE(IsWindowVisible(dock->Title.get())) << "its label does not show";
  EXPECT_TRUE(dock->Pointer.HoveredItem.Is(Titled(L"Alpha")));

  struct Step {
    UINT key;
    const wchar_t* focus;
  } steps[] = {{VK_RIGHT, L"Beta"},  // over the separator
               {VK_RIGHT, L"Gamma"}, {VK_RIGHT, L"Gamma"}, {VK_HOME, L"Alpha"}, {VK_LEFT, L"Alpha"},
               {VK_END, L"Gamma"},   {VK_LEFT, L"Beta"},   {VK_UP, L"Beta"},    {VK_DOWN, L"Beta"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.focus) << "after key " << s.key;
  }
  Frames(40);
  EXPECT_GT(Titled(L"Beta").DisplayRect.Height(), rest + 20);
  EXPECT_LT(Titled(L"Alpha").DisplayRect.Height(), Titled(L"Beta").DisplayRect.Height());
  // The real pointer, moving meanwhile, changes nothing.
  zvtest::PointerFrames(*dock, input, POINT{10, 10}, 5);
  EXPECT_TRUE(dock->Keys.Active);
  EXPECT_TRUE(dock->Pointer.HoveredItem.Is(Titled(L"Beta")));

  // Escape gives the keyboard back to the window that had it; the zoom fades.
  Key(VK_ESCAPE);
  EXPECT_FALSE(dock->Keys.Active);
  EXPECT_EQ(GetForegroundWindow(), user.get());
  Frames(40);
  EXPECT_EQ(Titled(L"Beta").DisplayRect.Height(), rest);
  EXPECT_FALSE(IsWindowVisible(dock->Title.get()));
}

TEST_F(KeyboardMode, OnAVerticalEdgeUpAndDownWalkTheRow) {
  SetSide(*dock, SideLeft, Redraw::Yes);
  Frames(2);
  HotKey();
  struct Step {
    UINT key;
    const wchar_t* focus;
  } steps[] = {{VK_DOWN, L"Beta"}, {VK_RIGHT, L"Beta"}, {VK_DOWN, L"Gamma"}, {VK_UP, L"Beta"}, {VK_LEFT, L"Beta"},
               {VK_UP, L"Alpha"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.focus) << "after key " << s.key;
  }
}

TEST_F(KeyboardMode, EnterClicksTheFocusedItemAndShiftF10OpensItsMenuAtIt) {
  HotKey();
  Key(VK_END);
  Frames(30);
  Key(VK_F10, true);
  ASSERT_TRUE(menuAt.has_value()) << "no menu";
  EXPECT_TRUE(itemMenu) << "the menu is not the item's";
  const RECT gamma = ToRect(Titled(L"Gamma").DisplayRect);
  EXPECT_TRUE(PtInRect(&gamma, *menuAt)) << menuAt->x << "," << menuAt->y;
  EXPECT_TRUE(dock->Keys.Active) << "the menu ended keyboard mode";
  menuAt.reset();
  Key(VK_APPS);
  EXPECT_TRUE(menuAt.has_value()) << "the menu key opens it too";
  Key(VK_F10);  // F10 alone is the system's
  Key(VK_RETURN);
  EXPECT_TRUE(Titled(L"Gamma").Bouncing);
  EXPECT_TRUE(zvtest::WaitFor([&] { return log.Starts() > 0; }, 15000)) << "the program was not started";
}

TEST_F(KeyboardMode, AZBottomDockRisesForTheWhileAndAHiddenOneComesOut) {
  ApplyZOrder(*dock, zBottom, Setting::Store, FactsOf(*dock));
  SetAutoHide(*dock, true, Redraw::Yes);
  // The pointer passes over the dock and leaves: the slide starts.
  zvtest::PointerFrames(*dock, input, zvtest::Centre(ToRect(Titled(L"Alpha").DisplayRect)), 3);
  for (int i = 0; i < 200 && dock->Slide.HideOffset < dock->Slide.HideDistance; ++i) Frames(1);
  ASSERT_GT(dock->Slide.HideOffset, 0.0f) << "the dock did not slide off";
  HotKey();
  Frames(2);
  EXPECT_EQ(dock->Slide.HideOffset, 0.0f) << "the dock did not come out";
  EXPECT_EQ(dock->EffectiveZ, zTop);
  Frames(100);  // far past "AutoHideDelay": the mode keeps it out
  EXPECT_EQ(dock->Slide.HideOffset, 0.0f);
  Key(VK_ESCAPE);
  EXPECT_EQ(dock->EffectiveZ, zBottom);
  EXPECT_EQ(dock->Settings.zOrderMode, zBottom);
  for (int i = 0; i < 200 && dock->Slide.HideOffset < dock->Slide.HideDistance; ++i) Frames(1);
  EXPECT_GT(dock->Slide.HideOffset, 0.0f) << "it stays out after the mode";
}

TEST_F(KeyboardMode, APointerClickAnotherWindowOrTheHotKeyAgainEndIt) {
  HotKey();
  ASSERT_TRUE(dock->Keys.Active);
  SendMessageW(Main(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(Main(), WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(dock->Keys.Active) << "a click";
  EXPECT_EQ(dock->Keys.Focus, ItemRef{});

  HotKey();
  ASSERT_TRUE(dock->Keys.Active);
  SetForegroundWindow(user.get());
  zvtest::PumpMessages(100);
  EXPECT_FALSE(dock->Keys.Active) << "another window took the keyboard";

  HotKey();
  ASSERT_TRUE(dock->Keys.Active);
  HotKey();
  EXPECT_FALSE(dock->Keys.Active) << "the hot key again";
  EXPECT_EQ(GetForegroundWindow(), user.get());
  // Keys outside the mode are not the dock's.
  Key(VK_RIGHT);
  EXPECT_EQ(dock->Keys.Focus, ItemRef{});
}

// The dock follows the system's high-contrast scheme: labels are drawn again in its colours
// when it is switched on, and in the settings' colours when it goes.
TEST(HighContrast, LabelsFollowTheSchemeAsTheSystemAnnouncesIt) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::optional<LabelContrast> scheme;
  DockOptions o = zvtest::QuietOptions(sandbox);
  o.HighContrast = [&] { return scheme; };
  Dock dock(std::move(o));
  const DockItem* item = nullptr;
  for (const auto& entry : dock.Items)
    if (!entry->Temporary && !entry->Title.empty()) item = entry.get();
  ASSERT_NE(item, nullptr);
  auto corner = [&] {
    Gdiplus::Color c;
    EXPECT_EQ(item->LabelImage.Get()->GetPixel(0, 0, &c), Gdiplus::Ok);
    return c.GetValue();
  };
  EXPECT_EQ(corner() >> 24, 0u) << "a plain label has a clear margin";
  scheme = LabelContrast{RGB(255, 255, 255), RGB(0, 0, 128)};
  SendMessageW(dock.MainWindow(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  EXPECT_EQ(corner(), 0xFF000080u) << "the label is not on the scheme's background";
  scheme.reset();
  SendMessageW(dock.MainWindow(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(corner() >> 24, 0u);
}

}  // namespace
