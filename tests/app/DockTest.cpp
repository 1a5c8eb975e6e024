// A Dock built in this process: its windows and the find-me signal.
#include "app/Dock.h"
#include "app/Commands.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

int DrainFindMe(HWND main, int ms) {
  int n = 0;
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  do {
    while (PeekMessageW(&msg, main, WM_ZV_FINDME, WM_ZV_FINDME, PM_REMOVE)) ++n;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
  return n;
}

TEST(DockFindMe, EachSetOfTheEventBecomesOneMessageAndTheEventIsReset) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  Dock dock(zvtest::QuietOptions(sandbox));
  UniqueHandle findMe(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, kFindMeEvent));
  ASSERT_TRUE(findMe) << "the dock creates the named event";
  DrainFindMe(dock.MainWindow(), 100);

  for (int round = 0; round < 3; ++round) {
    SetEvent(findMe.get());
    EXPECT_EQ(DrainFindMe(dock.MainWindow(), 300), 1) << "round " << round;
    EXPECT_EQ(WaitForSingleObject(findMe.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "reset after the post";
  }
}

TEST(DockWindows, MainTitleAndAnchorWindowsAsTheDockDeclaresThem) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  Dock dock(zvtest::QuietOptions(sandbox));
  HWND main = dock.MainWindow();
  ASSERT_TRUE(IsWindow(main));
  EXPECT_EQ(FindWindowW(kMainClass, kMainTitle), main);
  const LONG_PTR mainEx = GetWindowLongPtrW(main, GWL_EXSTYLE);
  EXPECT_TRUE(mainEx & WS_EX_LAYERED);
  EXPECT_TRUE(mainEx & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrW(main, GWL_STYLE) & WS_POPUP);

  EXPECT_EQ(GetParent(dock.Blank.get()), main);
  EXPECT_FALSE(IsWindowVisible(dock.Blank.get()));
  EXPECT_EQ(GetWindow(dock.Title.get(), GW_OWNER), main);
  const LONG_PTR titleEx = GetWindowLongPtrW(dock.Title.get(), GWL_EXSTYLE);
  EXPECT_TRUE(titleEx & WS_EX_TRANSPARENT) << "the label never takes the pointer";
  EXPECT_TRUE(GetWindowLongPtrW(dock.Title.get(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(dock.Ready);
  // The row is drawn in the main window; an item's own window, where it has one, belongs to it.
  for (const auto& item : dock.Items) EXPECT_EQ(item->Window(), nullptr);
  ASSERT_TRUE(dock.Items[1]->EnsureWindow());
  EXPECT_EQ(GetWindow(dock.Items[1]->Window(), GW_OWNER), main);
  EXPECT_FALSE(IsWindowVisible(dock.Items[1]->Window()));
}

TEST(DockWindows, TeardownLeavesNoWindowBehind) {
  HWND main = nullptr, title = nullptr, firstIcon = nullptr;
  {
    zvtest::ProgramFolder folder;
    zvtest::RegistrySandbox sandbox;
    Dock dock(zvtest::QuietOptions(sandbox));
    main = dock.MainWindow();
    title = dock.Title.get();
    ASSERT_TRUE(dock.Items[1]->EnsureWindow());  // as a docklet's or a dragged icon's
    firstIcon = dock.Items[1]->Window();
  }
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(title));
  EXPECT_FALSE(IsWindow(firstIcon));
  EXPECT_EQ(g_Dock, nullptr);
}

// The program's teardown, which its process's end follows at once, leaves the windows to that
// end: they outlive the dock's records, and no message reaching them afterwards may find one.
TEST(DockWindows, ATeardownBeforeTheProcessEndsLeavesItsWindowsCutOffFromTheGoneRecords) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.WindowsEndWithProcess = true;
  HWND main = nullptr;
  std::vector<HWND> icons;
  const long itemsBefore = DockItem::LiveCount();
  {
    Dock dock(options);
    main = dock.MainWindow();
    // Items with windows of their own: docklets, window items, icons shown apart from the row.
    for (const auto& item : dock.Items)
      if (!item->Temporary && item->EnsureWindow()) icons.push_back(item->Window());
    ASSERT_GE(icons.size(), 3u);
  }
  EXPECT_EQ(DockItem::LiveCount(), itemsBefore) << "the records went";
  EXPECT_EQ(g_Dock, nullptr);
  ASSERT_TRUE(IsWindow(main));
  EXPECT_EQ(GetWindowLongPtrW(main, GWLP_USERDATA), 0);
  for (HWND icon : icons) {
    ASSERT_TRUE(IsWindow(icon));
    EXPECT_EQ(GetWindowLongPtrW(icon, GWLP_USERDATA), 0);
    // What an item window would act on reaches only the default procedure now.
    SendMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(icon, WM_TIMER, 1, 0);
    SendMessageW(icon, WM_ZV_REDRAW, 1, 0);
  }
  SendMessageW(main, WM_ZV_REDRAW, 1, 0);
  zvtest::PumpMessages(50);
  // This process goes on: its test lets go of what the program leaves to its end.
  DestroyWindow(main);  // its owned windows go with it
  for (HWND icon : icons) EXPECT_FALSE(IsWindow(icon));
}

}  // namespace

