#include "support/ShellData.h"

#include "base/Handles.h"

#include <shlobj.h>

#include <cstring>

namespace zvtest {

std::vector<BYTE> IdListArray(const std::wstring& folder, const std::vector<std::wstring>& names) {
  UniquePidl parent(ILCreateFromPathW(folder.c_str()));
  std::vector<UniquePidl> children;
  for (const std::wstring& name : names) children.emplace_back(ILCreateFromPathW((folder + L"\\" + name).c_str()));
  std::vector<BYTE> data(sizeof(UINT) * (names.size() + 2));
  auto append = [&](LPCITEMIDLIST pidl, size_t slot) {
    const UINT at = static_cast<UINT>(data.size());
    const UINT size = ILGetSize(pidl);
    data.insert(data.end(), reinterpret_cast<const BYTE*>(pidl), reinterpret_cast<const BYTE*>(pidl) + size);
    std::memcpy(data.data() + sizeof(UINT) * (1 + slot), &at, sizeof at);
  };
  const UINT count = static_cast<UINT>(names.size());
  std::memcpy(data.data(), &count, sizeof count);
  append(parent.get(), 0);
  for (size_t i = 0; i < children.size(); ++i) append(ILFindLastID(children[i].get()), i + 1);
  return data;
}

}  // namespace zvtest
