// GDI+ for the dock: the headers in the order they need, and a start-up guard.
#pragma once

#include <windows.h>
#include <objidl.h>
// gdiplus.h uses min/max, which NOMINMAX removes from windows.h.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

// GDI+ started for a scope (version 1, default options).
class GdiplusSession {
public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() { if (ok_) Gdiplus::GdiplusShutdown(token_); }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool Ok() const { return ok_; }
private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};
