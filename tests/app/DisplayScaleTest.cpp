// The dock at 100 %, 150 % and 200 % display scale, the scale told through the dock's seam over
// its monitor's DPI (this Wine takes one DPI for every monitor, from the registry; the program's
// own reading of it is checked in the contact sheet's script): the row's sizes and places grow
// with the scale, the skin and the labels with them, a changed scale is taken in at once, and a
// magnified icon comes from the largest image of its file, not an enlarged small one.
#include "app/Commands.h"
#include "app/Dock.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/PictureFiles.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A dock of this process at the given DPI with a known row: three launchers, a separator and
// one more.
class ScaledDock {
public:
  explicit ScaledDock(UINT dpi) : dpi_(dpi) {
    DockOptions o = zvtest::QuietOptions(sandbox_);
    o.MonitorDpi = [this](HMONITOR) { return dpi_; };
    o.InputSource = [this] { return input_; };
    o.WindowAt = [](const Dock&, POINT) { return PointerWindow{}; };
    dock = std::make_unique<Dock>(std::move(o));
    DestroyAllItems(*dock);
    for (int i = 0; i < 2; ++i) AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    for (const wchar_t* title : {L"Alpha", L"Beta", L"Gamma"}) Add(title);
    AddItem(*dock, CreateSpecialItem(*dock, {.Separator = true}), AddBack, Save::No);
    Add(L"Delta");
    Frames(60);  // past the slot moves of the items added
  }
  void Add(const wchar_t* title, const std::wstring& picture = L"") {
    AddItem(*dock, std::make_unique<DockItem>(*dock, ItemFields{.Image = picture, .Title = title, .Command = L"C:\\none\\x.exe"}),
            AddBack, Save::No);
  }
  void Frames(int n) { zvtest::PointerFrames(*dock, input_, POINT{800, 300}, n); }
  void SetDpi(UINT dpi) { dpi_ = dpi; }

  zvtest::RegistrySandbox sandbox_;
  zvtest::ProgramFolder folder_;
  FrameInput input_{.Now = 5000};
  UINT dpi_;
  std::unique_ptr<Dock> dock;
};

// What the tests compare: every entry's rest rectangle measured from the middle of the
// monitor's top edge (the dock's), and the size of the row's background.
struct Measures {
  std::vector<RectF> slots;
  float dockWidth = 0, dockHeight = 0, rest = 0;
};

Measures Measure(const Dock& dock) {
  Measures m;
  const float cx = static_cast<float>(dock.MonitorRect.left + dock.MonitorRect.right) / 2;
  const float top = static_cast<float>(dock.MonitorRect.top);
  for (const auto& item : dock.Items) {
    const RectF& r = item->SlotRect;
    m.slots.push_back(RectF{r.left - cx, r.top - top, r.right - cx, r.bottom - top});
  }
  m.dockWidth = static_cast<float>(dock.BackgroundRect.right - dock.BackgroundRect.left);
  m.dockHeight = static_cast<float>(dock.BackgroundRect.bottom - dock.BackgroundRect.top);
  m.rest = dock.Zoom.BaseIconSize;
  return m;
}

void ExpectScaled(const Measures& base, const Measures& scaled, float scale) {
  ASSERT_EQ(base.slots.size(), scaled.slots.size());
  EXPECT_NEAR(scaled.rest, base.rest * scale, 1.0f);
  for (size_t i = 0; i < base.slots.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_NEAR(scaled.slots[i].left, base.slots[i].left * scale, 1.0f);
    EXPECT_NEAR(scaled.slots[i].right, base.slots[i].right * scale, 1.0f);
    EXPECT_NEAR(scaled.slots[i].top, base.slots[i].top * scale, 1.0f);
    EXPECT_NEAR(scaled.slots[i].bottom, base.slots[i].bottom * scale, 1.0f);
  }
  EXPECT_NEAR(scaled.dockWidth, base.dockWidth * scale, 1.0f);
  EXPECT_NEAR(scaled.dockHeight, base.dockHeight * scale, 1.0f);
}

