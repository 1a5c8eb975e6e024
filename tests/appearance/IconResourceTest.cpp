// Icons taken from programs' and libraries' icon groups: the index rules over a fixture library
// with groups of known ids and edge lengths, hostile groups, and every icon group of the
// system's own libraries, each without a leaked handle or module.
#include "appearance/ImageLoader.h"

#include "base/Handles.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#ifndef ZV_ICON_DLL
#error "the appearance suite needs the fixture library zv_icondll (tests/fixtures/icondll)"
#endif

namespace {

// Live owners of every kind the loader uses; equal before and after means nothing leaked.
struct LiveCounts {
  long module = LiveCount<handle_traits::Module>();
  long icon = LiveCount<handle_traits::Icon>();
  long gdi = LiveCount<handle_traits::GdiObject>();
  long dc = LiveCount<handle_traits::MemoryDC>();
  long global = LiveCount<handle_traits::Global>();
  long file = LiveCount<handle_traits::File>();
  bool operator==(const LiveCounts&) const = default;
};

std::wstring SystemFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetSystemDirectoryW(dir, MAX_PATH);
  return std::wstring(dir) + L"\\" + name;
}

// Damage done to a copy of the fixture library: resource data entries of a type (all of them, or
// the one of an identifier) made to point past the end of the library or to run past it, as the
// fuzz driver's damaged libraries did.
enum class Damage { None, GroupFarAway, GroupRunsPastEnd, ImagesRunPastEnd };

uint32_t Read32(const std::vector<BYTE>& b, size_t at) {
  return at + 4 <= b.size() ? b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24) : 0;
}
void Write32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

