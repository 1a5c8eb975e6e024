/*
 * Checks and unpacks dropped data that come from another process. A "Shell IDList Array" block is
 * first validated: its count, its offsets and the end of every item list must lie inside the
 * block. Only then is it turned into whole item lists and parsing names. The file also picks the
 * drop effect from what the source offers, and keeps a per-thread flag that marks a drop as under
 * way.
 */
#include "base/DropData.h"

#include "base/Handles.h"
#include "base/ShellNames.h"

#include <windows.h>
#include <shlobj.h>
#include <ole2.h>

#include <cstdint>
#include <cstring>

namespace {

// Per thread, so a drop on one thread does not open the door to drop messages on another.
thread_local bool g_dropUnderWay = false;

uint32_t ReadUint32(const BYTE* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// An item list starting at `offset` ends (a 16-bit zero size) inside the block.
bool ItemListInside(const BYTE* block, size_t size, size_t offset) {
  size_t at = offset;
  for (;;) {
    // Checking at > size first keeps size - at from wrapping.
    if (at > size || size - at < sizeof(USHORT)) return false;
    USHORT cb = 0;
    std::memcpy(&cb, block + at, sizeof cb);
    if (cb == 0) return true;
    // An entry shorter than its own 2-byte size field, or running past the block, ends the walk as
    // invalid. For a 10-byte block with a list at 4 whose first entry is 4 bytes long, the zero at
    // 8 ends it inside.
    if (cb < sizeof(USHORT) || size - at < cb) return false;
    at += cb;
  }
}

}  // namespace

bool ValidIdListArray(const void* data, size_t size) {
  const auto* block = static_cast<const BYTE*>(data);
  if (!block || size < 2 * sizeof(uint32_t)) return false;
  // Because size is at least 8, size/4 - 2 cannot wrap. A 20-byte block allows a count of at most
  // 3, since the count and 4 offsets fill its 5 words.
  const uint32_t count = ReadUint32(block);
  // The count and count + 1 offsets must fit before anything else is read.
  if (count == 0 || count > (size / sizeof(uint32_t)) - 2) return false;
  for (uint32_t i = 0; i <= count; ++i) {
    const uint32_t offset = ReadUint32(block + sizeof(uint32_t) * (1 + i));
    if (offset >= size || !ItemListInside(block, size, offset)) return false;
  }
  return true;
}

std::vector<UniquePidl> IdListArrayItems(const void* data, size_t size) {
  std::vector<UniquePidl> items;
  if (!ValidIdListArray(data, size)) return items;
  const auto* block = static_cast<const BYTE*>(data);
  const uint32_t count = ReadUint32(block);
  auto listAt = [&](uint32_t i) {
    const uint32_t offset = ReadUint32(block + sizeof(uint32_t) * (1 + i));
    return reinterpret_cast<LPCITEMIDLIST>(block + offset);
  };
  // The lists are copied out of the block before the shell combines them.
  UniquePidl parent(ILClone(listAt(0)));
  for (uint32_t i = 1; i <= count; ++i) {
    UniquePidl child(ILClone(listAt(i)));
    // A failed clone or combine still adds an empty owner, so there is one entry for each child in
    // the count.
    items.emplace_back(parent && child ? ILCombine(parent.get(), child.get()) : nullptr);
  }
  return items;
}

std::vector<std::wstring> PathsOf(const std::vector<UniquePidl>& items) {
  std::vector<std::wstring> paths;
  paths.reserve(items.size());
  for (const UniquePidl& item : items) paths.push_back(item ? ParsingName(item.get()) : std::wstring());
  return paths;
}

unsigned long ChooseDropEffect(const DragFacts& facts, unsigned long offered) {
  if (!facts.KnownData) return DROPEFFECT_NONE;
  // Over an item, only that item's acceptance counts; over the background, only LockIcons does.
  if (facts.OverItem ? !facts.ItemAccepts : facts.LockIcons) return DROPEFFECT_NONE;
  const DWORD wanted = facts.OverItem ? DROPEFFECT_COPY : DROPEFFECT_LINK;
  const DWORD other = facts.OverItem ? DROPEFFECT_LINK : DROPEFFECT_COPY;
  // Only copy and link are ever tested. Over an item offered LINK|MOVE, copy is missing, so LINK
  // is returned.
  if (offered & wanted) return wanted;
  if (offered & other) return other;
  return DROPEFFECT_NONE;
}

// Saving the previous value lets nested scopes restore it in turn.
DropUnderWay::DropUnderWay() : previous_(g_dropUnderWay) { g_dropUnderWay = true; }
DropUnderWay::~DropUnderWay() { g_dropUnderWay = previous_; }
bool DropUnderWay::Now() { return g_dropUnderWay; }
