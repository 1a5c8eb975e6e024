// The context menu's monitor list on the two-monitor display: "*" and one entry per monitor,
// the current one checked, and a choice that moves the dock there.
#include "app/Dock.h"
#include "app/MenuCommands.h"
#include "config/Language.h"
#include "geometry/Placement.h"
#include "menu/MenuModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Shown {
  UINT id;
  std::wstring text;
  bool checked;
};

// The entries of the submenu whose caption is text, as the system holds them.
std::vector<Shown> Submenu(HMENU menu, const std::wstring& caption) {
  std::vector<Shown> entries;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 127, MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    if (!sub || caption != text) continue;
    for (int j = 0; j < GetMenuItemCount(sub); ++j) {
      wchar_t entry[128] = {};
      GetMenuStringW(sub, static_cast<UINT>(j), entry, 127, MF_BYPOSITION);
      entries.push_back({GetMenuItemID(sub, j), entry, (GetMenuState(sub, static_cast<UINT>(j), MF_BYPOSITION) & MF_CHECKED) != 0});
    }
  }
  return entries;
}

TEST(MonitorMenu, ListsBothMonitorsChecksTheCurrentOneAndMovesTheDock) {
  ASSERT_EQ(MonitorCount(), 2) << "this suite runs on the two-monitor display of scripts/test.sh";
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::vector<Shown> monitors;
  UINT answer = 0;
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.TrackMenu = [&](HMENU menu, POINT) {
    monitors = Submenu(menu, LookupTranslation(0, L"Monitor"));
    return answer;
  };
  Dock dock(options);
  ASSERT_TRUE(dock.MainWindow());

  answer = IdMonitorFirst + 1;
  ShowContextMenu(dock);
  const std::wstring list = dock.Texts.Text(L"MonitorList") + L" ";
  ASSERT_EQ(monitors.size(), 3u);
  EXPECT_EQ(monitors[0].text, list + L"*");
  EXPECT_EQ(monitors[1].text, list + L"1");
  EXPECT_EQ(monitors[2].text, list + L"2");
  EXPECT_TRUE(monitors[1].checked);
  EXPECT_FALSE(monitors[2].checked);
  EXPECT_EQ(dock.CurrentMonitor, 1);
  // The frame that shows it there comes with the message loop.
  RECT placed{};
  zvtest::WaitFor([&] { return GetWindowRect(dock.MainWindow(), &placed) && placed.left >= 1600; }, 2000);
  EXPECT_GE(placed.left, 1600) << "the dock stayed on the first monitor";

  answer = 0;
  ShowContextMenu(dock);
  ASSERT_EQ(monitors.size(), 3u);
  EXPECT_TRUE(monitors[2].checked) << "the second monitor is the current one now";
}

}  // namespace
