// Minimizing other programs' windows into a real dock built in this process, with the real hook
// library installed and "ManageWindows" on: windows of helper processes (tests/fixtures/peer)
// minimize themselves, the hook asks this dock, and the dock takes them in, shows their
// pictures and gives them back. The pictures are checked here, on the dock's own records and
// back buffer: another process cannot read the dock's pixels from this display.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/MenuCommands.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "base/Names.h"
#include "config/Language.h"
#include "frame/Frame.h"
#include "geometry/DrawValues.h"
#include "geometry/Placement.h"
#include "items/ItemList.h"
#include "menu/MenuModel.h"
#include "output/FrameOutput.h"
#include "output/ItemPicture.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "windows/MinimizeAnimation.h"
#include "windows/TaskbarButtons.h"
#include "windows/WindowItems.h"
#include "windows/WindowPoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

// The helper's requests and its known pattern (tests/fixtures/peer/peer.cpp).
constexpr UINT kMinimizeByShow = WM_APP + 1, kMinimizeBySysCommand = WM_APP + 2, kRetitle = WM_APP + 3,
               kDestroy = WM_APP + 4, kStopPumping = WM_APP + 5, kRestoreByShow = WM_APP + 6;
constexpr COLORREF kPeerLeft = RGB(200, 30, 40), kPeerRight = RGB(30, 60, 220);

// A pixel of a picture as ARGB (not premultiplied).
Gdiplus::ARGB PixelAt(const DockBitmap& b, int x, int y) {
  Gdiplus::Color c;
  b.Get()->GetPixel(x, y, &c);
  return c.GetValue();
}

bool Near(Gdiplus::ARGB argb, COLORREF rgb, int tolerance = 24) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return (argb >> 24) == 0xFF && std::abs(r - GetRValue(rgb)) <= tolerance && std::abs(g - GetGValue(rgb)) <= tolerance &&
         std::abs(b - GetBValue(rgb)) <= tolerance;
}

// The system's minimize animation as the dock sees it: this system keeps no such setting (it reads
// back off whatever is written), so the dock is given a stand-in that does.
bool g_animationOn = true;
int g_animationSwitchedOff = 0;
bool ReadAnimation(bool& on) {
  on = g_animationOn;
  return true;
}
void SwitchAnimation(bool on) {
  if (!on) ++g_animationSwitchedOff;
  g_animationOn = on;
}
bool IsMinimizeAnimationOn() { return g_animationOn; }

// The taskbar as the dock asks it: this system has none to observe, so the dock is given a
// stand-in that records each call and may, once, act while it is asked (as a report arriving
// while the taskbar is busy would).
struct TaskbarCall {
  HWND window;
  bool shown;
  bool operator==(const TaskbarCall&) const = default;
};
std::vector<TaskbarCall> g_taskbar;
std::function<void(HWND)> g_whileTaskbarAsked;
void RecordTaskbar(HWND window, bool shown) {
  g_taskbar.push_back(TaskbarCall{window, shown});
  if (auto act = std::exchange(g_whileTaskbarAsked, nullptr)) act(window);
}
int TaskbarCalls(HWND window, bool shown) {
  return static_cast<int>(std::count(g_taskbar.begin(), g_taskbar.end(), TaskbarCall{window, shown}));
}

// The dock's main window procedure, wrapped to see WM_ZV_SHOWCMD arrive: how deeply nested in
// another WM_ZV_SHOWCMD, and with which answer.
struct ShowCmdSeen {
  HWND window;
  LPARAM command;
  int depth;
  LRESULT reply;
};
WNDPROC g_dockProc = nullptr;
int g_depth = 0;
std::vector<ShowCmdSeen> g_seen;

LRESULT CALLBACK Watching(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_ZV_SHOWCMD) return CallWindowProcW(g_dockProc, w, m, wp, lp);
  ++g_depth;
  const LRESULT reply = CallWindowProcW(g_dockProc, w, m, wp, lp);
  --g_depth;
  g_seen.push_back(ShowCmdSeen{reinterpret_cast<HWND>(wp), lp, g_depth, reply});
  return reply;
}

