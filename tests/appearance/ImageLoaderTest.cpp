// The image loader over files made on the spot: .ico directories (depth order, 256-wide
// entries, hostile directories), icons without alpha of their own, pictures of every listed
// format, references that give the placeholder, and raw icon bytes.
#include "appearance/ImageLoader.h"

#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using zvtest::ClassicIconImage;
using zvtest::EncodePicture;
using zvtest::IcoFile;
using zvtest::IcoImage;
using zvtest::Solid;
using zvtest::WriteBytes;

// Reads a pixel packed as 0xAARRGGBB.
uint32_t PixelAt(const DockBitmap& b, int x, int y) {
  Gdiplus::Color c;
  b.Get()->GetPixel(x, y, &c);
  return c.GetValue();
}

// Counts the pixels whose alpha is exactly `alpha`.
int CountAlpha(const DockBitmap& b, int alpha) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += static_cast<int>(PixelAt(b, x, y) >> 24) == alpha;
  return n;
}

// The edge length of the shell's icons, which the loader falls back to.
int ShellIconSize() { return GetSystemMetrics(SM_CXICON); }

class ImageLoaderFiles : public ::testing::Test {
protected:
  // Writes the bytes into the fixture's folder and returns the full path. A failed write fails the
  // test under the file's name.
  std::wstring Write(const std::wstring& name, const std::vector<BYTE>& bytes) {
    const std::wstring path = folder_.path + L"\\" + name;
    EXPECT_TRUE(WriteBytes(path, bytes)) << zvtest::Narrow(name);
    return path;
  }
  zvtest::ProgramFolder folder_{false};
};

TEST(ImageLoader_HasExtensionIn, ComparesTheLastExtensionIgnoringAsciiCase) {
  struct Case { const wchar_t* path; bool expected; };
  const Case cases[] = {
      {L"C:\\a\\b.png", true},   {L"C:\\a\\b.PnG", true},   {L"b.jpeg", true},
      {L"C:\\x.png\\b", false},  {L"b.png.txt", false},     {L"b", false},
      {L"b.", false},            {L"b.pngx", false},        {L"C:\\dir.v2\\tif", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasExtensionIn(c.path, {L"png", L"bmp", L"jpeg"}), c.expected) << zvtest::Narrow(c.path);
}

TEST_F(ImageLoaderFiles, BestIcoEntrySizePrefersDepthOverSize) {
  const auto img = [](int w, int bpp) { return ClassicIconImage(w, w, bpp, Solid(0xFF808080u)); };
  struct Case { const wchar_t* name; std::vector<BYTE> file; int expected; };
  const std::vector<BYTE> three = IcoFile({{16, 32, img(16, 32)}, {32, 32, img(32, 32)}, {48, 8, img(48, 8)}});
  const Case cases[] = {
      {L"depth.ico", IcoFile({{64, 8, img(64, 8)}, {48, 32, img(48, 32)}, {16, 32, img(16, 32)}}), 48},
      {L"all256.ico", IcoFile({{0, 32, {}}, {0, 24, {}}, {0, 8, {}}, {0, 4, {}}}), 0},
      {L"only24.ico", IcoFile({{16, 24, img(16, 24)}, {32, 24, img(32, 24)}, {0, 32, {}}}), 32},
      {L"eight.ico", IcoFile({{64, 8, img(64, 8)}, {128, 1, {}}}), 64},
      {L"mono.ico", IcoFile({{32, 1, {}}}), 0},
      {L"cut.ico", std::vector<BYTE>(three.begin(), three.begin() + 6 + 16 + 8), 0},  // directory cut short
      {L"lying.ico", IcoFile({{16, 32, {}}}, 40), 0},                                 // says 40 entries
      {L"tiny.ico", {0, 0, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BestIcoEntrySize(Write(c.name, c.file)), c.expected) << zvtest::Narrow(c.name);
  // A file that does not exist gives 0, the same as an unreadable one.
  EXPECT_EQ(BestIcoEntrySize(folder_.path + L"\\missing.ico"), 0);
}

TEST_F(ImageLoaderFiles, IcoFileLoadsTheEntryOfTheBestDepth) {
  const std::wstring depth = Write(L"depth.ico", IcoFile({{64, 8, ClassicIconImage(64, 64, 8, Solid(0xFF0000FFu))},
                                                          {48, 32, ClassicIconImage(48, 48, 32, Solid(0xFFFF0000u))}}));
  // The red 48-pixel image at 32 bits is loaded instead of the larger blue one at 8 bits.
  DockBitmap b = LoadDockImage(depth);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.Width(), 48);
  EXPECT_EQ(b.Height(), 48);
  EXPECT_EQ(PixelAt(b, 10, 10), 0xFFFF0000u);

  // A palette image: its transparency can only come from the mask.
  const std::wstring eight = Write(L"eight.ico", IcoFile({{32, 8, ClassicIconImage(32, 32, 8, Solid(0xFF0000FFu),
                                                                                  [](int, int y) { return y < 16; })}}));
  // With Kept, the masked top half (y < 16) keeps alpha 0, and the lower half is opaque blue.
  b = LoadDockImage(eight, Transparent::Kept);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.Width(), 32);
  EXPECT_EQ(PixelAt(b, 4, 20), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(b, 4, 4) >> 24, 0u);

  // A PNG-compressed entry, with the file then replaced at once: nothing keeps it open.
  const std::wstring png = Write(L"png.ICO", IcoFile({{16, 32, ClassicIconImage(16, 16, 32, Solid(0xFF00FF00u))},
                                                      {64, 32, EncodePicture(64, 64, Solid(0x80102030u))}}));
  // The 64-pixel PNG entry is chosen over the 16-pixel one. Its half-transparent pixel comes back
  // exactly as encoded.
  b = LoadDockImage(png, Transparent::Kept);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.Width(), 64);
  EXPECT_EQ(PixelAt(b, 5, 5), 0x80102030u);
  // Deleting and rewriting the file right after the load shows the loader holds no handle on it.
  EXPECT_TRUE(DeleteFileW(png.c_str()));
  EXPECT_TRUE(WriteBytes(png, {1, 2, 3}));
}

