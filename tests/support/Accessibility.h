// The dock's items as assistive technology sees them: read through the accessible object of the
// dock's main window, in this process or another, so tests find the icons' places without
// looking at windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvtest {

struct AccessibleItem {
  std::wstring Name;
  long Role = 0;   // ROLE_SYSTEM_...
  RECT Location{};  // screen pixels
};

// The children of the window's client object, in order. Empty when the object or any call
// fails (a window that is gone, a dock that is ending). COM is set up for the calling thread as
// long as the reading lasts, when it has none.
std::vector<AccessibleItem> AccessibleItems(HWND main);
// How many children the window's client object has (one question, however long the row); -1 when
// it cannot be read.
long AccessibleChildCount(HWND main);
// The child that has the keyboard focus (from 1); 0 for none or when it cannot be read.
long AccessibleFocus(HWND main);
// Carries out the default action of child `childId` (from 1); true when the object did.
bool PressAccessibleItem(HWND main, int childId);

}  // namespace zvtest
