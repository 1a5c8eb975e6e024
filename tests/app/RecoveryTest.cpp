// The load-error recovery of the real program: a start after a load that died asks the
// matching question once, and OK or Cancel decide what is loaded. The program runs from a
// copy of the staged folder whose Settings.ini wins over the registry.
#include "config/IniDocument.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const std::wstring kSettings = L"Software\\Zelvane";
const std::wstring kIcons = L"Software\\Zelvane\\Icons";
constexpr const wchar_t* kSettingsText = L"trouble loading your settings";
constexpr const wchar_t* kIconsText = L"trouble loading your icons";

struct Program {
  explicit Program(const std::wstring& folder) {
    std::wstring exe = folder + L"\\Zelvane.exe";
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                             &pi) != FALSE;
  }
  ~Program() {
    if (!started) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi.hProcess, 1);
      WaitForSingleObject(pi.hProcess, 10000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  bool Exited(DWORD ms) const { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }

  // A top-level window of this process, waited for.
  HWND Window(const wchar_t* cls, const wchar_t* title, DWORD ms = 30000) const {
    for (DWORD waited = 0; waited < ms && !Exited(0); waited += 50) {
      for (HWND w : zvtest::FindWindows(cls, title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == pi.dwProcessId) return w;
      }
      Sleep(50);
    }
    return nullptr;
  }

  // Ends the program: the notice about the missing hook library is answered (the program
  // then quits by itself), else the quit command is posted until the ready dock takes it.
  bool Quit() const {
    HWND main = Window(L"ZELVANE", L"Zelvane");
    for (int i = 0; main && i < 60; ++i) {
      if (HWND notice = Window(L"#32770", L"", 0))
        PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      else
        PostMessageW(main, WM_COMMAND, 105, 0);
      if (Exited(500)) return true;
    }
    return false;
  }

  PROCESS_INFORMATION pi{};
  bool started = false;
};

// The text of a message box: its static controls.
std::wstring BoxText(HWND box) {
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {}, buffer[512] = {};
    GetClassNameW(child, cls, 32);
    if (_wcsicmp(cls, L"Static") != 0) continue;
    GetWindowTextW(child, buffer, 512);
    text += buffer;
  }
  return text;
}

void Answer(HWND box, int id) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(50);
}

class Recovery : public ::testing::Test {
protected:
  // Without its hook library the program hooks no other process of the prefix; it says so
  // after loading and quits, which changes nothing of what is tested here.
  void SetUp() override { DeleteFileW((folder.path + L"\\Zelvane.dll").c_str()); }

  // Stored: a marker, settings that differ from the defaults, and one item of our own.
  void Store(int loadError) {
    zvtest::WriteUtf16(ini, L"[Software\\Zelvane]\r\nLoadError=" + std::to_wstring(loadError) +
                                L"\r\nIconMin=64\r\nLangID=1031\r\nTheme=Glassline\r\n\r\n"
                                L"[Software\\Zelvane\\Icons]\r\n0-Title=Mine\r\n0-Command=C:\\mine.exe\r\ncount=1\r\n");
  }
  std::wstring Value(const std::wstring& section, const std::wstring& key) const {
    return zvtest::IniValue(ini, section, key).value_or(L"<none>");
  }
  // Runs the program, answers the one question it must ask and quits it.
  void RunAnswering(const wchar_t* expected, int answer) {
    Program program(folder.path);
    ASSERT_TRUE(program.started);
    HWND box = program.Window(L"#32770", L"Warning");
    ASSERT_NE(box, nullptr) << "no question was asked";
    // The box's window exists before its texts are set: wait for them.
    std::wstring text = BoxText(box);
    for (int i = 0; i < 100 && text.find(expected) == std::wstring::npos; ++i) {
      Sleep(50);
      text = BoxText(box);
    }
    EXPECT_NE(text.find(expected), std::wstring::npos) << zvtest::Narrow(text);
    Answer(box, answer);
    // No second question follows.
    EXPECT_EQ(program.Window(L"#32770", L"Warning", 1500), nullptr);
    ASSERT_TRUE(program.Quit());
  }

  zvtest::ProgramFolder folder;
  std::wstring ini = folder.path + L"\\Settings.ini";
};

// The question after a load that died, answered: OK to the settings question loads the default
// settings but keeps the stored items and language; OK to the icons question builds the default
// items and keeps the settings; Cancel loads what is stored. A clean run leaves no marker.
struct QuestionCase {
  const char* name;
  int marker;             // the "LoadError" stored
  const wchar_t* question;
  int answer;
  const wchar_t* iconMin;  // as saved afterwards
  bool storedItems;        // the stored item list, else the default set
};
const QuestionCase kQuestionCases[] = {
    {"SettingsOk", 1, kSettingsText, IDOK, L"48", true},
    {"SettingsCancel", 1, kSettingsText, IDCANCEL, L"64", true},
    {"IconsOk", 2, kIconsText, IDOK, L"64", false},
    {"IconsCancel", 2, kIconsText, IDCANCEL, L"64", true},
};

