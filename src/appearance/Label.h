// Item labels: the title as an outlined, shadowed text picture, and the scaled icon copy.
#pragma once

struct Dock;
struct DockItem;

void RenderItemLabel(DockItem& item);
void ReleaseItemPictures(DockItem& item);
void RenderAllLabels(Dock& dock);
void ReleaseAllItemPictures(Dock& dock);
