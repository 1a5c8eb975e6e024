// An item's pictures: its label and the display copy of its icon, made again when the title,
// the label settings or the icon size change, and the natural-size icon let go once shown.
#pragma once

#include "appearance/DockBitmap.h"

#include <map>
#include <string>
#include <utility>

struct Dock;
struct DockItem;
struct PreparedItem;

// Display pictures made while the stored list is read, by picture reference and icon size:
// items that show the same picture read and scale it once.
struct PictureMemo {
  bool On = false;
  std::map<std::pair<std::wstring, int>, DockBitmap> Display;
};

// A new item's pictures: its icon (the stock picture when its own cannot be loaded, unless a
// docklet draws it), its display copy and its label. While the dock's memo is on, an ordinary
// item whose picture was shown before takes a copy of that display picture instead. A label made
// beforehand from the item's title (`prepared`) is taken over.
void MakeItemPictures(DockItem& item, PreparedItem* prepared = nullptr);
void RenderItemLabel(DockItem& item);
void ReleaseItemPictures(DockItem& item);
void RenderAllLabels(Dock& dock);
void ReleaseAllItemPictures(Dock& dock);