TEST_F(ImageLoaderFiles, IconWithoutAlphaTakesTransparencyFromTheMask) {
  // 32 bits per pixel, every alpha byte 0; the mask makes the left half transparent.
  const auto image = ClassicIconImage(16, 16, 32, Solid(0x00336699u), [](int x, int) { return x < 8; });
  const std::wstring path = Write(L"mask.ico", IcoFile({{16, 32, image}}));
  const DockBitmap kept = LoadDockImage(path, Transparent::Kept);
  ASSERT_TRUE(kept.IsValid());
  EXPECT_EQ(PixelAt(kept, 12, 3), 0xFF336699u);
  EXPECT_EQ(PixelAt(kept, 3, 3) >> 24, 0u);
  EXPECT_EQ(CountAlpha(kept, 0), 128);
  EXPECT_EQ(CountAlpha(kept, 255), 128);

  // Without Kept, the masked pixels are filled to black at alpha 1, so no alpha 0 remains.
  const DockBitmap filled = LoadDockImage(path);
  EXPECT_EQ(CountAlpha(filled, 0), 0);
  EXPECT_EQ(PixelAt(filled, 3, 3), 0x01000000u);
}

TEST_F(ImageLoaderFiles, HostileFilesEndInTheShellIcon) {
  const std::vector<BYTE> good = IcoFile({{32, 32, ClassicIconImage(32, 32, 32, Solid(0xFF445566u))}});
  std::vector<BYTE> pastEnd = good;
  // The single directory entry spans bytes 6 to 21, with the byte count at 14 to 17, the offset at
  // 18 to 21 and the image at 22. Writing byte 21 gives an offset of at least 0x7F000000.
  pastEnd[21] = 0x7F;  // the image's offset points far beyond the file
  std::vector<BYTE> tooLong = good;
  // Setting the low two bytes of the count makes it at least 0xFFFF.
  tooLong[14] = 0xFF;  // the image's byte count runs past the file
  tooLong[15] = 0xFF;
  std::vector<BYTE> bigHeader = IcoFile({{32, 32, ClassicIconImage(32, 32, 32, Solid(0xFF445566u))}});
  // The header's width field sits at byte 22 + 4, and 0x0FA0 is 4000.
  bigHeader[22 + 4] = 0xA0;  // the image header claims 4000 pixels wide in a 32-pixel image's bytes
  bigHeader[22 + 5] = 0x0F;
  std::vector<BYTE> hugePng = EncodePicture(8, 8, Solid(0xFF000000u));
  hugePng[16] = 0x7F;  // IHDR width far beyond any sane picture
  struct Case { const wchar_t* name; std::vector<BYTE> file; };
  const Case cases[] = {
      {L"cut.ico", std::vector<BYTE>(good.begin(), good.begin() + 6 + 16 + 100)},
      {L"pastend.ico", pastEnd},
      {L"toolong.ico", tooLong},
      {L"bigheader.ico", bigHeader},
      {L"hugepng.ico", IcoFile({{32, 32, hugePng}})},
      {L"garbage.ico", IcoFile({{32, 32, std::vector<BYTE>(300, 0x5A)}})},
      {L"empty.ico", {}},
      {L"lying.ico", IcoFile({{32, 32, ClassicIconImage(8, 8, 32, Solid(0xFF000000u))}}, 600)},
      {L"fake.dll", std::vector<BYTE>(4096, 0x33)},   // no program or library at all
      {L"stub.EXE", {'M', 'Z', 0x90, 0}},
      {L"empty.scr", {}},
      {L"pic.dll", EncodePicture(40, 40, Solid(0xFF000000u))},
  };
  // Every one of these files loads, but each ends in the shell's icon, with the fill applied.
  for (const Case& c : cases) {
    const DockBitmap b = LoadDockImage(Write(c.name, c.file));
    EXPECT_TRUE(b.IsValid()) << zvtest::Narrow(c.name);
    EXPECT_EQ(b.Width(), ShellIconSize()) << zvtest::Narrow(c.name);
    EXPECT_EQ(CountAlpha(b, 0), 0) << zvtest::Narrow(c.name);
  }
}

