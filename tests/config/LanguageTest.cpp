#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageKeys.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A program folder with only the language files a test writes.
class LanguageFiles : public ::testing::Test {
protected:
  void SetUp() override { CreateDirectoryW(L"Languages", nullptr); }
  void Write(const std::wstring& name, const std::wstring& entries) {
    zvtest::WriteUtf16(L"Languages\\" + name, L"[Translation]\r\n" + entries);
  }
  zvtest::ProgramFolder folder{false};
};

TEST_F(LanguageFiles, LookupFallsBackToUsEnglishThenToTheKey) {
  Write(L"1033.ini", L"AddItem=Add\r\nQuit=Quit\r\nLong=" + std::wstring(400, L'w') + L"\r\n");
  Write(L"1031.ini", L"Quit=Beenden\r\nEmpty=\r\n");
  EXPECT_EQ(LookupTranslation(1031, L"Quit"), L"Beenden");
  EXPECT_EQ(LookupTranslation(1031, L"quit"), L"Beenden");  // keys compare without case
  EXPECT_EQ(LookupTranslation(1031, L"AddItem"), L"Add");
  EXPECT_EQ(LookupTranslation(1031, L"Empty"), L"Empty");
  EXPECT_EQ(LookupTranslation(1031, L"Nowhere"), L"Nowhere");
  EXPECT_EQ(LookupTranslation(2052, L"AddItem"), L"Add");  // no file for the language at all
  EXPECT_EQ(LookupTranslation(1031, L"Long"), std::wstring(400, L'w'));  // read whole, not cut at 259
}

TEST_F(LanguageFiles, BothLineBreakSpellingsBecomeLineFeeds) {
  Write(L"1033.ini", L"Br=one<BR>two\r\nSlash=one\\ntwo\r\nLower=one<br>two\r\n");
  EXPECT_EQ(LookupTranslation(1033, L"Br"), L"one\ntwo");
  EXPECT_EQ(LookupTranslation(1033, L"Slash"), L"one\ntwo");
  EXPECT_EQ(LookupTranslation(1033, L"Lower"), L"one<br>two");
}

TEST_F(LanguageFiles, TheListNamesEveryFileAndSelectsTheFirstMatch) {
  Write(L"1033.ini", L"ThisLanguage=English\r\n");
  Write(L"1031.ini", L"ThisLanguage=Deutsch\r\n");
  Write(L"3082.ini", L"ThisLanguage=Deutsch\r\n");  // same name as 1031: the first one listed wins
  Write(L"Custom.ini", L"ThisLanguage=Mine\r\n");
  CreateDirectoryW(L"Languages\\9999.ini", nullptr);  // a folder is no language file

  const LanguageChoices choices = ListLanguages(3082);
  ASSERT_EQ(choices.Entries.size(), 4u);
  std::set<std::pair<std::wstring, uint16_t>> entries;
  for (const auto& e : choices.Entries) entries.insert({e.Name, e.Id});
  // A name that is no number gives id 0, the interface language, whose name it shows.
  EXPECT_EQ(entries, (std::set<std::pair<std::wstring, uint16_t>>{{L"Deutsch", 1031},
                                                                  {L"Deutsch", 3082},
                                                                  {L"English", 1033},
                                                                  {LookupTranslation(0, L"ThisLanguage"), 0}}));
  ASSERT_GE(choices.Selected, 0);
  EXPECT_EQ(choices.Entries[choices.Selected].Id, 1031);
  EXPECT_EQ(ListLanguages(0).Selected, -1);
}

TEST(Language_NoFolder, EveryTextIsItsKeyAndTheListIsEmpty) {
  zvtest::ProgramFolder folder(false);
  EXPECT_EQ(LookupTranslation(0, L"DockSettings"), L"DockSettings");
  EXPECT_EQ(Translations::Load(0).Text(L"AddItem"), L"AddItem");
  EXPECT_EQ(Translations().Text(L"AddItem"), L"AddItem");
  const LanguageChoices choices = ListLanguages(1033);
  EXPECT_TRUE(choices.Entries.empty());
  EXPECT_EQ(choices.Selected, -1);
}

// The table is read once: a file changed afterwards changes nothing until the language is
// chosen again, and the choice is kept as made (0 stays 0).
TEST_F(LanguageFiles, ATableIsReadOnceWhenTheLanguageIsChosen) {
  Write(L"1033.ini", L"Quit=Quit\r\nQuoted=\"Spaced out \"\r\n");
  Write(L"1036.ini", L"Quit=Quitter\r\n");
  const Translations french = Translations::Load(1036);
  Write(L"1036.ini", L"Quit=Fermer\r\n");
  EXPECT_EQ(french.Text(L"Quit"), L"Quitter");
  EXPECT_EQ(french.Text(L"QUOTED"), L"Spaced out ") << "the quotes go, as the profile functions take them";
  EXPECT_EQ(french.Chosen(), 1036);
  EXPECT_EQ(Translations::Load(1036).Text(L"Quit"), L"Fermer");
  EXPECT_EQ(Translations::Load(0).Chosen(), 0);
}

// Every shipped language file: UTF-16LE with a BOM, CR LF lines, and a non-empty text for
// every key the dock looks up.
TEST(Language_ShippedFiles, EachFileTranslatesEveryKey) {
  const std::wstring folder = zvtest::StageDir() + L"\\Languages\\";
  std::set<std::wstring> names;
  for (uint16_t id : {1033, 1031, 1036, 3082}) {
    const std::wstring path = folder + std::to_wstring(id) + L".ini";
    const std::string bytes = zvtest::ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u) << id;
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << id;
    const std::wstring text = IniDocument::Decode(bytes);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == L'\r') << id << " has a bare line feed";
      }
    IniFile file;
    ASSERT_TRUE(file.Open(path));
    file.SetSection(L"Translation");
    for (const wchar_t* key : LanguageKeys())
      EXPECT_FALSE(file.GetString(key, L"").empty()) << id << " lacks " << zvtest::Narrow(key);
    names.insert(file.GetString(L"ThisLanguage", L""));
  }
  EXPECT_EQ(names.size(), 4u);  // each language names itself
}

}  // namespace
