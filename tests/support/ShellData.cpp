/*
 * Builds a shell ID-list array: a UINT count, then one UINT offset for the parent and one for each
 * child, then the item lists those offsets point to. SpoiltArrays turns one whole array into
 * damaged copies, each with a name and the size to hand to a parser. GuardedBlock places such
 * bytes so they end right before a page that cannot be read, so any read past their end faults.
 */
#include "support/ShellData.h"

#include "base/Handles.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zvtest {

std::vector<BYTE> IdListArray(const std::wstring& folder, const std::vector<std::wstring>& names) {
  UniquePidl parent(ILCreateFromPathW(folder.c_str()));
  std::vector<UniquePidl> children;
  for (const std::wstring& name : names) children.emplace_back(ILCreateFromPathW((folder + L"\\" + name).c_str()));
  // The header has a count, one parent offset and one offset per child. For two names that is 4
  // UINTs, 16 bytes, so the parent list starts at offset 16.
  std::vector<BYTE> data(sizeof(UINT) * (names.size() + 2));
  auto append = [&](LPCITEMIDLIST pidl, size_t slot) {
    // The offset is taken before inserting, so it points to where this list begins.
    const UINT at = static_cast<UINT>(data.size());
    const UINT size = ILGetSize(pidl);
    data.insert(data.end(), reinterpret_cast<const BYTE*>(pidl), reinterpret_cast<const BYTE*>(pidl) + size);
    std::memcpy(data.data() + sizeof(UINT) * (1 + slot), &at, sizeof at);
  };
  const UINT count = static_cast<UINT>(names.size());
  std::memcpy(data.data(), &count, sizeof count);
  append(parent.get(), 0);
  // Children are stored relative to the parent, so only their last item ID is copied.
  for (size_t i = 0; i < children.size(); ++i) append(ILFindLastID(children[i].get()), i + 1);
  return data;
}

namespace {
void PutUint32(std::vector<BYTE>& data, size_t at, uint32_t value) {
  // Writes that would not fit are skipped, which leaves short blocks unchanged.
  if (data.size() >= at + sizeof value) std::memcpy(data.data() + at, &value, sizeof value);
}
}  // namespace

std::vector<SpoiltArray> SpoiltArrays(const std::vector<BYTE>& whole) {
  const size_t header = sizeof(uint32_t) * 4;  // the count and three offsets, for two files
  // A size of 0 means the spoilt copy's own length, so the empty block is handed on with size 0.
  auto spoilt = [&](const char* name, auto spoil, size_t size = 0) {
    std::vector<BYTE> d = whole;
    spoil(d);
    return SpoiltArray{name, d, size ? size : d.size()};
  };
  return {
      spoilt("a count beyond the block", [](std::vector<BYTE>& d) { PutUint32(d, 0, 1000000); }),
      spoilt("an offset past its end", [](std::vector<BYTE>& d) { PutUint32(d, 8, static_cast<uint32_t>(d.size() + 4)); }),
      spoilt("an offset at its very end", [](std::vector<BYTE>& d) { PutUint32(d, 12, static_cast<uint32_t>(d.size())); }),
      spoilt("an item list running over the end", [](std::vector<BYTE>& d) { d.resize(d.size() - 1); }),
      spoilt("an entry of length 1, which never ends", [&](std::vector<BYTE>& d) { d[header] = 1; d[header + 1] = 0; }),
      spoilt("zero children", [](std::vector<BYTE>& d) { PutUint32(d, 0, 0); }),
      spoilt("a block cut inside its offsets", [](std::vector<BYTE>&) {}, 10),
      spoilt("an empty block", [](std::vector<BYTE>& d) { d.clear(); }),
  };
}

GuardedBlock::GuardedBlock(const std::vector<BYTE>& bytes, size_t size) : size_(size) {
  // One extra page is added as the guard. For example, size 5000 needs 2 pages for the data plus 1
  // guard, and the block starts at 8192 - 5000 = 3192, so its last byte is at 8191.
  const size_t pageSize = 4096, pages = (size + pageSize - 1) / pageSize + 1;
  region_ = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!region_) return;
  DWORD old = 0;
  VirtualProtect(region_ + (pages - 1) * pageSize, pageSize, PAGE_NOACCESS, &old);
  block_ = region_ + (pages - 1) * pageSize - size;
  // Committed pages start zeroed, so when size exceeds the bytes the rest stays 0. With size 0 the
  // block starts at the guard page itself, and any read faults.
  if (size) std::memcpy(block_, bytes.data(), std::min(size, bytes.size()));
}

GuardedBlock::~GuardedBlock() {
  if (region_) VirtualFree(region_, 0, MEM_RELEASE);
}

}  // namespace zvtest
