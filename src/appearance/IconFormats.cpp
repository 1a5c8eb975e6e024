/*
 * Reads icon and picture headers from raw bytes and checks them against both the byte count and
 * the dock's bitmap limits. ICO entries are chosen by colour depth and edge. To pick among them,
 * an in-memory icon group directory is built so the system's best-match lookup can choose, and its
 * 1-based identifiers are mapped back to entry positions.
 */
#include "appearance/IconFormats.h"

#include "appearance/DockBitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian reads, as .ico and bitmap headers store their fields; PNG stores its sizes
// big-endian.
uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Read32BigEndian(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

}  // namespace

bool SanePictureSize(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

bool PngSizeSane(const BYTE* bytes, size_t size) {
  static constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!bytes || size < 8 || memcmp(bytes, kPngSignature, 8) != 0) return true;
  // The width and height are at bytes 16 to 23: after the 8-byte signature come the IHDR chunk's
  // 4-byte length and 4-byte type.
  return size >= 24 && SanePictureSize(Read32BigEndian(bytes + 16), Read32BigEndian(bytes + 20));
}

bool IsClassicIconImage(const BYTE* bytes, size_t size) {
  return bytes && size >= 4 && Read32(bytes) == sizeof(BITMAPINFOHEADER);
}

// Bytes needed by a classic icon image (header, colour table, colour rows, mask rows), or 0
// when the header describes no image this loader accepts.
size_t ClassicIconImageBytes(const BYTE* bytes, size_t size) {
  if (!bytes || size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  memcpy(&h, bytes, sizeof h);
  // The height covers the colour rows and the mask rows together, so a 32x64 header means 32 rows.
  const long long w = h.biWidth, rows = h.biHeight / 2;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biHeight % 2 != 0 || !SanePictureSize(w, rows) || w > 1024 ||
      rows > 1024 || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return 0;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  long long colours = h.biClrUsed;
  // With 4 bits and no count written there are 16 colours, so 64 table bytes.
  if (colours == 0 && bpp <= 8) colours = 1ll << bpp;
  if (colours > 256) return 0;
  // Rows are padded to 32 bits: a 20-pixel row at 24 bits gives (480+31)/32 = 15 words, 60 bytes,
  // and its mask row gives 1 word, 4 bytes.
  const long long colourStride = ((w * bpp + 31) / 32) * 4;
  const long long maskStride = ((w + 31) / 32) * 4;
  return static_cast<size_t>(sizeof(BITMAPINFOHEADER) + colours * 4 + (colourStride + maskStride) * rows);
}

bool ReadIcoDirectory(const BYTE* file, size_t size, std::vector<IcoEntry>& entries) {
  if (!file || size < 6) return false;
  const size_t count = Read16(file + 4);
  // The count is at most 65535, so the product cannot overflow.
  if (6 + count * 16 > size) return false;
  entries.clear();
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = file + 6 + i * 16;
    // Width is byte 0, bit count is at byte 6, the image size at 8 and its offset at 12.
    entries.push_back({e[0], Read16(e + 6), Read32(e + 8), Read32(e + 12)});
  }
  return true;
}

int BestIcoEntrySizeIn(const std::vector<IcoEntry>& entries) {
  int kept = 0;
  for (int depth : {32, 24, 16, 15, 8, 4}) {
    for (const IcoEntry& e : entries)
      if (e.bitCount == depth && e.width > kept) kept = e.width;
    if (kept > 0) break;
  }
  return kept;
}

int IcoEntrySizeFor(const std::vector<IcoEntry>& entries, int wanted) {
  for (int depth : {32, 24, 16, 15, 8, 4}) {
    int above = 0, largest = 0;
    for (const IcoEntry& e : entries) {
      if (e.bitCount != depth) continue;
      const int edge = e.width == 0 ? 256 : e.width;
      largest = std::max(largest, edge);
      // With 32-bit edges 16, 32, 48 and 256, wanting 40 gives 48, and wanting 300 finds none
      // above and gives 256.
      if (edge >= wanted && (above == 0 || edge < above)) above = edge;
    }
    if (largest > 0) return above > 0 ? above : largest;
  }
  return 0;
}

int PickIcoEntry(const BYTE* file, size_t size, const std::vector<IcoEntry>& entries, int s) {
  if (!file) return -1;
  std::vector<BYTE> directory(6);
  // The header has 0 reserved and type 1 (icon); the count at bytes 4 and 5 is filled in once the
  // usable entries are known.
  directory[2] = 1;
  std::vector<int> usable;
  for (size_t n = 0; n < entries.size(); ++n) {
    const IcoEntry& e = entries[n];
    // The offset is compared first, so size - offset cannot wrap; the last test keeps the 12-byte
    // copy of this entry inside the file.
    if (e.bytes == 0 || e.offset > size || e.bytes > size - e.offset || 6 + (n + 1) * 16 > size) continue;
    usable.push_back(static_cast<int>(n));
    // A group directory entry: the .ico entry's first 12 bytes, then a 16-bit identifier.
    const size_t at = directory.size();
    directory.resize(at + 14);
    memcpy(&directory[at], file + 6 + n * 16, 12);
    // The identifier is the 1-based position in usable, so the lookup's answer maps back through
    // usable[id - 1].
    directory[at + 12] = static_cast<BYTE>(usable.size() & 0xFF);
    directory[at + 13] = static_cast<BYTE>(usable.size() >> 8);
  }
  if (usable.empty()) return -1;
  directory[4] = static_cast<BYTE>(usable.size() & 0xFF);
  directory[5] = static_cast<BYTE>(usable.size() >> 8);
  const int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, s, s, LR_DEFAULTCOLOR);
  if (id <= 0 || static_cast<size_t>(id) > usable.size()) return -1;
  return usable[static_cast<size_t>(id) - 1];
}

int GroupIconImageId(const BYTE* group, size_t size, int s) {
  // The directory is checked against its size before the system's lookup walks it.
  if (!group || size < 6 || Read16(group) != 0 || Read16(group + 2) != 1) return 0;
  const size_t count = Read16(group + 4);
  if (count == 0 || 6 + count * 14 > size) return 0;
  // The lookup is handed a copy of exactly the bytes that were checked.
  std::vector<BYTE> directory(group, group + 6 + count * 14);
  const int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, s, s, LR_DEFAULTCOLOR);
  // Resource identifiers are 16-bit, so larger answers are refused.
  return id > 0 && id <= 0xFFFF ? id : 0;
}