TEST(DisplayScale, TheRowAt144And192DpiIsOneAndAHalfAndTwiceTheRowAt96) {
  ScaledDock at96(96);
  ASSERT_EQ(at96.dock->Zoom.Scale, 1.0f);
  const Measures base = Measure(*at96.dock);
  const float label96 = static_cast<float>(at96.dock->Items[2]->LabelImage.Height());
  struct Case {
    UINT dpi;
    float scale;
  } cases[] = {{144, 1.5f}, {192, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI");
    ScaledDock scaled(c.dpi);
    EXPECT_EQ(scaled.dock->Zoom.Scale, c.scale);
    ExpectScaled(base, Measure(*scaled.dock), c.scale);
    // The stored settings keep their numbers.
    EXPECT_EQ(scaled.dock->Settings.IconMin, at96.dock->Settings.IconMin);
    // The label's text grows with the row.
    EXPECT_NEAR(static_cast<float>(scaled.dock->Items[2]->LabelImage.Height()), label96 * c.scale, 3.0f * c.scale);
  }
}

// The per-monitor path: a dock that learns of a new scale (WM_DPICHANGED, as when its monitor's
// scale is changed or the window reaches a monitor of another scale) lays itself out anew at
// once, and back.
TEST(DisplayScale, ADpiChangeLaysTheDockOutAgainAtTheNewScale) {
  ScaledDock dock(96);
  const Measures base = Measure(*dock.dock);
  const RECT margin96 = dock.dock->Skin.EdgeMargin;
  dock.SetDpi(192);
  RECT suggested{0, 0, 100, 100};
  SendMessageW(dock.dock->MainWindow(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  dock.Frames(60);
  EXPECT_EQ(dock.dock->Zoom.Scale, 2.0f);
  ExpectScaled(base, Measure(*dock.dock), 2.0f);
  EXPECT_EQ(dock.dock->Skin.EdgeMargin.bottom, margin96.bottom * 2) << "the skin did not grow";
  dock.SetDpi(96);
  SendMessageW(dock.dock->MainWindow(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  dock.Frames(60);
  ExpectScaled(base, Measure(*dock.dock), 1.0f);
  // A reading that makes no sense is taken for 100 %.
  dock.SetDpi(0);
  SendMessageW(dock.dock->MainWindow(), WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(dock.dock->Zoom.Scale, 1.0f);
}

// A row too long for its edge shrinks no further than 16 pixels times the scale.
TEST(DisplayScale, AFittedRowStopsAtSixteenPixelsTimesTheScale) {
  ScaledDock dock(192);
  for (int i = 0; i < 200; ++i) dock.Add(L"More");
  dock.Frames(1);
  EXPECT_EQ(dock.dock->Zoom.BaseIconSize, 32.0f);
}

// A magnified icon at 200 % comes from the file's 256-pixel image (blue), not from its 48-pixel
// one (red) enlarged.
TEST(DisplayScale, AMagnifiedIconAt192DpiComesFromTheLargestImage) {
  const std::wstring path = zvtest::TempDir() + L"\\zv_scale_sizes.ico";
  const std::vector<BYTE> file = zvtest::IcoFile({
      {48, 32, zvtest::EncodePicture(48, 48, zvtest::Solid(0xFFFF0000))},
      {0, 32, zvtest::EncodePicture(256, 256, zvtest::Solid(0xFF0000FF))},
  });
  ASSERT_TRUE(zvtest::WriteBytes(path, file));
  ScaledDock dock(192);
  dock.Add(L"Sizes", path);
  const DockItem* item = dock.dock->Items[dock.dock->Items.size() - 2].get();
  ASSERT_EQ(item->Title, L"Sizes");
  const int peak = static_cast<int>(dock.dock->Settings.IconMax * 2);
  EXPECT_EQ(item->DisplayImage.Width(), peak) << "not made for the peak size at this scale";
  Gdiplus::Color c;
  ASSERT_EQ(item->DisplayImage.Get()->GetPixel(peak / 2, peak / 2, &c), Gdiplus::Ok);
  EXPECT_EQ(c.GetB(), 255);
  EXPECT_EQ(c.GetR(), 0) << "the small image was enlarged";
  DeleteFileW(path.c_str());
}

}  // namespace
