// Times LoadDockImage on the pictures the dock loads most: a 256x256 PNG, a program's and a
// library's largest icon, and a multi-size .ico file; prints time per load and memory.
//
//   zv_bench_images.exe [loads per case]
#include "base/Handles.h"
#include "appearance/Gdiplus.h"
#include "appearance/ImageLoader.h"
#include "support/PictureFiles.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Peak working set, current pagefile use and peak pagefile use, in bytes as GetProcessMemoryInfo
// reports them.
struct Memory {
  SIZE_T peakWorkingSet = 0, pagefile = 0, peakPagefile = 0;
};

// Reads the counters of this process; cb must hold the struct's size for the call to fill it, and
// if the call fails the zero-initialised counters come back as zeros.
Memory ReadMemory() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return {c.PeakWorkingSetSize, c.PagefileUsage, c.PeakPagefileUsage};
}

// Converts performance-counter ticks to seconds by dividing by the counter's frequency; for
// example, 30,000 ticks at 10,000,000 a second are 0.003 s, which Run reports as 3 ms.
double Seconds(LONGLONG ticks) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

std::wstring SystemFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetSystemDirectoryW(dir, MAX_PATH);
  return std::wstring(dir) + L"\\" + name;
}

// One load gives the size and validity shown, and three more warm up before anything is measured.
// The memory and the live module and icon handle counts are taken after that, so the handles held
// by `first` count on both sides. Each timed DockBitmap is destroyed at the end of its iteration,
// so equal counts afterwards mean every load released what it opened.
void Run(const char* label, const std::wstring& reference, int loads) {
  DockBitmap first = LoadDockImage(reference);
  for (int i = 0; i < 3; ++i) LoadDockImage(reference);  // warm the file cache and the codecs
  const Memory before = ReadMemory();
  const long modules = LiveCount<handle_traits::Module>(), icons = LiveCount<handle_traits::Icon>();
  std::vector<double> ms;
  ms.reserve(loads);
  for (int i = 0; i < loads; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    DockBitmap picture = LoadDockImage(reference);
    QueryPerformanceCounter(&b);
    ms.push_back(Seconds(b.QuadPart - a.QuadPart) * 1000.0);
  }
  const Memory after = ReadMemory();
  // Sorted, the median is ms[size / 2], the fastest load is front() and the slowest is back();
  // with 200 loads the median is index 100. loads is at least 1, so ms is never empty.
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("%-22s %4dx%-4d %s  mean %7.3f ms  median %7.3f ms  min %7.3f ms  max %7.3f ms  "
              "peak WS %6.1f MB  pagefile %6.1f -> %6.1f MB (peak %6.1f MB)  owners %s\n",
              label, first.Width(), first.Height(), first.IsValid() ? "ok " : "BAD", sum / loads, ms[ms.size() / 2],
              ms.front(), ms.back(), after.peakWorkingSet / 1048576.0, before.pagefile / 1048576.0,
              after.pagefile / 1048576.0, after.peakPagefile / 1048576.0,
              modules == LiveCount<handle_traits::Module>() && icons == LiveCount<handle_traits::Icon>() ? "balanced"
                                                                                                         : "LEAKED");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A missing or non-numeric argument makes _wtoi return 0, which is raised to one load.
  const int loads = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
  GdiplusSession gdiplus;
  if (!gdiplus.Ok()) {
    std::fprintf(stderr, "GDI+ did not start\n");
    return 1;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps the folders of concurrent runs apart.
  const std::wstring dir = std::wstring(temp) + L"zv_bench_images_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);

  // Packs ARGB with alpha 128 to 255 from (x + y) % 128, red x, green y and a fixed blue; at (10,
  // 20) the alpha is 158. Red and green fit in a byte for coordinates up to 255.
  const auto gradient = [](int x, int y) {
    return (static_cast<uint32_t>(128 + (x + y) % 128) << 24) | (static_cast<uint32_t>(x) << 16) |
           (static_cast<uint32_t>(y) << 8) | 0x40u;
  };
  const std::wstring png = dir + L"\\picture256.png";
  zvtest::WriteBytes(png, zvtest::EncodePicture(256, 256, gradient));
  // A typical program icon file: classic 16, 32 and 48 pixel images and a PNG-compressed 256.
  const std::wstring ico = dir + L"\\sizes.ico";
  // The last entry's 0 matches the way the .ico directory writes a size of 256.
  zvtest::WriteBytes(ico, zvtest::IcoFile({{16, 32, zvtest::ClassicIconImage(16, 16, 32, gradient)},
                                           {32, 32, zvtest::ClassicIconImage(32, 32, 32, gradient)},
                                           {48, 32, zvtest::ClassicIconImage(48, 48, 32, gradient)},
                                           {0, 32, zvtest::EncodePicture(256, 256, gradient)}}));

  // Taken before any case runs, so the first line shows the baseline that each case's figures add
  // to.
  const Memory start = ReadMemory();
  std::printf("%d loads per case; at start: peak WS %.1f MB, pagefile %.1f MB\n", loads,
              start.peakWorkingSet / 1048576.0, start.pagefile / 1048576.0);
  Run("PNG 256x256", png, loads);
  Run("program (notepad.exe)", SystemFile(L"notepad.exe"), loads);
  Run("library (shell32 ?-3)", SystemFile(L"shell32.dll") + L"?-3", loads);
  Run(".ico 16/32/48/256png", ico, loads);

  // The files go first, because RemoveDirectoryW only removes an empty folder.
  DeleteFileW(png.c_str());
  DeleteFileW(ico.c_str());
  RemoveDirectoryW(dir.c_str());
  return 0;
}
