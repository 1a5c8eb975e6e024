// The real Zelvane.exe's Recycle Bin item follows the bin: a file thrown away fills the item's
// picture, emptying the bin empties it, each within one reading of the bin.
//
// The dock's pixels are read from outside through the display server: every top-level Wine
// window is an X window (its id is the window property "__wine_x11_whole_window"), and `import`
// reads that window's own contents. A screenshot of the whole screen would not do on this
// display, which has no window manager: the dock's main window lies above its icon windows
// there, and another program's GetDC(0) does not see the dock's layered windows.
#include "app/Dock.h"
#include "base/Names.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// How often the dock reads the bin while nothing else tells it of a change.
constexpr int kBinReadingMs = 10000;

// Each step is written out at once, so a run that is stopped shows how far it came.
void Step(const char* what) {
  std::fprintf(stderr, "[bin picture] %lu ms: %s\n", static_cast<unsigned long>(GetTickCount() % 1000000), what);
  std::fflush(stderr);
}

// Starts a program of the host with its standard handles on NUL, so nothing it leaves running
// holds the test's output open; false when it could not be started.
void StartHostCommand(const std::wstring& command) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  UniqueHandle nul{CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                               OPEN_EXISTING, 0, nullptr)};
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul.get();
  std::wstring line = L"/bin/sh -c \"" + command + L"\"";
  PROCESS_INFORMATION pi{};
  // The dock's hooks in this process make the start of a host program report a failure although
  // it runs, so the caller waits for what the program makes rather than for the program.
  if (CreateProcessW(L"/bin/sh", line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

// The pixels of a top-level window of another process, as the display server holds them;
// empty when they cannot be read.
std::vector<uint32_t> WindowPixels(HWND window) {
  const auto xid = reinterpret_cast<uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
  if (!xid) return {};
  static int serial = 0;
  const std::wstring name = L"zv_bin_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
  const std::wstring unixPath = L"/tmp/" + name + L".png";
  const std::wstring windowsPath = L"Z:\\tmp\\" + name + L".png";
  wchar_t id[32];
  swprintf(id, 32, L"0x%llx", static_cast<unsigned long long>(xid));
  // Written under another name and renamed, so the file is whole once it is there; the reading
  // is given a few seconds at most.
  StartHostCommand(L"timeout 8 import -window " + std::wstring(id) + L" " + unixPath + L".part.png && mv " + unixPath +
                   L".part.png " + unixPath);
  if (!zvtest::WaitFor([&] { return GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000)) return {};
  std::vector<uint32_t> pixels;
  {
    Gdiplus::Bitmap picture(windowsPath.c_str());
    const UINT w = picture.GetWidth(), h = picture.GetHeight();
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        Gdiplus::Color c;
        picture.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
        pixels.push_back(c.GetValue() | 0xFF000000u);
      }
  }
  DeleteFileW(windowsPath.c_str());
  return pixels;
}

}  // namespace

TEST(BinPicture, TheProgramsBinItemFillsAndEmptiesWithTheBinWithinOneReading) {
  Step("emptying the bin");
  zvtest::EmptyRecycleBin();
  Step("starting the dock");
  zvtest::ProgramFolder folder;
  zvtest::WriteUtf16(folder.path + L"\\Settings.ini",
                     std::wstring(L"[Software\\Zelvane]\r\nLoadError=0\r\n[Software\\Zelvane\\Icons]\r\n") +
                         L"0-Title=Recycle Bin\r\n0-Command=[RecycleBin]\r\n0-FileName=" + kBinImage +
                         L"\r\n0-FileName2=" + kFullBinImage + L"\r\ncount=1\r\n");
  zvtest::ChildProcess dock(folder.path + L"\\Zelvane.exe", L"", zvtest::TempDir());
  ASSERT_TRUE(dock.Started());
  HWND main = zvtest::WaitForWindow(dock.Id(), kMainClass, 15000, kMainTitle);
  ASSERT_NE(main, nullptr);
  HWND bin = nullptr;
  ASSERT_TRUE(zvtest::WaitFor(
      [&] {
        for (HWND w : zvtest::WindowsOfProcess(dock.Id(), kIconClass))
          if (IsWindowVisible(w)) bin = w;
        return bin != nullptr;
      },
      15000));
  zvtest::PumpMessages(1000);

  Step("reading the empty picture");
  const std::vector<uint32_t> empty = WindowPixels(bin);
  ASSERT_FALSE(empty.empty()) << "the bin item's window could not be read from the display server";
  EXPECT_EQ(WindowPixels(bin), empty) << "the same picture reads the same twice";

  Step("throwing a file away");
  const std::wstring file = zvtest::TempDir() + L"\\zv_bin_picture.txt";
  ASSERT_TRUE(zvtest::ThrowIntoRecycleBin(file));
  std::vector<uint32_t> full;
  const DWORD thrown = GetTickCount();
  EXPECT_TRUE(zvtest::WaitFor(
      [&] {
        full = WindowPixels(bin);
        return !full.empty() && full != empty;
      },
      kBinReadingMs + 3000))
      << "a file in the bin did not fill the item's picture within one reading";
  const DWORD filledAfter = GetTickCount() - thrown;

  Step("emptying the bin");
  zvtest::EmptyRecycleBin();
  const DWORD emptied = GetTickCount();
  EXPECT_TRUE(zvtest::WaitFor([&] { return WindowPixels(bin) == empty; }, kBinReadingMs + 3000))
      << "emptying the bin did not empty the item's picture within one reading";
  const DWORD emptiedAfter = GetTickCount() - emptied;
  std::printf("picture filled after %lu ms, emptied after %lu ms\n", static_cast<unsigned long>(filledAfter),
              static_cast<unsigned long>(emptiedAfter));

  Step("quitting the dock");
  PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
  EXPECT_TRUE(dock.WaitPumping(15000));
  zvtest::EmptyRecycleBin();
  Step("done");
}
