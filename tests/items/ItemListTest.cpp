#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ItemList_Smoke, DockBuildsEndCapsAndDefaults) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  Dock dock(zvtest::QuietOptions(sandbox));
  ASSERT_GE(dock.Items.size(), 2u);
  EXPECT_TRUE(dock.Items.front()->EndCap);
  EXPECT_TRUE(dock.Items.back()->EndCap);
}