class RecoveryQuestion : public Recovery, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(RecoveryQuestion, TheAnswerDecidesWhatIsLoaded) {
  const QuestionCase& c = GetParam();
  Store(c.marker);
  RunAnswering(c.question, c.answer);
  EXPECT_EQ(Value(kSettings, L"IconMin"), c.iconMin);
  EXPECT_EQ(Value(kSettings, L"LangID"), L"1031");
  if (c.storedItems) {
    EXPECT_EQ(Value(kIcons, L"count"), L"1");
    EXPECT_EQ(Value(kIcons, L"0-Title"), L"Mine");
  } else {
    EXPECT_NE(Value(kIcons, L"0-Title"), L"Mine");
    EXPECT_GT(std::stoi(Value(kIcons, L"count")), 2);
  }
  EXPECT_EQ(Value(kSettings, L"LoadError"), L"<none>");
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(Recovery, ADockKilledWhileItAsksAsksAgainNextTime) {
  Store(1);
  {
    Program program(folder.path);
    ASSERT_TRUE(program.started);
    ASSERT_NE(program.Window(L"#32770", L"Warning"), nullptr);
    TerminateProcess(program.pi.hProcess, 1);
    ASSERT_TRUE(program.Exited(10000));
  }
  EXPECT_EQ(Value(kSettings, L"LoadError"), L"1");
  RunAnswering(kSettingsText, IDCANCEL);
  EXPECT_EQ(Value(kSettings, L"IconMin"), L"64");
}

TEST_F(Recovery, ACleanStartAsksNothing) {
  Store(0);
  Program program(folder.path);
  ASSERT_TRUE(program.started);
  ASSERT_NE(program.Window(L"ZELVANE", L"Zelvane"), nullptr);
  EXPECT_EQ(program.Window(L"#32770", L"Warning", 1500), nullptr);
  ASSERT_TRUE(program.Quit());
  EXPECT_EQ(Value(kIcons, L"0-Title"), L"Mine");
}

// The last good copy through the real program: a good save, then the settings file cut off in
// the middle of a line, then a start whose question, in the stored language, is answered with
// the copy: every item and setting of the good save is back, and the cut file is kept aside.
TEST_F(Recovery, AFileCutMidLineComesBackWholeFromTheLastGoodCopy) {
  std::wstring text = L"[Software\\Zelvane]\r\nLoadError=0\r\nIconMin=64\r\nLangID=1031\r\nTheme=Glassline\r\n"
                      L"Side=2\r\nOffset=30\r\n\r\n[Software\\Zelvane\\Icons]\r\n";
  const wchar_t* titles[] = {L"Mine", L"Yours", L"Theirs", L"Ours"};
  for (int i = 0; i < 4; ++i)
    text += std::to_wstring(i) + L"-Title=" + titles[i] + L"\r\n" + std::to_wstring(i) + L"-Command=C:\\" + titles[i] +
            L".exe\r\n";
  zvtest::WriteUtf16(ini, text + L"count=4\r\n");
  {
    Program program(folder.path);
    ASSERT_TRUE(program.started);
    ASSERT_NE(program.Window(L"ZELVANE", L"Zelvane"), nullptr);
    ASSERT_TRUE(program.Quit());
  }
  const std::wstring copy = folder.path + L"\\Settings.last-good.ini";
  ASSERT_EQ(zvtest::ReadBytes(copy), zvtest::ReadBytes(ini));
  const auto everything = [](const std::wstring& path) {
    IniDocument doc;
    EXPECT_TRUE(IniDocument::Load(path, doc));
    std::map<std::wstring, std::wstring> values;
    for (const std::wstring& section : {kSettings, kIcons})
      for (const auto& [key, value] : doc.Values(section))
        if (key != L"LoadError") values[section + L"|" + key] = value;
    return values;
  };
  const std::map<std::wstring, std::wstring> good = everything(ini);
  ASSERT_GT(good.size(), 40u);

  const std::string bytes = zvtest::ReadBytes(ini);
  const std::wstring line = L"2-Command=";
  const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(line.data()), line.size() * 2));
  ASSERT_NE(at, std::string::npos);
  const std::string cut = bytes.substr(0, at + line.size() * 2 + 6);
  zvtest::WriteBytes(ini, cut);

  RunAnswering(L"gespeicherten Einstellungen von Zelvane sind besch\u00e4digt", IDYES);
  // The program's own save at its quit may add keys the hand-written list left out; every value
  // of the good save is there as it was.
  const std::map<std::wstring, std::wstring> back = everything(ini);
  for (const auto& [key, value] : good) {
    const auto found = back.find(key);
    EXPECT_EQ(found == back.end() ? L"<none>" : found->second, value) << zvtest::Narrow(key);
  }
  EXPECT_EQ(zvtest::ReadBytes(folder.path + L"\\Settings.damaged.ini"), cut);
}

}  // namespace
