// Every test process has OLE, GDI+ and the dock's window classes, as the program has.
#include "app/DockWindows.h"
#include "appearance/Gdiplus.h"
#include "base/Handles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class DockProcessEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    ole_ = std::make_unique<OleSession>();
    gdiplus_ = std::make_unique<GdiplusSession>();
    RegisterDockClasses(GetModuleHandleW(nullptr));
  }
  void TearDown() override {
    gdiplus_.reset();
    ole_.reset();
  }
private:
  std::unique_ptr<OleSession> ole_;
  std::unique_ptr<GdiplusSession> gdiplus_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DockProcessEnvironment);
}  // namespace