TEST_F(ImageLoaderFiles, PicturesDecodeAtTheirNaturalSize) {
  const auto colour = [](int x, int y) { return (x + y) % 3 ? 0xFF20A040u : 0xFFE0C000u; };
  struct Case { const wchar_t* name; const wchar_t* mime; const wchar_t* suffix; bool decoded; };
  const Case cases[] = {
      {L"a.png", L"image/png", L"", true},
      {L"B.PNG", L"image/png", L"", true},
      {L"c.Bmp", L"image/bmp", L"", true},
      {L"d.GIF", L"image/gif", L"", true},
      {L"e.jpeg", L"image/jpeg", L"", true},
      {L"f.tiff", L"image/tiff", L"", true},
      {L"g.png", L"image/png", L"?5", true},      // an index means nothing to a picture
      {L"h.tif", L"image/tiff", L"", false},      // not in the list: the shell's icon
      {L"i.txt", L"image/png", L"", false},
  };
  for (const Case& c : cases) {
    const std::wstring path = Write(c.name, std::wstring(c.mime) == L"image/gif" ? zvtest::SolidGif(37, 23, 0x20A040)
                                                                                 : EncodePicture(37, 23, colour, c.mime));
    const DockBitmap b = LoadDockImage(path + c.suffix);
    ASSERT_TRUE(b.IsValid()) << zvtest::Narrow(c.name);
    EXPECT_EQ(b.Get()->GetPixelFormat(), PixelFormat32bppARGB) << zvtest::Narrow(c.name);
    if (c.decoded) {
      EXPECT_EQ(b.Width(), 37) << zvtest::Narrow(c.name);
      EXPECT_EQ(b.Height(), 23) << zvtest::Narrow(c.name);
    } else {
      // Decoding goes by extension, not content. TIFF bytes named .tif, and PNG bytes named .txt,
      // both give the shell's icon.
      EXPECT_EQ(b.Width(), ShellIconSize()) << zvtest::Narrow(c.name);
    }
  }
}

