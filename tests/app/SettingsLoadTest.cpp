// Settings through a whole dock: defaults on a first start, checks on load, the hot key, the
// folder list, the settings file and the Run value.
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "base/Names.h"
#include "config/IniDocument.h"
#include "config/SettingsIO.h"
#include "config/SettingsTable.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class SettingsLoad : public ::testing::Test {
protected:
  // The sandbox prefix goes in front of the program's key, so every read and write of these tests
  // lands in the sandboxed subtree.
  std::wstring Key() const { return sandbox.prefix + L"Software\\Zelvane"; }
  std::wstring Stored(const std::wstring& name) const { return zvtest::RegText(Key(), name).value_or(L"<none>"); }
  // The key must name a setting in the table, since the lookup's result is used directly.
  std::wstring Field(const std::wstring& key) const { return FieldText(*FindSetting(key), dock->Settings); }
  // Pairs are written in the given order, so a later pair with the same name overwrites an earlier
  // one.
  void Store(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
    for (const auto& [name, value] : values) zvtest::RegSetText(Key(), name, value);
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  // Members are built in declaration order, so the dock starts only once the sandbox and the
  // program folder exist; its construction is the first start the next test checks.
  std::unique_ptr<Dock> dock = std::make_unique<Dock>(zvtest::QuietOptions(sandbox));
};

TEST_F(SettingsLoad, AFirstStartStoresEverySettingAndTheDefaultItems) {
  const DockSettings defaults;
  // Only settings under the Plain, HotKey, Kept and NeverRead rules are compared with their
  // default text; settings under other rules are left out of this check.
  for (const auto& def : SettingsTable()) {
    if (def.Rule == SettingRule::Plain || def.Rule == SettingRule::HotKey || def.Rule == SettingRule::Kept ||
        def.Rule == SettingRule::NeverRead) {
      EXPECT_EQ(Stored(def.Key), FieldText(def, defaults)) << zvtest::Narrow(def.Key);
    }
  }
  EXPECT_EQ(Stored(L"Version"), L"1.3.0");
  EXPECT_EQ(Stored(L"Theme"), L"Glassline");
  EXPECT_EQ(Stored(L"LangID"), L"0");
  EXPECT_EQ(Stored(L"IconMax"), L"112");
  EXPECT_EQ(Stored(L"LoadError"), L"0");

  // The default set, in order, stored with its count before anything else happens.
  std::vector<DockItem*> items;
  // End caps are skipped, and the stored count must match what remains.
  for (auto& e : dock->Items)
    if (!e->EndCap) items.push_back(e.get());
  const std::wstring icons = Key() + L"\\Icons";
  ASSERT_EQ(zvtest::RegText(icons, L"count"), std::to_wstring(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    const std::wstring n = std::to_wstring(i);
    EXPECT_EQ(zvtest::RegText(icons, n + L"-Title"), items[i]->Title) << i;
    EXPECT_EQ(zvtest::RegText(icons, n + L"-FileName"), items[i]->FileName) << i;
    EXPECT_EQ(zvtest::RegText(icons, n + L"-IsSeparator"), items[i]->IsSeparator ? L"1" : L"0") << i;
  }
  std::vector<std::wstring> tail;
  // The commands after the first separator must begin with the home page, the shop page and
  // "[Settings]".
  auto separator = std::find_if(items.begin(), items.end(), [](DockItem* i) { return i->IsSeparator; });
  ASSERT_NE(separator, items.end());
  for (auto it = separator + 1; it != items.end(); ++it) tail.push_back((*it)->Command);
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[0], kHomePageUrl);
  EXPECT_EQ(tail[1], kShopPageUrl);
  EXPECT_EQ(tail[2], L"[Settings]");
  // separator + 3 is the third item after the separator, the "[Settings]" item, whose title comes
  // from the language texts rather than a fixed string.
  EXPECT_EQ(items[separator - items.begin() + 3]->Title, dock->Texts.Text(L"DockSettings"));
  // A fourth entry after the separator can only be the recycle bin, which is then the last item;
  // with the separator at 5 and the bin at 9, its command is stored as "9-Command".
  if (tail.size() == 4) {
    EXPECT_TRUE(items.back()->RecycleBin);
    EXPECT_EQ(zvtest::RegText(icons, std::to_wstring(items.size() - 1) + L"-Command"), L"[RecycleBin]");
    EXPECT_EQ(items.back()->FileName2, L"Icons\\Recycle Bin (full).png");
  }
}

