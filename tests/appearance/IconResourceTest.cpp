// Icons taken from programs' and libraries' icon groups: the index rules over a fixture library
// with groups of known ids and edge lengths, hostile groups, and every icon group of the
// system's own libraries, each without a leaked handle or module.
#include "appearance/ImageLoader.h"

#include "base/Handles.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
  struct Case { const wchar_t* file; const wchar_t* suffix; bool shellForLibraries; int edge; };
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
  };
  const LiveCounts before;
  for (const Case& c : cases) {
    const std::wstring path = folder_.path + L"\\" + c.file;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Copy(c.file);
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
