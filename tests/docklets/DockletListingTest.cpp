// The docklet libraries the "AddItem" submenu lists: every library of every folder of "Docklets"
// that answers "OnGetInformation", its name read within its buffer whatever it wrote there.
#include "docklets/DockletHost.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds the fixture's path under the build's binary folder with a "Z:" drive prefix, turning
// every forward slash into a backslash.
std::wstring Fixture(const wchar_t* name) {
  std::wstring path = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"/fixtures/" + name;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

TEST(DockletListing, LibrariesThatAnswerAreListedWithTheirNamesCutToTheirBuffers) {
  zvtest::ProgramFolder folder(false);
  const std::wstring docklets = folder.path + L"\\Docklets";
  CreateDirectoryW(docklets.c_str(), nullptr);
  // Of these folders only Plain and Long are expected in the listing; None, Bad and Empty, and
  // loose.dll directly under Docklets, must be left out.
  for (const wchar_t* sub : {L"Plain", L"Long", L"None", L"Bad", L"Empty"})
    CreateDirectoryW((docklets + L"\\" + sub).c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(Fixture(L"zv_docklet_plain.dll").c_str(), (docklets + L"\\Plain\\plain.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(Fixture(L"zv_docklet_long.dll").c_str(), (docklets + L"\\Long\\long.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(Fixture(L"zv_docklet_none.dll").c_str(), (docklets + L"\\None\\none.dll").c_str(), FALSE));
  // Not a library at all, and a library outside any docklet's folder.
  zvtest::WriteUtf16(docklets + L"\\Bad\\bad.dll", L"not a library");
  ASSERT_TRUE(CopyFileW(Fixture(L"zv_docklet_plain.dll").c_str(), (docklets + L"\\loose.dll").c_str(), FALSE));

  // A limit of 1001 is far above the two expected entries, so this call is not cut short.
  std::vector<DockletListing> found = ListDocklets(1001);
  // Sorting by File makes the checks independent of the order the folders are enumerated in.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.File < b.File; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].File, L"Docklets\\Long\\long.dll");
  // The long fixture's name must come back as exactly 259 characters.
  EXPECT_EQ(found[0].Name, std::wstring(259, L'N')) << "read past its buffer or not terminated";
  EXPECT_EQ(found[1].File, L"Docklets\\Plain\\plain.dll");
  EXPECT_EQ(found[1].Name, L"Plain Docklet");

  // With a limit of 1, only one of the two answering libraries is returned.
  EXPECT_EQ(ListDocklets(1).size(), 1u) << "the list stops at its limit";
  // Once listing ends, the plain library must no longer be loaded in this process.
  EXPECT_EQ(GetModuleHandleW(L"plain.dll"), nullptr) << "a listed library stays loaded";
}

TEST(DockletListing, NoDockletsFolderListsNothing) {
  zvtest::ProgramFolder folder(false);
  EXPECT_TRUE(ListDocklets(1001).empty());
}

}  // namespace