// IconMin is clamped to 16..128, IconMax is raised to IconMin (64 over 40) or defaults to IconMin
// + 64 (64 + 64 = 128), and Version 1.2.0 resets OptionsTabIndex 4 to 1 while 1.3.0 keeps it.
TEST_F(SettingsLoad, StoredValuesAreCheckedOnLoad) {
  struct Case {
    std::vector<std::pair<const wchar_t*, const wchar_t*>> stored;
    const wchar_t* key;
    std::wstring expected;
  } cases[] = {
      {{{L"IconMin", L"200"}}, L"IconMin", L"128"},
      {{{L"IconMin", L"5"}}, L"IconMin", L"16"},
      {{{L"IconMin", L"64"}, {L"IconMax", L"40"}}, L"IconMax", L"64"},
      {{{L"IconMin", L"64"}}, L"IconMax", L"128"},  // default: IconMin + 64
      {{{L"IconMax", L"100000"}}, L"IconMax", L"176"},
      {{{L"ZoomWidth", L"1"}}, L"ZoomWidth", L"2"},
      {{{L"ZoomTicks", L"0"}}, L"ZoomTicks", L"100"},
      {{{L"IconQuality", L"7"}}, L"IconQuality", L"1"},
      {{{L"FontSize", L"12"}}, L"FontSize", L"-16"},
      {{{L"FontSize", L"0"}}, L"FontSize", L"0"},
      {{{L"FontSize", L"-900000"}}, L"FontSize", std::to_wstring(SmallestFontSize())},
      {{{L"FontCharSet", L"0"}}, L"FontCharSet", L"1"},
      {{{L"ThemeOpacity", L"250"}}, L"ThemeOpacity", L"100"},
      {{{L"IconOpacity", L"0"}}, L"IconOpacity", L"50"},
      {{{L"Side", L"7"}}, L"Side", L"0"},
      {{{L"HoverFX", L"9"}}, L"HoverFX", L"1"},
      {{{L"zOrderMode", L"-3"}}, L"zOrderMode", L"0"},
      {{{L"zOrderMode", L"2"}}, L"zOrderMode", L"2"},
      {{{L"Offset", L"-400"}}, L"Offset", L"-100"},
      {{{L"Version", L"1.2.0"}, {L"OptionsTabIndex", L"4"}}, L"OptionsTabIndex", L"1"},
      {{{L"Version", L"1.3.0"}, {L"OptionsTabIndex", L"4"}}, L"OptionsTabIndex", L"4"},
      {{{L"Monitor", L"2"}}, L"Monitor", L"2"},  // a missing monitor is the placement's business
      {{{L"HideLabels", L"5"}}, L"HideLabels", L"1"},
      {{{L"FontName", L"Liberation Sans"}}, L"FontName", L"Liberation Sans"},
  };
  for (const auto& c : cases) {
    // The whole key is wiped before each case, so nothing stored by an earlier case or by the
    // first start leaks into the next one.
    RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str());
    for (const auto& [name, value] : c.stored) zvtest::RegSetText(Key(), name, value);
    // KeepItems reloads only the settings and leaves the dock's items as they are.
    ASSERT_TRUE(LoadSettings(*dock, {.KeepItems = true}));
    // The failure message names only the first stored pair of the case.
    EXPECT_EQ(Field(c.key), c.expected) << zvtest::Narrow(c.stored.front().first) << "="
                                        << zvtest::Narrow(c.stored.front().second);
  }
}

TEST_F(SettingsLoad, DefaultsKeepTheLanguageAndTheItems) {
  Store({{L"IconMin", L"64"}, {L"LangID", L"1031"}, {L"Theme", L"Other"}});
  const size_t items = dock->Items.size();
  // With UseDefaults the stored IconMin 64 and theme "Other" give way to 48 and "Glassline", while
  // language 1031 and the item count survive.
  ASSERT_TRUE(LoadSettings(*dock, {.UseDefaults = true, .KeepItems = true}));
  EXPECT_EQ(dock->Settings.IconMin, 48);
  EXPECT_EQ(dock->Skin.ThemeName, L"Glassline");
  EXPECT_EQ(dock->Texts.Chosen(), 1031);
  EXPECT_EQ(dock->Items.size(), items);
  EXPECT_EQ(Stored(L"LoadError"), L"0");
}

