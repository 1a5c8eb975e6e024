// Texts between the dock and docklets: each character of code 0..255 is the byte of that code,
// paths a docklet cannot read are handed over in their short form or not at all, and the
// services read a docklet's text no further than its buffer.
#include "docklets/DockletText.h"
#include "docklets/DockletContract.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

// Two of the services the program exports to docklets (docklets/HostServices.cpp).
extern "C" {
DockletImage* WINAPI DockletLoadGDIPlusImage(char* image);
BOOL WINAPI WritePrivateProfileInt(LPCSTR section, LPCSTR key, int value, LPCSTR file);
}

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

// A docklet's buffer of kDockletTextSize bytes, all of them text and none a terminator, ending
// where memory can no longer be read: a service that reads on past the buffer faults.
class UnterminatedBuffer {
public:
  UnterminatedBuffer() {
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_) VirtualProtect(base_ + kPage, kPage, PAGE_NOACCESS, &old);
  }
  ~UnterminatedBuffer() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  UnterminatedBuffer(const UnterminatedBuffer&) = delete;
  UnterminatedBuffer& operator=(const UnterminatedBuffer&) = delete;
  char* Filled(char c) {
    char* text = base_ + kPage - kDockletTextSize;
    std::memset(text, c, kDockletTextSize);
    return text;
  }

private:
  static constexpr size_t kPage = 4096;
  char* base_ = nullptr;
};

// The services' texts as bad docklets hand them over, rows found by the fuzz driver: a whole
// buffer without a terminator is read up to its end and no further, and a number is written
// under a section and a key or not at all.
TEST(DockletText, ServicesReadADockletsTextNoFurtherThanItsBufferAndWriteNoNumberWithoutAName) {
  UnterminatedBuffer buffer;
  const std::string ini = zvtest::Narrow(zvtest::TempDir()) + "\\zv_docklet_numbers.ini";
  DeleteFileA(ini.c_str());
  const std::string whole(kDockletTextSize, 's');
  struct Case {
    const char* call;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"DockletLoadGDIPlusImage of an unterminated name",
       [&] {
         DockletImage* image = DockletLoadGDIPlusImage(buffer.Filled('p'));
         EXPECT_NE(image, nullptr) << "the placeholder";
         DockletReleaseImage(image);
       }},
      {"WritePrivateProfileInt under an unterminated section and key",
       [&] {
         EXPECT_TRUE(WritePrivateProfileInt(buffer.Filled('s'), buffer.Filled('s'), 7, ini.c_str()));
         EXPECT_EQ(GetPrivateProfileIntA(whole.c_str(), whole.c_str(), -1, ini.c_str()), 7);
       }},
      {"WritePrivateProfileInt without a section",
       [&] { EXPECT_FALSE(WritePrivateProfileInt(nullptr, "Key", 1, ini.c_str())); }},
      {"WritePrivateProfileInt without a key",
       [&] { EXPECT_FALSE(WritePrivateProfileInt("Section", nullptr, 1, ini.c_str())); }},
      {"WritePrivateProfileInt without a file", [&] { EXPECT_FALSE(WritePrivateProfileInt("Section", "Key", 1, nullptr)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    c.run();
  }
  EXPECT_EQ(GetPrivateProfileIntA("Section", "Key", -1, ini.c_str()), -1) << "a number written without a name";
  DeleteFileA(ini.c_str());
}

}  // namespace
