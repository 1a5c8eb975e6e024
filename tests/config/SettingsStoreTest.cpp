/*
 * Tests SettingsStore over both of its back ends, a sandboxed registry key and a Settings.ini
 * file, through a parameterized fixture. Each call to Open makes a fresh store, so a value read
 * back has crossed one store's lifetime. The shared cases cover long and mixed texts, decimal
 * parsing with defaults, and batches that write nothing until their store is destroyed. Tests for
 * one back end each cover the order of queued registry operations, DWORD values read as
 * characters, and whole-section rewrites in the file.
 */
#include "config/SettingsStore.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::wstring kKey = L"Software\\Zelvane";
const std::wstring kIcons = L"Software\\Zelvane\\Icons";

// A store over a sandboxed registry, or over Settings.ini in a folder of its own.
class SettingsStoreTest : public ::testing::TestWithParam<bool> {
protected:
  bool UsesFile() const { return GetParam(); }
  // SetIniFile after SetKey switches the store to the file, where the key path names the section,
  // as the expected file texts below show.
  std::unique_ptr<SettingsStore> Open(bool batch = false) {
    auto store = std::make_unique<SettingsStore>(sandbox.Location());
    store->SetKey(HKEY_CURRENT_USER, kKey);
    if (UsesFile()) store->SetIniFile(ini);
    store->SetBatch(batch);
    return store;
  }
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder{false};
  std::wstring ini = folder.path + L"\\Settings.ini";
};

TEST_P(SettingsStoreTest, ValuesOfAnyLengthReadBackWhole) {
  // 70000 characters is past 65535, so any 16-bit length would cut it.
  const std::wstring longText(70000, L'x');
  const std::wstring mixed = L"\"C:\\Program Files\\A\" -x \u00e9\u4e2d";
  {
    auto store = Open();
    store->WriteString(L"Long", longText);
    store->WriteString(L"Mixed", mixed);
    store->WriteInt(L"Negative", -42);
  }
  auto store = Open();
  EXPECT_EQ(store->ReadString(L"Long", L"d"), longText);
  EXPECT_EQ(store->ReadString(L"Mixed", L"d"), mixed);
  EXPECT_EQ(store->ReadInt(L"Negative", 5), -42);
  if (UsesFile()) {
    EXPECT_EQ(zvtest::ReadBytes(ini).substr(0, 2), std::string("\xFF\xFE", 2));
  }
}

TEST_P(SettingsStoreTest, NumbersParseAsDecimalAndEmptyOrMissingGiveTheDefault) {
  struct Case {
    const wchar_t* stored;  // null: not stored
    int expected;
  } cases[] = {{L"12", 12}, {L"  -7x", -7}, {L"+3", 3}, {L"abc", 0}, {L"", 99}, {nullptr, 99}};
  {
    auto store = Open();
    for (size_t i = 0; i < std::size(cases); ++i)
      if (cases[i].stored) store->WriteString(L"n" + std::to_wstring(i), cases[i].stored);
  }
  auto store = Open();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(store->ReadInt(L"n" + std::to_wstring(i), 99), cases[i].expected) << i;
  EXPECT_EQ(store->ReadString(L"n4", L"fallback"), L"fallback");  // an empty text is no value
  // With defaults only, stored values are ignored and every read gives its default.
  store->SetDefaultsOnly(true);
  EXPECT_EQ(store->ReadInt(L"n0", 99), 99);
  EXPECT_EQ(store->ReadString(L"n0", L"d"), L"d");
}

TEST_P(SettingsStoreTest, ABatchWritesNothingBeforeItsCommit) {
  auto store = Open(true);
  store->WriteString(L"Theme", L"Glassline");
  auto reader = Open();
  EXPECT_EQ(reader->ReadString(L"Theme", L"none"), L"none");
  // Destroying the batch store commits its queue; the unbatched reader sees the value only after
  // that.
  store.reset();
  EXPECT_EQ(reader->ReadString(L"Theme", L"none"), L"Glassline");
}