TEST_F(SettingsLoad, OnlyACompleteHotKeyIsRegistered) {
  DockOptions o = zvtest::QuietOptions(sandbox);
  o.HotKeys = true;
  // Only a dock built with HotKeys set registers keys, so the fixture's dock is replaced.
  dock = std::make_unique<Dock>(std::move(o));
  struct Case {
    const wchar_t* key;
    int id;
    const wchar_t* text;
    bool registered;
  } cases[] = {{L"HotKey-Toggle", kToggleHotKey, L"alt+shift+x", true},
               {L"HotKey-Toggle", kToggleHotKey, L"Ctrl+Alt+R", false},
               {L"HotKey-Toggle", kToggleHotKey, L"Control+Alt+F5", false},
               {L"HotKey-Toggle", kToggleHotKey, L"R", false},
               {L"HotKey-Focus", kFocusHotKey, L"Control+Shift+K", true},
               {L"HotKey-Focus", kFocusHotKey, L"Control+", false}};
  for (const auto& c : cases) {
    // The first unregister clears the previous case's key; the second, after the load, succeeds
    // only if the load registered it, so it both checks and cleans up.
    UnregisterHotKey(dock->MainWindow(), c.id);
    Store({{c.key, c.text}});
    ASSERT_TRUE(LoadSettings(*dock, {.KeepItems = true}));
    EXPECT_EQ(UnregisterHotKey(dock->MainWindow(), c.id) != FALSE, c.registered) << zvtest::Narrow(c.text);
    SaveSettings(*dock);
    // The text is stored back unchanged, also when it did not parse.
    EXPECT_EQ(Stored(c.key), c.text);  // saved as read, also when it does not parse
  }
}

// Another program holds the focus key: the dock says so once its load is over, naming the key.
TEST_F(SettingsLoad, AFocusKeyHeldElsewhereIsRefusedWithAMessage) {
  // The fixture's dock is dropped, so Control+Alt+D can be taken before the new dock loads its
  // settings.
  dock.reset();
  UniqueWindow holder = zvtest::PlainWindow(L"zv key holder", RECT{0, 0, 10, 10});
  ASSERT_TRUE(RegisterHotKey(holder.get(), 7, MOD_CONTROL | MOD_ALT, 'D'));
  std::vector<std::wstring> told;
  DockOptions o = zvtest::QuietOptions(sandbox);
  o.HotKeys = true;
  // Every question is recorded and answered with IDOK, so no message box appears.
  o.AskUser = [&](const std::wstring& text, const std::wstring&, UINT) {
    told.push_back(text);
    return IDOK;
  };
  dock = std::make_unique<Dock>(std::move(o));
  // Nothing is asked while the constructor runs; the single message arrives only after messages
  // are pumped.
  EXPECT_TRUE(told.empty()) << "asked during the load";
  zvtest::PumpMessages(200);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(L"Control+Alt+D"), std::wstring::npos) << zvtest::Narrow(told[0]);
  // The expected text is the "HotKeyTaken" template with its first %s replaced by the key's name.
  EXPECT_EQ(told[0], [&] {
    std::wstring t = dock->Texts.Text(L"HotKeyTaken");
    t.replace(t.find(L"%s"), 2, L"Control+Alt+D");
    return t;
  }());
  UnregisterHotKey(holder.get(), 7);
  dock.reset();
}

TEST_F(SettingsLoad, CustomIconFoldersRoundTripWithEmptyPieces) {
  for (const wchar_t* text : {L"C:\\Icons\\?D:\\More\\", L"C:\\Icons\\??", L""}) {
    Store({{L"CustomIconFolder", text}});
    ASSERT_TRUE(LoadSettings(*dock, {.KeepItems = true}));
    EXPECT_EQ(dock->Settings.CustomIconFolder, SplitFolders(text));
    SaveSettings(*dock);
    EXPECT_EQ(Stored(L"CustomIconFolder"), text);
  }
  // After the last case, the empty text leaves a list of one empty folder, not an empty list.
  EXPECT_EQ(dock->Settings.CustomIconFolder, std::vector<std::wstring>{L""});
}

