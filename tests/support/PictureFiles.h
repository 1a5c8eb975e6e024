// Small picture and icon files made on the spot (header only, so the benchmarks use it too):
// encoded pictures through GDI+'s encoders, classic and PNG icon images, .ico files with
// chosen directories. GDI+ must be started.
#pragma once

#include "base/Handles.h"
#include "appearance/Gdiplus.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zvtest {

// Colour of pixel (x, y) as 0xAARRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

inline PixelFn Solid(uint32_t argb) {
  return [argb](int, int) { return argb; };
}

inline void Put16(std::vector<BYTE>& out, uint16_t v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
inline void Put32(std::vector<BYTE>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A classic icon image (40-byte header, bottom-up rows, AND mask) of 32, 24 or 8 bits per
// pixel. An 8-bit image uses one palette entry, the colour of pixel (0, 0). `masked` marks the
// pixels whose mask bit is set (transparent for an icon without alpha of its own).
inline std::vector<BYTE> ClassicIconImage(int w, int h, int bpp, const PixelFn& colour,
                                          const std::function<bool(int, int)>& masked = {}) {
  std::vector<BYTE> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h * 2));
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bpp));
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  if (bpp == 8) {
    Put32(out, colour(0, 0) & 0xFFFFFF);
    for (int i = 1; i < 256; ++i) Put32(out, 0);
  }
  const int stride = ((w * bpp + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<BYTE> row(stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      if (bpp == 32) memcpy(&row[x * 4], &c, 4);
      if (bpp == 24) {
        row[x * 3] = static_cast<BYTE>(c);
        row[x * 3 + 1] = static_cast<BYTE>(c >> 8);
        row[x * 3 + 2] = static_cast<BYTE>(c >> 16);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  const int maskStride = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<BYTE> row(maskStride);
    for (int x = 0; x < w; ++x)
      if (masked && masked(x, y)) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// An encoded picture of w x h pixels; `mime` picks the encoder ("image/png", "image/bmp",
// "image/tiff", "image/gif", "image/jpeg").
inline std::vector<BYTE> EncodePicture(int w, int h, const PixelFn& colour, const wchar_t* mime = L"image/png") {
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(colour(x, y)));
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, bytes, codecs);
  const CLSID* clsid = nullptr;
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(codecs[i].MimeType) == mime) clsid = &codecs[i].Clsid;
  if (!clsid) return {};
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return {};
  std::vector<BYTE> out;
  if (bitmap.Save(stream.get(), clsid, nullptr) == Gdiplus::Ok) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    out.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(out.data(), static_cast<ULONG>(out.size()), &read);
  }
  return out;
}

// A one-colour GIF of w x h pixels, written by hand (not every GDI+ has a GIF encoder). The
// LZW stream sends a clear code before every second pixel, so its codes stay 3 bits wide.
inline std::vector<BYTE> SolidGif(int w, int h, uint32_t rgb) {
  std::vector<BYTE> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, static_cast<uint16_t>(w));
  Put16(out, static_cast<uint16_t>(h));
  out.insert(out.end(), {0x80, 0, 0});  // global table of 2 colours
  out.insert(out.end(), {static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb), 0, 0, 0});
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint16_t>(w));
  Put16(out, static_cast<uint16_t>(h));
  out.push_back(0);
  out.push_back(2);  // minimum code size
  std::vector<BYTE> data;
  uint32_t bits = 0, count = 0;
  const auto emit = [&](uint32_t code) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      data.push_back(static_cast<BYTE>(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  for (long i = 0; i < static_cast<long>(w) * h; ++i) {
    if (i % 2 == 0) emit(4);
    emit(0);
  }
  emit(5);
  if (count) data.push_back(static_cast<BYTE>(bits));
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<BYTE>(n));
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// One image of an .ico file: the directory's width byte (0 for 256), bit count and the bytes.
struct IcoImage {
  int widthByte;
  int bitCount;
  std::vector<BYTE> bytes;
};

// An .ico file; `claimedCount` overrides the entry count written in the header.
inline std::vector<BYTE> IcoFile(const std::vector<IcoImage>& images, int claimedCount = -1) {
  std::vector<BYTE> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(claimedCount < 0 ? images.size() : claimedCount));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const IcoImage& image : images) {
    out.push_back(static_cast<BYTE>(image.widthByte));
    out.push_back(static_cast<BYTE>(image.widthByte));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(image.bitCount));
    Put32(out, static_cast<uint32_t>(image.bytes.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(image.bytes.size());
  }
  for (const IcoImage& image : images) out.insert(out.end(), image.bytes.begin(), image.bytes.end());
  return out;
}

inline bool WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
  UniqueFile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return f && WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// A Unix path of the build tree as Wine sees it.
inline std::wstring WinePath(const char* unixPath) {
  std::wstring out = L"Z:";
  for (const char* p = unixPath; *p; ++p) out.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return out;
}

}  // namespace zvtest
