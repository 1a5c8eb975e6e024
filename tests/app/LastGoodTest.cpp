// The last good copy of the stored settings, through whole docks: every save that reads back
// whole keeps a copy, and a start that finds the stored settings damaged asks whether to take
// the copy, the defaults or what could be read, in the file and in the registry alike.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "config/IniDocument.h"
#include "config/LastGood.h"
#include "config/SettingsStore.h"
#include "config/SettingsTable.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

const std::wstring kSettings = L"Software\\Zelvane";
const std::wstring kIcons = L"Software\\Zelvane\\Icons";
using Stored = std::map<std::wstring, std::wstring>;  // "section|KEY" -> value

struct Question {
  std::wstring text;
  UINT type;
};

enum class Copy { Kept, Missing, CutShort };
enum class Outcome { Good, Defaults, AsRead };

struct Case {
  const char* name;
  bool inFile;
  Copy copy;
  int answer;
  Outcome outcome;
};

class LastGood : public ::testing::TestWithParam<Case> {
protected:
  std::wstring Key(const std::wstring& path) const { return sandbox.prefix + path; }

  std::unique_ptr<Dock> Start(int answer) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.AskUser = [this, answer](const std::wstring& text, const std::wstring&, UINT type) {
      asked.push_back({text, type});
      return answer;
    };
    return std::make_unique<Dock>(o);
  }

  // Settings and three items of our own, written as another program would, then loaded and
  // saved by a dock: the good save.
  void SaveGood(bool inFile) {
    const std::vector<std::pair<std::wstring, std::wstring>> settings = {{L"IconMin", L"64"}, {L"Side", L"2"}};
    const wchar_t* titles[] = {L"Alpha", L"Beta", L"Gamma"};
    if (inFile) {
      std::wstring text = L"[" + kSettings + L"]\r\n";
      for (const auto& [name, value] : settings) text += name + L"=" + value + L"\r\n";
      text += L"\r\n[" + kIcons + L"]\r\n";
      for (int i = 0; i < 3; ++i)
        text += std::to_wstring(i) + L"-Title=" + titles[i] + L"\r\n" + std::to_wstring(i) + L"-Command=C:\\" +
                titles[i] + L".exe\r\n";
      text += L"count=3\r\n";
      zvtest::WriteUtf16(L"Settings.ini", text);
    } else {
      for (const auto& [name, value] : settings) zvtest::RegSetText(Key(kSettings), name, value);
      for (int i = 0; i < 3; ++i) {
        zvtest::RegSetText(Key(kIcons), std::to_wstring(i) + L"-Title", titles[i]);
        zvtest::RegSetText(Key(kIcons), std::to_wstring(i) + L"-Command", std::wstring(L"C:\\") + titles[i] + L".exe");
      }
      zvtest::RegSetText(Key(kIcons), L"count", L"3");
    }
    auto dock = Start(IDCANCEL);
    ASSERT_TRUE(asked.empty());
    SaveSettings(*dock);
    asked.clear();
  }

  // Every stored value of both sections but the load marker.
  Stored Snapshot(bool inFile) {
    Stored all;
    SettingsStore store(sandbox.Location());
    if (inFile) store.SetIniFile(kSettingsIni);
    for (const std::wstring& section : {kSettings, kIcons}) {
      store.SetKey(HKEY_CURRENT_USER, section);
      const StoredValues values = store.ReadAll();
      values.ForEachName([&](const std::wstring& name) {
        if (name != L"LOADERROR") all[section + L"|" + name] = *values.Find(name);
      });
    }
    return all;
  }

  // Cuts the file off in the middle of item 1's command line, as a crash of an editor would.
  std::string CutFile() {
    const std::string bytes = zvtest::ReadBytes(L"Settings.ini");
    const std::wstring line = L"1-Command=";
    const std::string needle(reinterpret_cast<const char*>(line.data()), line.size() * sizeof(wchar_t));
    const size_t at = bytes.find(needle);
    EXPECT_NE(at, std::string::npos);
    const std::string cut = bytes.substr(0, at + needle.size() + 6);
    zvtest::WriteBytes(L"Settings.ini", cut);
    return cut;
  }

  static std::vector<std::wstring> Titles(const Dock& dock) {
    std::vector<std::wstring> titles;
    for (const auto& e : dock.Items)
      if (!e->EndCap) titles.push_back(e->IsSeparator ? L"|" : e->Title);
    return titles;
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::vector<Question> asked;
};