TEST_F(SettingsLoad, SavingToTheFileTwiceGivesTheSameBytesInKeyOrder) {
  // The file in the working directory holds an unknown key and IconMin 64.
  zvtest::WriteUtf16(L"Settings.ini", L"[Software\\Zelvane]\r\nOldKey=1\r\nLoadError=0\r\nIconMin=64\r\n");
  RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str());  // what the first start stored there
  ASSERT_TRUE(LoadSettings(*dock, {.KeepItems = true}));
  // The registry was wiped, so the 64 can only have come from the file.
  EXPECT_EQ(dock->Settings.IconMin, 64);  // the file wins over the registry
  SaveSettings(*dock);
  const std::string first = zvtest::ReadBytes(L"Settings.ini");
  SaveSettings(*dock);
  EXPECT_EQ(zvtest::ReadBytes(L"Settings.ini"), first);
  // FF FE opens the file as UTF-16 little-endian.
  EXPECT_EQ(first.substr(0, 2), std::string("\xFF\xFE", 2));

  IniDocument doc;
  ASSERT_TRUE(IniDocument::Load(L"Settings.ini", doc));
  ASSERT_EQ(doc.Sections().size(), 2u);
  EXPECT_EQ(doc.Sections()[0].Name, L"Software\\Zelvane");
  EXPECT_EQ(doc.Sections()[1].Name, L"Software\\Zelvane\\Icons");
  std::vector<std::wstring> keys, expected;
  // A line's key is its text up to the first '='.
  for (const auto& line : doc.Sections()[0].Lines) keys.push_back(line.substr(0, line.find(L'=')));
  for (const auto& def : SettingsTable()) expected.push_back(def.Key);
  // The section is rewritten from the table alone, so keys that are not in it are dropped.
  EXPECT_EQ(keys, expected);  // no "OldKey", no "LoadError", every setting in save order
  EXPECT_FALSE(zvtest::RegText(Key(), L"IconMin"));  // nothing of it went to the registry
}

TEST_F(SettingsLoad, ForcingTheFileCreatesItWithBothSections) {
  // SettingsTarget::IniFile writes the file even though none existed.
  ASSERT_FALSE(SettingsFileExists());
  SaveSettings(*dock, SettingsTarget::IniFile);
  ASSERT_TRUE(SettingsFileExists());
  EXPECT_EQ(zvtest::ReadBytes(L"Settings.ini").substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(zvtest::IniValue(L"Settings.ini", L"Software\\Zelvane", L"Theme"), L"Glassline");
  // The file's item count must equal the one the first start stored in the registry.
  EXPECT_EQ(zvtest::IniValue(L"Settings.ini", L"Software\\Zelvane\\Icons", L"count"),
            zvtest::RegText(Key() + L"\\Icons", L"count"));
}

TEST_F(SettingsLoad, TheRunValueStaysInTheRegistryWhenTheFileIsUsed) {
  // An empty file is enough to make the file the settings target.
  zvtest::WriteUtf16(L"Settings.ini", L"");
  const std::wstring run = sandbox.prefix + kRunKey;
  dock->Settings.AutoRun = true;
  SaveSettings(*dock);
  EXPECT_EQ(zvtest::RegText(run, kRunValue), L"\"" + ProgramPath() + L"\"");
  // The 16 bytes are "Zelvane=" in UTF-16, so no Run entry appears in the file.
  EXPECT_EQ(zvtest::ReadBytes(L"Settings.ini").find("Z\0e\0l\0v\0a\0n\0e\0=", 0, 16), std::string::npos);
  dock->Settings.AutoRun = false;
  // AutoRun is read back from the Run value, so a load turns the false set here into true.
  ASSERT_TRUE(LoadSettings(*dock, {.KeepItems = true}));
  EXPECT_TRUE(dock->Settings.AutoRun);
  dock->Settings.AutoRun = false;
  SaveSettings(*dock);
  // Saving AutoRun as false removes the Run value.
  EXPECT_FALSE(zvtest::RegText(run, kRunValue));
}

}  // namespace
