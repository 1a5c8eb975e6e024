// The stored item list through a whole dock: reading it, writing it back, and what happens to
// it when the dock shrinks or empties.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "config/IniDocument.h"
#include "config/SettingsIO.h"
#include "appearance/Label.h"
#include "base/Paths.h"
#include "items/ItemPrework.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
  // A red 7 x 5 picture of its own as the stock one, so a test sees which picture an item got.
  static bool RedStockPicture() {
    CreateDirectoryW(L"Defaults\\DefaultIcons", nullptr);
    Gdiplus::Bitmap red(7, 5, PixelFormat32bppARGB);
    Gdiplus::Graphics(&red).Clear(Gdiplus::Color(255, 200, 0, 0));
    CLSID png{};
    CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
    return red.Save(kUnknownIconPath, &png, nullptr) == Gdiplus::Ok;
  }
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

// Every save empties, in the docklet settings file, the section of each item it writes, named by
// the item's place in the dock (the leading end cap is place 0); other sections stay.
TEST_F(ItemStorage, ASaveEmptiesTheDockletSectionOfEveryItemItWrites) {
  StoreList({{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}});
  auto dock = Start();
  ASSERT_EQ(Titles(*dock), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  const std::wstring file = folder.path + L"\\Docklets\\Settings.ini";
  zvtest::WriteUtf16(file, L"[Docklet0]\r\nhand=1\r\n[Docklet2]\r\nhand=3\r\n[Docklet3]\r\nhand=4\r\n"
                           L"[Other]\r\nkept=1\r\n");
  SaveSettings(*dock);
  for (const wchar_t* section : {L"Docklet0", L"Docklet2"})
    EXPECT_FALSE(zvtest::IniValue(file, section, L"hand")) << zvtest::Narrow(section);
  EXPECT_EQ(zvtest::IniValue(file, L"Docklet3", L"hand").value_or(L""), L"4") << "no item stands there";
  EXPECT_EQ(zvtest::IniValue(file, L"Other", L"kept").value_or(L""), L"1");
}

// The load's worker makes labels and normal forms while the windows are made: what the items end
// up with is what this thread would have made itself, for every kind of stored item; the worker
// leaves separators and the bin's token alone, and a load that ends early ends it at once.
TEST_F(ItemStorage, TheLoadsWorkerMakesTheLabelsAndNormalFormsThisThreadWould) {
  const std::vector<StoredItem> list = {{L"Notepad", L"%WINDIR%\\NOTEPAD.EXE"},
                                        {L"", L"C:\\windows\\system32\\..\\notepad.exe"},
                                        {L"", L"", true},
                                        {L"Bin", L"[RecycleBin]"},
                                        {L"A longer title with \u00fcml\u00e4uts", L"relative\\file.txt"},
                                        {L"Web", L"https://example.org/"}};
  StoreList(list);
  auto dock = Start();
  ASSERT_EQ(Titles(*dock).size(), list.size());
  for (const auto& e : dock->Items) {
    if (e->EndCap || e->IsSeparator) continue;
    SCOPED_TRACE(zvtest::Narrow(e->Title));
    EXPECT_EQ(e->ResolvedCommand, NormalizePath(e->Command, false));
    const DockBitmap here = RenderLabelPicture(e->Title, dock->Settings);
    if (e->Title.empty()) {
      EXPECT_FALSE(e->LabelImage.IsValid());
    } else {
      EXPECT_TRUE(zvtest::SamePixels(e->LabelImage, here));
    }
  }

  // The worker itself, on the same values.
  StoredValues values;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::wstring n = std::to_wstring(i);
    values.Add(n + L"-Title", list[i].title);
    values.Add(n + L"-Command", list[i].command);
    values.Add(n + L"-IsSeparator", list[i].separator ? L"1" : L"0");
  }
  {
    ItemPrework prework(values, static_cast<int>(list.size()), dock->Settings, dock->Look());
    for (int n = 0; n < static_cast<int>(list.size()); ++n) {
      SCOPED_TRACE(n);
      const StoredItem& stored = list[static_cast<size_t>(n)];
      PreparedItem* made = prework.Take(n);
      if (stored.separator) {
        EXPECT_EQ(made, nullptr);
        continue;
      }
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->Title, stored.title);
      EXPECT_EQ(made->HasNormalCommand, stored.command != L"[RecycleBin]");
      if (made->HasNormalCommand) {
        EXPECT_EQ(made->NormalCommand, NormalizePath(stored.command, false));
      }
      EXPECT_EQ(made->Label.IsValid(), !stored.title.empty());
    }
    EXPECT_EQ(prework.Take(static_cast<int>(list.size())), nullptr);
  }
  // A load that ends after its first item (a quit) does not wait for the rest.
  for (int i = 0; i < 400; ++i) values.Add(std::to_wstring(list.size() + i) + L"-Title", L"More");
  const DWORD started = GetTickCount();
  {
    ItemPrework prework(values, static_cast<int>(list.size()) + 400, dock->Settings, dock->Look());
    ASSERT_NE(prework.Take(0), nullptr);
  }
  EXPECT_LT(GetTickCount() - started, 1000u);
}

