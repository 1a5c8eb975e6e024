// The one normal form in which paths are compared everywhere, and the comparison itself.
#pragma once

#include <string>

// The long form, then the environment expanded; with keepCase false (the full form used for
// every comparison, an item's resolved command, icon paths and start folders) also made absolute
// (a bare program name searched along the search path) and A-Z lower-cased. A step the system
// cannot do leaves the text as it was; paths of any length are handled whole.
std::wstring NormalizePath(const std::wstring& path, bool keepCase);
// The path made absolute against the current folder (the text as it was when the system cannot).
std::wstring FullPath(const std::wstring& path);
// Both sides in the full form (each unless already normalized), then compared unit for unit.
bool SamePath(const std::wstring& a, const std::wstring& b, bool aNormalized = false, bool bNormalized = false);
