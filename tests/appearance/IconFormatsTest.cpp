// The icon and picture format readers fed bytes directly: whole and cut-off .ico directories,
// entries that point outside their file, group directories that claim more than they hold,
// classic icon headers and PNG headers with absurd sizes. Nothing is read past the bytes given.
#include "appearance/IconFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Writes little-endian and grows the vector when needed, so writes beyond the current end extend
// the buffer instead of overrunning it.
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
// Writes the low half first, which gives a little-endian 32-bit value.
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// An .ico file: its directory of (width, bit count, image bytes, offset) and `tail` bytes after it.
std::vector<BYTE> Ico(const std::vector<IcoEntry>& entries, size_t tail) {
  // The layout is a 6-byte header with type 1 at offset 2 and the count at offset 4, then 16-byte
  // entries. Each entry has the width byte repeated as the height, planes at +4, bit count at +6,
  // byte count at +8 and offset at +12, followed by `tail` zero bytes.
  std::vector<BYTE> b(6 + entries.size() * 16 + tail);
  Put16(b, 2, 1);
  Put16(b, 4, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 6 + i * 16;
    b[at] = static_cast<BYTE>(entries[i].width);
    b[at + 1] = static_cast<BYTE>(entries[i].width);
    Put16(b, at + 4, 1);
    Put16(b, at + 6, static_cast<uint16_t>(entries[i].bitCount));
    Put32(b, at + 8, entries[i].bytes);
    Put32(b, at + 12, entries[i].offset);
  }
  return b;
}