class MinimizeToDock : public ::testing::Test {
protected:
  MinimizeToDock() {
    systemAnimation = MinimizeAnimation();
    MinimizeAnimation() = MinimizeAnimationCalls{ReadAnimation, SwitchAnimation};
    systemTaskbar = TaskbarButtons();
    TaskbarButtons() = TaskbarButtonCalls{RecordTaskbar};
    g_taskbar.clear();
    g_whileTaskbarAsked = nullptr;
    g_animationOn = true;
    g_animationSwitchedOff = 0;
    dock = std::make_unique<Dock>(Options());
    SetManageWindows(*dock, true);
    RunFrame(*dock, {.Force = true});
    zvtest::PumpMessages(100);
  }
  ~MinimizeToDock() override {
    if (g_dockProc && dock && dock->MainWindow())
      SetWindowLongPtrW(dock->MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dockProc));
    g_dockProc = nullptr;
    dock.reset();
    peers.clear();
    MinimizeAnimation() = systemAnimation;
    TaskbarButtons() = systemTaskbar;
    g_whileTaskbarAsked = nullptr;
  }

  DockOptions Options() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.HookLibrary = folder.path + L"\\Zelvane.dll";
    o.TrackMenu = [this](HMENU menu, POINT) {
      shownMenu.clear();
      for (UINT id : {static_cast<UINT>(IdOpenWindow), static_cast<UINT>(IdCloseOrDelete)}) {
        wchar_t text[128] = {};
        if (GetMenuStringW(menu, id, text, 127, MF_BYCOMMAND) > 0) shownMenu.push_back(text);
      }
      if (whileMenuOpen) whileMenuOpen();
      return menuChoice;
    };
    return o;
  }

  // A helper process showing a window of that kind at (x, y); its window (or, for "owned", the
  // window whose title is given).
  HWND Peer(const std::wstring& kind, int x, int y, const wchar_t* title = nullptr) {
    peers.push_back(std::make_unique<zvtest::ChildProcess>(
        zvtest::FixtureExe(L"zv_peer.exe"), L"managed " + kind + L" " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" 60000",
        zvtest::TempDir()));
    const std::wstring named = title ? title : L"zv peer " + kind;
    HWND w = zvtest::WaitForWindow(peers.back()->Id(), L"ZvPeerManaged", 10000, named.c_str());
    EXPECT_NE(w, nullptr) << kind;
    zvtest::PumpMessages(300);  // shown and painted
    return w;
  }

  DockItem* ItemOf(HWND window) const {
    for (const auto& item : dock->Items)
      if (item->RepresentedWindow == window) return item.get();
    return nullptr;
  }
  int WindowItems() const {
    int n = 0;
    for (const auto& item : dock->Items) n += item->IsWindowItem() ? 1 : 0;
    return n;
  }
  // The entries between the end caps, in order.
  DockItem* Last(int fromEnd) const { return dock->Items[dock->Items.size() - 2 - static_cast<size_t>(fromEnd)].get(); }

  // Asks the helper to minimize its window and waits until the dock holds it and its flight ended.
  DockItem* MinimizeIn(HWND window, UINT how = kMinimizeByShow) {
    PostMessageW(window, how, 0, 0);
    EXPECT_TRUE(zvtest::WaitFor([&] { return ItemOf(window) && !ItemOf(window)->Minimizing && IsIconic(window); }, 8000));
    return ItemOf(window);
  }

  // A shell hook notice as the system sends it to a registered window.
  void Notice(WPARAM code, HWND window) {
    SendMessageW(dock->MainWindow(), dock->ShellHookMessage, code, reinterpret_cast<LPARAM>(window));
    RunFollowUps(*dock);
  }
  // As where the system sends shell hook notices (this one sends none): the dock registered
  // for them, so its own poll of the window items stays off and only the notices act.
  void AsIfShellHookRegistered() {
    ASSERT_NE(dock->ShellHookMessage, 0u);
    dock->ShellHook.reset(dock->MainWindow());
    SyncWindowPoll(*dock);
    ASSERT_FALSE(dock->WindowPollSet);
  }

  void WatchShowCommands() {
    g_seen.clear();
    g_depth = 0;
    g_dockProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dock->MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watching)));
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock;
  std::vector<std::unique_ptr<zvtest::ChildProcess>> peers;
  MinimizeAnimationCalls systemAnimation{};
  TaskbarButtonCalls systemTaskbar{};
  UINT menuChoice = 0;
  std::function<void()> whileMenuOpen;
  std::vector<std::wstring> shownMenu;  // the texts of the window item's two entries, as shown
};

