// The one normal form in which paths are compared everywhere, and the comparison itself.
#pragma once

#include <string>

// keepCase true: the light form used for launching; false: the full form used for every
// comparison and for an item's resolved command.
std::wstring NormalizePath(const std::wstring& path, bool keepCase);
bool SamePath(const std::wstring& a, const std::wstring& b);
