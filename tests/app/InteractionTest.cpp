// The real Zelvane.exe driven from outside with the display server's own pointer and keys
// (xdotool): magnification, drags, covering windows, auto-hide, the raise of a resting pointer,
// the hot key, and messages that must change nothing.
#include "app/Dock.h"
#include "base/Names.h"
#include "support/ConfigSupport.h"
#include "support/Accessibility.h"
#include "support/Process.h"
#include "support/ScreenPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zvtest::Centre;
using zvtest::MoveTo;
using zvtest::Xdo;

// The screen's bare root window: no Wine window lies there, so no hooked program hears the
// pointer arrive.
constexpr POINT kBare{800, 600};

RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

class Interaction : public ::testing::Test {
protected:
  // The dock starts with these settings in its own Settings.ini (which wins over the registry).
  void Start(const std::wstring& settings = L"") {
    ini = folder.path + L"\\Settings.ini";
    zvtest::WriteUtf16(ini, L"[Software\\Zelvane]\r\nLoadError=0\r\n" + settings);
    MoveTo(kBare);
    dock = std::make_unique<zvtest::ChildProcess>(folder.path + L"\\Zelvane.exe", L"", zvtest::TempDir());
    ASSERT_TRUE(dock->Started());
    main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Icons().size() >= 5; }, 15000));
    zvtest::PumpMessages(300);
  }

  void TearDown() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    MoveTo(kBare);
  }

  // The icons' places (not the separators'), along the dock, as assistive technology reads them.
  std::vector<RECT> Icons() const {
    std::vector<RECT> icons;
    for (const zvtest::AccessibleItem& item : zvtest::AccessibleItems(main))
      if (item.Role != ROLE_SYSTEM_SEPARATOR) icons.push_back(item.Location);
    return icons;
  }
  std::vector<HWND> AllDockWindows() const {
    std::vector<HWND> all = zvtest::WindowsOfProcess(dock->Id(), kIconClass);
    all.push_back(main);
    for (HWND w : zvtest::WindowsOfProcess(dock->Id(), kTitleClass)) all.push_back(w);
    return all;
  }
  // The window of the process's own that shows an item's picture apart from the row, if any.
  HWND ApartWindow() const {
    for (HWND w : zvtest::WindowsOfProcess(dock->Id(), kIconClass))
      if (IsWindowVisible(w)) return w;
    return nullptr;
  }
  LONG TallestIcon() const {
    LONG tallest = 0;
    for (const RECT& r : Icons()) tallest = std::max(tallest, r.bottom - r.top);
    return tallest;
  }
  bool Magnified() const { return TallestIcon() > 70; }
  bool AtRest() const {
    const LONG tallest = TallestIcon();
    return tallest > 0 && tallest <= 53;
  }

  // The stored item titles, in order.
  std::vector<std::wstring> StoredTitles() const { return zvtest::StoredTitles(ini); }

  // The dock's popup menu once it shows (within 5 s); null when none does.
  HWND WaitForDockMenu() const {
    HWND popup = nullptr;
    const bool shown = zvtest::WaitFor(
        [&] {
          popup = FindWindowW(L"#32768", nullptr);
          DWORD owner = 0;
          if (popup) GetWindowThreadProcessId(popup, &owner);
          return popup && IsWindowVisible(popup) && owner == dock->Id();
        },
        5000);
    return shown ? popup : nullptr;
  }

  void Quit() {
    PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
    ASSERT_TRUE(dock->WaitPumping(15000));
  }

  // A window of another process at (x, y), w x h, without caption or frame (this display has
  // no window manager to draw them, and Wine leaves their place to the bare screen), on top of
  // the normal windows, or always on top.
  std::unique_ptr<zvtest::ChildProcess> Peer(LONG x, LONG y, HWND& window, LONG w = 200, LONG h = 200,
                                             bool topmost = false) {
    auto peer = std::make_unique<zvtest::ChildProcess>(zvtest::FixtureExe(L"zv_peer.exe"),
                                                       (topmost ? L"topmost " : L"popup ") + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " +
                                                           std::to_wstring(w) + L" " + std::to_wstring(h) + L" 60000",
                                                       zvtest::TempDir());
    window = zvtest::WaitForWindow(peer->Id(), L"ZvPeerWindow", 10000);
    zvtest::PumpMessages(300);
    return peer;
  }

  zvtest::ProgramFolder folder;
  std::wstring ini;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
};

