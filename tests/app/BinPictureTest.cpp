// The real Zelvane.exe's Recycle Bin item follows the bin: a file thrown away fills the item's
// picture, emptying the bin empties it, each within one reading of the bin.
//
// The dock's pixels are read from outside through the display server (support/ScreenPixels.h):
// the part of the dock's window where assistive technology places the bin item. Another
// program's GetDC(0) does not see the dock's layered windows.
#include "app/Dock.h"
#include "base/Names.h"
#include "items/Items.h"
#include "support/ConfigSupport.h"
#include "support/Accessibility.h"
#include "support/Process.h"
#include "support/ScreenPixels.h"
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
  RECT bin{};
  ASSERT_TRUE(zvtest::WaitFor(
      [&] {
        const auto items = zvtest::AccessibleItems(main);
        if (items.empty() || !IsWindowVisible(main)) return false;
        bin = items.front().Location;
        return true;
      },
      15000));
  zvtest::PumpMessages(1000);
  auto WindowPixels = [&](const RECT& place) { return zvtest::WindowPixels(main, &place).Data; };

  Step("reading the empty picture");
  const std::vector<uint32_t> empty = WindowPixels(bin);
  ASSERT_FALSE(empty.empty()) << "the dock's window could not be read from the display server";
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