TEST(IconFormats, AnIcoDirectoryIsReadOnlyWhenWholeAndOnlyEntriesInsideTheFileArePicked) {
  // The directory ends at 6 + 2 * 16 = 38, and the file is 238 bytes. The images take bytes 38 to
  // 138 and 138 to 238, both exactly inside.
  const std::vector<BYTE> file = Ico({{16, 32, 100, 38}, {48, 32, 100, 138}}, 200);
  std::vector<IcoEntry> entries;
  ASSERT_TRUE(ReadIcoDirectory(file.data(), file.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].width, 48);
  EXPECT_EQ(entries[1].offset, 138u);
  EXPECT_EQ(BestIcoEntrySizeIn(entries), 48);
  // With both entries at 32 bits, the larger one, 48, is best. PickIcoEntry returns the index of
  // the entry of the requested size.
  EXPECT_EQ(PickIcoEntry(file.data(), file.size(), entries, 48), 1);
  EXPECT_EQ(PickIcoEntry(file.data(), file.size(), entries, 16), 0);

  struct Cut { const char* name; size_t size; bool whole; };
  // Five bytes is short of the 6-byte header, and 30 bytes is short of the 38-byte directory. At
  // 38 bytes the directory is whole, but no image byte is present.
  for (const Cut c : {Cut{"nothing", 0, false}, Cut{"five bytes", 5, false}, Cut{"half the directory", 30, false},
                      Cut{"the directory only", 38, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<IcoEntry> read;
    // An empty cut is passed as a null pointer with size 0.
    EXPECT_EQ(ReadIcoDirectory(c.size ? file.data() : nullptr, c.size, read), c.whole);
    // Without the images' bytes nothing is picked, whatever the directory says.
    if (c.whole) {
      EXPECT_EQ(PickIcoEntry(file.data(), c.size, read, 48), -1);
    }
  }

  // Entries whose images lie beyond the file, or at an offset that wraps, are passed over.
  const std::vector<BYTE> broken = Ico({{48, 32, 100, 1000}, {32, 32, 0xFFFFFFF0u, 40}, {16, 32, 50, 54}}, 100);
  ASSERT_TRUE(ReadIcoDirectory(broken.data(), broken.size(), entries));
  EXPECT_EQ(BestIcoEntrySizeIn(entries), 48) << "the size choice follows the directory as written";
  // Entry 2 is the only readable one, so a request for 48 picks it although it is 16 pixels.
  EXPECT_EQ(PickIcoEntry(broken.data(), broken.size(), entries, 48), 2);
  // A list of entries longer than the file's directory: only entries whose directory bytes lie
  // inside the file are looked at.
  entries.resize(40, IcoEntry{16, 32, 10, 54});
  // An entry i is inside the directory bytes only while 6 + (i + 1) * 16 <= 154, that is i <= 8.
  // Beyond that, the 40 copies all have in-file offsets, but they must not be used.
  const int picked = PickIcoEntry(broken.data(), broken.size(), entries, 16);
  ASSERT_GE(picked, 0);
  EXPECT_LE(6 + (static_cast<size_t>(picked) + 1) * 16, broken.size());
  // An empty list yields a size of 0.
  EXPECT_EQ(BestIcoEntrySizeIn({}), 0);
}

TEST(IconFormats, AGroupDirectoryNamesItsLargestImageOnlyWhenSound) {
  // Two images: 16 pixels as identifier 7, 48 pixels as identifier 9.
  std::vector<BYTE> group(6 + 2 * 14);
  Put16(group, 2, 1);
  Put16(group, 4, 2);
  // Group entries are 14 bytes: the width byte twice, planes at +4, bits at +6, byte count at +8
  // and the resource identifier at +12.
  const struct { BYTE width; uint16_t id; } images[] = {{16, 7}, {48, 9}};
  for (size_t i = 0; i < 2; ++i) {
    const size_t at = 6 + i * 14;
    group[at] = group[at + 1] = images[i].width;
    Put16(group, at + 4, 1);
    Put16(group, at + 6, 32);
    Put32(group, at + 8, 1000);
    Put16(group, at + 12, images[i].id);
  }
  EXPECT_EQ(GroupIconImageId(group.data(), group.size(), 512), 9);

  struct Case { const char* name; size_t size; size_t at; uint16_t value; };
  // The cut to 30 bytes ends inside the second entry, which spans bytes 20 to 34. Three entries
  // would need 6 + 3 * 14 = 48 bytes, but only 34 exist.
  const Case broken[] = {{"cut off inside the second entry", 30, 0, 0}, {"no header", 4, 0, 0},
                         {"reserved word set", group.size(), 0, 1},     {"a cursor group", group.size(), 2, 2},
                         {"no entries", group.size(), 4, 0},            {"more entries than bytes", group.size(), 4, 3}};
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = group;
    // Only the full-size cases change a word. The cut cases keep good values and are only
    // shortened.
    if (c.size == group.size()) Put16(bytes, c.at, c.value);
    bytes.resize(c.size);
    EXPECT_EQ(GroupIconImageId(bytes.data(), bytes.size(), 512), 0);
  }
  EXPECT_EQ(GroupIconImageId(nullptr, 0, 512), 0);
}

TEST(IconFormats, AClassicIconHeaderGivesTheBytesItNeedsOrNothing) {
  struct Case { const char* name; int32_t width, height; uint16_t bits; uint32_t headerSize; size_t given; size_t needed; };
  // The header's height is twice the width, for the image plus its mask. At 32 bits the total is
  // 40 + 16 * 16 * 4 pixel bytes + 16 mask rows of 4 bytes = 1128. At 4 bits it is 40 + a 64-byte
  // palette + 16 rows of 8 bytes + 64 = 296.
  const Case cases[] = {
      {"16 x 16 at 32 bits", 16, 32, 32, 40, 40, 40 + 16 * 16 * 4 + 4 * 16},
      {"16 x 16 at 4 bits", 16, 32, 4, 40, 40, 40 + 16 * 4 + 8 * 16 + 4 * 16},
      {"an odd height", 16, 31, 32, 40, 40, 0},
      {"a header of another size", 16, 32, 32, 108, 40, 0},
      {"an impossible depth", 16, 32, 7, 40, 40, 0},
      {"wider than 1024", 2048, 64, 32, 40, 40, 0},
      {"cut before the header ends", 16, 32, 32, 40, 39, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes(40);
    Put32(bytes, 0, c.headerSize);
    Put32(bytes, 4, static_cast<uint32_t>(c.width));
    Put32(bytes, 8, static_cast<uint32_t>(c.height));
    Put16(bytes, 12, 1);
    Put16(bytes, 14, c.bits);
    bytes.resize(c.given);
    EXPECT_EQ(ClassicIconImageBytes(bytes.data(), bytes.size()), c.needed);
    // Across these cases IsClassicIconImage follows only the header size word. It holds true for
    // an odd height, a bad depth, a width of 2048 and a 39-byte cut.
    EXPECT_EQ(IsClassicIconImage(bytes.data(), bytes.size()), c.headerSize == 40);
  }
  // A null pointer gives 0 and false even with a non-zero size.
  EXPECT_EQ(ClassicIconImageBytes(nullptr, 100), 0u);
  EXPECT_FALSE(IsClassicIconImage(nullptr, 100));
}

TEST(IconFormats, APngHeaderClaimingAnAbsurdSizeIsRefused) {
  const BYTE signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The width and height are stored big-endian at offsets 16 and 20, the spots of the first
  // chunk's size fields. Cutting to 20 bytes drops the height.
  auto png = [&](uint32_t w, uint32_t h, size_t size) {
    std::vector<BYTE> b(24);
    std::copy(signature, signature + 8, b.begin());
    for (int i = 0; i < 4; ++i) {
      b[16 + i] = static_cast<BYTE>(w >> (24 - 8 * i));
      b[20 + i] = static_cast<BYTE>(h >> (24 - 8 * i));
    }
    b.resize(size);
    return b;
  };
  struct Case { const char* name; std::vector<BYTE> bytes; bool sane; };
  const Case cases[] = {{"a small picture", png(64, 48, 24), true},
                        {"100,000 pixels square", png(100000, 100000, 24), false},
                        {"a zero side", png(0, 48, 24), false},
                        {"cut before its size", png(64, 48, 20), false},
                        {"not a PNG", std::vector<BYTE>(24, 7), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PngSizeSane(c.bytes.data(), c.bytes.size()), c.sane);
  }
}

}  // namespace