TEST_F(MinimizeToDock, WindowsMinimizedByShowWindowAndBySysCommandComeInAtTheBackWithTheirPictures) {
  HWND first = Peer(L"plain", 300, 200);
  HWND second = Peer(L"plain", 700, 200);
  ASSERT_TRUE(first && second);
  ASSERT_NE(first, second);
  ASSERT_TRUE(GetPropW(dock->MainWindow(), kPropManageWindows));
  SaveSettings(*dock);
  const std::wstring icons = sandbox.prefix + L"Software\\Zelvane\\Icons";
  const std::wstring stored = zvtest::RegText(icons, L"count").value_or(L"?");
  WatchShowCommands();

  // A launcher of the helper's program gives the first window's corner icon; the second, taken
  // in after the launcher went, gets the program file's own.
  auto launcher = std::make_unique<DockItem>(*dock, ItemFields{.Image = L"Icons\\Quit.png", .Title = L"Peer", .Command = zvtest::FixtureExe(L"zv_peer.exe")});
  DockItem* peerLauncher = launcher.get();
  ASSERT_TRUE(AddItem(*dock, std::move(launcher), AddFront, Save::No));
  DockItem* a = MinimizeIn(first, kMinimizeByShow);
  TakeItem(*dock, peerLauncher).reset();
  DockItem* b = MinimizeIn(second, kMinimizeBySysCommand);
  ASSERT_TRUE(a && b);
  const DockBitmap fromLauncher = LoadDockImage(L"Icons\\Quit.png", Transparent::Kept);
  const DockBitmap fromProgram = LoadDockImage(zvtest::FixtureExe(L"zv_peer.exe"), Transparent::Kept);
  ASSERT_TRUE(a->OverlayImage.IsValid() && b->OverlayImage.IsValid());
  EXPECT_EQ(a->OverlayImage.Width(), fromLauncher.Width());
  EXPECT_EQ(PixelAt(a->OverlayImage, a->OverlayImage.Width() / 2, a->OverlayImage.Height() / 2),
            PixelAt(fromLauncher, fromLauncher.Width() / 2, fromLauncher.Height() / 2));
  EXPECT_EQ(b->OverlayImage.Width(), fromProgram.Width());
  EXPECT_EQ(PixelAt(b->OverlayImage, b->OverlayImage.Width() / 2, b->OverlayImage.Height() / 2),
            PixelAt(fromProgram, fromProgram.Width() / 2, fromProgram.Height() / 2));
  EXPECT_EQ(Last(0), b) << "the newer one last";
  EXPECT_EQ(Last(1), a);
  for (HWND w : {first, second}) {
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(GetPropW(w, kPropHasMin));
    EXPECT_FALSE(GetPropW(w, kPropInitMin));
  }
  EXPECT_EQ(a->Title, L"zv peer plain");
  EXPECT_EQ(a->WindowRect.right - a->WindowRect.left, 200);
  EXPECT_EQ(a->WindowRect.bottom - a->WindowRect.top, 160);
  EXPECT_GE(g_animationSwitchedOff, 2) << "minimized with the animation on";
  EXPECT_TRUE(IsMinimizeAnimationOn()) << "the minimize animation was left off";

  // The dock's own minimize of the window came back through the hook while the dock was still
  // inside it: answered 0, and only the outer request was taken (one item per window).
  bool nestedRefused = false, outerTaken = false;
  for (const ShowCmdSeen& s : g_seen) {
    if (s.window != first || s.command != SW_MINIMIZE) continue;
    if (s.depth > 0) nestedRefused = nestedRefused || s.reply == 0;
    if (s.depth == 0) outerTaken = outerTaken || s.reply == 1;
  }
  EXPECT_TRUE(nestedRefused) << "no nested WM_ZV_SHOWCMD was seen";
  EXPECT_TRUE(outerTaken);
  EXPECT_EQ(WindowItems(), 2);

  // The picture: the halved snapshot shows the helper's two halves.
  ASSERT_TRUE(a->IconImage.IsValid());
  EXPECT_EQ(a->IconImage.Width(), 100);
  EXPECT_EQ(a->IconImage.Height(), 80);
  EXPECT_TRUE(Near(PixelAt(a->IconImage, 20, 40), kPeerLeft)) << std::hex << PixelAt(a->IconImage, 20, 40);
  EXPECT_TRUE(Near(PixelAt(a->IconImage, 80, 40), kPeerRight)) << std::hex << PixelAt(a->IconImage, 80, 40);
  EXPECT_TRUE(a->OverlayImage.IsValid()) << "no corner icon";
  // ... and so does the item's composed picture, with the corner icon in its corner.
  const ItemPicture* picture = PictureOf(*dock, *a, DecideItemDraw(*dock, *a, FrameFacts{}), true);
  ASSERT_NE(picture, nullptr);
  const SIZE size{picture->Width, picture->Height};
  const std::vector<uint32_t>& pixels = picture->Pixels;
  ASSERT_EQ(pixels.size(), static_cast<size_t>(size.cx * size.cy));
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size.cx + x]; };
  EXPECT_TRUE(Near(at(size.cx / 5, size.cy / 2), kPeerLeft)) << std::hex << at(size.cx / 5, size.cy / 2);
  EXPECT_TRUE(Near(at(size.cx * 3 / 5, size.cy / 4), kPeerRight)) << std::hex << at(size.cx * 3 / 5, size.cy / 4);
  EXPECT_FALSE(Near(at(size.cx - 3, size.cy - 3), kPeerRight, 4)) << "no corner icon over the picture";

  // Window items are never saved.
  SaveSettings(*dock);
  EXPECT_EQ(zvtest::RegText(icons, L"count").value_or(L"?"), stored);
}

