// Texts between the dock and docklets: each character of code 0..255 is the byte of that code,
// and paths a docklet cannot read are handed over in their short form or not at all.
#include "docklets/DockletText.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

TEST(DockletText, CharactersMapToTheBytesOfTheirCodesAndOthersToAQuestionMark) {
  EXPECT_EQ(ToDockletText(L"Caf\u00e9 \u00ff"), std::string("Caf\xe9 \xff"));
  EXPECT_EQ(ToDockletText(L"\u03a9mega \u20ac"), std::string("?mega ?"));
  EXPECT_EQ(FromDockletText("Caf\xe9"), L"Caf\u00e9");
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(FromDockletText(unterminated, 3), L"abc") << "read past its bound";
  EXPECT_EQ(FromDockletText(nullptr), L"");
}

TEST(DockletText, APathBeyondTheEightBitRangeReachesDockletsInItsShortFormOrEmpty) {
  const std::wstring base = zvtest::TempDir() + L"\\zv_\u03a9_docklets";
  CreateDirectoryW(base.c_str(), nullptr);
  const std::string shortForm = ToDockletPath(base);
  ASSERT_FALSE(shortForm.empty()) << "this volume gives no short names";
  EXPECT_EQ(shortForm.find('?'), std::string::npos) << shortForm;
  // The short form names the same folder.
  EXPECT_NE(GetFileAttributesA(shortForm.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ToDockletPath(L"C:\\Program Files\\Caf\u00e9"), std::string("C:\\Program Files\\Caf\xe9")) << "no short form needed";
  // A path that has no short form (here: none that exists) is not handed over as broken text.
  EXPECT_EQ(ToDockletPath(base + L"\\missing \u03a9"), "");
  RemoveDirectoryW(base.c_str());
}

TEST(DockletText, CopiesStayWithinTheDockletsBuffer) {
  char buffer[300];
  std::memset(buffer, 'G', sizeof buffer);
  CopyCutToBuffer(std::string(400, 'L'), buffer);
  EXPECT_EQ(std::strlen(buffer), kDockletTextSize - 1);
  EXPECT_EQ(buffer[kDockletTextSize], 'G');
  std::memset(buffer, 'G', sizeof buffer);
  EXPECT_FALSE(CopyWholeOrEmpty(std::string(kDockletTextSize, 'P'), buffer));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'G');
  EXPECT_TRUE(CopyWholeOrEmpty(std::string(kDockletTextSize - 1, 'P'), buffer));
  EXPECT_EQ(std::strlen(buffer), kDockletTextSize - 1);
}

}  // namespace
