// The settings dialog in the real Zelvane.exe: a click on a "[Settings]" item opens it, the side
// chosen moves the dock while it is open, Cancel puts the dock back, and after it the dock still
// answers the pointer: a second click opens the dialog again, and OK stores what it shows.
#include "base/Edge.h"
#include "base/Names.h"
#include "dialogs/SettingsDialog.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zvtest::Centre;
using zvtest::MoveTo;
using zvtest::Xdo;

class SettingsDialogProgram : public ::testing::Test {
protected:
  ~SettingsDialogProgram() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    MoveTo(POINT{800, 600});
  }
  void Start() {
    zvtest::WriteUtf16(folder.path + L"\\Settings.ini",
                       L"[Software\\Zelvane]\r\nLoadError=0\r\nHoverFX=0\r\nSide=1\r\n\r\n[Software\\Zelvane\\Icons]\r\n"
                       L"0-Title=Settings\r\n0-FileName=Icons\\Zelvane Options.png\r\n0-Command=[Settings]\r\n"
                       L"1-Title=Notes\r\n1-FileName=Icons\\My Computer.png\r\n1-Command=C:\\windows\\system32\\notepad.exe\r\n"
                       L"count=2\r\n");
    MoveTo(POINT{800, 450});
    dock = zvtest::StartZelvane(folder.path, main);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && zvtest::AccessibleItems(main).size() >= 2; }, 15000));
    zvtest::PumpMessages(300);
  }
  // Clicks the "[Settings]" item and waits for the dialog.
  HWND OpenByClick() {
    RECT icon{};
    for (const auto& item : zvtest::AccessibleItems(main))
      if (item.Name == L"Settings") icon = item.Location;
    // The pointer comes in as a hand moves it, through a pixel before the icon's centre: under
    // this Wine a jump back to the very pixel the pointer last left over the dock reaches no
    // program at all (the server keeps the position it knew), so no one would report it.
    const POINT centre = Centre(icon);
    MoveTo(POINT{centre.x - 3, centre.y - 2});
    zvtest::PumpMessages(200);
    MoveTo(centre);
    zvtest::PumpMessages(400);
    Xdo(L"click 1");
    HWND dialog = zvtest::WaitForWindow(dock->Id(), L"#32770", 10000);
    // Shown once it is ready: its controls are made and filled by then.
    if (dialog && !zvtest::WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 10000)) return nullptr;
    zvtest::PumpMessages(200);
    return dialog;
  }
  // The icons stand one above the other at the screen's left edge.
  bool OnLeft() const {
    const auto items = zvtest::AccessibleItems(main);
    return items.size() >= 2 && items[0].Location.left == items[1].Location.left && items[0].Location.left < 100 &&
           items[1].Location.top >= items[0].Location.bottom;
  }
  void ChooseSide(HWND dialog, int side) {
    HWND combo = GetDlgItem(dialog, settings_dialog::kSide);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(side), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(settings_dialog::kSide, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  std::wstring StoredSide() const {
    const std::string bytes = zvtest::ReadBytes(folder.path + L"\\Settings.ini");
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const size_t at = text.find(L"\r\nSide=");
    return at == std::wstring::npos ? L"" : text.substr(at + 7, 1);
  }

  zvtest::ProgramFolder folder;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
};

TEST_F(SettingsDialogProgram, AClickOpensItTheSideMovesTheDockCancelPutsItBackAndOkStoresIt) {
  Start();
  ASSERT_FALSE(OnLeft());
  HWND dialog = OpenByClick();
  ASSERT_NE(dialog, nullptr) << "the click did not open the dialog";
  ChooseSide(dialog, SideLeft);
  EXPECT_TRUE(zvtest::WaitFor([&] { return OnLeft(); }, 5000)) << "the dock did not move while open";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_TRUE(zvtest::WaitFor([&] { return !OnLeft(); }, 5000)) << "Cancel left the dock on the left";
  EXPECT_EQ(StoredSide(), L"1");

  // The dock answers the pointer after the dialog: a second click opens it, and OK keeps the side.
  MoveTo(POINT{800, 450});
  zvtest::PumpMessages(400);
  dialog = OpenByClick();
  ASSERT_NE(dialog, nullptr) << "the second click did not open the dialog";
  ChooseSide(dialog, SideLeft);
  EXPECT_TRUE(zvtest::WaitFor([&] { return OnLeft(); }, 5000));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(zvtest::WaitFor([&] { return !IsWindow(dialog); }, 5000));
  zvtest::PumpMessages(500);
  EXPECT_TRUE(OnLeft()) << "OK did not keep the side";
  EXPECT_EQ(StoredSide(), std::to_wstring(SideLeft)) << "OK did not store the side";
}

}  // namespace
