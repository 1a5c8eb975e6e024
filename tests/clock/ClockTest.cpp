// The clock docklet: its decisions on plain data, and Meridel.dll hosted by a whole dock with its
// time set through its seam (a file mapping named in ZV_CLOCK_TIME_MAPPING).
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "base/Names.h"
#include "clock/ClockFace.h"
#include "docklets/DockletHost.h"
#include "docklets/HostServices.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/DialogSupport.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

std::tm Clock(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  std::mktime(&t);  // the day of the week
  return t;
}

TEST(ClockFace, HandsPointWhereTheTimeSaysAndTheDateReadsInTheCLocale) {
  struct Case {
    int hour, minute, second;
    HandAngles angles;
  };
  const Case cases[] = {
      {23, 59, 0, {359, 354, 0}},
      {12, 30, 0, {15, 180, 0}},
      {3, 30, 0, {105, 180, 0}},
      {0, 0, 60, {0, 0, 0}},  // a leap second shows as the full turn
      {10, 8, 30, {304, 48, 180}},
  };
  for (const Case& c : cases) {
    std::tm t = Clock(2026, 6, 1, c.hour, c.minute, 0);
    t.tm_sec = c.second;
    EXPECT_EQ(AnglesAt(t), c.angles) << c.hour << ":" << c.minute << ":" << c.second;
  }
  char label[260];
  ASSERT_TRUE(DateLabel(Clock(2026, 6, 1, 9, 0, 0), label, sizeof label));
  EXPECT_STREQ(label, "Monday, June 01, 2026");
  // A hand wider than the canvas starts left of it and is cut on both sides.
  EXPECT_EQ(HandLeft(16), 56);
  EXPECT_EQ(HandLeft(160), -16);
}

constexpr const wchar_t* kMeridel = L"Docklets\\Meridel\\Meridel.dll";

class MeridelClock : public ::testing::Test {
protected:
  MeridelClock() {
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(long long), kMappingName);
    seconds = static_cast<long long*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(long long)));
    SetEnvironmentVariableW(L"ZV_CLOCK_TIME_MAPPING", kMappingName);
    SetTime(2026, 6, 1, 10, 8, 30);
    zvtest::WriteUtf16(L"Docklets\\Settings.ini", L"");
  }
  ~MeridelClock() override {
    dock.reset();
    SetEnvironmentVariableW(L"ZV_CLOCK_TIME_MAPPING", nullptr);
    UnmapViewOfFile(seconds);
    CloseHandle(mapping);
  }
  void SetTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t = Clock(year, month, day, hour, minute, second);
    *seconds = static_cast<long long>(std::mktime(&t));
  }
  void Start() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    dock = std::make_unique<Dock>(o);
    RunFollowUps(*dock);
  }
  DockItem* AddClock() {
    AddItem(*dock, CreateSpecialItem(*dock, {.DockletFile = kMeridel}), AddBack, Save::No);
    RunFollowUps(*dock);
    for (size_t i = dock->Items.size(); i-- > 0;)
      if (dock->Items[i]->DockletFile == kMeridel) return dock->Items[i].get();
    return nullptr;
  }
  // A tick of one of the clock's timers (0 the hands, 1 the date), as the system sends it.
  static void Tick(DockItem& clock, UINT_PTR id) { SendMessageW(clock.Window(), WM_TIMER, id, 0); }
  long LiveImages() const {
    using Count = long(WINAPI*)();
    HMODULE meridel = GetModuleHandleW(L"Meridel.dll");
    auto count = meridel ? reinterpret_cast<Count>(reinterpret_cast<void*>(GetProcAddress(meridel, "MeridelLiveImages"))) : nullptr;
    return count ? count() : -1;
  }
  static int Alpha(const DockBitmap& picture, int x, int y) {
    Gdiplus::Color c;
    picture.Get()->GetPixel(x, y, &c);
    return c.GetA();
  }

  static constexpr const wchar_t* kMappingName = L"ZvClockTestTime";
  HANDLE mapping = nullptr;
  long long* seconds = nullptr;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input;
  std::unique_ptr<Dock> dock;
};

