#include "dialogs/Pickers.h"

#include "base/Handles.h"
#include "base/ShellNames.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

std::wstring PickFileToAdd(HWND owner) {
  // The filter is pairs of texts ending in an empty one; paths longer than the old limit fit.
  static const wchar_t filter[] = L"All Files\0*.*\0";
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameW(&ofn)) return {};
  return file.data();
}

std::wstring PickFolderToAdd() {
  BROWSEINFOW info{};
  LPITEMIDLIST raw = SHBrowseForFolderW(&info);
  if (!raw) return {};
  UniquePidl chosen(raw);
  return ParsingName(chosen.get());
}
