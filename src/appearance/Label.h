// Item labels: the title as an outlined, shadowed text picture, and the scaled icon copy.
#pragma once

#include "appearance/Gdiplus.h"

#include <memory>
#include <string>

struct Dock;
struct DockItem;

void RenderItemLabel(DockItem& item);
void ReleaseItemPictures(DockItem& item);
void RenderAllLabels(Dock& dock);
void ReleaseAllItemPictures(Dock& dock);

// The family labels measure and draw with: the preferred one when it is installed, else the
// first installed of a fixed list of common sans-serif faces, else the first installed family.
// Null only when no family at all can be opened.
std::unique_ptr<Gdiplus::FontFamily> FindLabelFontFamily(const std::wstring& preferred);
