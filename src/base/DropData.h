// The data of a drop, which come from another process and are read defensively: a "Shell
// IDList Array" is read only when its count, its offsets and every item list in it lie inside
// its block.
#pragma once

#include "base/Handles.h"

#include <cstddef>
#include <string>
#include <vector>

// True when the block of `size` bytes is a whole "Shell IDList Array": a count of at least one
// child, the parent's and every child's offset inside the block, and each item list ending (a
// zero-length entry) before the block does.
bool ValidIdListArray(const void* block, size_t size);
// The array's children as whole item lists (the parent's list combined with each child's; an
// empty owner where the shell could not combine them); nothing for a block that is not valid.
std::vector<UniquePidl> IdListArrayItems(const void* block, size_t size);
// The parsing names of whole item lists, one for each (an empty name where the shell gives none,
// or for an empty owner).
std::vector<std::wstring> PathsOf(const std::vector<UniquePidl>& items);
// The parsing names of the array's children; nothing for a block that is not valid.
inline std::vector<std::wstring> IdListArrayPaths(const void* block, size_t size) {
  return PathsOf(IdListArrayItems(block, size));
}

// The effect a drag over the dock answers with, from the effects the source offers: nothing for
// data the dock does not take or where the drop would be refused (an item that refuses, the
// background with "LockIcons" on); a copy for an item (arguments, a folder's copy, the Recycle
// Bin, a docklet's files); a link for new items. Never a move, so no source deletes what it
// dragged; a copy or a link where the wanted one is not offered; nothing when neither is.
struct DragFacts {
  bool KnownData = false;    // the data carry shell item lists or a file list
  bool OverItem = false;     // an item (not a separator or a gap) is under the pointer
  bool ItemAccepts = false;  // that item takes the drop
  bool LockIcons = false;
};
unsigned long ChooseDropEffect(const DragFacts& facts, unsigned long offered);

// A drop being handed to the dock's windows on this thread: the messages that carry its data are
// taken only while one is under way (the drop target opens one; so do tests).
class DropUnderWay {
public:
  DropUnderWay();
  ~DropUnderWay();
  DropUnderWay(const DropUnderWay&) = delete;
  DropUnderWay& operator=(const DropUnderWay&) = delete;
  static bool Now();

private:
  bool previous_;
};
