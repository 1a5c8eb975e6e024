// An item's pictures: its label and the display copy of its icon, made again when the title,
// the label settings or the icon size change, and the natural-size icon let go once shown.
#pragma once

struct Dock;
struct DockItem;

void RenderItemLabel(DockItem& item);
void ReleaseItemPictures(DockItem& item);
void RenderAllLabels(Dock& dock);
void ReleaseAllItemPictures(Dock& dock);
