// The icon and picture formats read from bytes, apart from where the bytes come from: the .ico
// directory, a module's icon group directory, a classic icon image's header and a PNG header's
// size. Every reader checks its lengths against the bytes it is given, so any bytes may be fed
// to it (a test or a fuzz driver does).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Files larger than this are not read into memory for decoding.
inline constexpr long long kMaxPictureFileBytes = 64ll << 20;

// Sides within the dock's bitmap limits (kMaxBitmapSide, kMaxBitmapPixels).
bool SanePictureSize(long long width, long long height);
// Not a PNG, or a PNG whose header gives a size within the limits; false for a PNG that claims
// an absurd size (refused before a decoder tries to allocate it) or is cut off before its size.
bool PngSizeSane(const BYTE* bytes, size_t size);

// One entry of an .ico directory as written.
struct IcoEntry {
  int width;  // the width byte: 0 stands for 256
  int bitCount;
  uint32_t bytes;
  uint32_t offset;
};
// The entries of an .ico file's directory; false when the bytes hold no whole directory.
bool ReadIcoDirectory(const BYTE* file, size_t size, std::vector<IcoEntry>& entries);
// The width of the largest entry of the deepest colour depth there is (32, 24, 16, 15, 8, 4 bits
// in that order of preference); 0 when there is none.
int BestIcoEntrySizeIn(const std::vector<IcoEntry>& entries);
// The edge of the entry a picture shown at most `wanted` pixels wide is best made from: among the
// entries of the deepest colour depth there is, the smallest at least `wanted` wide (a width
// byte of 0 counting as 256), else the largest; 0 when there is none.
int IcoEntrySizeFor(const std::vector<IcoEntry>& entries, int wanted);
// The entry the system's best-match lookup picks for edge s among those whose image lies inside
// the file; -1 when none does.
int PickIcoEntry(const BYTE* file, size_t size, const std::vector<IcoEntry>& entries, int s);
// The resource identifier of the image that a module's icon group directory offers for edge s;
// 0 when the directory is not a sound icon directory within its bytes.
int GroupIconImageId(const BYTE* group, size_t size, int s);
// An icon image that starts with a classic bitmap header (else it is an encoded picture).
bool IsClassicIconImage(const BYTE* bytes, size_t size);
// Bytes needed by a classic icon image (header, colour table, colour rows, mask rows), or 0 when
// the header describes no image this loader accepts.
size_t ClassicIconImageBytes(const BYTE* bytes, size_t size);