// The name generator labels the true parameter SettingsFile and the false one Registry.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SettingsFile" : "Registry"; });

TEST(SettingsStore_Registry, BatchRunsInQueueOrderAndNumberTypesReadAsRawCharacters) {
  zvtest::RegistrySandbox sandbox;
  {
    SettingsStore store(sandbox.Location());
    // SetBatch may come before SetKey; the queue runs in order when the store is destroyed, and
    // deleting a value that is absent does not stop the rest.
    store.SetBatch(true);
    store.SetKey(HKEY_CURRENT_USER, kKey);
    store.WriteString(L"WrittenThenDeleted", L"1");
    store.DeleteValue(L"WrittenThenDeleted");
    store.DeleteValue(L"DeletedThenWritten");
    store.WriteString(L"DeletedThenWritten", L"2");
    store.DeleteValue(L"NeverThere");
  }
  EXPECT_FALSE(zvtest::RegText(sandbox.prefix + kKey, L"WrittenThenDeleted"));
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + kKey, L"DeletedThenWritten"), L"2");

  // A DWORD whose bytes are '1', 0, '5', 0 reads as the text "15".
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (sandbox.prefix + kKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Little-endian, this value's bytes are the UTF-16 text "15".
  const DWORD number = 0x00350031;
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  RegCloseKey(key);
  SettingsStore store(sandbox.Location());
  store.SetKey(HKEY_CURRENT_USER, kKey);
  EXPECT_EQ(store.ReadInt(L"Number", 0), 15);
}

TEST(SettingsStore_File, ACommitRewritesEachSectionWholeAndLeavesOthers) {
  zvtest::ProgramFolder folder(false);
  const std::wstring ini = folder.path + L"\\Settings.ini";
  // Each section the commit touches holds a value it will not write (4-Title, Stale, LoadError),
  // and Docklet0 is a section the store never names.
  zvtest::WriteUtf16(ini, L"[Software\\Zelvane\\Icons]\r\n0-Title=old\r\n4-Title=orphan\r\n\r\n"
                          L"[Docklet0]\r\nmine=1\r\n\r\n[Software\\Zelvane]\r\nStale=1\r\nLoadError=0\r\n");
  {
    SettingsStore store;
    store.SetBatch(true);
    store.SetIniFile(ini);
    store.SetKey(HKEY_CURRENT_USER, kIcons);
    store.WriteString(L"0-Title", std::wstring(70000, L't'));  // past the system's 65535 limit
    store.WriteInt(L"count", 1);
    store.DeleteValue(L"1-Title");
    store.SetKey(HKEY_CURRENT_USER, kKey);
    store.WriteString(L"Version", L"1.3.0");
  }
  // Each written section holds exactly its written values in order, the others being gone, while
  // Docklet0 and the section order stay as they were.
  EXPECT_EQ(IniDocument::Decode(zvtest::ReadBytes(ini)),
            L"[Software\\Zelvane\\Icons]\r\n0-Title=" + std::wstring(70000, L't') +
                L"\r\ncount=1\r\n\r\n[Docklet0]\r\nmine=1\r\n\r\n[Software\\Zelvane]\r\nVersion=1.3.0\r\n");
}

TEST(SettingsStore_File, AFileItCreatesStartsWithTheBom) {
  zvtest::ProgramFolder folder(false);
  const std::wstring ini = folder.path + L"\\Settings.ini";
  {
    SettingsStore store;
    store.SetIniFile(ini);
    store.SetKey(HKEY_CURRENT_USER, kKey);
    store.WriteString(L"FontName", L"\u65b0\u7d30\u660e\u9ad4");
  }
  EXPECT_EQ(IniDocument::Decode(zvtest::ReadBytes(ini)), L"[Software\\Zelvane]\r\nFontName=\u65b0\u7d30\u660e\u9ad4\r\n");
  // A file made by the store starts with the UTF-16LE mark FF FE.
  EXPECT_EQ(zvtest::ReadBytes(ini).substr(0, 2), std::string("\xFF\xFE", 2));
}

}  // namespace
