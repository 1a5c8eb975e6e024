/*
 * Reads what the X server shows by running the host's `import` command through /bin/sh. The
 * command writes a PNG to /tmp, which this process reaches as Z:\tmp, and GDI+ decodes it into
 * Pixels with opaque alpha. ScreenPixels reads the root window and WindowPixels reads one window's
 * X id; both go through ReadX, with Crop turning a screen rectangle into a crop relative to the
 * captured window's corner. GDI+ must be started.
 */
#include "support/ScreenPixels.h"

#include "appearance/Gdiplus.h"
#include "base/Handles.h"
#include "support/TestSupport.h"

#include <cstdio>

namespace zvtest {

void StartHostCommand(const std::wstring& command) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  // NUL is opened inheritable, and handles are inherited, so the child can use it for all three
  // standard handles.
  UniqueHandle nul{CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                               OPEN_EXISTING, 0, nullptr)};
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul.get();
  // The command is wrapped in double quotes, so it must not hold any itself.
  std::wstring line = L"/bin/sh -c \"" + command + L"\"";
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(L"/bin/sh", line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    // Both handles are closed at once; the program is never waited for.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

namespace {

// Reads X window `id` ("root" or a number), cropped as `crop` says ("" or " -crop ...").
Pixels ReadX(const std::wstring& id, const std::wstring& crop);

std::wstring Crop(const RECT& part, POINT origin) {
  wchar_t geometry[96];
  // For example, part (110,220)-(150,240) with origin (100,200) gives " -crop 40x20+10+20
  // +repage". +repage drops the page offset so the picture starts at 0,0.
  swprintf(geometry, 96, L" -crop %ldx%ld+%ld+%ld +repage", part.right - part.left, part.bottom - part.top,
           part.left - origin.x, part.top - origin.y);
  return geometry;
}

}  // namespace

Pixels ScreenPixels(const RECT& region) {
  if (IsRectEmpty(&region)) return {};
  return ReadX(L"root", Crop(region, POINT{0, 0}));
}

Pixels WindowPixels(HWND window, const RECT* region) {
  // A window with no X window behind it gives empty Pixels.
  const auto xid = reinterpret_cast<uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
  if (!xid) return {};
  std::wstring crop;
  if (region) {
    RECT w{};
    if (!GetWindowRect(window, &w)) return {};
    RECT part;
    // The region is clipped to the window, and no overlap gives empty Pixels.
    if (!IntersectRect(&part, region, &w)) return {};
    crop = Crop(part, POINT{w.left, w.top});
  }
  wchar_t id[32];
  swprintf(id, 32, L"0x%llx", static_cast<unsigned long long>(xid));
  return ReadX(id, crop);
}

namespace {

Pixels ReadX(const std::wstring& id, const std::wstring& crop) {
  static int serial = 0;
  // Process id and serial keep file names apart between calls and between test processes.
  const std::wstring name = L"zv_pixels_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
  const std::wstring unixPath = L"/tmp/" + name + L".png";
  const std::wstring windowsPath = L"Z:\\tmp\\" + name + L".png";
  // Written under another name and renamed, so the file is whole once it is there; the reading
  // is given a few seconds at most.
  StartHostCommand(L"timeout 8 import -window " + id + crop + L" " + unixPath + L".part.png && mv " +
                   unixPath + L".part.png " + unixPath);
  // The wait of 10 s outlasts the command's own 8 s limit.
  if (!WaitFor([&] { return GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000)) return {};
  Pixels out;
  {
    Gdiplus::Bitmap picture(windowsPath.c_str());
    out.Width = static_cast<int>(picture.GetWidth());
    out.Height = static_cast<int>(picture.GetHeight());
    Gdiplus::Rect all(0, 0, out.Width, out.Height);
    Gdiplus::BitmapData data{};
    // LockBits converts whatever the PNG holds into 32-bit ARGB. An unreadable file gives width 0
    // and is skipped.
    if (out.Width > 0 && picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
      out.Data.resize(static_cast<size_t>(out.Width) * out.Height);
      for (int y = 0; y < out.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        // Alpha is forced to 0xFF to match the 0xFFRRGGBB form Pixels promises.
        for (int x = 0; x < out.Width; ++x) out.Data[static_cast<size_t>(y) * out.Width + x] = row[x] | 0xFF000000u;
      }
      picture.UnlockBits(&data);
    }
  }
  DeleteFileW(windowsPath.c_str());
  if (out.Data.empty()) return {};
  return out;
}

}  // namespace

}  // namespace zvtest
