// Shell data as a drop hands it over, built by the tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvtest {

// A "Shell IDList Array" of files in one folder, as the shell builds it: the count, the
// offsets, the folder's item list, then each file's relative to it.
std::vector<BYTE> IdListArray(const std::wstring& folder, const std::vector<std::wstring>& names);

}  // namespace zvtest