TEST_F(ItemStorage, AMissingSlotBecomesAnItemWithTheUnknownPicture) {
  ASSERT_TRUE(RedStockPicture());
  // Slot 1 lies between stored items and holds no key at all.
  StoreList({{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}});
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Icons().c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  for (const wchar_t* name : {L"1-Title", L"1-Command", L"1-IsSeparator"}) RegDeleteValueW(key, name);
  RegCloseKey(key);

  auto dock = Start();
  ASSERT_EQ(Titles(*dock), (std::vector<std::wstring>{L"A", L"", L"C"}));
  const DockItem& missing = *dock->Items[2];
  EXPECT_TRUE(missing.Command.empty());
  EXPECT_TRUE(missing.FileName.empty());
  ASSERT_TRUE(missing.DisplayImage.IsValid());
  EXPECT_EQ(missing.DisplayImage.Width(), 7);
  EXPECT_EQ(missing.DisplayImage.Height(), 5);
}

// A program item stored without a picture shows its program's own icon, each its own; a target
// that gives none keeps the stock picture; the stored "FileName" stays empty.
TEST_F(ItemStorage, AnItemWithoutAPictureShowsItsTargetsIcon) {
  ASSERT_TRUE(RedStockPicture());
  StoreList({{L"Notepad", L"C:\\windows\\system32\\notepad.exe"},
             {L"Registry", L"%windir%\\regedit.exe"},
             {L"Gone", L"C:\\nowhere\\gone.exe"},
             {L"Share", L"\\\\nowhere\\share\\tool.exe"}});
  auto dock = Start();
  const DockItem* notepad = Find(*dock, L"Notepad");
  const DockItem* regedit = Find(*dock, L"Registry");
  ASSERT_TRUE(notepad && regedit);
  for (const DockItem* item : {notepad, regedit}) {
    ASSERT_TRUE(item->DisplayImage.IsValid()) << item->Title;
    EXPECT_NE(item->DisplayImage.Width(), 7) << item->Title << " shows the stock picture";
    EXPECT_TRUE(item->FileName.empty());
  }
  EXPECT_NE(notepad->DisplayImage.Get(), regedit->DisplayImage.Get()) << "two programs share one picture";
  for (const wchar_t* title : {L"Gone", L"Share"}) {
    const DockItem* item = Find(*dock, title);
    ASSERT_TRUE(item && item->DisplayImage.IsValid());
    EXPECT_EQ(item->DisplayImage.Width(), 7) << title;
  }
  SaveSettings(*dock);
  EXPECT_EQ(Slot(0, L"-FileName").value_or(L""), L"");
  EXPECT_EQ(Slot(1, L"-FileName").value_or(L""), L"");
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

// A damaged "count" adds nothing for slots that were never stored, in the file and in the
// registry alike: the list ends at the last slot that holds any key (a slot missing inside that
// range still becomes an unknown item), and the next save writes the count of the items there.
TEST_F(ItemStorage, ADamagedCountGivesTheStoredItemsOnlyAndTheNextSaveTheirCount) {
  struct Case {
    const wchar_t* count;
    std::vector<int> slots;  // the slots that hold keys
    std::vector<std::wstring> titles;
    const wchar_t* saved;
  } cases[] = {
      {L"2147483647", {0, 1}, {L"S0", L"S1"}, L"2"},
      {L"-1", {0, 1}, {L"S0", L"S1"}, L"2"},
      {L"12abc", {0, 1}, {L"S0", L"S1"}, L"2"},
      {L"99999999999999", {0, 1}, {L"S0", L"S1"}, L"2"},
      {L"2147483647", {0, 2}, {L"S0", L"", L"S2"}, L"3"},  // the gap inside stays an unknown item
      {L"2", {0, 1, 2, 3}, {L"S0", L"S1"}, L"2"},          // a sound count still ends the list
      // A far-out slot, with a count as far out or a damaged one, adds no more empty items than
      // there are stored names (here five) instead of a billion.
      {L"999999999", {0, 999999998}, {L"S0", L"", L"", L"", L""}, L"5"},
      {L"x", {0, 999999998}, {L"S0", L"", L"", L"", L""}, L"5"},
  };
  for (bool ini : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(zvtest::Narrow(std::wstring(ini ? L"file, count " : L"registry, count ") + c.count));
      DeleteFileW(L"Settings.ini");
      RegDeleteTreeW(HKEY_CURRENT_USER, Icons().c_str());
      std::wstring text = L"[Software\\Zelvane\\Icons]\r\n";
      auto store = [&](const std::wstring& name, const std::wstring& value) {
        if (ini)
          text += name + L"=" + value + L"\r\n";
        else
          zvtest::RegSetText(Icons(), name, value);
      };
      for (int slot : c.slots) {
        const std::wstring n = std::to_wstring(slot);
        store(n + L"-Title", L"S" + n);
        store(n + L"-Command", L"c" + n);
      }
      store(L"count", c.count);
      if (ini) zvtest::WriteUtf16(L"Settings.ini", text);
      {
        auto dock = Start();
        EXPECT_EQ(Titles(*dock), c.titles);
        SaveSettings(*dock);
      }
      if (ini) {
        EXPECT_EQ(zvtest::IniValue(L"Settings.ini", L"Software\\Zelvane\\Icons", L"count"), c.saved);
      } else {
        EXPECT_EQ(zvtest::RegText(Icons(), L"count"), c.saved);
      }
    }
  }
}