TEST_F(MeridelClock, ShowsTheFaceTheHandsAndTheDateAndDrawsOnlyWhatMoved) {
  Start();
  DockItem* clock = AddClock();
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->IsDocklet);
  EXPECT_EQ(clock->Title, L"Monday, June 01, 2026");
  EXPECT_EQ(clock->FileName, L"Icons\\Clock.png");
  EXPECT_TRUE(zvtest::SamePixels(clock->IconImage, LoadDockImage(L"Icons\\Clock.png")));
  // 10:08:30: the second hand points down, nothing points straight up.
  ASSERT_EQ(clock->OverlayImage.Width(), 128);
  EXPECT_GT(Alpha(clock->OverlayImage, 64, 104), 128) << "no second hand below the pivot";
  EXPECT_EQ(Alpha(clock->OverlayImage, 64, 14), 0) << "a hand points to twelve";

  // The same second: nothing is drawn; the next one: the hands are drawn again.
  const uint64_t hands = clock->OverlayImage.Version();
  Tick(*clock, 0);
  EXPECT_EQ(clock->OverlayImage.Version(), hands);
  SetTime(2026, 6, 1, 10, 8, 31);
  Tick(*clock, 0);
  EXPECT_NE(clock->OverlayImage.Version(), hands);

  // The same date: the clock does not set its label again (the title changed behind its back
  // stays as it is); the next day's is set.
  clock->Title = L"Changed behind its back";
  SetTime(2026, 6, 1, 23, 59, 0);
  Tick(*clock, 1);
  EXPECT_EQ(clock->Title, L"Changed behind its back") << "the label was set again for the same text";
  SetTime(2026, 6, 2, 0, 0, 0);
  Tick(*clock, 1);
  EXPECT_EQ(clock->Title, L"Tuesday, June 02, 2026");

  // Its one setting, the face, saved where the dock says; drops refused.
  SaveSettings(*dock);
  const std::wstring section = L"Docklet" + std::to_wstring(IndexOf(*dock, clock) - 1);
  EXPECT_EQ(zvtest::IniValue(folder.path + L"\\Docklets\\Settings.ini", section, L"DockletImage").value_or(L""),
            L"Icons\\Clock.png");
  EXPECT_EQ(SendMessageW(clock->Window(), WM_ZV_DRAGENTER, 0, 0), 0);
}

TEST_F(MeridelClock, AHandWiderThanTheCanvasIsCutOnBothSides) {
  // A second hand 160 px wide and opaque from edge to edge, at twelve.
  {
    Gdiplus::Bitmap wide(160, 128, PixelFormat32bppARGB);
    Gdiplus::Graphics(&wide).Clear(Gdiplus::Color(255, 200, 0, 0));
    CLSID png{};
    CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
    ASSERT_EQ(wide.Save(L"Docklets\\Meridel\\Images\\Second.png", &png, nullptr), Gdiplus::Ok);
  }
  SetTime(2026, 6, 1, 12, 0, 0);
  Start();
  DockItem* clock = AddClock();
  ASSERT_NE(clock, nullptr);
  for (int x : {0, 127})
    for (int y : {1, 64, 126}) EXPECT_EQ(Alpha(clock->OverlayImage, x, y), 255) << x << "," << y;
}

TEST_F(MeridelClock, TwoClocksShareOneSetOfHandsAndTheLastTakesThemAlong) {
  Start();
  DockItem* first = AddClock();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LiveImages(), 3) << "the three hands, the canvases handed to the dock released";
  DockItem* second = AddClock();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LiveImages(), 3) << "the hands the second clock replaced were not released";
  const long gdiObjects = LiveCount<handle_traits::GdiObject>();
  const long handedOut = HostImagesOut();
  // 10,000 ticks, each a second after the last, so each draws and hands its canvas over:
  // nothing stays behind on either side.
  std::tm t = Clock(2026, 6, 1, 10, 9, 0);
  long long at = static_cast<long long>(std::mktime(&t));
  for (int s = 0; s < 5000; ++s) {
    *seconds = ++at;
    const uint64_t drawn = second->OverlayImage.Version();
    Tick(*first, 0);
    Tick(*second, 0);
    if (s % 1000 == 0) {
      EXPECT_NE(second->OverlayImage.Version(), drawn) << "a tick a second later drew nothing";
    }
  }
  EXPECT_EQ(LiveImages(), 3) << "the clock's own pictures";
  EXPECT_EQ(LiveCount<handle_traits::GdiObject>(), gdiObjects);
  EXPECT_EQ(HostImagesOut(), handedOut);
  // One clock goes: the other keeps its hands and goes on ticking.
  std::unique_ptr<DockItem> gone = UnlinkItem(*dock, first);
  gone.reset();
  EXPECT_EQ(LiveImages(), 3);
  const uint64_t hands = second->OverlayImage.Version();
  SetTime(2026, 6, 1, 10, 11, 0);
  Tick(*second, 0);
  EXPECT_NE(second->OverlayImage.Version(), hands);
  // The last one takes the hands along (its library stays loaded here: the test holds it).
  HMODULE held = LoadLibraryW(kMeridel);
  gone = UnlinkItem(*dock, second);
  gone.reset();
  EXPECT_EQ(LiveImages(), 0);
  FreeLibrary(held);
}

}  // namespace