TEST_F(MinimizeToDock, MaximizedShapedLayeredAndOwnedWindows) {
  const HWND maximized = Peer(L"maximized", 100, 100);
  const HWND shaped = Peer(L"shaped", 400, 300);
  const HWND layered = Peer(L"layered", 800, 300);
  Peer(L"owned", 1100, 200);
  const HWND dialog = zvtest::WaitForWindow(peers.back()->Id(), L"ZvPeerManaged", 5000, L"zv peer dialog");
  ASSERT_TRUE(maximized && shaped && layered && dialog);
  ASSERT_TRUE(IsZoomed(maximized));

  // A maximized window (this one ignores SC_MINIMIZE, so its placement minimizes it, keeping it
  // maximized for its return): its rectangle is clipped to the desktop. Asked as the hook asks,
  // but without the hook's time limit, so that the window's own minimize never goes first.
  RECT zoomed{};
  GetWindowRect(maximized, &zoomed);
  EXPECT_LT(zoomed.left, 0) << "the helper's maximized window lies beyond the screen";
  ASSERT_TRUE(TakeInWindow(*dock, maximized, SW_MINIMIZE));
  ASSERT_TRUE(zvtest::WaitFor([&] { return ItemOf(maximized) && !ItemOf(maximized)->Minimizing; }, 5000));
  DockItem* big = ItemOf(maximized);
  RECT desktop{};
  ASSERT_TRUE(GetMonitorRect(-1, desktop));
  RECT inside{};
  IntersectRect(&inside, &big->WindowRect, &desktop);
  EXPECT_TRUE(EqualRect(&inside, &big->WindowRect)) << big->WindowRect.left << "," << big->WindowRect.top << ","
                                                    << big->WindowRect.right << "," << big->WindowRect.bottom;
  EXPECT_TRUE(GetPropW(maximized, kPropWasMax));
  EXPECT_TRUE(zvtest::WaitFor([&] { return IsIconic(maximized) != FALSE; }, 3000));

  // A shaped window: transparent outside its ellipse, its own pattern inside.
  DockItem* cut = MinimizeIn(shaped);
  ASSERT_NE(cut, nullptr);
  ASSERT_TRUE(cut->IconImage.IsValid());
  // (Transparent as the dock keeps it: alpha 1 at most, so the item window still takes the pointer.)
  EXPECT_LE(PixelAt(cut->IconImage, 1, 1) >> 24, 1u) << "the corner outside the ellipse";
  EXPECT_LE(PixelAt(cut->IconImage, 98, 78) >> 24, 1u);
  EXPECT_TRUE(Near(PixelAt(cut->IconImage, 30, 40), kPeerLeft)) << std::hex << PixelAt(cut->IconImage, 30, 40);
  EXPECT_TRUE(Near(PixelAt(cut->IconImage, 70, 40), kPeerRight)) << std::hex << PixelAt(cut->IconImage, 70, 40);

  // A layered window copied from a screen without alpha: opaque, not invisible.
  DockItem* glass = MinimizeIn(layered);
  ASSERT_NE(glass, nullptr);
  EXPECT_TRUE(Near(PixelAt(glass->IconImage, 20, 40), kPeerLeft)) << std::hex << PixelAt(glass->IconImage, 20, 40);

  // An owned dialog is minimized the usual way and gets no item.
  const int before = WindowItems();
  PostMessageW(dialog, kMinimizeByShow, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return IsIconic(dialog) != FALSE; }, 5000));
  zvtest::PumpMessages(300);
  EXPECT_EQ(WindowItems(), before);
  EXPECT_EQ(ItemOf(dialog), nullptr);
  EXPECT_FALSE(GetPropW(dialog, kPropHasMin));

  // The maximized window flies back to its clipped rectangle and comes back maximized.
  ASSERT_TRUE(BringBackWindow(*dock, maximized, Animate::Yes));
  EXPECT_TRUE(zvtest::WaitFor([&] { return !ItemOf(maximized) && !IsIconic(maximized); }, 5000));
  EXPECT_TRUE(IsZoomed(maximized));
}

