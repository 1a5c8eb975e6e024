#include "base/Paths.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

namespace {

// Calls fill(buffer, capacity) and grows the buffer while the call asks for more room (its
// result is then the size it needs); "" when the call fails. A result that did not fit is never
// taken for the text.
template <class Fill>
std::wstring Grown(Fill fill, size_t start) {
  std::wstring buffer(std::max<size_t>(start, MAX_PATH), L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    const DWORD got = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return L"";
    if (got < buffer.size()) {
      buffer.resize(wcsnlen(buffer.c_str(), got + 1));
      return buffer;
    }
    buffer.assign(static_cast<size_t>(got) + 1, L'\0');
  }
  return L"";
}

}  // namespace

std::wstring NormalizePath(const std::wstring& path, bool keepCase) {
  std::wstring text = path;
  if (!text.empty()) {
    std::wstring longer =
        Grown([&](wchar_t* b, DWORD n) { return GetLongPathNameW(text.c_str(), b, n); }, text.size() + 1);
    if (!longer.empty()) text = std::move(longer);
    // ExpandEnvironmentStrings counts the terminator in what it returns.
    std::wstring expanded = Grown(
        [&](wchar_t* b, DWORD n) {
          const DWORD need = ExpandEnvironmentStringsW(text.c_str(), b, n);
          return need > n ? need : (need > 0 ? need - 1 : 0);
        },
        text.size() + 1);
    if (!expanded.empty()) text = std::move(expanded);
  }
  if (keepCase) return text;
  // PathSearchAndQualify takes its room as given; a path too long for it keeps its text.
  std::wstring qualified(std::max<size_t>(text.size() * 2 + MAX_PATH, 1024), L'\0');
  if (PathSearchAndQualifyW(text.c_str(), qualified.data(), static_cast<UINT>(qualified.size()))) {
    qualified.resize(wcsnlen(qualified.c_str(), qualified.size()));
    text = std::move(qualified);
  }
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring full = Grown([&](wchar_t* b, DWORD n) { return GetFullPathNameW(path.c_str(), n, b, nullptr); },
                            path.size() + 1);
  return full.empty() ? path : full;
}

bool SamePath(const std::wstring& a, const std::wstring& b, bool aNormalized, bool bNormalized) {
  const std::wstring left = aNormalized ? a : NormalizePath(a, false);
  const std::wstring right = bNormalized ? b : NormalizePath(b, false);
  return left == right;
}
