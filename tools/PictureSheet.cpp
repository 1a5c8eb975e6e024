// A contact sheet of the stock pictures and the default items' pictures, each loaded through
// LoadDockImage and shown at 48 px (scaled as the dock scales icons) and at full size, on a
// light and on a dark backdrop; the program's own icon is read from Zelvane.exe's resources.
//
//   zv_picturesheet.exe [program folder] [output file]
//
// Defaults: the staged program folder and <build>\picturesheet.png. scripts/picturesheet.sh
// runs it under Wine.

#include "appearance/Gdiplus.h"
#include "appearance/ImageFile.h"
#include "appearance/ImageLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSmall = 48, kCell = 264, kLabel = 18, kGap = 8;

std::wstring WindowsPath(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return w;
}


std::vector<std::wstring> PicturesIn(const std::wstring& folder) {
  std::vector<std::wstring> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*.png").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(folder + L"\\" + fd.cFileName);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

void Backdrop(Gdiplus::Graphics& g, int x, int y, int w, int h, bool dark) {
  Gdiplus::SolidBrush a(dark ? Gdiplus::Color(255, 40, 48, 60) : Gdiplus::Color(255, 236, 238, 242));
  g.FillRectangle(&a, x, y, w, h);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  GdiplusSession gdiplus;
  const std::wstring folder = argc > 1 ? argv[1] : WindowsPath(ZV_STAGE_DIR);
  const std::wstring output = argc > 2 ? argv[2] : WindowsPath(ZV_BINARY_DIR) + L"\\picturesheet.png";
  SetCurrentDirectoryW(folder.c_str());

  std::vector<std::wstring> refs = {L"Zelvane.exe"};
  for (const wchar_t* sub : {L"Defaults\\DefaultIcons", L"Defaults\\DefaultPoof", L"Defaults\\DefaultIndicator", L"Icons"})
    for (auto& p : PicturesIn(sub)) refs.push_back(p);

  const int columns = 4;
  const int rows = static_cast<int>((refs.size() + columns - 1) / columns);
  const int cellW = kCell * 2 + kGap, cellH = kLabel + kCell + kSmall + kGap * 2;
  Gdiplus::Bitmap sheet(columns * (cellW + kGap) + kGap, rows * (cellH + kGap) + kGap, PixelFormat32bppARGB);
  Gdiplus::Graphics g(&sheet);
  g.Clear(Gdiplus::Color(255, 128, 132, 140));
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  Gdiplus::FontFamily family(L"Tahoma");
  Gdiplus::Font font(family.GetLastStatus() == Gdiplus::Ok ? &family : nullptr, 11, Gdiplus::FontStyleRegular,
                     Gdiplus::UnitPixel);
  Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));

  int failures = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    const int x = kGap + static_cast<int>(i % columns) * (cellW + kGap);
    const int y = kGap + static_cast<int>(i / columns) * (cellH + kGap);
    DockBitmap picture = LoadDockImage(refs[i]);
    if (!picture.IsValid()) ++failures;
    std::wstring caption = refs[i] + L"  " + std::to_wstring(picture.Width()) + L"x" + std::to_wstring(picture.Height());
    g.DrawString(caption.c_str(), -1, &font, Gdiplus::PointF(static_cast<float>(x), static_cast<float>(y)), &ink);
    for (int dark = 0; dark < 2; ++dark) {
      const int bx = x + dark * (kCell + kGap), by = y + kLabel;
      Backdrop(g, bx, by, kCell, kCell + kSmall + kGap, dark != 0);
      if (!picture.Get()) continue;
      // Full size (pictures wider than the cell are fitted), then 48 px as the dock scales it.
      const RECT full = CenterFitRect(picture.Width(), picture.Height(), std::min(picture.Width(), kCell),
                                      std::min(picture.Height(), kCell));
      g.DrawImage(picture.Get(), Gdiplus::Rect(bx + full.left, by + full.top, full.right - full.left, full.bottom - full.top));
      DockBitmap small(picture);
      const SizeI s = ShrinkToFit(small.Width(), small.Height(), kSmall);
      small.Resize(s.cx, s.cy);
      g.DrawImage(small.Get(), bx + (kCell - s.cx) / 2, by + kCell + kGap / 2 + (kSmall - s.cy) / 2, s.cx, s.cy);
    }
  }
  const bool saved = SavePng(sheet, output);
  wprintf(L"%ls: %d pictures, %d not loaded\n", saved ? output.c_str() : L"(not saved)", static_cast<int>(refs.size()),
          failures);
  return saved && failures == 0 ? 0 : 1;
}