TEST_F(MinimizeToDock, GivenBackByClickAndMenuDroppedWhenRestoredOutsideOrDestroyedAllBackWhenTurnedOff) {
  const HWND windows[] = {Peer(L"plain", 200, 200), Peer(L"plain", 450, 200), Peer(L"plain", 700, 200),
                          Peer(L"plain", 950, 200), Peer(L"plain", 1200, 200)};
  for (HWND w : windows) ASSERT_NE(w, nullptr);

  // A click during the flight in does nothing; once in, the click flies it back and restores it.
  PostMessageW(windows[0], kMinimizeByShow, 0, 0);
  ASSERT_TRUE(zvtest::WaitFor([&] { return ItemOf(windows[0]) != nullptr; }, 8000));
  DockItem* flying = ItemOf(windows[0]);
  if (flying->Minimizing) {
    EXPECT_FALSE(BringBackWindow(*dock, windows[0], Animate::Yes)) << "clicked in flight";
  }
  ASSERT_TRUE(zvtest::WaitFor([&] { return !ItemOf(windows[0])->Minimizing; }, 5000));
  DockItem* item = ItemOf(windows[0]);
  const RECT target = item->WindowRect;
  EXPECT_TRUE(BringBackWindow(*dock, windows[0], Animate::Yes));  // as the click on the item does
  EXPECT_TRUE(item->Removing && item->Minimizing) << "no flight out";
  EXPECT_FALSE(BringBackWindow(*dock, windows[0], Animate::Yes)) << "a click during the flight out";
  EXPECT_TRUE(IsIconic(windows[0])) << "restored before the flight ended";
  ASSERT_TRUE(zvtest::WaitFor([&] { return !IsIconic(windows[0]) && !ItemOf(windows[0]); }, 5000));
  EXPECT_FALSE(GetPropW(windows[0], kPropHasMin));
  RECT now{};
  GetWindowRect(windows[0], &now);
  EXPECT_TRUE(EqualRect(&now, &target));

  // The menu of a window item: its own entries, and 1069 gives the window back.
  MinimizeIn(windows[1]);
  ASSERT_NE(ItemOf(windows[1]), nullptr);
  menuChoice = IdOpenWindow;
  dock->Pointer.HoveredItem = ItemRef::To(ItemOf(windows[1]));
  ShowContextMenu(*dock);
  RunFollowUps(*dock);
  EXPECT_EQ(shownMenu, (std::vector<std::wstring>{dock->Texts.Text(L"OpenWindow"), dock->Texts.Text(L"CloseWindow")}));
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsIconic(windows[1]) && !ItemOf(windows[1]); }, 5000));

  // Restored from outside: the item goes at once, without a flight or a poof.
  DockItem* outside = MinimizeIn(windows[2]);
  ASSERT_NE(outside, nullptr);
  const ItemId outsideId = outside->Id;
  bool flew = false;
  PostMessageW(windows[2], kRestoreByShow, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor(
      [&] {
        if (DockItem* i = Resolve(*dock, ItemRef{outsideId})) flew = flew || i->Removing;
        return !Resolve(*dock, ItemRef{outsideId}) && !IsIconic(windows[2]);
      },
      5000));
  EXPECT_FALSE(flew);
  EXPECT_TRUE(dock->Poofing.empty());
  EXPECT_FALSE(GetPropW(windows[2], kPropHasMin));

  // A new title is taken within a poll; a destroyed window's item poofs within one.
  DockItem* doomed = MinimizeIn(windows[3]);
  ASSERT_NE(doomed, nullptr);
  PostMessageW(windows[3], kRetitle, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return ItemOf(windows[3]) && ItemOf(windows[3])->Title == L"zv peer renamed"; },
                      static_cast<int>(kWindowPollMs) + 400));
  const ItemId doomedId = ItemOf(windows[3])->Id;
  PostMessageW(windows[3], kDestroy, 0, 0);
  // (This display's driver takes about two seconds to let a minimized window go.)
  ASSERT_TRUE(zvtest::WaitFor([&] { return !IsWindow(windows[3]); }, 8000));
  bool poofed = false;
  EXPECT_TRUE(zvtest::WaitFor(
      [&] {
        for (const auto& p : dock->Poofing) poofed = poofed || p->Id == doomedId;
        return !Resolve(*dock, ItemRef{doomedId});
      },
      static_cast<int>(kWindowPollMs) + 300));
  EXPECT_TRUE(poofed) << "gone without a poof";

  // "ManageWindows" off: every window flies back and is restored; the mark on the dock goes.
  MinimizeIn(windows[4]);
  MinimizeIn(windows[1]);
  ASSERT_EQ(WindowItems(), 2);
  SetManageWindows(*dock, false);
  RunFollowUps(*dock);
  EXPECT_FALSE(GetPropW(dock->MainWindow(), kPropManageWindows));
  EXPECT_TRUE(zvtest::WaitFor([&] { return WindowItems() == 0 && !IsIconic(windows[4]) && !IsIconic(windows[1]); }, 5000));
  // ... and no window is taken in any more.
  PostMessageW(windows[4], kMinimizeByShow, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return IsIconic(windows[4]) != FALSE; }, 5000));
  zvtest::PumpMessages(200);
  EXPECT_EQ(WindowItems(), 0);
  EXPECT_TRUE(IsMinimizeAnimationOn());
}