TEST_F(Interaction, ASweepMagnifiesAndThePointerLeavingEndsIt) {
  Start();
  ASSERT_TRUE(AtRest());
  const std::vector<RECT> icons = Icons();
  const RECT first = icons[1], last = icons[icons.size() - 2];
  for (LONG x = first.left; x <= last.right; x += 40) MoveTo(POINT{x, Centre(first).y});
  EXPECT_TRUE(zvtest::WaitFor([&] { return Magnified(); }, 2000)) << "the sweep magnified nothing";
  // Straight onto the bare screen: no hooked program hears this move.
  MoveTo(kBare);
  const DWORD left = GetTickCount();
  ASSERT_TRUE(zvtest::WaitFor([&] { return AtRest(); }, 3000));
  EXPECT_LE(GetTickCount() - left, 500u) << "noticed only after " << GetTickCount() - left << " ms";
}

TEST_F(Interaction, DraggingTheSecondItemBehindTheFourthStoresTheNewOrder) {
  Start(L"HoverFX=0\r\n");
  std::vector<std::wstring> order = StoredTitles();
  ASSERT_GE(order.size(), 5u);
  const std::vector<RECT> icons = Icons();
  const RECT second = icons[1], fourth = icons[3];
  const POINT from = Centre(second);
  MoveTo(from);
  zvtest::PumpMessages(100);
  Xdo(L"mousedown 1");
  for (LONG x = from.x + 10; x <= fourth.right - 8; x += 12) MoveTo(POINT{x, from.y});
  zvtest::PumpMessages(300);
  Xdo(L"mouseup 1");
  std::rotate(order.begin() + 1, order.begin() + 2, order.begin() + 4);
  EXPECT_TRUE(zvtest::WaitFor([&] { return StoredTitles() == order; }, 3000));
  Quit();
  EXPECT_EQ(StoredTitles(), order);
}

TEST_F(Interaction, AnItemDraggedOffTheDockLeavesTheStoredList) {
  Start(L"HoverFX=0\r\n");
  std::vector<std::wstring> order = StoredTitles();
  const std::vector<RECT> icons = Icons();
  const POINT from = Centre(icons[2]);
  MoveTo(from);
  zvtest::PumpMessages(100);
  Xdo(L"mousedown 1");
  for (LONG y = from.y + 10; y <= 400; y += 30) MoveTo(POINT{from.x, y});
  zvtest::PumpMessages(300);
  Xdo(L"mouseup 1");
  zvtest::PumpMessages(500);
  order.erase(order.begin() + 2);
  Quit();
  EXPECT_EQ(StoredTitles(), order);
}

TEST_F(Interaction, AClickedIconHopsAwayFromTheEdgeAndComesBack) {
  Start(L"IconActivationFX=2\r\nHoverFX=0\r\n");
  const RECT rest = Icons()[1];
  MoveTo(Centre(rest));
  zvtest::PumpMessages(300);
  // The icon as the screen shows it at rest, and a column below it for it to hop into (a top dock).
  const RECT column{rest.left - 8, rest.top, rest.right + 8, rest.bottom + 20};
  const zvtest::Pixels still = zvtest::WindowPixels(main, &column);
  ASSERT_FALSE(still.Empty()) << "the dock's window could not be read from the display server";
  // Where the resting icon's picture lies in a reading of the column: its shift down and sideways.
  auto offset = [&](const zvtest::Pixels& now) {
    POINT best{0, 0};
    long long bestDiff = -1;
    for (int dy = 0; dy <= 16; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        long long diff = 0;
        for (int y = 4; y < rest.bottom - rest.top - 4; y += 2)
          for (int x = 12; x < rest.right - rest.left + 4; x += 2) {
            const uint32_t a = still.At(x, y), b = now.At(x + dx, y + dy);
            for (int shift = 0; shift < 24; shift += 8)
              diff += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
          }
        if (bestDiff < 0 || diff < bestDiff) bestDiff = diff, best = POINT{dx, dy};
      }
    return best;
  };
  ASSERT_EQ(offset(still).y, 0);
  Xdo(L"click 1");
  const DWORD clicked = GetTickCount();
  LONG highest = 0, sideways = 0;
  DWORD back = 0;
  // Read as often as the display server lets the test: a hop of 700 ms is seen many times.
  while (GetTickCount() - clicked < 2500) {
    const zvtest::Pixels now = zvtest::WindowPixels(main, &column);
    if (now.Width != still.Width || now.Height != still.Height) continue;
    const POINT at = offset(now);
    highest = std::max(highest, at.y);
    sideways = std::max(sideways, std::abs(at.x));
    if (highest > 0 && at.y == 0 && !back) back = GetTickCount() - clicked;
    if (at.y != 0) back = 0;
  }
  // A quarter of a 48-pixel icon, downward from the top edge, and home again within 1.4 s (and
  // the moments the display server and the readings take).
  EXPECT_GE(highest, 7);
  EXPECT_LE(highest, 12);
  EXPECT_EQ(sideways, 0);
  EXPECT_GT(back, 0u) << "the icon never came back";
  EXPECT_LE(back, 2000u);
}