namespace {

bool QuitPosted() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST(DockLifetime, QuitDockIsIdempotent) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  Dock dock(zvtest::QuietOptions(sandbox));
  EXPECT_FALSE(dock.Quitting);
  QuitDock(dock);
  EXPECT_TRUE(dock.Quitting);
  QuitDock(dock);
  // One quit message, carrying exit code 0.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Closing the dock window asks the dock to quit; the window itself stays until the teardown
// destroys it in its order.
TEST(DockLifetime, CloseAndDestroyQuitWithoutDestroyingTheWindowFirst) {
  for (const UINT message : {WM_CLOSE, WM_DESTROY}) {
    SCOPED_TRACE(message);
    zvtest::ProgramFolder folder;
    zvtest::RegistrySandbox sandbox;
    HWND main = nullptr, icon = nullptr;
    {
      Dock dock(zvtest::QuietOptions(sandbox));
      main = dock.MainWindow();
      ASSERT_TRUE(dock.Items[1]->EnsureWindow());  // as a docklet's or a flight's
      icon = dock.Items[1]->Window();
      SendMessageW(main, message, 0, 0);
      EXPECT_TRUE(dock.Quitting);
      EXPECT_TRUE(QuitPosted());
      EXPECT_TRUE(IsWindow(main));
      EXPECT_TRUE(IsWindow(icon));
      EXPECT_TRUE(dock.Ready);
    }
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(icon));
  }
}

// A log-off that another program cancels leaves the dock running with its settings saved; only
// the end of the session quits it.
TEST(DockLifetime, EndingTheSessionSavesAndQuitsOnlyWhenItEnds) {
  zvtest::ProgramFolder folder;
  zvtest::RegistrySandbox sandbox;
  Dock dock(zvtest::QuietOptions(sandbox));
  auto stored = [&](const wchar_t* name) {
    return zvtest::RegText(sandbox.prefix + L"Software\\Zelvane", name).value_or(L"<none>");
  };
  HWND main = dock.MainWindow();
  dock.Settings.Offset = 37;
  EXPECT_EQ(SendMessageW(main, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(stored(L"Offset"), L"37");
  EXPECT_FALSE(dock.Quitting);
  EXPECT_FALSE(QuitPosted());

  SendMessageW(main, WM_ENDSESSION, FALSE, 0);  // the log-off was cancelled
  EXPECT_FALSE(dock.Quitting);
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(IsWindow(main));

  dock.Settings.Offset = -12;
  SendMessageW(main, WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(dock.Quitting);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(stored(L"Offset"), L"-12");
  EXPECT_TRUE(IsWindow(main));
}

}  // namespace