// The shell's notices, each alone (the window items' own poll is off): a flashing window's item
// bounces until its window comes back; a redraw notice brings a new title; a destroyed window's
// item goes with a poof; every other notice but a rude activation hides the buttons of the
// windows in the dock again.
TEST_F(MinimizeToDock, ShellNoticesBounceRetitleDropAndHideTheButtonsAgain) {
  AsIfShellHookRegistered();
  dock->Settings.IconActivationFX = ActivationBounce;
  const HWND flashing = Peer(L"plain", 200, 200), renamed = Peer(L"plain", 450, 200), closing = Peer(L"plain", 700, 200);
  for (HWND w : {flashing, renamed, closing}) ASSERT_NE(MinimizeIn(w), nullptr);

  Notice(HSHELL_FLASH, flashing);
  EXPECT_TRUE(ItemOf(flashing)->Bouncing && ItemOf(flashing)->BounceForever);
  zvtest::PumpMessages(1500);  // longer than a bounce of a click
  EXPECT_TRUE(ItemOf(flashing)->Bouncing) << "stopped before the window came back";
  EXPECT_FALSE(ItemOf(renamed)->Bouncing);
  DockItem* flying = ItemOf(flashing);
  ASSERT_TRUE(BringBackWindow(*dock, flashing, Animate::Yes));
  EXPECT_FALSE(flying->Bouncing);
  ASSERT_TRUE(zvtest::WaitFor([&] { return !ItemOf(flashing) && !IsIconic(flashing); }, 5000));

  PostMessageW(renamed, kRetitle, 0, 0);
  wchar_t text[64] = {};
  ASSERT_TRUE(zvtest::WaitFor([&] { return InternalGetWindowText(renamed, text, 64) && std::wstring(text) == L"zv peer renamed"; }, 3000));
  zvtest::PumpMessages(static_cast<int>(kWindowPollMs) + 200);
  EXPECT_EQ(ItemOf(renamed)->Title, L"zv peer plain") << "retitled without a notice";
  Notice(HSHELL_REDRAW, renamed);
  EXPECT_EQ(ItemOf(renamed)->Title, L"zv peer renamed");

  const ItemId closingId = ItemOf(closing)->Id;
  PostMessageW(closing, kDestroy, 0, 0);
  ASSERT_TRUE(zvtest::WaitFor([&] { return !IsWindow(closing); }, 8000));
  zvtest::PumpMessages(200);
  ASSERT_NE(Resolve(*dock, ItemRef{closingId}), nullptr) << "dropped without a notice";
  Notice(HSHELL_WINDOWDESTROYED, closing);
  zvtest::PumpMessages(100);
  RunFollowUps(*dock);
  EXPECT_EQ(Resolve(*dock, ItemRef{closingId}), nullptr);
  EXPECT_TRUE(std::any_of(dock->Poofing.begin(), dock->Poofing.end(), [&](const auto& p) { return p->Id == closingId; }))
      << "gone without a poof";

  struct Case { WPARAM code; int hides; };
  constexpr Case cases[] = {{HSHELL_WINDOWACTIVATED, 1}, {HSHELL_WINDOWCREATED, 1}, {HSHELL_GETMINRECT, 1},
                            {HSHELL_RUDEAPPACTIVATED, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    g_taskbar.clear();
    Notice(c.code, nullptr);
    EXPECT_EQ(TaskbarCalls(renamed, false), c.hides);
    EXPECT_EQ(g_taskbar.size(), static_cast<size_t>(c.hides)) << "a window out of the dock lost its button";
  }
}

// A window minimized or restored while the taskbar is asked to hide the buttons again: the
// windows that were in the dock when the notice came each have their button hidden once, and
// the list the report changed is left sound.
TEST_F(MinimizeToDock, AWindowReportedWhileTheTaskbarIsAskedLeavesTheWalkWhole) {
  AsIfShellHookRegistered();
  for (const bool restored : {true, false}) {
    SCOPED_TRACE(restored ? "the first window restored from outside" : "another window taken in");
    const HWND first = Peer(L"plain", 200, 200), second = Peer(L"plain", 450, 200), third = Peer(L"plain", 700, 200),
               other = Peer(L"plain", 950, 200);
    for (HWND w : {first, second, third}) ASSERT_NE(MinimizeIn(w), nullptr);
    g_taskbar.clear();
    g_whileTaskbarAsked = [&](HWND asked) {
      EXPECT_EQ(asked, first);
      // As the hook reports it to the dock.
      SendMessageW(dock->MainWindow(), WM_ZV_SHOWCMD, reinterpret_cast<WPARAM>(restored ? first : other),
                   restored ? SW_RESTORE : SW_MINIMIZE);
    };
    Notice(HSHELL_WINDOWACTIVATED, nullptr);
    EXPECT_EQ(g_whileTaskbarAsked, nullptr) << "the taskbar was not asked";
    for (HWND w : {first, second, third}) EXPECT_EQ(TaskbarCalls(w, false), 1);
    EXPECT_EQ(ItemOf(first) != nullptr, !restored);
    ASSERT_TRUE(zvtest::WaitFor([&] { return (ItemOf(other) != nullptr) == !restored && (restored || IsIconic(other)); }, 5000));
    EXPECT_EQ(TaskbarCalls(other, false), restored ? 0 : 1) << "hidden by its minimize and again by the walk";
    // Every window out of the dock for the next case (a window in flight is given back once in).
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
          BringBackAllWindows(*dock, Animate::No);
          RunFollowUps(*dock);
          return WindowItems() == 0;
        },
        5000));
  }
}

