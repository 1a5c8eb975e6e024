#include "items/ItemPictures.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"

namespace {

void EnsureDisplayImage(Dock& dock, DockItem& item) {
  StatTimer timer(dock.Stats.PictureMs);
  if (!item.IconImage.IsValid())
    item.IconImage = LoadDockImage(item.BinState != 0 ? item.FileName2 : item.FileName);
  if (!item.IconImage.IsValid()) return;
  item.DisplayImage.Assign(item.IconImage);
  const int w = item.IconImage.Width(), h = item.IconImage.Height();
  const SizeI target = ShrinkToFit(w, h, static_cast<int>(dock.Settings.IconMax));
  if (target != SizeI{w, h}) item.DisplayImage.Resize(target.cx, target.cy);
}

}  // namespace

void RenderItemLabel(DockItem& item) {
  Dock& dock = *item.Owner;
  {
    // A new picture has a new version, so the title window never takes it for the one it shows.
    StatTimer timer(dock.Stats.LabelMs);
    item.LabelImage = RenderLabelPicture(item.Title, dock.Settings);
  }
  EnsureDisplayImage(dock, item);
}

void ReleaseItemPictures(DockItem& item) {
  if (!item.IsDocklet && !item.IsWindowItem()) item.IconImage.Reset();
}

void RenderAllLabels(Dock& dock) {
  for (auto& item : dock.Items) RenderItemLabel(*item);
}

void ReleaseAllItemPictures(Dock& dock) {
  for (auto& item : dock.Items) ReleaseItemPictures(*item);
}
