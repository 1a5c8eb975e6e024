// Launching: the plan a launch makes of an item, the normal form of paths, the second attempt
// through the shell's item list, and real launches of a recording program built by the tests.
#include "app/Dock.h"
#include "base/Paths.h"
#include "launch/Launch.h"
#include "support/Process.h"
#include "support/DialogSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring Fixtures() {
  std::wstring dir = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures";
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir;
}

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

class Launching : public ::testing::Test {
protected:
  Launching() {
    DockOptions options;
    dock = std::make_unique<Dock>(std::move(options), DockStart::RecordOnly);
    item = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
    log = zvtest::TempDir() + L"\\zv_target_log.txt";
    SetEnvironmentVariableW(L"ZV_TARGET_LOG", log.c_str());
    SetEnvironmentVariableW(L"ZV_TARGET_DIR", Fixtures().c_str());
    DeleteFileW(log.c_str());
  }
  ~Launching() override { DeleteFileW(log.c_str()); }

  // What the recording program wrote for each start: command line, start folder, show state.
  struct Start {
    std::wstring commandLine, folder, show;
  };
  std::vector<Start> Starts() {
    std::vector<Start> starts;
    HANDLE f = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return starts;
    std::wstring text(GetFileSize(f, nullptr) / sizeof(wchar_t), L'\0');
    DWORD got = 0;
    ReadFile(f, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &got, nullptr);
    CloseHandle(f);
    std::vector<std::wstring> lines;
    size_t at = 0;
    for (size_t nl; (nl = text.find(L'\n', at)) != std::wstring::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
    for (size_t i = 0; i + 3 < lines.size() + 0 && lines[i + 3] == L"--"; i += 4)
      starts.push_back(Start{lines[i], lines[i + 1], lines[i + 2]});
    return starts;
  }
  // Launches the item and waits for its start to be recorded.
  Start Launch(const std::wstring& extra = L"") {
    DeleteFileW(log.c_str());
    EXPECT_TRUE(LaunchItem(*dock, *item, extra));
    const DWORD end = GetTickCount() + 15000;
    while (Starts().empty() && static_cast<LONG>(GetTickCount() - end) < 0) zvtest::PumpMessages(50);
    zvtest::PumpMessages(300);  // a second start would show by now
    const std::vector<Start> starts = Starts();
    EXPECT_EQ(starts.size(), 1u) << "started " << starts.size() << " times";
    return starts.empty() ? Start{} : starts.front();
  }

  std::unique_ptr<Dock> dock;
  std::unique_ptr<DockItem> item;
  std::wstring log;
};

TEST_F(Launching, TheRunModeGivesTheShowCommand) {
  struct Case {
    int showCmd, show;
  };
  for (const Case c : {Case{0, SW_SHOWNORMAL}, Case{1, SW_SHOWMINIMIZED}, Case{2, SW_SHOWMAXIMIZED},
                       Case{7, SW_SHOWNORMAL}, Case{-1, SW_SHOWNORMAL}})
    EXPECT_EQ(ShowForRunMode(c.showCmd), c.show) << c.showCmd;
}

TEST_F(Launching, TheThreeTokensAndTheBlankItemGoToTheirHandlers) {
  struct Case {
    const wchar_t* command;
    LaunchAction action;
  };
  for (const Case c : {Case{L"", LaunchAction::IconSettings}, Case{L"[Settings]", LaunchAction::Settings},
                       Case{L"[Quit]", LaunchAction::Quit}, Case{L"[quit]", LaunchAction::Open},
                       Case{L"C:\\x.exe", LaunchAction::Open}}) {
    item->Command = c.command;
    EXPECT_EQ(PlanLaunch(*item, L"", nullptr).Action, c.action) << c.command;
  }
  // The blank item opens the icon settings dialog, "[Settings]" the settings dialog; each is
  // cancelled here from a second thread (a cancelled icon dialog launched nothing). "[Quit]" asks
  // the dock to end once the message that asked has returned.
  struct Opened {
    const wchar_t* command;
    int dialog;
    bool launched;
  };
  for (const Opened o : {Opened{L"", 132, false}, Opened{L"[Settings]", 129, true}}) {
    item->Command = o.command;
    std::wstring caption;
    bool launched = !o.launched;
    zvtest::DriveDialog([&] { launched = LaunchItem(*dock, *item, L""); },
                        [&](HWND dialog) {
                          wchar_t text[64] = {};
                          GetWindowTextW(dialog, text, 64);
                          caption = text;
                        });
    EXPECT_EQ(caption, dock->Texts.Text(o.dialog == 132 ? L"IconSettings" : L"DockSettings")) << o.command;
    EXPECT_EQ(launched, o.launched) << o.command;
  }
  item->Command = L"[Quit]";
  EXPECT_TRUE(LaunchItem(*dock, *item, L""));
  EXPECT_TRUE(dock->Pending.Quit);
}

TEST_F(Launching, PathsTakeTheirNormalFormWhole) {
  SetEnvironmentVariableW(L"ZV_LONG", (L"C:\\" + std::wstring(300, L'd')).c_str());
  const std::wstring tail = L"\\Sub\\File.TXT";
  // The environment expanded whole, far past 260 characters; the case kept for launching.
  EXPECT_EQ(NormalizePath(L"%ZV_LONG%" + tail, true), L"C:\\" + std::wstring(300, L'd') + tail);
  // The full form: absolute, A-Z lower-cased, other letters as they are.
  EXPECT_EQ(NormalizePath(L"C:\\Windows\\\u00C4rger.TXT", false), L"c:\\windows\\\u00C4rger.txt");
  const std::wstring notepad = NormalizePath(L"notepad.exe", false);
  EXPECT_EQ(notepad.substr(notepad.size() - 12), L"\\notepad.exe") << zvtest::Narrow(notepad);
  EXPECT_EQ(notepad.substr(1, 2), L":\\");
  // The 8.3 form of an existing file becomes its long form.
  const std::wstring target = Fixtures() + L"\\zv_target.exe";
  wchar_t shortPath[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(target.c_str(), shortPath, MAX_PATH), 0u);
  EXPECT_EQ(Lower(NormalizePath(shortPath, true)), Lower(target));
  EXPECT_TRUE(SamePath(shortPath, Lower(target)));
  EXPECT_FALSE(SamePath(target, target + L"x"));
}

// The plain call fails for an item list such as "My Computer"; the second attempt goes through
// the list the shell makes of the path. This Wine opens nothing for such a list, so the two
// calls are the test's own here.
TEST_F(Launching, AFailedPlainCallTriesAgainThroughTheItemList) {
  struct Case {
    INT_PTR plainResult;
    bool second;
  };
  for (const Case c : {Case{2, true}, Case{32, true}, Case{33, false}}) {
    LaunchRequest request;
    request.File = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    request.Parameters = L"p";
    request.Show = SW_SHOWMAXIMIZED;
    int plain = 0, second = 0;
    const void* list = nullptr;
    ShellCalls calls;
    calls.Open = [&](const LaunchRequest& r) {
      ++plain;
      EXPECT_EQ(r.File, request.File);
      return c.plainResult;
    };
    calls.OpenItemList = [&](const LaunchRequest& r, const void* l) {
      ++second;
      list = l;
      EXPECT_EQ(r.Parameters, L"p");
      EXPECT_EQ(r.Show, SW_SHOWMAXIMIZED);
    };
    CarryOut(request, calls);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(second, c.second ? 1 : 0) << "plain result " << c.plainResult;
    if (c.second) {
      EXPECT_NE(list, nullptr) << "no item list for My Computer";
    }
  }
}

TEST_F(Launching, ARealLaunchStartsTheProgramOnceAsTheItemSays) {
  const std::wstring target = Fixtures() + L"\\zv_target.exe";
  wchar_t shortPath[MAX_PATH] = {};
  GetShortPathNameW(target.c_str(), shortPath, MAX_PATH);
  wchar_t here[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, here);
  const std::wstring folder = zvtest::TempDir();
  const std::wstring longArguments = L"--long " + std::wstring(1500, L'a') + L" end";
  struct Case {
    const char* what;
    std::wstring command, arguments, extra, startFolder;
    int showCmd;
    std::wstring expectArguments, expectFolder, expectShow;
  };
  const Case cases[] = {
      {"plain path", target, L"", L"", folder, 0, L"", folder, L"1"},
      {"environment", L"%ZV_TARGET_DIR%\\zv_target.exe", L"one", L"", folder, 0, L"one", folder, L"1"},
      {"8.3 form", shortPath, L"", L"", folder, 0, L"", folder, L"1"},
      {"minimized", target, L"", L"", folder, 1, L"", folder, L"2"},
      {"maximized", target, L"", L"", folder, 2, L"", folder, L"3"},
      {"unknown run mode", target, L"", L"", folder, 7, L"", folder, L"1"},
      {"no start folder", target, L"", L"", L"", 0, L"", here, L"1"},
      {"extra arguments", target, L"-a b", L"\"C:\\x y\\f.txt\"", folder, 0, L"-a b \"C:\\x y\\f.txt\"", folder, L"1"},
      {"1,500 characters", target, longArguments, L"", folder, 0, longArguments, folder, L"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item->Command = c.command;
    item->Arguments = c.arguments;
    item->WorkingDirectory = c.startFolder;
    item->ShowCmd = c.showCmd;
    const Start s = Launch(c.extra);
    const std::wstring& line = s.commandLine;
    EXPECT_TRUE(line.size() >= c.expectArguments.size() &&
                line.compare(line.size() - c.expectArguments.size(), std::wstring::npos, c.expectArguments) == 0)
        << zvtest::Narrow(line.substr(0, 200));
    EXPECT_NE(Lower(line).find(L"zv_target"), std::wstring::npos);
    EXPECT_EQ(Lower(s.folder), Lower(c.expectFolder));
    EXPECT_EQ(s.show, c.expectShow);
  }
}

}  // namespace
