// Every test process has OLE, GDI+ and the dock's window classes, as the program has.
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"

#include <gtest/gtest.h>

namespace {
class DockProcessEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    OleInitialize(nullptr);
    gdiplus_ = std::make_unique<GdiplusSession>();
    RegisterDockClasses(GetModuleHandleW(nullptr));
  }
  void TearDown() override {
    gdiplus_.reset();
    OleUninitialize();
  }
private:
  std::unique_ptr<GdiplusSession> gdiplus_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DockProcessEnvironment);
}  // namespace