// A quit asked for while a long list loads, as another program asks for it: the load stops
// there, the dock ends at once, and neither the quit's save nor the teardown's writes the part
// read so far over the stored list.
TEST_F(ItemStorage, AQuitDuringALongLoadEndsAtOnceAndKeepsTheStoredList) {
  constexpr int kStored = 1500;
  std::wstring text = L"[Software\\Zelvane\\Icons]\r\n";
  for (int i = 0; i < kStored; ++i) {
    const std::wstring n = std::to_wstring(i);
    text += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=c" + n + L"\r\n";
  }
  text += L"count=" + std::to_wstring(kStored) + L"\r\n";
  zvtest::WriteUtf16(L"Settings.ini", text);
  auto iconsSection = [] {
    IniDocument doc;
    IniDocument::Load(L"Settings.ini", doc);
    for (const auto& section : doc.Sections())
      if (SameIniName(section.Name, L"Software\\Zelvane\\Icons")) return section.Lines;
    return std::vector<std::wstring>{};
  };
  const std::vector<std::wstring> before = iconsSection();
  ASSERT_EQ(before.size(), static_cast<size_t>(kStored) * 2 + 1);

  // Once twenty items exist, another thread posts the quit command to the dock's window.
  std::atomic<bool> stop{false};
  std::atomic<DWORD> askedAt{0};
  const long itemsBefore = DockItem::LiveCount();
  std::thread asker([&] {
    while (!stop) {
      const auto mains = zvtest::FindWindows(kMainClass, kMainTitle);
      if (DockItem::LiveCount() - itemsBefore >= 20 && !mains.empty()) {
        askedAt = GetTickCount();
        PostMessageW(mains.front(), WM_COMMAND, CMD_QUIT, 0);
        return;
      }
      Sleep(1);
    }
  });
  auto dock = Start();
  stop = true;
  asker.join();
  ASSERT_NE(askedAt.load(), 0u) << "the quit was never asked for";
  EXPECT_LT(Titles(*dock).size(), static_cast<size_t>(kStored)) << "the load went on after the quit";
  // The message loop, until the quit message.
  bool quit = false;
  for (const DWORD end = GetTickCount() + 5000; !quit && GetTickCount() < end;) {
    MSG msg;
    while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quit = true;
      DispatchMessageW(&msg);
    }
    if (!quit) Sleep(1);
  }
  ASSERT_TRUE(quit);
  dock.reset();
  const DWORD quitMs = GetTickCount() - askedAt;
  if (!zvtest::MachineBusy()) {
    EXPECT_LE(quitMs, 1000u) << "the dock ended " << quitMs << " ms after the quit";
  }
  EXPECT_EQ(iconsSection(), before);
  const auto marker = zvtest::IniValue(L"Settings.ini", L"Software\\Zelvane", L"LoadError");
  EXPECT_TRUE(!marker || *marker == L"0");
}

// The stored list as a cut-off file or a half-written key leaves it.
TEST(StoredList, ACutShortListIsToldFromAHandWrittenOne) {
  struct Row {
    const char* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    bool cutShort;
    int slots;  // read as far as it goes (never more than the names stored)
  } rows[] = {
      {"nothing stored", {}, false, 0},
      {"whole", {{L"0-Title", L"a"}, {L"1-Title", L"b"}, {L"count", L"2"}}, false, 2},
      {"slots without a count", {{L"0-Title", L"a"}, {L"1-Title", L"b"}}, true, 2},
      {"an empty count", {{L"0-Title", L"a"}, {L"count", L""}}, true, 1},
      {"a count beyond the slots", {{L"0-Title", L"a"}, {L"1-Title", L"b"}, {L"count", L"3"}}, true, 2},
      {"a slot missing inside", {{L"0-Title", L"a"}, {L"2-Title", L"c"}, {L"count", L"3"}}, true, 3},
      {"a slot with some keys only", {{L"0-Title", L"a"}, {L"count", L"1"}}, false, 1},
      {"stale slots past the count", {{L"0-Title", L"a"}, {L"5-Title", L"f"}, {L"count", L"1"}}, false, 3},
      {"a damaged count", {{L"0-Title", L"a"}, {L"count", L"12abc"}}, false, 1},
      {"a zero count", {{L"0-Title", L"a"}, {L"count", L"0"}}, false, 1},
      {"a far-out count", {{L"0-Title", L"a"}, {L"count", L"999999999"}}, true, 1},
      {"a far-out slot", {{L"999999998-Title", L"z"}, {L"count", L"999999999"}}, true, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StoredValues values;
    for (const auto& [name, value] : row.values) values.Add(name, value);
    EXPECT_EQ(StoredListCutShort(values), row.cutShort);
    EXPECT_EQ(StoredSlotCount(values), row.slots);
  }
}

}  // namespace
