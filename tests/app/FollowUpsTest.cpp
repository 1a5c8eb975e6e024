// What the command layer carries out after the code below has asked for it: a window item whose
// removal ended gives its window back and goes, the list stays never empty, a landed icon saves.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FollowUps, AnEndedRemovalGivesTheWindowBackAndKeepsTheListNeverEmpty) {
  FrameInput input;
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.InputSource = [&input] { return input; };
  Dock dock(options);
  // One icon between the end caps, and the window item beside it.
  DestroyAllItems(dock);
  for (int i = 0; i < 2; ++i) AddItem(dock, CreateEndCap(dock), AddBack, Save::No);
  AddItem(dock, std::make_unique<DockItem>(dock, ItemSpec{.Title = L"Icon"}), AddBack, Save::No);
  ASSERT_EQ(dock.Items.size(), 3u);

  HWND program = CreateWindowExW(0, L"STATIC", L"program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(program);
  SetPropW(program, kPropHasMin, reinterpret_cast<HANDLE>(1));
  auto windowItem = std::make_unique<DockItem>(dock, ItemSpec{.Image = kWindowImage, .Title = L"Program"});
  windowItem->RepresentedWindow = program;
  DockItem& item = *windowItem;
  ASSERT_TRUE(AddItem(dock, std::move(windowItem), AddBack, Save::No));
  RunFrame(dock, {.Force = true});

  // The picture flies back to its window; when the flight ends the item leaves the list.
  input.Now += 1000;
  dock.CaptureInput();
  item.Removing = true;
  StartMove(dock, item, MoveStyle::FlyIn);
  const long live = DockItem::LiveCount();
  input.Now += 300;
  dock.CaptureInput();
  RunFrame(dock, {.Force = true});
  EXPECT_EQ(dock.Leaving.size(), 1u);
  EXPECT_NE(GetPropW(program, kPropHasMin), nullptr) << "given back only once the frame is over";

  RunFollowUps(dock);
  EXPECT_TRUE(dock.Leaving.empty());
  EXPECT_EQ(DockItem::LiveCount(), live);  // the window item went, a separator came
  EXPECT_EQ(GetPropW(program, kPropHasMin), nullptr);
  ASSERT_EQ(dock.Items.size(), 4u);
  EXPECT_TRUE(dock.Items[2]->IsSeparator);
  EXPECT_EQ(zvtest::RegText(sandbox.prefix + L"Software\\Zelvane\\Icons", L"1-IsSeparator"), L"1");
  DestroyWindow(program);
}

}  // namespace