TEST_P(LastGood, ADamagedStartOffersTheCopyAndTheAnswerDecidesWhatIsLoaded) {
  const Case& c = GetParam();
  SaveGood(c.inFile);
  const Stored good = Snapshot(c.inFile);
  ASSERT_EQ(good.at(kIcons + L"|COUNT"), L"3");

  switch (c.copy) {
    case Copy::Kept: break;
    case Copy::Missing:
      DeleteFileW(kLastGoodIni);
      RegDeleteTreeW(HKEY_CURRENT_USER, Key(kSettings + L"\\LastGood").c_str());
      break;
    case Copy::CutShort:  // a copy cut short is no good copy
      zvtest::WriteUtf16(kLastGoodIni, L"[" + kIcons + L"]\r\n0-Title=Alpha\r\n");
      break;
  }
  std::string cut;
  if (c.inFile) {
    cut = CutFile();
  } else {
    // A list whose count never came: its slots stand without one.
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, Key(kIcons).c_str(), L"count"), ERROR_SUCCESS);
  }

  auto dock = Start(c.answer);
  ASSERT_EQ(asked.size(), 1u);
  const bool offered = c.copy == Copy::Kept;
  EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(offered ? MB_YESNOCANCEL : MB_YESNO));
  EXPECT_EQ(asked[0].text, dock->Texts.Text(offered ? L"SettingsDamaged" : L"SettingsDamagedNoCopy"));

  const std::wstring iconMin = FieldText(*FindSetting(L"IconMin"), dock->Settings);
  switch (c.outcome) {
    case Outcome::Good:
      EXPECT_EQ(Titles(*dock), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
      EXPECT_EQ(iconMin, L"64");
      EXPECT_EQ(dock->Settings.Side, 2);
      EXPECT_EQ(Snapshot(c.inFile), good);  // every item and setting of the good save is back
      break;
    case Outcome::Defaults: {
      const std::vector<std::wstring> titles = Titles(*dock);
      EXPECT_GT(titles.size(), 3u);
      EXPECT_EQ(std::count(titles.begin(), titles.end(), L"Alpha"), 0);
      EXPECT_EQ(iconMin, FieldText(*FindSetting(L"IconMin"), DockSettings{}));
      break;
    }
    case Outcome::AsRead:
      // Every slot read, though the count is gone: the file keeps item 1 without its command.
      EXPECT_EQ(Titles(*dock), c.inFile ? (std::vector<std::wstring>{L"Alpha", L"Beta"})
                                        : (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
      EXPECT_EQ(iconMin, L"64");
      break;
  }
  // A damaged file that another choice replaces is kept aside whole.
  if (c.inFile && c.outcome != Outcome::AsRead) EXPECT_EQ(zvtest::ReadBytes(kDamagedIni), cut);

  // The start's own save read back whole, so the next start asks nothing.
  dock.reset();
  asked.clear();
  dock = Start(IDCANCEL);
  EXPECT_TRUE(asked.empty());
}

const Case kCases[] = {
    {"FileCopyTaken", true, Copy::Kept, IDYES, Outcome::Good},
    {"FileDefaults", true, Copy::Kept, IDNO, Outcome::Defaults},
    {"FileAsRead", true, Copy::Kept, IDCANCEL, Outcome::AsRead},
    {"RegistryCopyTaken", false, Copy::Kept, IDYES, Outcome::Good},
    {"RegistryDefaults", false, Copy::Kept, IDNO, Outcome::Defaults},
    {"RegistryAsRead", false, Copy::Kept, IDCANCEL, Outcome::AsRead},
    {"FileWithoutCopyDefaults", true, Copy::Missing, IDYES, Outcome::Defaults},
    {"RegistryWithoutCopyAsRead", false, Copy::Missing, IDNO, Outcome::AsRead},
    {"FileCopyCutShortIsNotOffered", true, Copy::CutShort, IDYES, Outcome::Defaults},
};

INSTANTIATE_TEST_SUITE_P(Answers, LastGood, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Each save that reads back whole refreshes the copy; a clean start asks nothing.
TEST_F(LastGood, EverySaveKeepsTheStoredSettingsAsTheCopy) {
  for (bool inFile : {true, false}) {
    SCOPED_TRACE(inFile ? "file" : "registry");
    SaveGood(inFile);
    auto dock = Start(IDCANCEL);
    EXPECT_TRUE(asked.empty());
    UnlinkItem(*dock, dock->Items[1].get());  // Alpha goes
    SaveSettings(*dock);
    dock.reset();
    if (inFile) {
      EXPECT_EQ(zvtest::ReadBytes(kLastGoodIni), zvtest::ReadBytes(L"Settings.ini"));
      EXPECT_EQ(zvtest::StoredTitles(kLastGoodIni), (std::vector<std::wstring>{L"Beta", L"Gamma"}));
      DeleteFileW(L"Settings.ini");
      DeleteFileW(kLastGoodIni);
    } else {
      IniDocument copy;
      ASSERT_TRUE(ReadRegistryCopy(HKEY_CURRENT_USER, Key(kSettings + L"\\LastGood"), copy));
      EXPECT_EQ(copy.Find(kIcons, L"count"), L"2");
      EXPECT_EQ(copy.Find(kIcons, L"0-Title"), L"Beta");
      EXPECT_EQ(copy.Find(kSettings, L"IconMin"), L"64");
      // Every stored value is in the copy as stored, and nothing else.
      Stored copied;
      for (const std::wstring& section : {kSettings, kIcons})
        for (const auto& [name, value] : copy.Values(section)) {
          std::wstring upper = name;
          CharUpperW(upper.data());
          copied[section + L"|" + upper] = value;
        }
      EXPECT_EQ(copied, Snapshot(false));
      RegDeleteTreeW(HKEY_CURRENT_USER, Key(kSettings).c_str());
    }
  }
}

}  // namespace
