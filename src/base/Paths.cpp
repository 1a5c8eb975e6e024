// Stand-in until the launching work brings the real normal form (long form, environment,
// search and qualify, lower case): paths are compared as they are written, ignoring case.
#include "base/Paths.h"

#include <windows.h>

std::wstring NormalizePath(const std::wstring& path, bool) { return path; }

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}
