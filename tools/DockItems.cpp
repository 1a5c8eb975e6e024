// Prints the running dock's items as assistive technology reads them, one line each:
// "left top right bottom role name" (screen pixels; role 43 a push button, 21 a separator).
// Scripts find the icons' places with it (scripts/run.sh clicks and throws icons by them).
// Exit code 1 when no dock runs or its items cannot be read.
#include "base/Names.h"
#include "support/Accessibility.h"

#include <cstdio>

int wmain() {
  HWND main = FindWindowW(kMainClass, kMainTitle);
  if (!main) return 1;
  const std::vector<zvtest::AccessibleItem> items = zvtest::AccessibleItems(main);
  if (items.empty()) return 1;
  for (const zvtest::AccessibleItem& item : items) {
    const RECT& r = item.Location;
    std::wprintf(L"%ld %ld %ld %ld %ld %ls\n", r.left, r.top, r.right, r.bottom, item.Role, item.Name.c_str());
  }
  return 0;
}
