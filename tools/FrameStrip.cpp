// A strip of the frames a dock shows while the pointer enters its row, crosses it and leaves,
// one every few display refreshes, each as the screen would show it (the row's picture and the
// label over a plain desktop), top to bottom with its frame number and time. Time and pointer
// are driven step by step, so the strip is the same on every run (scripts/framestrip.sh).
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "appearance/ImageFile.h"
#include "base/Handles.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/DrawValues.h"
#include "output/FrameOutput.h"
#include "output/RowOutput.h"
#include "pointer/Pointer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The plain desktop that every strip pixel starts from: the row's pixel is blended over it with
// Over, and the label is blended over that result.
constexpr uint32_t kDesktop = 0xFF2B4A6Fu;
constexpr int kEvery = 3;  // refreshes between two frames of the strip

// Turns a build-time Unix path into the Z: drive path that the same folder has under Wine, one
// character at a time with slashes made backslashes, e.g. "/build/stage" becomes "Z:\build\stage".
std::wstring WindowsPath(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return w;
}

// Source-over for premultiplied colours: each channel is s + d * (255 - sa) / 255, capped at 255,
// and the result is always opaque. For example, s alpha 128 with red 64 over d red 200 gives 64 +
// 200 * 127 / 255 = 64 + 99 = 163.
uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24, keep = 255 - a;
  auto ch = [&](int shift) { return std::min<uint32_t>(((s >> shift) & 255) + ((d >> shift) & 255) * keep / 255, 255); };
  return 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring folder = argc > 1 ? argv[1] : WindowsPath(ZV_STAGE_DIR);
  const std::wstring output = argc > 2 ? argv[2] : WindowsPath(ZV_BINARY_DIR) + L"\\framestrip.png";
  OleSession ole;
  GdiplusSession gdiplus;
  // Exit code 2 when GDI+ does not start or the program folder cannot be entered; everything below
  // runs with that folder as the current directory.
  if (!gdiplus.Ok() || !SetCurrentDirectoryW(folder.c_str())) return 2;
  RegisterDockClasses(GetModuleHandleW(nullptr));

  // The dock's settings go under a registry prefix of their own, and that whole key is deleted
  // once the dock has been destroyed.
  const std::wstring prefix = L"Software\\ZelvaneFrameStrip\\";
  FrameInput input{.Now = 10000, .Pointer = POINT{800, 300}};
  DockOptions options;
  options.Storage.RegistryPrefix = prefix;
  options.HookLibrary = L"";
  // Every question the dock would ask is answered with IDOK at once, so no dialog can stop the
  // run.
  options.AskUser = [](const std::wstring&, const std::wstring&, UINT) { return IDOK; };
  // The dock reads `input` through this callback on each call, so frame() steers the dock's clock
  // and pointer just by changing that variable.
  options.InputSource = [&input] { return input; };
  std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames;
  std::vector<std::wstring> captions;
  {
    // The braces end the dock's life before its registry key is deleted below.
    Dock dock(options);
    SetSide(dock, SideBottom, Redraw::No);
    // One step is one display refresh: the clock moves on 16 ms, the pointer moves, and one polled
    // frame runs with its follow-ups.
    auto frame = [&](POINT p) {
      input.Now += 16;
      input.Pointer = p;
      RunFrame(dock, {.Poll = true});
      RunFollowUps(dock);
    };
    // Thirty steps with the pointer held still let the dock settle before its row rectangle is
    // read, and the whole path is built from that rectangle.
    for (int i = 0; i < 30; ++i) frame(POINT{800, 300});
    const RECT row = dock.DockRect;
    const LONG y = (row.top + row.bottom) / 2;
    // In from above, across to the right, back to the left end, and out upward.
    std::vector<POINT> path;
    // Down from 150 px above the row's middle in 30 px steps (5 points), across in 12 px steps, up
    // in 25 px steps (8 points), then 15 steps held still while the leaving animation plays out.
    for (LONG at = y - 150; at < y; at += 30) path.push_back(POINT{row.left + 60, at});
    for (LONG x = row.left + 60; x <= row.right - 20; x += 12) path.push_back(POINT{x, y});
    for (LONG at = y; at > y - 200; at -= 25) path.push_back(POINT{row.right - 20, at});
    for (int i = 0; i < 15; ++i) path.push_back(POINT{row.right - 20, y - 250});
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The picture reaches 140 px past each end of the row, clipped to the screen, and runs from
    // 150 px above the row down to the screen's bottom.
    const RECT view{std::max(row.left - 140, screen.left), row.top - 150, std::min(row.right + 140, screen.right),
                    screen.bottom};
    const int w = view.right - view.left, h = view.bottom - view.top;
    for (size_t n = 0; n < path.size(); ++n) {
      frame(path[n]);
      // Only every kEvery-th step becomes a strip frame (steps 0, 3, 6, …), though every step
      // still runs a dock frame.
      if (n % kEvery) continue;
      auto picture = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
      // A label is drawn only while the pointer is over an item, at the place the dock's own
      // LabelPosition gives it.
      const DockItem* hovered = dock.Pointer.MouseOver ? Resolve(dock, dock.Pointer.HoveredItem) : nullptr;
      POINT labelAt{0, 0};
      if (hovered) labelAt = LabelPosition(dock, *hovered, hovered->LabelImage.Width(), hovered->LabelImage.Height(), LabelBounds(dock));
      for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
          const POINT p{view.left + xx, view.top + yy};
          uint32_t c = Over(RowPixelAt(dock.Frame, p), kDesktop);
          // The label counts only while the title window is actually visible, so the strip shows
          // what the screen shows.
          if (hovered && IsWindowVisible(dock.Title.get())) {
            const int lx = p.x - labelAt.x, ly = p.y - labelAt.y;
            if (lx >= 0 && ly >= 0 && lx < hovered->LabelImage.Width() && ly < hovered->LabelImage.Height()) {
              Gdiplus::Color l;
              hovered->LabelImage.Get()->GetPixel(lx, ly, &l);
              const uint32_t a = l.GetA();
              // GetPixel gives straight alpha, so the label colour is premultiplied before Over;
              // for example, alpha 128 and red 200 give 200 * 128 / 255 = 100.
              const uint32_t pm = (a << 24) | ((l.GetR() * a / 255) << 16) | ((l.GetG() * a / 255) << 8) | (l.GetB() * a / 255);
              c = Over(pm, c);
            }
          }
          picture->SetPixel(xx, yy, Gdiplus::Color(c));
        }
      frames.push_back(std::move(picture));
      wchar_t caption[96];
      // The time is 16 ms per step counted from the start of the path, so step 0 reads 16 ms.
      swprintf(caption, 96, L"frame %zu, %u ms, pointer %ld,%ld", n, static_cast<unsigned>(16 * (n + 1)), path[n].x,
               path[n].y);
      captions.push_back(caption);
    }
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZelvaneFrameStrip");

  if (frames.empty()) return 1;
  const int fw = static_cast<int>(frames[0]->GetWidth()), fh = static_cast<int>(frames[0]->GetHeight());
  constexpr int kCaption = 18;
  // Each frame sits under an 18 px caption band, so the strip is frames × (frame height + 18)
  // pixels tall.
  Gdiplus::Bitmap strip(fw, static_cast<int>(frames.size()) * (fh + kCaption), PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&strip);
    g.Clear(Gdiplus::Color(255, 20, 20, 24));
    Gdiplus::FontFamily family(L"Tahoma");
    // Tahoma when the system has it, otherwise the generic monospace family.
    Gdiplus::Font font(family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericMonospace(), 11,
                       Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 230, 230, 230));
    for (size_t i = 0; i < frames.size(); ++i) {
      const int top = static_cast<int>(i) * (fh + kCaption);
      g.DrawString(captions[i].c_str(), -1, &font, Gdiplus::PointF(4, static_cast<float>(top + 2)), &white);
      g.DrawImage(frames[i].get(), 0, top + kCaption, fw, fh);
    }
  }
  // Exit code 1 when the PNG cannot be written.
  if (!SavePng(strip, output)) return 1;
  wprintf(L"%zu frames -> %ls\n", frames.size(), output.c_str());
  return 0;
}
