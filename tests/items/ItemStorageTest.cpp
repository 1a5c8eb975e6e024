// The stored item list through a whole dock: reading it, writing it back, and what happens to
// it when the dock shrinks or empties.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "config/IniDocument.h"
#include "config/SettingsIO.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct StoredItem {
  std::wstring title;
  std::wstring command;
  bool separator = false;
};

class ItemStorage : public ::testing::Test {
protected:
  std::wstring Icons() const { return sandbox.prefix + L"Software\\Zelvane\\Icons"; }
  std::optional<std::wstring> Slot(int n, const wchar_t* suffix) const {
    return zvtest::RegText(Icons(), std::to_wstring(n) + suffix);
  }
  void StoreList(const std::vector<StoredItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const std::wstring n = std::to_wstring(i);
      zvtest::RegSetText(Icons(), n + L"-Title", items[i].title);
      zvtest::RegSetText(Icons(), n + L"-Command", items[i].command);
      zvtest::RegSetText(Icons(), n + L"-IsSeparator", items[i].separator ? L"1" : L"0");
    }
    zvtest::RegSetText(Icons(), L"count", std::to_wstring(items.size()));
  }
  std::unique_ptr<Dock> Start() { return std::make_unique<Dock>(zvtest::QuietOptions(sandbox)); }
  static std::vector<std::wstring> Titles(const Dock& dock) {
    std::vector<std::wstring> titles;
    for (const auto& e : dock.Items)
      if (!e->EndCap) titles.push_back(e->IsSeparator ? L"|" : e->Title);
    return titles;
  }
  static DockItem* Find(const Dock& dock, const std::wstring& title) {
    for (const auto& e : dock.Items)
      if (!e->EndCap && !e->IsSeparator && e->Title == title) return e.get();
    return nullptr;
  }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
};

TEST_F(ItemStorage, AListThatShrinksRewritesItsSlotsAndDeletesTheFirstPastTheEnd) {
  StoreList({{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}, {L"D", L"d"}, {L"E", L"e"}});
  auto dock = Start();
  ASSERT_EQ(Titles(*dock), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E"}));
  UnlinkItem(*dock, Find(*dock, L"B"));
  UnlinkItem(*dock, Find(*dock, L"D"));
  SaveSettings(*dock);
  EXPECT_EQ(zvtest::RegText(Icons(), L"count"), L"3");
  EXPECT_EQ(Slot(0, L"-Title"), L"A");
  EXPECT_EQ(Slot(1, L"-Title"), L"C");
  EXPECT_EQ(Slot(2, L"-Title"), L"E");
  EXPECT_EQ(Slot(1, L"-Command"), L"c");
  for (const wchar_t* suffix : {L"-Title", L"-Command", L"-FileName", L"-IsSeparator", L"-DockletFile"})
    EXPECT_FALSE(Slot(3, suffix)) << zvtest::Narrow(suffix);
  EXPECT_EQ(Slot(4, L"-Title"), L"E");  // never read again: "count" is 3
}

TEST_F(ItemStorage, AMissingSlotBecomesAnItemWithTheUnknownPicture) {
  // A picture of its own as the stock one, so the test sees which picture the item got.
  CreateDirectoryW(L"Defaults\\DefaultIcons", nullptr);
  {
    Gdiplus::Bitmap red(7, 5, PixelFormat32bppARGB);
    Gdiplus::Graphics(&red).Clear(Gdiplus::Color(255, 200, 0, 0));
    CLSID png{};
    CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
    ASSERT_EQ(red.Save(kUnknownIconPath, &png, nullptr), Gdiplus::Ok);
  }
  StoreList({{L"A", L"a"}, {L"B", L"b"}});
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Icons().c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  for (const wchar_t* name : {L"1-Title", L"1-Command", L"1-IsSeparator"}) RegDeleteValueW(key, name);
  RegCloseKey(key);

  auto dock = Start();
  ASSERT_EQ(Titles(*dock), (std::vector<std::wstring>{L"A", L""}));
  const DockItem& missing = *dock->Items[2];
  EXPECT_TRUE(missing.Command.empty());
  EXPECT_TRUE(missing.FileName.empty());
  ASSERT_TRUE(missing.DisplayImage.IsValid());
  EXPECT_EQ(missing.DisplayImage.Width(), 7);
  EXPECT_EQ(missing.DisplayImage.Height(), 5);
}

TEST_F(ItemStorage, RemovingEveryItemKeepsTheLastListThatHeldOne) {
  StoreList({{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}});
  {
    auto dock = Start();
    // The way the context menu removes: unlink, then save.
    for (const wchar_t* title : {L"A", L"B", L"C"}) {
      UnlinkItem(*dock, Find(*dock, title));
      SaveSettings(*dock);
    }
    // The never-empty rule put separators in; the dock is never empty.
    EXPECT_EQ(Titles(*dock), (std::vector<std::wstring>{L"|", L"|"}));
  }
  // Removing B left [C, separator] stored; removing C stored nothing over it.
  EXPECT_EQ(zvtest::RegText(Icons(), L"count"), L"2");
  auto dock = Start();
  EXPECT_EQ(Titles(*dock), (std::vector<std::wstring>{L"C", L"|"}));
}

TEST_F(ItemStorage, TheRecycleBinIsStoredByItsToken) {
  StoreList({{L"Bin", L"[RecycleBin]"}, {L"A", L"a"}});
  auto dock = Start();
  DockItem* bin = Find(*dock, L"Bin");
  ASSERT_NE(bin, nullptr);
  if (!bin->RecycleBin) GTEST_SKIP() << "no Recycle Bin location here";
  EXPECT_NE(bin->Command, L"[RecycleBin]");
  EXPECT_TRUE(bin->UseContext);
  SaveSettings(*dock);
  EXPECT_EQ(Slot(0, L"-Command"), L"[RecycleBin]");
  EXPECT_EQ(Slot(0, L"-UseContext"), L"1");
}

TEST_F(ItemStorage, ThreeHundredItemsInTheSettingsFileSaveAndLoadWhole) {
  std::wstring text = L"[Software\\Zelvane\\Icons]\r\n";
  const std::wstring pad(200, L'p');
  for (int i = 0; i < 300; ++i) {
    const std::wstring n = std::to_wstring(i);
    text += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=C:\\" + pad + L"\\" + n + L".exe\r\n" + n +
            L"-Arguments=\"" + n + L"\" \"x\"\r\n";
  }
  text += L"count=300\r\n";
  zvtest::WriteUtf16(L"Settings.ini", text);
  {
    auto dock = Start();
    ASSERT_EQ(Titles(*dock).size(), 300u);
    EXPECT_EQ(dock->Items[300]->Title, L"Item 299");
    EXPECT_EQ(dock->Items[300]->Arguments, L"\"299\" \"x\"");
    UnlinkItem(*dock, Find(*dock, L"Item 0"));
  }  // saved at teardown: one section far beyond 65535 characters
  IniDocument doc;
  ASSERT_TRUE(IniDocument::Load(L"Settings.ini", doc));
  EXPECT_EQ(doc.Find(L"Software\\Zelvane\\Icons", L"count"), L"299");
  EXPECT_EQ(doc.Find(L"Software\\Zelvane\\Icons", L"298-Title"), L"Item 299");
  EXPECT_FALSE(zvtest::RegText(Icons(), L"count"));
  auto dock = Start();
  const auto titles = Titles(*dock);
  ASSERT_EQ(titles.size(), 299u);
  EXPECT_EQ(titles.front(), L"Item 1");
  EXPECT_EQ(dock->Items[299]->Command, L"C:\\" + pad + L"\\299.exe");
}

}  // namespace