void DamageLibrary(const std::wstring& path, Damage damage) {
  if (damage == Damage::None) return;
  std::vector<BYTE> b;
  {
    UniqueFile in(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(static_cast<bool>(in));
    b.resize(GetFileSize(in.get(), nullptr));
    DWORD got = 0;
    ReadFile(in.get(), b.data(), static_cast<DWORD>(b.size()), &got, nullptr);
  }
  // The resource directory through the sections: the file offset of a virtual address.
  const size_t pe = Read32(b, 0x3C), sections = b[pe + 6] | (b[pe + 7] << 8), optional = b[pe + 20] | (b[pe + 21] << 8);
  const uint32_t resourceRva = Read32(b, pe + 24 + 112 + 2 * 8);
  auto offsetOf = [&](uint32_t rva) -> size_t {
    for (size_t i = 0; i < sections; ++i) {
      const size_t s = pe + 24 + optional + 40 * i;
      const uint32_t size = std::max(Read32(b, s + 8), Read32(b, s + 16)), va = Read32(b, s + 12);
      if (rva >= va && rva < va + size) return Read32(b, s + 20) + (rva - va);
    }
    return 0;
  };
  const size_t root = offsetOf(resourceRva);
  ASSERT_NE(root, 0u);
  const uint32_t type = damage == Damage::ImagesRunPastEnd ? 3 : 14;  // RT_ICON, RT_GROUP_ICON
  auto entries = [&](size_t directory, auto&& each) {
    const size_t count = (b[directory + 12] | (b[directory + 13] << 8)) + (b[directory + 14] | (b[directory + 15] << 8));
    for (size_t i = 0; i < count; ++i) each(Read32(b, directory + 16 + 8 * i), Read32(b, directory + 20 + 8 * i) & 0x7FFFFFFF);
  };
  int damaged = 0;
  entries(root, [&](uint32_t id, uint32_t types) {
    if (id != type) return;
    entries(root + types, [&](uint32_t name, uint32_t languages) {
      if (type == 14 && name != 2) return;  // the group #2 only
      entries(root + languages, [&](uint32_t, uint32_t data) {
        const size_t entry = root + data;  // OffsetToData (an address), Size
        if (damage == Damage::GroupFarAway) Write32(b, entry, 0x7FFF0000);
        else Write32(b, entry + 4, static_cast<uint32_t>(b.size()) * 16);
        ++damaged;
      });
    });
  });
  ASSERT_GT(damaged, 0);
  UniqueFile out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  WriteFile(out.get(), b.data(), static_cast<DWORD>(b.size()), &written, nullptr);
}

class IconGroups : public ::testing::Test {
protected:
  // A private copy of the fixture library, so the test can see that nothing maps it afterwards.
  std::wstring Copy(const wchar_t* name) {
    const std::wstring path = folder_.path + L"\\" + name;
    EXPECT_TRUE(CopyFileW(zvtest::WinePath(ZV_ICON_DLL).c_str(), path.c_str(), FALSE)) << zvtest::Narrow(name);
    return path;
  }
  zvtest::ProgramFolder folder_{false};
};

// The fixture's groups, in the order the system enumerates them, with their edge lengths:
// NAMED 20, #1 24, #2 28, #3 36, #4 64 (PNG-compressed), #16 40, #100..#103 hostile, #256 44.
TEST_F(IconGroups, TheIndexChoosesTheGroup) {
  const int shell = GetSystemMetrics(SM_CXICON);
  struct Case { const wchar_t* file; const wchar_t* suffix; bool shellForLibraries; int edge; Damage damage = Damage::None; };
  const Case cases[] = {
      {L"lib.dll", L"", false, 20},       // no index: the first group, the string-named one
      {L"lib.dll", L"?0", false, 20},
      {L"lib.dll", L"?", false, 20},      // nothing readable is 0
      {L"lib.dll", L"?x7", false, 20},
      {L"lib.dll", L"?1", false, 24},     // written indexes count from 0
      {L"lib.dll", L"?3", false, 36},
      {L"lib.dll", L"?4", false, 64},
      {L"lib.dll", L"?5", false, 40},
      {L"lib.dll", L"?-16", false, 40},   // negative: the integer identifier
      {L"lib.dll", L"?-2", false, 28},
      {L"lib.dll", L"?  -3", false, 36},  // leading blanks, as the C runtime reads numbers
      {L"lib.dll", L"?+2", false, 28},
      {L"lib.dll", L"?-256", false, 44},  // low eight bits zero: still an ordinary identifier
      {L"lib.dll", L"?256", false, 20},   // no 257th group: the first one
      {L"lib.dll", L"?99", false, 20},
      {L"lib.dll", L"?-7", false, 20},    // no group 7: the first one
      {L"lib.dll", L"?-99999999999", false, 20},
      {L"lib.dll", L"", true, shell},     // the picture list asks for the shell's icon ...
      {L"lib.dll", L"?0", true, 20},      // ... unless an index was written
      {L"lib.dll", L"?-16", true, 40},
      {L"LIB2.DLL", L"?3", false, 36},
      {L"prog.EXE", L"", true, 20},       // programs always give their own icons
      {L"prog.scr", L"?1", false, 24},
      {L"panel.cpl", L"", true, shell},
      {L"lib.dll", L"?-100", false, shell},  // group points at an icon image that is not there
      {L"lib.dll", L"?-101", false, shell},  // directory says 40 entries and holds one
      {L"lib.dll", L"?-102", false, shell},  // icon image of garbage bytes
      {L"lib.dll", L"?-103", false, shell},  // icon image whose header claims 4000 pixels
      {L"lib.dll", L"?6", false, shell},     // the seventh group is #100
      // Libraries whose resource directory lies (found by the fuzz driver): nothing is read
      // outside the library's own mapping.
      {L"far.dll", L"?-2", false, shell, Damage::GroupFarAway},        // group #2 far past the end
      {L"long.dll", L"?-2", false, shell, Damage::GroupRunsPastEnd},   // group #2 runs past the end
      {L"long.dll", L"?-3", false, 36, Damage::GroupRunsPastEnd},      // the other groups still load
      {L"images.dll", L"?-2", false, shell, Damage::ImagesRunPastEnd},  // every icon image runs past it
  };
  const LiveCounts before;
  for (const Case& c : cases) {
    const std::wstring path = folder_.path + L"\\" + c.file;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) DamageLibrary(Copy(c.file), c.damage);
    const std::string what = zvtest::Narrow(c.file + std::wstring(c.suffix)) + (c.shellForLibraries ? " (shell)" : "");
    const DockBitmap b = LoadDockImage(path + c.suffix, Transparent::Filled, c.shellForLibraries ? LibraryIcon::Shell : LibraryIcon::OwnGroups);
    ASSERT_TRUE(b.IsValid()) << what;
    EXPECT_EQ(b.Width(), c.edge) << what;
    EXPECT_EQ(b.Height(), c.edge) << what;
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << what;
  }
  EXPECT_EQ(LiveCounts(), before);
  // No module maps the file any more: it can be replaced at once.
  const std::wstring lib = folder_.path + L"\\lib.dll";
  EXPECT_TRUE(MoveFileExW((folder_.path + L"\\LIB2.DLL").c_str(), lib.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(DeleteFileW(lib.c_str()));
}

TEST_F(IconGroups, PngCompressedImageKeepsItsPixels) {
  const DockBitmap b = LoadDockImage(Copy(L"lib.dll") + L"?-4", Transparent::Kept);
  ASSERT_EQ(b.Width(), 64);
  Gdiplus::Color c;
  b.Get()->GetPixel(30, 30, &c);
  EXPECT_EQ(c.GetValue(), 0xC80A78FAu);
}

TEST_F(IconGroups, ResourceNamesFollowTheEnumerationOrder) {
  UniqueModule module(LoadLibraryExW(Copy(L"lib.dll").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  ASSERT_TRUE(module);
  const LPCWSTR groups = MAKEINTRESOURCEW(14);
  EXPECT_EQ(GetFirstResourceName(module.get(), groups), L"NAMED");
  const wchar_t* expected[] = {L"NAMED", L"#1", L"#2", L"#3", L"#4", L"#16", L"#100", L"#101", L"#102", L"#103", L"#256"};
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(GetResourceNameByIndex(module.get(), groups, n), expected[n - 1]) << n;
  EXPECT_EQ(GetResourceNameByIndex(module.get(), groups, 12), L"");
  EXPECT_EQ(GetResourceNameByIndex(module.get(), groups, 0), L"");
  EXPECT_EQ(GetFirstResourceName(module.get(), MAKEINTRESOURCEW(24)), L"") << "no manifest in the fixture";
  EXPECT_EQ(GetFirstResourceName(nullptr, groups), L"");
}

// Every integer-named icon group of the system's libraries that carry icons, loaded by its
// identifier, gives the group's largest image; and the first group's name finds the first
// group, whatever its identifier.
TEST(ImageLoader_SystemLibraries, EveryIconGroupLoadsWithoutLeaks) {
  const wchar_t* libraries[] = {L"shell32.dll", L"user32.dll",  L"comctl32.dll", L"comdlg32.dll", L"notepad.exe",
                                L"taskmgr.exe", L"winecfg.exe", L"inetcpl.cpl",  L"winhlp32.exe", L"cmd.exe"};
  int groupsSeen = 0;
  for (const wchar_t* name : libraries) {
    const std::wstring path = SystemFile(name);
    struct Group { ULONG_PTR id; int largest; };
    std::vector<Group> groups;
    std::wstring first;
    {
      UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
      if (!module) continue;
      first = GetFirstResourceName(module.get(), MAKEINTRESOURCEW(14));
      if (!first.empty()) {
        EXPECT_NE(FindResourceW(module.get(), first.c_str(), MAKEINTRESOURCEW(14)), nullptr) << zvtest::Narrow(first);
      }
      EnumResourceNamesW(
          module.get(), MAKEINTRESOURCEW(14),
          [](HMODULE m, LPCWSTR type, LPWSTR id, LONG_PTR param) -> BOOL {
            auto* list = reinterpret_cast<std::vector<Group>*>(param);
            if (!IS_INTRESOURCE(id)) {
              list->push_back({0, 0});  // string-named: only its place in the order matters here
              return TRUE;
            }
            HRSRC r = FindResourceW(m, id, type);
            const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
            const DWORD size = SizeofResource(m, r);
            if (!dir || size < 6) return TRUE;
            int largest = 0;
            for (int i = 0, n = dir[4] | (dir[5] << 8); i < n && 6 + (i + 1) * 14 <= static_cast<int>(size); ++i) largest = std::max(largest, dir[6 + i * 14] ? dir[6 + i * 14] : 256);
            list->push_back({reinterpret_cast<ULONG_PTR>(id), largest});
            return TRUE;
          },
          reinterpret_cast<LONG_PTR>(&groups));
    }
    const LiveCounts before;
    for (const Group& g : groups) {
      if (g.id == 0) continue;
      const DockBitmap b = LoadDockImage(path + L"?-" + std::to_wstring(g.id));
      EXPECT_TRUE(b.IsValid()) << zvtest::Narrow(name) << " group " << g.id;
      // A width byte of 0 says "256 or more": the image itself decides (winecfg's group 102
      // lists three such entries, and its chosen image is 194 pixels wide).
      if (g.largest < 256) {
        EXPECT_EQ(b.Width(), g.largest) << zvtest::Narrow(name) << " group " << g.id;
      }
      ++groupsSeen;
    }
    if (!groups.empty() && groups.front().id != 0) {
      // No index: the first group of the enumeration (user32's has the identifier 32512).
      const DockBitmap byDefault = LoadDockImage(path);
      const DockBitmap byId = LoadDockImage(path + L"?-" + std::to_wstring(groups.front().id));
      EXPECT_TRUE(zvtest::SamePixels(byDefault, byId)) << zvtest::Narrow(name) << " first group " << groups.front().id;
    }
    EXPECT_EQ(LiveCounts(), before) << zvtest::Narrow(name);
  }
  EXPECT_GT(groupsSeen, 100) << "shell32 alone has well over a hundred icon groups";
}

}  // namespace
