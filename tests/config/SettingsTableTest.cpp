/*
 * Tests the settings text helpers and the settings table: parsing hot-key text into modifier flags
 * and a key, splitting and joining folder lists on '?', and that the table names 41 distinct keys,
 * each with its own load position.
 */
#include "config/SettingsIO.h"
#include "config/SettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Settings_ParseHotKey, NeedsAModifierTokenAndExactlyOneLetterOrDigit) {
  struct Case {
    const wchar_t* text;
    bool ok;
    UINT modifiers;
    UINT key;
  } cases[] = {
      {L"alt+shift+x", true, MOD_ALT | MOD_SHIFT, 'X'},
      {L"Control+Alt+R", true, MOD_CONTROL | MOD_ALT, 'R'},
      {L"WIN + 1", true, MOD_WIN, '1'},
      {L"Ctrl+Alt+R", false},  // CTRL is no token; Alt+R alone is not what was asked for
      {L"Control+Alt+F5", false},
      {L"R", false},
      {L"Control+A+B", false},
      {L"Control+", false},
      {L"", false},
  };
  // The failing cases hold only a text, so their other fields are zero.
  for (const auto& c : cases) {
    const std::string text = testing::PrintToString(std::wstring(c.text));
    // Both outputs start at 99 so that a success that set nothing would show; the failing cases
    // check only the result.
    UINT modifiers = 99, key = 99;
    EXPECT_EQ(ParseHotKey(c.text, modifiers, key), c.ok) << text;
    if (!c.ok) continue;
    EXPECT_EQ(modifiers, c.modifiers) << text;
    EXPECT_EQ(key, c.key) << text;
  }
}

TEST(Settings_Folders, EveryPieceBetweenQuestionMarksIsKept) {
  struct Case {
    const wchar_t* stored;
    std::vector<std::wstring> folders;
  } cases[] = {
      {L"", {L""}},
      {L"C:\\A\\?D:\\B\\", {L"C:\\A\\", L"D:\\B\\"}},
      {L"C:\\A\\??", {L"C:\\A\\", L"", L""}},
      {L"?", {L"", L""}},
  };
  for (const auto& c : cases) {
    // Splitting keeps empty pieces, an empty text is one empty folder, and joining gives back
    // exactly the stored text.
    EXPECT_EQ(SplitFolders(c.stored), c.folders);
    EXPECT_EQ(JoinFolders(c.folders), c.stored);
  }
}

TEST(Settings_Table, EveryKeyOnceWithADistinctReadPosition) {
  std::vector<std::wstring> keys;
  std::vector<int> orders;
  for (const auto& def : SettingsTable()) {
    keys.push_back(def.Key);
    orders.push_back(def.LoadOrder);
  }
  std::sort(orders.begin(), orders.end());
  // After sorting, adjacent_find reaches the end only when no two values are equal.
  EXPECT_EQ(std::adjacent_find(orders.begin(), orders.end()), orders.end());
  EXPECT_EQ(keys.size(), 41u);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace
