/*
 * Tests the INI reader and writer: parsing text into sections whose section and key names compare
 * without case, editing sections and values, serializing back, decoding bytes by their byte-order
 * mark, and saving to disk. The parse and edit tests share kText. The save tests each get a
 * program folder of their own and check that a file held open keeps its old contents.
 */
#include "config/IniDocument.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The last section differs from the first only in case, so it is the same section: Find gives the
// first one's value, and the replacement below drops it together with the doubled blank lines
// before it.
const std::wstring kText =
    L"; written by hand\r\n"
    L"[Software\\Zelvane]\r\n"
    L"Theme = Glassline \r\n"
    L"Title=\"quoted\" \"twice\"\r\n"
    L"\r\n"
    L"[Other]\r\n"
    L"keep=1\r\n"
    L"\r\n"
    L"\r\n"
    L"[software\\zelvane]\r\n"
    L"Theme=shadowed\r\n";

TEST(IniDocument_Parse, FindsValuesAsTheSystemReaderWouldButKeepsQuotes) {
  const IniDocument doc = IniDocument::Parse(kText);
  EXPECT_EQ(doc.Find(L"SOFTWARE\\ZELVANE", L"theme"), L"Glassline");  // names without case, blanks trimmed
  // The system's reader strips one pair of outer quotes; arguments like these must survive.
  EXPECT_EQ(doc.Find(L"Software\\Zelvane", L"Title"), L"\"quoted\" \"twice\"");
  EXPECT_EQ(doc.Find(L"Other", L"keep"), L"1");
  // A missing key and a missing section both give a result that tests false.
  EXPECT_FALSE(doc.Find(L"Other", L"missing"));
  EXPECT_FALSE(doc.Find(L"Nowhere", L"keep"));
}

TEST(IniDocument_Parse, SerializingIsStableAndSectionReplacementKeepsTheRest) {
  IniDocument doc = IniDocument::Parse(kText);
  doc.ReplaceSection(L"SOFTWARE\\Zelvane", {L"a=1", L"b=2"});
  const std::wstring once = doc.Serialize();
  // Traced: a blank line is put between the leading comment and the first section, the replaced
  // section holds only the new lines, the case-variant duplicate is gone, sections are parted by
  // one blank line and the text ends with one CR LF.
  EXPECT_EQ(once,
            L"; written by hand\r\n\r\n[Software\\Zelvane]\r\na=1\r\nb=2\r\n\r\n[Other]\r\nkeep=1\r\n");
  // Parsing the serialized text and serializing it again gives the same text.
  EXPECT_EQ(IniDocument::Parse(once).Serialize(), once);

  // A key that exists under other case is rewritten with the name as given, and a new section is
  // appended after a blank line.
  doc.SetValue(L"Other", L"KEEP", L"2");
  // Both the CR and the LF in the value become spaces, which is why the expected text has two.
  doc.SetValue(L"New", L"x", L"line\r\nbreak");
  doc.DeleteValue(L"Software\\Zelvane", L"a");
  EXPECT_EQ(doc.Serialize(), L"; written by hand\r\n\r\n[Software\\Zelvane]\r\nb=2\r\n\r\n[Other]\r\nKEEP=2\r\n\r\n"
                             L"[New]\r\nx=line  break\r\n");
}

TEST(IniDocument_Decode, ReadsEachEncodingByItsMark) {
  const std::wstring expected = L"[T]\r\nk=\u00e9\u20ac";
  std::string utf16("\xFF\xFE", 2);
  // Builds UTF-16LE by hand after the FF FE mark, low byte then high byte of each character; every
  // character here fits in 16 bits.
  for (wchar_t c : expected) utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(IniDocument::Decode(utf16), expected);
  EXPECT_EQ(IniDocument::Decode("\xEF\xBB\xBF[T]\r\nk=\xC3\xA9\xE2\x82\xAC"), expected);
  // ASCII text without a mark comes back unchanged.
  EXPECT_EQ(IniDocument::Decode("[T]\r\nk=plain"), L"[T]\r\nk=plain");
}

class IniDocumentSave : public ::testing::Test {
protected:
  zvtest::ProgramFolder folder{false};
  std::wstring path = folder.path + L"\\Settings.ini";
};

TEST_F(IniDocumentSave, WritesUtf16WithBomAndLeavesNoCopy) {
  IniDocument doc;
  doc.SetValue(L"S", L"name", L"\u00e9");
  ASSERT_TRUE(doc.Save(path));
  const std::string bytes = zvtest::ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(IniDocument::Decode(bytes), L"[S]\r\nname=\u00e9\r\n");
  EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(IniDocumentSave, AFileHeldOpenKeepsItsOldContentsAndAShortHoldIsWaitedOut) {
  zvtest::WriteUtf16(path, L"[S]\r\nold=1\r\n");
  const std::string before = zvtest::ReadBytes(path);
  IniDocument doc;
  doc.SetValue(L"S", L"new", L"1");
  {
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The other handle makes the save fail, and below the file keeps its bytes with no .tmp left
    // beside it.
    EXPECT_FALSE(doc.Save(path));
    CloseHandle(held);
  }
  EXPECT_EQ(zvtest::ReadBytes(path), before);
  EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);

  // A reader that lets go while the save is retrying does not make it fail.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle closes 120 ms into the save, so Save must keep retrying at least that long to
  // succeed.
  std::thread reader([held] {
    Sleep(120);
    CloseHandle(held);
  });
  EXPECT_TRUE(doc.Save(path));
  reader.join();
  EXPECT_EQ(zvtest::IniValue(path, L"S", L"new"), L"1");
}

}  // namespace