TEST_F(ImageLoaderFiles, MetafilesAreDrawnAtTheirOwnSize) {
  // An enhanced metafile of a filled rectangle, 60 x 30 pixels on the screen.
  HDC screen = GetDC(nullptr);
  const int mmX = GetDeviceCaps(screen, HORZSIZE) * 100, mmY = GetDeviceCaps(screen, VERTSIZE) * 100;
  const int px = GetDeviceCaps(screen, HORZRES), py = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  // The frame is in hundredths of a millimetre, so 60 pixels are 60 * mmX / px. For example, with
  // a screen 508 mm and 1920 pixels wide, that is 60 * 50800 / 1920 = 1587.
  RECT frame{0, 0, 60 * mmX / px, 30 * mmY / py};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  RECT fill{0, 0, 60, 30};
  UniqueGdiObject brush(CreateSolidBrush(RGB(200, 30, 30)));
  FillRect(dc, &fill, static_cast<HBRUSH>(brush.get()));
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The first call, with a null buffer, returns the size; the second call fills the buffer.
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);

  const DockBitmap b = LoadDockImage(Write(L"rect.EMF", bytes));
  ASSERT_TRUE(b.IsValid());
  // Converting between units can round, so the size is allowed 2 pixels either way.
  EXPECT_NEAR(b.Width(), 60, 2);
  EXPECT_NEAR(b.Height(), 30, 2);
  // 0xFFC81E1E is the brush's RGB(200, 30, 30), fully opaque.
  EXPECT_EQ(PixelAt(b, b.Width() / 2, b.Height() / 2), 0xFFC81E1Eu);
}

TEST_F(ImageLoaderFiles, TransparentPixelsAreFilledUnlessKept) {
  const std::wstring path =
      Write(L"half.png", EncodePicture(10, 10, [](int x, int) { return x < 5 ? 0x00000000u : 0xC0FF8000u; }));
  const DockBitmap filled = LoadDockImage(path);
  EXPECT_EQ(CountAlpha(filled, 0), 0);
  EXPECT_EQ(PixelAt(filled, 1, 1), 0x01000000u);
  // Only alpha 0 pixels are touched: the half-transparent orange keeps its exact value.
  EXPECT_EQ(PixelAt(filled, 8, 1), 0xC0FF8000u);
  const DockBitmap kept = LoadDockImage(path, Transparent::Kept);
  EXPECT_EQ(CountAlpha(kept, 0), 50);

  // The file is neither open nor locked afterwards: it can be replaced at once.
  const std::wstring other = Write(L"other.png", EncodePicture(4, 4, Solid(0xFF000000u)));
  // The replacement succeeding shows the file is not held open. The reload reading the new 4-pixel
  // width shows the loader does not reuse the earlier result for that path.
  EXPECT_TRUE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(LoadDockImage(path).Width(), 4);
}

TEST_F(ImageLoaderFiles, UndecodablePictureGetsTheShellIcon) {
  const std::wstring path = Write(L"broken.png", std::vector<BYTE>(500, 0x42));
  const DockBitmap b = LoadDockImage(path);
  // A picture that cannot be decoded still gives a valid picture: the shell's icon.
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.Width(), ShellIconSize());
}

TEST_F(ImageLoaderFiles, NothingToLoadGivesTheInvalidPlaceholder) {
  const std::wstring picture = Write(L"p.png", EncodePicture(8, 8, Solid(0xFF000000u)));
  const std::wstring dir = folder_.path + L"\\sub.png";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring cases[] = {
      L"",
      folder_.path + L"\\missing.png",
      folder_.path + L"\\missing.dll?3",
      dir,
      dir + L"?2",
      picture + L"?1?2",  // splits at the last "?": the path keeps "?1" and names no file
      L"?3",
  };
  for (const std::wstring& reference : cases) {
    for (const Transparent transparent : {Transparent::Filled, Transparent::Kept}) {
      const DockBitmap b = LoadDockImage(reference, transparent);
      EXPECT_FALSE(b.IsValid()) << zvtest::Narrow(reference);
      EXPECT_EQ(b.Width(), 1) << zvtest::Narrow(reference);
      EXPECT_EQ(PixelAt(b, 0, 0), 0x01000000u) << zvtest::Narrow(reference);
    }
  }
}

