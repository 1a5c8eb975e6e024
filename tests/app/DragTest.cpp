// Icon drags on a real dock through its window messages: a quit in the middle of a drag keeps
// the icon, a capture taken away puts it back, and locked icons leave no capture behind.
#include "app/Commands.h"
#include "app/Dock.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DockDrag : public ::testing::Test {
protected:
  DockDrag() {
    dock->Settings.HoverFX = HoverNone;  // the icons stay where the row put them
    RunFrame(*dock, {.Force = true});
    for (auto& item : dock->Items)
      if (!item->Temporary && !item->IsSeparator) icons.push_back(item.get());
  }

  static DockOptions Options(const zvtest::RegistrySandbox& sandbox, FrameInput* input) {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [input] { return *input; };
    return o;
  }

  static POINT Centre(const DockItem& item) {
    const RectF& r = item.DisplayRect;
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  void MoveTo(POINT p) {
    input.Now += 16;
    input.Pointer = p;
    RunFrame(*dock, {.Poll = true});
  }

  // Presses on the item and drags it `dx` pixels along the dock.
  void PressAndDrag(DockItem& item, LONG dx) {
    const POINT at = Centre(item);
    MoveTo(at);
    MoveTo(at);
    SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_TRUE(dock->Drag.ButtonDown);
    ASSERT_TRUE(dock->Drag.PressedItem.Is(item));
    MoveTo(POINT{at.x + dx, at.y});
  }

  // The stored titles, in order.
  std::vector<std::wstring> StoredTitles() {
    std::vector<std::wstring> titles;
    const std::wstring key = sandbox.prefix + L"Software\\Zelvane\\Icons";
    const int count = std::stoi(zvtest::RegText(key, L"count").value_or(L"0"));
    for (int i = 0; i < count; ++i) titles.push_back(zvtest::RegText(key, std::to_wstring(i) + L"-Title").value_or(L"?"));
    return titles;
  }

  std::vector<std::wstring> ListedTitles() {
    std::vector<std::wstring> titles;
    for (auto& item : dock->Items)
      if (!item->Temporary) titles.push_back(item->Title);
    return titles;
  }

  FrameInput input{.Now = 5000};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::unique_ptr<Dock> dock = std::make_unique<Dock>(Options(sandbox, &input));
  std::vector<DockItem*> icons;
};

TEST_F(DockDrag, AQuitInTheMiddleOfADragKeepsTheIconInTheStoredList) {
  ASSERT_GE(icons.size(), 3u);
  const std::vector<std::wstring> before = ListedTitles();
  DockItem& dragged = *icons[1];
  PressAndDrag(dragged, 20);
  ASSERT_TRUE(dock->Drag.Dragging);
  ASSERT_EQ(dock->Held.Dragged.get(), &dragged);

  QuitDock();
  EXPECT_EQ(StoredTitles(), before) << "saved at its place while out of the list";
  dock.reset();  // the teardown puts it back and saves again
  EXPECT_EQ(StoredTitles(), before);
}

TEST_F(DockDrag, ACaptureTakenAwayPutsTheIconBackWhereItWas) {
  for (const UINT message : {WM_CANCELMODE, WM_CAPTURECHANGED}) {
    SCOPED_TRACE(message);
    const std::vector<std::wstring> before = ListedTitles();
    DockItem& dragged = *icons[1];
    PressAndDrag(dragged, 30);
    ASSERT_TRUE(dock->Drag.Dragging);
    SendMessageW(dock->MainWindow(), message, 0, 0);
    EXPECT_FALSE(dock->Drag.ButtonDown);
    EXPECT_FALSE(dock->Drag.Dragging);
    EXPECT_EQ(dock->Held.Dragged, nullptr);
    EXPECT_EQ(ListedTitles(), before);
    for (auto& item : dock->Items) EXPECT_FALSE(item->Temporary && !item->EndCap) << "a drop gap stayed";
    EXPECT_NE(GetCapture(), dock->MainWindow());
    MoveTo(POINT{800, 600});
  }
}

TEST_F(DockDrag, ALockedIconLeavesNoCaptureBehind) {
  dock->Settings.LockIcons = true;
  DockItem& icon = *icons[1];
  const POINT at = Centre(icon);
  MoveTo(at);
  MoveTo(at);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_TRUE(dock->Drag.ButtonDown);
  EXPECT_EQ(GetCapture(), dock->MainWindow());
  MoveTo(POINT{at.x + 7, at.y});
  EXPECT_FALSE(dock->Drag.ButtonDown);
  EXPECT_FALSE(dock->Drag.Dragging);
  EXPECT_NE(GetCapture(), dock->MainWindow()) << "the refused drag let the capture go";
  // With Ctrl the same press drags.
  MoveTo(at);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  input.Ctrl = true;
  MoveTo(POINT{at.x + 7, at.y});
  EXPECT_TRUE(dock->Drag.Dragging);
  SendMessageW(dock->MainWindow(), WM_LBUTTONUP, 0, 0);
  EXPECT_NE(GetCapture(), dock->MainWindow());
}

}  // namespace
