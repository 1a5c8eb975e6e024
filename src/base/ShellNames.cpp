/*
 * Turns item ID lists into display or parsing names by binding to each item's parent folder, and
 * looks up special folders by their CSIDL. Every step that fails yields an empty string or false,
 * so callers test for "" rather than for an error.
 */
#include "base/ShellNames.h"

#include "base/Handles.h"

#include <shlwapi.h>

namespace {

std::wstring NameOf(LPCITEMIDLIST pidl, SHGDNF flags) {
  if (!pidl) return L"";
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  // child points into pidl rather than being a copy, so pidl must stay alive until the name is
  // read.
  if (FAILED(SHBindToParent(pidl, IID_IShellFolder, parent.put_void(), &child))) return L"";
  STRRET ret{};
  if (FAILED(parent->GetDisplayNameOf(child, flags, &ret))) return L"";
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(StrRetToBufW(&ret, child, buffer, MAX_PATH))) return L"";
  return buffer;
}

UniquePidl SpecialFolderList(int csidl) {
  LPITEMIDLIST pidl = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl))) return UniquePidl();
  return UniquePidl(pidl);
}

}  // namespace

std::wstring ParsingName(LPCITEMIDLIST pidl) { return NameOf(pidl, SHGDN_FORPARSING); }
std::wstring DisplayName(LPCITEMIDLIST pidl) { return NameOf(pidl, SHGDN_NORMAL); }

bool SpecialFolderExists(int csidl) { return static_cast<bool>(SpecialFolderList(csidl)); }

std::wstring SpecialFolderPath(int csidl) {
  UniquePidl pidl = SpecialFolderList(csidl);
  if (!pidl) return L"";
  wchar_t path[MAX_PATH] = {};
  // A folder without a file-system path, where the path comes back empty, falls back to its
  // parsing name.
  if (SHGetPathFromIDListW(pidl.get(), path) && path[0]) return path;
  return ParsingName(pidl.get());
}

std::wstring SpecialFolderName(int csidl) {
  UniquePidl pidl = SpecialFolderList(csidl);
  // A folder that cannot be found gives a null list, which NameOf answers with "".
  return DisplayName(pidl.get());
}