TEST_F(Interaction, AnItemDraggedOffTheDockGoesUpInAPoofWhereItWasDropped) {
  Start(L"HoverFX=0\r\n");
  const POINT from = Centre(Icons()[2]);
  MoveTo(from);
  zvtest::PumpMessages(100);
  Xdo(L"mousedown 1");
  for (LONG y = from.y + 10; y <= 400; y += 30) MoveTo(POINT{from.x, y});
  // The dragged icon hangs at the pointer, in a window of its own above everything (waited for:
  // a dock on a busy machine takes a moment to catch up with the moves).
  HWND icon = nullptr;
  zvtest::WaitFor([&] { return (icon = ApartWindow()) != nullptr && std::abs(Centre(RectOf(icon)).y - 400) <= 40; }, 2000);
  ASSERT_NE(icon, nullptr) << "the dragged icon shows in no window of its own";
  EXPECT_TRUE(GetWindowLongPtrW(icon, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Caught up once it stands still: the place it is let go at is where it rests.
  RECT dropped = RectOf(icon);
  for (int i = 0; i < 20; ++i) {
    zvtest::PumpMessages(100);
    const RECT now = RectOf(icon);
    if (EqualRect(&now, &dropped)) break;
    dropped = now;
  }
  EXPECT_NEAR(Centre(dropped).y, 400, 40);
  // Let go off the dock: until its window goes, the cloud stays where the icon was let go.
  zvtest::ChildProcess up(L"/usr/bin/xdotool", L"mouseup 1", L"");
  int strays = 0;
  EXPECT_TRUE(zvtest::WaitFor(
      [&] {
        if (!IsWindow(icon) || !IsWindowVisible(icon)) return true;
        const RECT now = RectOf(icon);
        if (IsWindowVisible(icon) && (std::abs(Centre(now).x - Centre(dropped).x) > 8 ||
                                      std::abs(Centre(now).y - Centre(dropped).y) > 8))
          ++strays;
        return false;
      },
      3000))
      << "the poof never ended";
  EXPECT_EQ(strays, 0) << "the thrown icon went somewhere else first";
}

// A click on an item whose command is the tests' recording program starts it once, with the
// item's arguments, start folder and run mode; a click on a "[Quit]" item ends the dock.
TEST_F(Interaction, AClickLaunchesTheItemOnceAndAQuitItemEndsTheDock) {
  std::wstring target = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/zv_target.exe";
  std::replace(target.begin(), target.end(), L'/', L'\\');
  const std::wstring log = zvtest::TempDir() + L"\\zv_click_launch.txt", folder = zvtest::TempDir();
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", log.c_str());  // the dock and what it starts inherit it
  std::wstring items = L"[Software\\Zelvane\\Icons]\r\ncount=5\r\n";
  const std::wstring commands[] = {target, L"C:\\none\\a.exe", L"C:\\none\\b.exe", L"C:\\none\\c.exe", L"[Quit]"};
  for (int i = 0; i < 5; ++i) {
    const std::wstring n = std::to_wstring(i);
    items += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=" + commands[i] + L"\r\n";
  }
  items += L"0-Arguments=alpha \"b c\"\r\n0-WorkingDirectory=" + folder + L"\r\n0-ShowCmd=2\r\n";
  Start(L"HoverFX=0\r\nIconActivationFX=0\r\n" + items);
  const std::vector<RECT> icons = Icons();
  ASSERT_EQ(icons.size(), 5u);
  MoveTo(Centre(icons[0]));
  zvtest::PumpMessages(200);
  Xdo(L"click 1");
  std::wstring text;
  auto recorded = [&] {
    std::ifstream in(zvtest::Narrow(log), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return !text.empty();
  };
  ASSERT_TRUE(zvtest::WaitFor(recorded, 10000)) << "the program was not started";
  zvtest::PumpMessages(1000);
  recorded();
  size_t starts = 0;
  for (size_t at = text.find(L"\n--\n"); at != std::wstring::npos; at = text.find(L"\n--\n", at + 1)) ++starts;
  EXPECT_EQ(starts, 1u);
  const std::wstring commandLine = text.substr(0, text.find(L'\n'));
  const std::wstring rest = text.substr(commandLine.size() + 1);
  EXPECT_EQ(commandLine.substr(commandLine.size() - 11), L"alpha \"b c\"") << zvtest::Narrow(commandLine);
  EXPECT_EQ(zvtest::Narrow(rest.substr(0, rest.find(L'\n'))).size(), zvtest::Narrow(folder).size());
  EXPECT_EQ(CompareStringOrdinal(rest.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                 static_cast<int>(folder.size()), TRUE),
            CSTR_EQUAL);
  EXPECT_NE(rest.find(L"\n3\n--"), std::wstring::npos) << "not started maximized";

  MoveTo(Centre(icons[4]));
  zvtest::PumpMessages(200);
  Xdo(L"click 1");
  ASSERT_TRUE(dock->WaitPumping(10000)) << "the [Quit] item left the dock running";
  EXPECT_EQ(dock->ExitCode(), 0u);
  SetEnvironmentVariableW(L"ZV_TARGET_LOG", nullptr);
}

TEST_F(Interaction, AWindowOverPartOfTheDockStopsTheZoomThere) {
  Start(L"zOrderMode=1\r\n");
  const std::vector<RECT> icons = Icons();
  const RECT covered = icons[1];
  const POINT open = Centre(icons[icons.size() - 2]);
  // Always on top: Wine lifts a window that hears the pointer above the windows it believes
  // lie over that point, and while an icon grows its place there lags behind the display
  // server's, so a growing icon could pass a normal window; never one on top of all.
  HWND peerWindow = nullptr;
  auto peer = Peer(covered.left - 60, 0, peerWindow, 200, 200, true);
  ASSERT_NE(peerWindow, nullptr);
  for (LONG x = open.x - 20; x <= open.x + 20; x += 10) MoveTo(POINT{x, open.y});
  ASSERT_TRUE(zvtest::WaitFor([&] { return Magnified(); }, 2000)) << "the uncovered part did not zoom";
  // On along the dock and over the other program's window: the zoom ends there.
  const LONG y = Centre(covered).y;
  for (LONG x = open.x; x >= Centre(covered).x; x -= 40) MoveTo(POINT{x, y});
  MoveTo(POINT{Centre(covered).x + 5, y});
  EXPECT_TRUE(zvtest::WaitFor([&] { return AtRest(); }, 2000)) << "the dock zoomed under another program's window";
  zvtest::PumpMessages(300);
  EXPECT_TRUE(AtRest());
}

// Also: a second start of the program (its message to the running dock) brings the hidden dock
// out, and with the pointer away it slides off again.
TEST_F(Interaction, WithAutoHideTheDockLeavesTheScreenAndComesBackAtTheEdge) {
  Start(L"AutoHide=1\r\nAutoHideDelay=250\r\nAutoHideTicks=250\r\n");
  // A window of another program along the top edge: there the pointer is heard on this display.
  const LONG middle = Centre(RectOf(main)).x;
  HWND peerWindow = nullptr;
  auto peer = Peer(middle - 100, 0, peerWindow, 200, 40);
  ASSERT_NE(peerWindow, nullptr);
  // Every icon off the top of the screen, or every icon on it.
  auto iconsBelow = [&](LONG y) {
    for (const RECT& r : Icons())
      if (r.bottom > y) return true;
    return false;
  };
  MoveTo(POINT{middle, 400});
  EXPECT_TRUE(zvtest::WaitFor([&] { return !iconsBelow(0); }, 3000)) << "still on the screen";
  const RECT hidden = RectOf(main);
  MoveTo(POINT{middle - 5, 1});
  MoveTo(POINT{middle, 0});
  EXPECT_TRUE(zvtest::WaitFor([&] { return RectOf(main).top > hidden.top + 40 && iconsBelow(40); }, 3000)) << "did not come back";

  MoveTo(POINT{middle, 400});
  ASSERT_TRUE(zvtest::WaitFor([&] { return !iconsBelow(0); }, 3000));
  PostMessageW(main, WM_ZV_SHOWDOCK, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return iconsBelow(40); }, 1000)) << "a second start left the dock hidden";
  EXPECT_TRUE(zvtest::WaitFor([&] { return !iconsBelow(0); }, 3000)) << "out for good although the pointer stayed away";
}

// Which of the two windows stands higher in the z-order.
bool Above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

TEST_F(Interaction, ARestingPointerRaisesACoveredDockAndLeavingLowersIt) {
  Start(L"zOrderMode=1\r\nMouseActivate=1\r\nPopupDelay=350\r\nHoverFX=0\r\n");
  const std::vector<RECT> icons = Icons();
  const RECT covered = icons[2], open = icons[icons.size() - 2];
  HWND peerWindow = nullptr;
  auto peer = Peer(covered.left - 60, 0, peerWindow);
  ASSERT_NE(peerWindow, nullptr);
  ASSERT_TRUE(Above(peerWindow, main));
  auto topmost = [&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };

  // On the uncovered part: up after the delay.
  MoveTo(Centre(open));
  MoveTo(POINT{Centre(open).x + 3, Centre(open).y});
  zvtest::PumpMessages(150);
  EXPECT_FALSE(topmost()) << "raised before the delay";
  EXPECT_TRUE(zvtest::WaitFor([&] { return topmost() && Above(main, peerWindow); }, 2000));
  // Away: down again.
  MoveTo(kBare);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !topmost(); }, 2000));

  // In the edge zone over the covering window: up again.
  MoveTo(POINT{Centre(covered).x, 2});
  MoveTo(POINT{Centre(covered).x + 3, 1});
  EXPECT_TRUE(zvtest::WaitFor([&] { return topmost() && Above(main, peerWindow); }, 2000));
}

