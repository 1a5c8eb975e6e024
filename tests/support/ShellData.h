// Shell data as a drop hands it over, built by the tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvtest {

// A "Shell IDList Array" of files in one folder, as the shell builds it: the count, the
// offsets, the folder's item list, then each file's relative to it.
std::vector<BYTE> IdListArray(const std::wstring& folder, const std::vector<std::wstring>& names);

// Spoilt forms of such an array (two or more files), each named, for the readers that must
// refuse them whole; `size` is the size to hand over with the block.
struct SpoiltArray {
  const char* name;
  std::vector<BYTE> block;
  size_t size;
};
std::vector<SpoiltArray> SpoiltArrays(const std::vector<BYTE>& whole);

// A copy of a block that ends where readable memory ends: a read past its end faults.
class GuardedBlock {
public:
  GuardedBlock(const std::vector<BYTE>& bytes, size_t size);
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;
  const BYTE* data() const { return block_; }
  size_t size() const { return size_; }

private:
  BYTE* region_ = nullptr;
  BYTE* block_ = nullptr;
  size_t size_ = 0;
};

}  // namespace zvtest
