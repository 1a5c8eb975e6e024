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
#include <functional>
#include <string>
#include <vector>

namespace {

void PutUint32(std::vector<BYTE>& data, size_t at, uint32_t value) { std::memcpy(data.data() + at, &value, sizeof value); }

TEST(DropData, AWholeArrayGivesItsPathsAndABrokenOneNothing) {
  const std::wstring folder = zvtest::TempDir() + L"\\zv_drop_data";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* name : {L"one.txt", L"two.txt"}) zvtest::WriteUtf16(folder + L"\\" + name, L"x");
  const std::vector<BYTE> whole = zvtest::IdListArray(folder, {L"one.txt", L"two.txt"});
  const std::vector<std::wstring> paths = IdListArrayPaths(whole.data(), whole.size());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], folder + L"\\one.txt");
  EXPECT_EQ(paths[1], folder + L"\\two.txt");

  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> spoil;
    size_t size;  // 0: the block's own size
  };
  const size_t header = sizeof(uint32_t) * 4;  // count and three offsets
  const Case cases[] = {
      {"a count beyond the block", [](std::vector<BYTE>& d) { PutUint32(d, 0, 1000000); }, 0},
      {"an offset past its end", [](std::vector<BYTE>& d) { PutUint32(d, 8, static_cast<uint32_t>(d.size() + 4)); }, 0},
      {"an offset at its very end", [](std::vector<BYTE>& d) { PutUint32(d, 12, static_cast<uint32_t>(d.size())); }, 0},
      {"an item list running over the end", [](std::vector<BYTE>& d) { d.resize(d.size() - 1); }, 0},
      {"an entry of length 1, which never ends", [&](std::vector<BYTE>& d) { d[header] = 1; d[header + 1] = 0; }, 0},
      {"zero children", [](std::vector<BYTE>& d) { PutUint32(d, 0, 0); }, 0},
      {"a block cut inside its offsets", [](std::vector<BYTE>&) {}, 10},
      {"an empty block", [](std::vector<BYTE>& d) { d.clear(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> spoilt = whole;
    c.spoil(spoilt);
    // Read from memory that ends where the block ends, so a read past it would be caught.
    const size_t size = c.size ? c.size : spoilt.size();
    const size_t pageSize = 4096, pages = (size + pageSize - 1) / pageSize + 1;
    BYTE* region = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    DWORD old = 0;
    VirtualProtect(region + (pages - 1) * pageSize, pageSize, PAGE_NOACCESS, &old);
    BYTE* block = region + (pages - 1) * pageSize - size;
    if (size) std::memcpy(block, spoilt.data(), size);
    EXPECT_FALSE(ValidIdListArray(block, size));
    EXPECT_TRUE(IdListArrayPaths(block, size).empty());
    VirtualFree(region, 0, MEM_RELEASE);
  }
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