// A program slower than the dock waits (700 ms over each system command, not hung) loses its
// taskbar button when its window goes into the dock and gets it back when it comes out, as a
// quick one does.
TEST_F(MinimizeToDock, ASlowProgramsTaskbarButtonGoesAndComesBackAsAQuickOnes) {
  for (const wchar_t* kind : {L"plain", L"slow"}) {
    SCOPED_TRACE(testing::Message() << kind);
    const HWND window = Peer(kind, 300, 200);
    g_taskbar.clear();
    ASSERT_NE(MinimizeIn(window), nullptr);
    EXPECT_EQ(g_taskbar, (std::vector<TaskbarCall>{{window, false}}));
    ASSERT_TRUE(BringBackWindow(*dock, window, Animate::Yes));
    ASSERT_TRUE(zvtest::WaitFor([&] { return !ItemOf(window) && !IsIconic(window); }, 5000));
    ASSERT_FALSE(g_taskbar.empty());
    EXPECT_EQ(g_taskbar.back(), (TaskbarCall{window, true}));
    EXPECT_EQ(TaskbarCalls(window, true), 1);
  }
}

// The menu of a window item stays open while its window closes: the menu's command then finds
// no item, changes nothing and does not crash.
TEST_F(MinimizeToDock, AWindowThatClosesWhileItsItemsMenuIsOpen) {
  for (UINT choice : {static_cast<UINT>(IdOpenWindow), static_cast<UINT>(IdCloseOrDelete)}) {
    HWND keep = Peer(L"plain", 300, 200);
    HWND closing = Peer(L"plain", 600, 200);
    DockItem* kept = MinimizeIn(keep);
    DockItem* item = MinimizeIn(closing);
    ASSERT_TRUE(kept && item);
    const ItemId gone = item->Id;
    const size_t count = dock->Items.size();
    menuChoice = choice;
    whileMenuOpen = [&] {
      PostMessageW(closing, kDestroy, 0, 0);
      zvtest::WaitFor([&] { return !Resolve(*dock, ItemRef{gone}); }, 8000 + static_cast<int>(kWindowPollMs));
    };
    dock->Pointer.HoveredItem = ItemRef::To(item);
    ShowContextMenu(*dock);
    RunFollowUps(*dock);
    whileMenuOpen = nullptr;
    EXPECT_EQ(Resolve(*dock, ItemRef{gone}), nullptr);
    EXPECT_EQ(dock->Items.size(), count - 1) << "only the closed window's item went";
    EXPECT_EQ(ItemOf(keep), kept);
    EXPECT_TRUE(IsIconic(keep));
    EXPECT_TRUE(GetPropW(keep, kPropHasMin));
    BringBackWindow(*dock, keep, Animate::No);
    RunFollowUps(*dock);
  }
}