// The clock's icon settings are its own: the picture chooser, in browse mode, picks a new face,
// which the clock shows and the next save stores in its docklet section.
TEST_F(MeridelClock, ItsIconSettingsPickANewFaceThatTheNextSaveStores) {
  CreateDirectoryW(L"Icons\\Faces", nullptr);
  ASSERT_TRUE(zvtest::WriteBytes(L"Icons\\Faces\\Plain.png", zvtest::EncodePicture(64, 64, zvtest::Solid(0xFF2060A0))));
  Start();
  DockItem* clock = AddClock();
  ASSERT_NE(clock, nullptr);
  bool browsing = false;
  zvtest::DriveDialog([&] { OpenItemIconSettings(*dock, *clock); },
                      [&](HWND dialog) {
                        browsing = !IsWindowEnabled(GetDlgItem(dialog, 1007));
                        ASSERT_TRUE(zvtest::OpenInTree(dialog, L"Faces"));
                        ASSERT_TRUE(zvtest::Pick(dialog, L"Plain.png"));
                        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                      });
  EXPECT_TRUE(browsing) << "the chooser was not in browse mode";
  SaveSettings(*dock);
  std::wstring stored;
  for (int section = 0; section < 32 && stored.empty(); ++section) {
    wchar_t text[MAX_PATH] = {};
    GetPrivateProfileStringW((L"Docklet" + std::to_wstring(section)).c_str(), L"DockletImage", L"", text, MAX_PATH,
                             (folder.path + L"\\Docklets\\Settings.ini").c_str());
    stored = text;
  }
  EXPECT_EQ(stored, L"Icons\\Faces\\Plain.png");
}

#include "output/ItemPicture.h"

namespace {

// The clock at 10:08:30 as the dock composes its item picture (the real drawing code over the
// real art) at 32, 48, 64 and 128 px, side by side on a light and a dark ground; written to
// build/clock-sheet.png for the eye.
TEST_F(MeridelClock, ContactSheetAtFourSizes) {
  Start();
  DockItem* clock = AddClock();
  ASSERT_NE(clock, nullptr);
  const int sizes[] = {32, 48, 64, 128};
  const int sheetW = 32 + 48 + 64 + 128 + 5 * 8, sheetH = 2 * (128 + 16);
  Gdiplus::Bitmap sheet(sheetW, sheetH, PixelFormat32bppARGB);
  Gdiplus::Graphics g(&sheet);
  g.Clear(Gdiplus::Color(255, 236, 238, 242));
  Gdiplus::SolidBrush dark(Gdiplus::Color(255, 40, 44, 52));
  g.FillRectangle(&dark, 0, sheetH / 2, sheetW, sheetH / 2);
  int x = 8;
  for (int s : sizes) {
    ItemDrawValue v;
    v.Where = Shown::InRow;
    v.Size = SIZE{s, s};
    v.Icon = RECT{0, 0, s, s};
    v.AtRest = true;
    v.Overlay = true;
    const ItemPicture* picture = PictureOf(*dock, *clock, v, true);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width, s);
    // The hands' hub covers the face's centre at every size.
    EXPECT_GT(picture->Pixels[static_cast<size_t>(s / 2) * s + s / 2] >> 24, 200u) << s;
    std::vector<uint32_t> pixels = picture->Pixels;
    Gdiplus::Bitmap item(s, s, s * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()));
    for (int row : {0, 1}) g.DrawImage(&item, x, 8 + row * (sheetH / 2) + (128 - s) / 2, s, s);
    x += s + 8;
  }
  CLSID png{};
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  const std::wstring out = L"Z:" + zvtest::Widen(ZV_BINARY_DIR) + L"\\clock-sheet.png";
  EXPECT_EQ(sheet.Save(out.c_str(), &png, nullptr), Gdiplus::Ok);
}

}  // namespace