TEST(ImageLoader_IconBits, RefusesBytesThatDoNotHoldWhatTheyClaim) {
  const std::vector<BYTE> good = ClassicIconImage(16, 16, 32, Solid(0xFF112233u));
  std::vector<BYTE> wide = good;
  // The width field is at bytes 4 to 7, and 0x1000 is 4096.
  wide[4] = 0x00;  // 4096 wide in the bytes of a 16-pixel image
  wide[5] = 0x10;
  std::vector<BYTE> oddHeight = good;
  // The height field at byte 8 becomes 33, an odd value in place of 2 * 16.
  oddHeight[8] = 33;
  std::vector<BYTE> bits = good;
  bits[14] = 7;
  const std::vector<BYTE> png = EncodePicture(16, 16, Solid(0xFF112233u));
  std::vector<BYTE> emptyPng = png;
  // The width is stored big-endian at bytes 16 to 19 and is 16, so zeroing byte 19 gives 0.
  emptyPng[19] = 0;  // zero pixels wide
  std::vector<BYTE> hugePng = png;
  hugePng[20] = 0x7F;  // height far beyond any sane picture
  struct Case { const char* name; std::vector<BYTE> bytes; bool valid; };
  const Case cases[] = {
      {"classic", good, true},
      {"png", png, true},
      {"classic one byte short", std::vector<BYTE>(good.begin(), good.end() - 1), false},
      {"classic header only", std::vector<BYTE>(good.begin(), good.begin() + 40), false},
      {"too wide", wide, false},
      {"odd height", oddHeight, false},
      {"7 bits", bits, false},
      {"png cut in half", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2), false},
      {"png claiming a huge size", hugePng, false},
      {"png of no width", emptyPng, false},
      {"three bytes", {40, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const DockBitmap b = DockBitmapFromIconBits(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(b.IsValid(), c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(PixelAt(b, 3, 3), 0xFF112233u) << c.name;
    }
  }
  // Null input gives the invalid placeholder: a null icon still yields a 1-pixel picture, not a
  // null bitmap.
  EXPECT_FALSE(DockBitmapFromIconBits(nullptr, 100).IsValid());
  EXPECT_FALSE(DockBitmapFromPngBytes(nullptr, 0).IsValid());
  EXPECT_FALSE(DockBitmapFromIcon(nullptr).IsValid());
  EXPECT_EQ(DockBitmapFromIcon(nullptr).Width(), 1);
}

TEST(ImageLoader_BottomUpDib, TurnsRowsOverAndKeepsAllFourBytes) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 3;
  // A positive biHeight means the rows are stored bottom-up, so the first 3 values in memory are
  // the bottom row.
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 32;
  const uint32_t pixels[] = {0x00000001u, 0x11000002u, 0x22000003u,   // bottom row
                             0xFF0000AAu, 0x800000BBu, 0x7F0000CCu};  // top row
  std::unique_ptr<Gdiplus::Bitmap> b(BitmapFromBottomUpDib(header, pixels));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetPixelFormat(), PixelFormat32bppARGB);
  Gdiplus::Color c;
  // The rows are swapped, and all four bytes of each pixel survive unchanged. That includes
  // 0x00000001, whose alpha is 0, and 0x7F0000CC, whose alpha is below its colour's.
  const uint32_t expected[2][3] = {{0xFF0000AAu, 0x800000BBu, 0x7F0000CCu}, {0x00000001u, 0x11000002u, 0x22000003u}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      b->GetPixel(x, y, &c);
      EXPECT_EQ(c.GetValue(), expected[y][x]) << x << "," << y;
    }
  header.biWidth = 0;
  // A width of 0 gives no bitmap at all.
  EXPECT_EQ(BitmapFromBottomUpDib(header, pixels), nullptr);
}

}  // namespace