// A helper that stops pumping after it was taken in: the click, turning "ManageWindows" off and
// the dock's end each finish within a few seconds, and the minimize animation is on afterwards.
TEST_F(MinimizeToDock, AProgramThatStopsPumpingHoldsNothingUp) {
  const DWORD kHungMs = 12000;
  HWND clicked = Peer(L"plain", 200, 200);
  HWND turnedOff = Peer(L"plain", 500, 200);
  HWND atQuit = Peer(L"plain", 800, 200);
  for (HWND w : {clicked, turnedOff, atQuit}) ASSERT_NE(MinimizeIn(w), nullptr);

  PostMessageW(clicked, kStopPumping, kHungMs, 0);
  zvtest::PumpMessages(200);
  DWORD started = GetTickCount();
  EXPECT_TRUE(BringBackWindow(*dock, clicked, Animate::Yes));
  EXPECT_TRUE(zvtest::WaitFor([&] { return !ItemOf(clicked); }, 3000));
  EXPECT_LT(GetTickCount() - started, 3000u) << "the click waited on the hung program";
  EXPECT_FALSE(GetPropW(clicked, kPropHasMin));
  EXPECT_TRUE(IsMinimizeAnimationOn()) << "left off after a timed-out restore";
  EXPECT_GE(g_animationSwitchedOff, 4) << "three minimizes and a restore, each with the animation off";

  PostMessageW(turnedOff, kStopPumping, kHungMs, 0);
  zvtest::PumpMessages(200);
  started = GetTickCount();
  SetManageWindows(*dock, false);
  RunFollowUps(*dock);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !ItemOf(turnedOff); }, 3000));
  EXPECT_LT(GetTickCount() - started, 3000u) << "turning it off waited on the hung program";
  EXPECT_TRUE(IsMinimizeAnimationOn());

  SetManageWindows(*dock, true);
  ASSERT_TRUE(zvtest::WaitFor([&] { return !IsIconic(atQuit); }, 3000));
  ASSERT_NE(MinimizeIn(atQuit), nullptr);
  PostMessageW(atQuit, kStopPumping, kHungMs, 0);
  zvtest::PumpMessages(200);
  ASSERT_NE(ItemOf(atQuit), nullptr);
  started = GetTickCount();
  dock.reset();  // the dock's end restores the windows it holds
  EXPECT_LT(GetTickCount() - started, 3000u) << "the end waited on the hung program";
  EXPECT_FALSE(GetPropW(atQuit, kPropHasMin));
  EXPECT_TRUE(IsMinimizeAnimationOn());
  // The program restores its window once it pumps again.
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsIconic(atQuit); }, static_cast<int>(kHungMs) + 3000));
}

}  // namespace