TEST_F(Interaction, TheHotKeyHidesAndShowsEveryDockWindow) {
  Start();
  HWND peerWindow = nullptr;
  auto peer = Peer(300, 400, peerWindow);
  ASSERT_NE(peerWindow, nullptr);
  // The X keyboard focus goes to the peer's window: a click on it.
  MoveTo(POINT{400, 500});
  Xdo(L"click 1");
  zvtest::PumpMessages(300);
  auto anyVisible = [&] {
    for (HWND w : AllDockWindows())
      if (IsWindowVisible(w)) return true;
    return false;
  };
  ASSERT_TRUE(anyVisible());
  Xdo(L"key ctrl+alt+r");
  EXPECT_TRUE(zvtest::WaitFor([&] { return !anyVisible(); }, 3000)) << "a dock window stayed visible";
  Xdo(L"key ctrl+alt+r");
  EXPECT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Icons().size() >= 5; }, 3000));
}

TEST_F(Interaction, MessagesWithoutAMeaningChangeNothing) {
  Start();
  const std::vector<std::wstring> order = StoredTitles();
  const size_t icons = Icons().size();
  const RECT placed = RectOf(main);
  for (const UINT message : {WM_USER + 57, WM_USER + 60, WM_USER + 61, WM_USER + 65})
    for (const WPARAM w : {0, 1, 12345}) PostMessageW(main, message, w, static_cast<LPARAM>(w) * 3);
  zvtest::PumpMessages(500);
  EXPECT_TRUE(dock->Running());
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(Icons().size(), icons);
  const RECT now = RectOf(main);
  EXPECT_TRUE(EqualRect(&now, &placed));
  Quit();
  EXPECT_EQ(StoredTitles(), order);
}

