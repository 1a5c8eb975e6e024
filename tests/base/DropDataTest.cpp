// A drop's "Shell IDList Array" comes from another process: it is read only when it is whole,
// never past its block.
#include "base/DropData.h"
#include "base/Handles.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/ShellData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <ole2.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(DropData, AWholeArrayGivesItsPathsAndABrokenOneNothing) {
  // Two real files in a temporary folder give the array paths that can be checked; both files and
  // the folder are removed at the end.
  const std::wstring folder = zvtest::TempDir() + L"\\zv_drop_data";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* name : {L"one.txt", L"two.txt"}) zvtest::WriteUtf16(folder + L"\\" + name, L"x");
  const std::vector<BYTE> whole = zvtest::IdListArray(folder, {L"one.txt", L"two.txt"});
  // A whole array yields one path per item, in the order the items were given.
  const std::vector<std::wstring> paths = IdListArrayPaths(whole.data(), whole.size());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], folder + L"\\one.txt");
  EXPECT_EQ(paths[1], folder + L"\\two.txt");

  // Each spoilt copy must fail validation and must yield no paths at all, not a partial list.
  for (const zvtest::SpoiltArray& c : zvtest::SpoiltArrays(whole)) {
    SCOPED_TRACE(c.name);
    // Read from memory that ends where the block ends, so a read past it would be caught.
    const zvtest::GuardedBlock block(c.block, c.size);
    ASSERT_NE(block.data(), nullptr);
    EXPECT_FALSE(ValidIdListArray(block.data(), block.size()));
    EXPECT_TRUE(IdListArrayPaths(block.data(), block.size()).empty());
  }
  // A null block and a size of zero each yield an empty list.
  EXPECT_TRUE(IdListArrayPaths(nullptr, 100).empty());
  EXPECT_TRUE(IdListArrayPaths(whole.data(), 0).empty()) << "a size of zero";
  for (const wchar_t* name : {L"one.txt", L"two.txt"}) DeleteFileW((folder + L"\\" + name).c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(DropData, ItsMessagesAreTakenOnlyWhileADropIsUnderWay) {
  EXPECT_FALSE(DropUnderWay::Now());
  {
    DropUnderWay drop;
    EXPECT_TRUE(DropUnderWay::Now());
    {
      // Instances nest: destroying the inner one leaves Now true until the outer one goes, so Now
      // is not a flag that each instance sets and clears on its own.
      DropUnderWay inner;
      EXPECT_TRUE(DropUnderWay::Now());
    }
    EXPECT_TRUE(DropUnderWay::Now());
  }
  EXPECT_FALSE(DropUnderWay::Now());
}

TEST(DropData, TheEffectIsACopyOnAnItemALinkForNewItemsNeverAMove) {
  constexpr DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  struct Case {
    const char* name;
    DragFacts facts;
    DWORD offered, effect;
  };
  // Facts not named in a case are value-initialised. Over the background, known data gets a link
  // when one is offered and a copy otherwise, never a move, and LockIcons refuses it. Over an
  // accepting item the effect is a copy even with LockIcons on, or a link when only a link is
  // offered; a refusing item or data of an unknown kind gets nothing.
  const Case cases[] = {
      {"new items", {.KnownData = true}, all, DROPEFFECT_LINK},
      {"new items, no link offered", {.KnownData = true}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {"only a move offered", {.KnownData = true}, DROPEFFECT_MOVE, DROPEFFECT_NONE},
      {"the background with LockIcons on", {.KnownData = true, .LockIcons = true}, all, DROPEFFECT_NONE},
      {"an item that takes it", {.KnownData = true, .OverItem = true, .ItemAccepts = true}, all, DROPEFFECT_COPY},
      {"an item, LockIcons on", {.KnownData = true, .OverItem = true, .ItemAccepts = true, .LockIcons = true}, all,
       DROPEFFECT_COPY},
      {"an item, only a link offered", {.KnownData = true, .OverItem = true, .ItemAccepts = true}, DROPEFFECT_LINK,
       DROPEFFECT_LINK},
      {"an item that refuses", {.KnownData = true, .OverItem = true}, all, DROPEFFECT_NONE},
      {"data of an unknown kind", {.OverItem = true, .ItemAccepts = true}, all, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseDropEffect(c.facts, c.offered), c.effect) << c.name;
}

}  // namespace
