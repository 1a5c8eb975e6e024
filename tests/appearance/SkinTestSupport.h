// Small skins for the skin tests: pictures drawn from a colour function, description files
// written into the temporary program folder, and surfaces to draw on and read back.
#pragma once

#include "appearance/DockBitmap.h"
#include "appearance/Gdiplus.h"
#include "appearance/ImageFile.h"
#include "appearance/Skin.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skintest {

using Gdiplus::ARGB;
using Paint = std::function<ARGB(int x, int y)>;

inline constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
inline constexpr ARGB kBackdrop = 0xFF404040;

// One opaque colour per nine-slice piece (0 left, 1 top, 2 right, 3 bottom, 4..7 corners, 8 centre).
inline constexpr ARGB kPieceColour[9] = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080,
                                         0xFF008080, 0xFFC06000, 0xFF6000C0, 0xFF00C060};

// The piece a picture pixel belongs to, for a w x h picture with insets (l, t, r, b).
inline int PieceOf(int x, int y, int w, int h, RECT in) {
  const int col = x < in.left ? 0 : x >= w - in.right ? 2 : 1;
  const int row = y < in.top ? 0 : y >= h - in.bottom ? 2 : 1;
  static constexpr int kPiece[3][3] = {{4, 1, 5}, {0, 8, 2}, {6, 3, 7}};
  return kPiece[row][col];
}

inline Paint NineColours(int w, int h, RECT in) {
  return [=](int x, int y) { return kPieceColour[PieceOf(x, y, w, h, in)]; };
}

inline std::unique_ptr<Gdiplus::Bitmap> MakeBitmap(int w, int h, const Paint& paint) {
  auto b = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  b->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
    for (int x = 0; x < w; ++x) row[x] = paint(x, y);
  }
  b->UnlockBits(&data);
  return b;
}

inline DockBitmap MakePicture(int w, int h, const Paint& paint) {
  DockBitmap d;
  d.Attach(MakeBitmap(w, h, paint).release());
  return d;
}

inline ARGB PixelAt(const DockBitmap& b, int x, int y) {
  Gdiplus::Color c;
  b.Get()->GetPixel(x, y, &c);
  return c.GetValue();
}
inline ARGB PixelAt(Gdiplus::Bitmap& b, int x, int y) {
  Gdiplus::Color c;
  b.GetPixel(x, y, &c);
  return c.GetValue();
}

// A surface set up as the frame composition sets up the background's.
struct Canvas {
  Canvas(int w, int h) : bitmap(MakeBitmap(w, h, [](int, int) { return kBackdrop; })), g(bitmap.get()) {
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  }
  ARGB At(int x, int y) { return PixelAt(*bitmap, x, y); }
  bool Untouched() {
    for (UINT y = 0; y < bitmap->GetHeight(); ++y)
      for (UINT x = 0; x < bitmap->GetWidth(); ++x)
        if (At(static_cast<int>(x), static_cast<int>(y)) != kBackdrop) return false;
    return true;
  }
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  Gdiplus::Graphics g;
};


// Creates every folder on the way to a relative file path.
inline void MakeFoldersFor(const std::wstring& file) {
  for (size_t i = file.find(L'\\'); i != std::wstring::npos; i = file.find(L'\\', i + 1))
    CreateDirectoryW(file.substr(0, i).c_str(), nullptr);
}

inline void WriteBytes(const std::wstring& file, const std::string& bytes) {
  MakeFoldersFor(file);
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Description files as the dock ships them: UTF-16LE with a BOM.
inline void WriteText(const std::wstring& file, const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteBytes(file, bytes);
}

inline void WritePng(const std::wstring& file, int w, int h, const Paint& paint) {
  MakeFoldersFor(file);
  auto b = MakeBitmap(w, h, paint);
  SavePng(*b, file);
}

inline Paint Solid(ARGB c) {
  return [c](int, int) { return c; };
}

// The default skin and the indicator every loader test can fall back on: a 24 x 24 format B
// skin and a 8 x 4 indicator.
inline void WriteDefaults() {
  WritePng(L"Defaults\\DefaultSkin\\bg.png", 24, 24, Solid(kGreen));
  WriteText(L"Defaults\\DefaultSkin\\background.ini", L"[Background]\r\nImage=bg.png\r\n");
  WriteText(L"Defaults\\DefaultSkin\\separator.ini", L"[Separator]\r\nImage=\r\n");
  WritePng(L"Defaults\\DefaultIndicator\\Indicator.png", 8, 4, Solid(kYellow));
}

}  // namespace skintest
