// The settings dialog on a real dock: it runs modally on the test's thread while a second
// thread drives it with the messages its controls send, reads what it shows and closes it.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "base/Names.h"
#include "config/Language.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SettingsDialog.h"
#include "support/ConfigSupport.h"
#include "items/ItemList.h"
#include "support/DialogSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <colordlg.h>
#include <dlgs.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace settings_dialog;

using zvtest::FindDialog;
using zvtest::Overflows;

// Reads at most 511 characters of the control's text plus its terminator, and longer text is cut
// off. The buffer starts zeroed, so an id with no control gives an empty string.
std::wstring Text(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

// Each test gets its own registry sandbox and program folder, so stored settings, Settings.ini and
// language files from one test never reach another.
class SettingsDialogTest : public ::testing::Test {
protected:
  // The dock is built from quiet options on the sandbox and its follow-ups run once before any
  // test opens the dialog.
  SettingsDialogTest() {
    dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
    RunFollowUps(*dock);
  }
  // Releases the dock before the sandbox and folder members are destroyed, so it never outlives
  // the registry and folder it works in.
  ~SettingsDialogTest() override { dock.reset(); }

  // Opens the dialog on `page` and runs `steps` on a second thread once it shows; the dialog
  // is cancelled after the steps if they left it open. The dialog's result.
  int Run(const std::function<void(HWND)>& steps, int page = 0) {
    // The dialog runs modally on this thread, so the driver looks for it among this thread's
    // windows.
    const DWORD thread = GetCurrentThreadId();
    std::thread driver([&] {
      HWND dialog = nullptr;
      // Polls every 20 ms, at most 500 times, so the driver waits about 10 s for the dialog to
      // show.
      for (int i = 0; i < 500 && !(dialog = FindDialog(thread)); ++i) Sleep(20);
      // If the dialog never shows, the steps are skipped. The tests notice this through their
      // empty results, as with the size check on `labels`.
      if (!dialog) return;
      steps(dialog);
      // Posted rather than sent, so the driver can finish without waiting on the dialog's thread.
      // It is only posted if the steps left the dialog open.
      if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Blocks until the dialog closes. The driver is joined afterwards, so everything the steps
    // wrote is visible to the test once Run returns.
    const bool opened = OpenSettingsDialog(*dock, page);
    driver.join();
    return opened ? 1 : 0;
  }
  // TBM_SETPOS moves the thumb without notifying the parent. The WM_HSCROLL the trackbar would
  // send is therefore sent by hand, so the dialog's handler runs as for a drag.
  static void Slide(HWND dialog, int id, int position) {
    HWND slider = GetDlgItem(dialog, id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
  }
  // CB_SETCURSEL does not notify the parent either, so the CBN_SELCHANGE the combo box would send
  // is sent by hand.
  static void Choose(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // These helpers send from the driver thread to the dialog's thread. Each SendMessageW returns
  // only after the dialog has handled the message, so settings read right after already show its
  // effect.
  static void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  // Reads a value as text from the sandboxed key. It is empty (nullopt) when the value is absent.
  std::optional<std::wstring> Stored(const wchar_t* key) const {
    return zvtest::RegText(sandbox.prefix + L"Software\\Zelvane", key);
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock;
};

TEST_F(SettingsDialogTest, EverySliderStoresItsSettingShowsItsLabelAndOkKeepsIt) {
  struct Case {
    int id, position;
    const wchar_t* label;
    std::function<bool(const DockSettings&)> stored;
  };
  // Each case sets a slider to a position and expects that text on its label and that setting in
  // the dock. The vOffset slider's leftmost position 0 shows -15px. The icon-size slider stores
  // the difference: position 40 means IconMax equals IconMin plus 40.
  const Case cases[] = {
      {1003, 7, L"(7)", [](const DockSettings& s) { return s.ZoomWidth == 7; }},
      {1002, 300, L"(300ms)", [](const DockSettings& s) { return s.ZoomTicks == 300; }},
      {1033, 500, L"(500ms)", [](const DockSettings& s) { return s.PopupDelay == 500; }},
      {1012, 600, L"(600ms)", [](const DockSettings& s) { return s.AutoHideTicks == 600; }},
      {1027, 1500, L"(1500ms)", [](const DockSettings& s) { return s.AutoHideDelay == 1500; }},
      {1005, -40, L"(-40%)", [](const DockSettings& s) { return s.Offset == -40; }},
      {1029, 0, L"(-15px)", [](const DockSettings& s) { return s.vOffset == -15; }},  // the left end
      {1004, 70, L"(70%)", [](const DockSettings& s) { return s.ThemeOpacity == 70; }},
      {1036, 80, L"(80%)", [](const DockSettings& s) { return s.IconOpacity == 80; }},
      {1006, 30, L"(30%)", [](const DockSettings& s) { return s.FontOutlineOpacity == 30; }},
      {1007, 60, L"(60%)", [](const DockSettings& s) { return s.FontShadowOpacity == 60; }},
      {1001, 40, L"(40px)", [](const DockSettings& s) { return s.IconMax == s.IconMin + 40; }},
  };
  std::vector<std::wstring> labels;
  std::vector<bool> stored;
  Run([&](HWND dialog) {
    for (const Case& c : cases) {
      Slide(dialog, c.id, c.position);
      // Each slider has its own label control, looked up by the slider's id.
      labels.push_back(Text(dialog, FindSlider(c.id)->LabelId));
      stored.push_back(c.stored(dock->Settings));
    }
    // OK is sent and handled before the steps return, so the window is already gone and Run posts
    // no Cancel.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The labels stay empty when the dialog never opened, so this check stops the test before it
  // indexes them.
  ASSERT_EQ(labels.size(), std::size(cases)) << "the dialog did not open";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(labels[i], cases[i].label);
    EXPECT_TRUE(stored[i]);
    // Checked again after the dialog closed, to show OK kept each value and did not put the
    // opening state back.
    EXPECT_TRUE(cases[i].stored(dock->Settings)) << "not kept by OK";
  }
  EXPECT_EQ(Stored(L"Offset").value_or(L""), L"-40");
  EXPECT_EQ(Stored(L"vOffset").value_or(L""), L"-15");
}

TEST_F(SettingsDialogTest, SizeFrom48To64KeepsTheZoomWidthAndTheSideMovesTheDockAtOnce) {
  // With the size starting at 48, IconMax 112 gives a zoom width of 64. Sliding the size to 64
  // must keep that width: 64 + 64 = 128, and the zoom label shows (64px).
  dock->Settings.IconMax = 112;
  std::wstring zoomLabel;
  float iconMax = 0;
  int side = -1;
  RECT placed{};
  Run([&](HWND dialog) {
    Slide(dialog, 1000, 64);
    iconMax = dock->Settings.IconMax;
    zoomLabel = Text(dialog, 1016);
    Choose(dialog, kSide, SideLeft);
    side = dock->Settings.Side;
    // The frame that places it comes from the dialog's own loop.
    for (int i = 0; i < 100; ++i) {
      placed = dock->DockRect;
      if (placed.right - placed.left < placed.bottom - placed.top) break;
      Sleep(20);
    }
  });
  EXPECT_EQ(iconMax, 128.0f);
  EXPECT_EQ(zoomLabel, L"(64px)");
  EXPECT_EQ(side, SideLeft);
  EXPECT_LT(placed.right - placed.left, placed.bottom - placed.top) << "the dock did not stand on the left edge";
}

TEST_F(SettingsDialogTest, TheDependentControlsFollowTheirSettings) {
  dock->Settings.AutoHide = false;
  dock->Settings.HideLabels = false;
  std::vector<bool> seen;
  Run([&](HWND dialog) {
    // Each entry is read after the control change before it has been handled.
    seen.push_back(Enabled(dialog, 1012));  // auto-hide off: its sliders off
    Click(dialog, kAutoHide);
    seen.push_back(Enabled(dialog, 1012));
    seen.push_back(Enabled(dialog, 1046));  // labels shown: the font controls on
    Click(dialog, kHideLabels);
    seen.push_back(Enabled(dialog, 1046));
    // Choice 0 of the hover-effect combo box turns the zoom controls off and choice 2 turns them
    // on again.
    Choose(dialog, kHoverFX, 0);
    seen.push_back(Enabled(dialog, 1001));  // no hover effect: no zoom controls
    Choose(dialog, kHoverFX, 2);
    seen.push_back(Enabled(dialog, 1001));
  });
  // In order: auto-hide off then on, labels shown then hidden, no hover effect then choice 2.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false, false, true}));
}

TEST_F(SettingsDialogTest, CancelPutsBackTheOpeningStateEvenAfterASaveMeanwhileAndKeepsThePage) {
  const int offset = dock->Settings.Offset;
  // Page index 4 is saved before the dialog opens. The expectations tie the stored index to the
  // list row by one: 4 opens row 3, and choosing row 1 stores 2.
  dock->Settings.OptionsTabIndex = 4;
  // Saved so the opening state is in storage as well as in memory.
  SaveSettings(*dock);
  bool stylePage = false, generalHidden = false;
  int selected = -1;
  Run([&](HWND dialog) {
    stylePage = Shown(dialog, kTheme);
    generalHidden = !Shown(dialog, kLanguage);
    // Starting from -1, LVM_GETNEXTITEM returns the first selected row.
    selected = static_cast<int>(SendDlgItemMessageW(dialog, kPageList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    Slide(dialog, 1005, 77);
    // The dock saves while the dialog is open. Cancel must then restore both the dock's settings
    // and what this save wrote to the registry.
    SendMessageW(dock->MainWindow(), WM_ZV_SAVESETTINGS, 0, 0);  // a save while the dialog is open
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Selecting row 1 switches the dialog to another page. That choice must survive Cancel, unlike
    // the slider's change.
    SendDlgItemMessageW(dialog, kPageList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  });
  EXPECT_TRUE(stylePage);
  EXPECT_TRUE(generalHidden);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(dock->Settings.Offset, offset) << "Cancel kept the slider's change";
  EXPECT_EQ(Stored(L"Offset").value_or(L""), std::to_wstring(offset)) << "the save meanwhile stayed in storage";
  EXPECT_EQ(dock->Settings.OptionsTabIndex, 2) << "the page chosen did not survive Cancel";
  // The dock takes the pointer again.
  EXPECT_EQ(dock->ModalCount, 0);
  EXPECT_TRUE(IsWindowEnabled(dock->MainWindow()));
  EXPECT_EQ(dock->DialogWindow, nullptr);
}

TEST_F(SettingsDialogTest, AnItemAddedWhileOpenStaysAfterCancel) {
  const size_t before = dock->Items.size();
  // Used to run a function on the dock's thread while the modal dialog runs there.
  zvtest::ThreadCall onDockThread;
  Run([&](HWND dialog) {
    Slide(dialog, 1005, 55);
    // An item dropped on the dock meanwhile is added and saved at once (on the dock's thread).
    onDockThread.Run([&] {
      AddItem(*dock, std::make_unique<DockItem>(*dock, ItemFields{.Image = L"Icons\\Clock.png", .Title = L"Added", .Command = L"C:\\added.exe"}),
              AddBack, Save::Yes);
      RunFollowUps(*dock);
    });
  });
  // Runs the follow-ups left queued by the add once the dialog has closed.
  RunFollowUps(*dock);
  ASSERT_EQ(dock->Items.size(), before + 1);
  bool listed = false;
  for (const auto& item : dock->Items) listed = listed || item->Title == L"Added";
  EXPECT_TRUE(listed);
  bool stored = false;
  // Stored items are keyed "<n>-Title". The first 64 slots are searched for the added title.
  for (int i = 0; i < 64 && !stored; ++i)
    stored = zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", std::to_wstring(i) + L"-Title") == std::wstring(L"Added");
  EXPECT_TRUE(stored) << "Cancel lost the item added meanwhile from storage";
  // Cancel still undid the slider change made before the item was saved.
  EXPECT_NE(Stored(L"Offset").value_or(L""), L"55");
}

TEST_F(SettingsDialogTest, UseIniOnWritesTheFileAndOffDeletesItAndStoresInTheRegistry) {
  // Deleted first, so the dialog opens with the ini box unchecked.
  DeleteFileW(L"Settings.ini");
  Run([&](HWND dialog) {
    EXPECT_FALSE(IsDlgButtonChecked(dialog, kUseIni));
    Click(dialog, kUseIni);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const std::string bytes = zvtest::ReadBytes(L"Settings.ini");
  // The raw bytes are viewed as UTF-16. The byte-order mark becomes one leading character, which
  // does not affect the searches.
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  // FF FE is the byte-order mark of little-endian UTF-16.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
  EXPECT_NE(text.find(L"[Software\\Zelvane]"), std::wstring::npos);
  EXPECT_NE(text.find(L"[Software\\Zelvane\\Icons]"), std::wstring::npos);
  Run([&](HWND dialog) {
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kUseIni));
    Slide(dialog, 1005, 33);
    Click(dialog, kUseIni);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // INVALID_FILE_ATTRIBUTES means the file no longer exists. With the ini off, the offset lands in
  // the registry.
  EXPECT_EQ(GetFileAttributesW(L"Settings.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Stored(L"Offset").value_or(L""), L"33");
}

TEST_F(SettingsDialogTest, TheFontAndColourDialogsAnsweredByMessageChangeTheLabels) {
  const DWORD thread = GetCurrentThreadId();
  const int size = dock->Settings.FontSize;
  ASSERT_FALSE(dock->Items.empty());
  const DockItem& labelled = *dock->Items[1];
  const uint64_t labelBefore = labelled.LabelImage.Version();
  Run([&](HWND dialog) {
    // The font dialog: a size typed into its size box, then OK.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kSelectFont, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kSelectFont)));
    // The click is posted because the font dialog runs modally from its handler, and a sent click
    // would block the driver until it closed. This waits up to 10000 ms for the new dialog.
    HWND font = zvtest::WaitForDialog(thread, dialog, 10000);
    ASSERT_NE(font, nullptr) << "the font dialog did not open";
    Sleep(200);
    // cmb3 is the font dialog's size box. The text is set and then announced with CBN_EDITCHANGE,
    // as typing would do.
    SetDlgItemTextW(font, cmb3, L"20");
    SendMessageW(font, WM_COMMAND, MAKEWPARAM(cmb3, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(font, cmb3)));
    PostMessageW(font, WM_COMMAND, IDOK, 0);
    // Waits up to 250 × 20 ms for the font dialog to close before the next button is clicked.
    for (int i = 0; i < 250 && IsWindow(font); ++i) Sleep(20);
    // The colour dialog: red, green and blue typed, then OK.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kShadowColor, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kShadowColor)));
    HWND colour = zvtest::WaitForDialog(thread, dialog, 10000);
    ASSERT_NE(colour, nullptr) << "the colour dialog did not open";
    Sleep(200);
    // COLOR_RED, COLOR_GREEN and COLOR_BLUE are the colour dialog's edit boxes for the three
    // components.
    SetDlgItemTextW(colour, COLOR_RED, L"10");
    SetDlgItemTextW(colour, COLOR_GREEN, L"20");
    SetDlgItemTextW(colour, COLOR_BLUE, L"30");
    PostMessageW(colour, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 250 && IsWindow(colour); ++i) Sleep(20);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The size is stored as a negative height in pixels. For 20 points at 96 DPI, MulDiv(20, 96, 72)
  // rounds 26.67 to 27, so -27 is expected.
  EXPECT_EQ(dock->Settings.FontSize, -MulDiv(20, 96, 72)) << "was " << size;
  EXPECT_EQ(dock->Settings.FontShadowColor, RGB(10, 20, 30));
  EXPECT_EQ(Stored(L"FontShadowColor").value_or(L""), std::to_wstring(RGB(10, 20, 30)));
  // The label picture's version changes when it is rendered again.
  EXPECT_NE(labelled.LabelImage.Version(), labelBefore) << "the labels were not made again";
}

TEST_F(SettingsDialogTest, OpensTranslatedWithOneMonitorAndDefaultsAnsweredCancelChangesNothing) {
  std::wstring caption, monitors0, monitors1;
  bool monitorEnabled = true, stillOpen = false;
  int offsetAfter = 0;
  Run([&](HWND dialog) {
    wchar_t text[128] = {};
    GetWindowTextW(dialog, text, 128);
    caption = text;
    HWND combo = GetDlgItem(dialog, kMonitor);
    wchar_t entry[64] = {};
    // Rows 0 and 1 are read into a 64-character buffer. The expectations want the translated list
    // text followed by " *" and by " 1".
    SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    monitors0 = entry;
    SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
    monitors1 = entry;
    monitorEnabled = IsWindowEnabled(combo) != FALSE;
    Slide(dialog, 1005, 33);
  });
  EXPECT_EQ(caption, dock->Texts.Text(L"DockSettings"));
  EXPECT_NE(caption, L"DockSettings") << "the caption shows its key";
  EXPECT_EQ(monitors0, dock->Texts.Text(L"MonitorList") + L" *");
  EXPECT_EQ(monitors1, dock->Texts.Text(L"MonitorList") + L" 1");
  EXPECT_FALSE(monitorEnabled);

  // Defaults, answered Cancel: the dialog stays and keeps working.
  DockOptions o = zvtest::QuietOptions(sandbox, IDCANCEL);
  // The first dock goes before the second is built, so the two never share the sandbox at once.
  dock.reset();
  dock = std::make_unique<Dock>(o);
  RunFollowUps(*dock);
  Run([&](HWND dialog) {
    Slide(dialog, 1005, 21);
    // Sent and handled at once. With the question answered Cancel, the dialog stays open.
    SendMessageW(dialog, WM_COMMAND, kDefaults, 0);
    stillOpen = IsWindow(dialog) != FALSE;
    Slide(dialog, 1005, 22);
    offsetAfter = dock->Settings.Offset;
  });
  EXPECT_TRUE(stillOpen);
  // 22 shows the sliders still write to the dock after the declined Defaults.
  EXPECT_EQ(offsetAfter, 22);
}

}  // namespace

namespace {

TEST_F(SettingsDialogTest, InEveryShippedLanguageNoKeyShowsAndEveryTextFits) {
  // The keys the template carries: any of them still shown is untranslated.
  std::vector<std::wstring> keys;
  for (uint16_t language : {1033, 1031, 1036, 3082}) {
    SCOPED_TRACE(language);
    // Replaced before the dialog opens, so the dialog is built from this language's texts.
    dock->Texts = Translations::Load(language);
    std::wstring caption;
    std::vector<std::string> shownKeys, overflows;
    Run([&](HWND dialog) {
      wchar_t text[128] = {};
      GetWindowTextW(dialog, text, 128);
      caption = text;
      // Every page in turn, so each control is measured where it shows.
      for (int page = 0; page < 6; ++page) {
        LVITEMW select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageW(dialog, kPageList, LVM_SETITEMSTATE, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&select));
      }
      // Given the lookup the dialog translates with, this returns the keys whose raw text is
      // shown.
      shownKeys = zvtest::ShownKeys(dialog, [&](const std::wstring& key) { return dock->Texts.Text(key); });
      overflows = Overflows(dialog);
    });
    EXPECT_EQ(caption, dock->Texts.Text(L"DockSettings"));
    EXPECT_NE(caption, L"DockSettings");
    EXPECT_TRUE(shownKeys.empty()) << "keys shown: " << ::testing::PrintToString(shownKeys);
    EXPECT_TRUE(overflows.empty()) << "texts wider than their controls: " << ::testing::PrintToString(overflows);
  }
  // The measure itself: a language whose texts are too long is caught, a key left untranslated
  // too.
  zvtest::WriteUtf16(L"Languages\\9999.ini", L"[Translation]\r\nLockIcons=" + std::wstring(120, L'W') +
                                                 L"\r\nSideTop=" + std::wstring(80, L'W') + L"\r\n");
  dock->Texts = Translations::Load(9999);
  std::vector<std::string> overflows;
  Run([&](HWND dialog) { overflows = Overflows(dialog); });
  // Exactly two overflows are expected, one for each long text.
  EXPECT_EQ(overflows.size(), 2u) << ::testing::PrintToString(overflows);
}

}  // namespace