// A right click on an icon opens the dock's menu; WM_CANCELMODE to the dock ends it, and the
// dock goes on running with its settings saved.
TEST_F(Interaction, ARightClickOpensTheMenuAndCancelModeEndsIt) {
  Start(L"HoverFX=0\r\n");
  const std::wstring section = L"Software\\Zelvane";
  WritePrivateProfileStringW(section.c_str(), L"LockIcons", nullptr, ini.c_str());  // the save writes it again
  ASSERT_FALSE(zvtest::IniValue(ini, section, L"LockIcons").has_value());
  MoveTo(Centre(Icons()[1]));
  zvtest::PumpMessages(200);
  Xdo(L"click 3");
  const HWND popup = WaitForDockMenu();
  ASSERT_NE(popup, nullptr) << "no menu opened";
  PostMessageW(main, WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsWindow(popup) || !IsWindowVisible(popup); }, 5000)) << "the menu stayed open";
  EXPECT_TRUE(zvtest::WaitFor([&] { return zvtest::IniValue(ini, section, L"LockIcons").has_value(); }, 3000)) << "not saved";
  EXPECT_TRUE(dock->Running());
  EXPECT_TRUE(IsWindowVisible(main));
}

}  // namespace

namespace {

// Wine hands the keyboard focus of a window it lets a window manager manage to that manager, and
// this display runs none; a window becomes managed here when it is first activated. For the
// keyboard tests the dock's windows stay unmanaged (a setting of Wine's for Zelvane.exe alone),
// so that Wine gives the activated dock the keyboard itself, as Windows does.
class UnmanagedDockWindows {
public:
  UnmanagedDockWindows() {
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Managed", REG_SZ, L"N", 4);
  }
  ~UnmanagedDockWindows() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Managed"); }

private:
  static constexpr const wchar_t* kKey = L"Software\\Wine\\AppDefaults\\Zelvane.exe\\X11 Driver";
};

// The focus hot key, the keys along the row, Enter, Shift+F10 and Escape, typed on the display
// server's keyboard, on a horizontal and a vertical edge.
TEST_F(Interaction, TheKeyboardReachesTheDockThroughItsHotKey) {
  std::wstring target = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/zv_target.exe";
  std::replace(target.begin(), target.end(), L'/', L'\\');
  std::wstring items = L"[Software\\Zelvane\\Icons]\r\ncount=5\r\n";
  const std::wstring commands[] = {L"C:\\none\\a.exe", L"C:\\none\\b.exe", target, L"C:\\none\\c.exe",
                                   L"C:\\none\\d.exe"};
  for (int i = 0; i < 5; ++i) {
    const std::wstring n = std::to_wstring(i);
    items += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=" + commands[i] + L"\r\n";
  }
  UnmanagedDockWindows unmanaged;
  struct Edge {
    int side;
    const wchar_t* next;
  } edges[] = {{SideBottom, L"Right"}, {SideLeft, L"Down"}};
  for (const Edge& edge : edges) {
    SCOPED_TRACE("side " + std::to_string(edge.side));
    const zvtest::TargetLog log(L"zv_keyboard_launch.txt");  // the dock and what it starts inherit it
    Start(L"Side=" + std::to_wstring(edge.side) + L"\r\nIconActivationFX=0\r\n" + items);
    HWND peerWindow = nullptr;
    auto peer = Peer(700, 300, peerWindow);
    ASSERT_NE(peerWindow, nullptr);
    MoveTo(POINT{800, 400});  // the keyboard to the peer's window
    Xdo(L"click 1");
    ASSERT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == peerWindow; }, 3000));
    zvtest::PumpMessages(300);
    const LONG rest = TallestIcon();

    Xdo(L"key ctrl+alt+d");
    ASSERT_TRUE(zvtest::WaitFor([&] { return zvtest::AccessibleFocus(main) == 1; }, 5000)) << "no keyboard mode";
    EXPECT_EQ(GetForegroundWindow(), main);
    Xdo(std::wstring(L"key ") + edge.next + L" " + edge.next);
    ASSERT_TRUE(zvtest::WaitFor([&] { return zvtest::AccessibleFocus(main) == 3; }, 5000))
        << "the focus is on " << zvtest::AccessibleFocus(main);
    // The focused icon is the magnified one, as under a resting pointer.
    ASSERT_TRUE(zvtest::WaitFor([&] { return TallestIcon() > rest + 20; }, 3000)) << "nothing magnified";
    zvtest::PumpMessages(500);
    const std::vector<RECT> icons = Icons();
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[2].bottom - icons[2].top, TallestIcon());

    Xdo(L"key Return");
    EXPECT_TRUE(zvtest::WaitFor([&] { return log.Starts() > 0; }, 10000))
        << "Enter did not start the focused item";

    Xdo(L"key shift+F10");
    const HWND popup = WaitForDockMenu();
    ASSERT_NE(popup, nullptr) << "no menu opened";
    RECT menu{};
    GetWindowRect(popup, &menu);
    InflateRect(&menu, 2, 2);
    const RECT item = Icons()[2];
    EXPECT_TRUE(PtInRect(&menu, Centre(item))) << "the menu does not open at the focused item";
    Xdo(L"key Escape");
    EXPECT_TRUE(zvtest::WaitFor([&] { return !IsWindow(popup) || !IsWindowVisible(popup); }, 5000));
    zvtest::PumpMessages(300);

    Xdo(L"key Escape");
    EXPECT_TRUE(zvtest::WaitFor([&] { return GetForegroundWindow() == peerWindow; }, 5000))
        << "the keyboard did not go back to the window that had it";
    EXPECT_EQ(zvtest::AccessibleFocus(main), 0);
    EXPECT_TRUE(zvtest::WaitFor([&] { return AtRest(); }, 5000)) << "the magnification stayed";
    Quit();
  }
}

}  // namespace
