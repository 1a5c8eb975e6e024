#include "items/ItemPictures.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"
#include "items/ItemPrework.h"

namespace {

// Where an item's picture comes from: its "FileName"; for a program item without one, what it
// opens (a program's or a document's own icon), as an item added from a file shows. The stored
// "FileName" stays empty. Network paths are left to the stock picture: reading one that is not
// there would hold the dock up.
const std::wstring& PictureSource(const DockItem& item) {
  if (!item.FileName.empty() || !item.DockletFile.empty() || item.IsSeparator || item.RecycleBin) return item.FileName;
  const std::wstring& target = item.ResolvedCommand.empty() ? item.Command : item.ResolvedCommand;
  if (target.empty() || target.rfind(L"\\\\", 0) == 0) return item.FileName;
  return target;
}

// The largest edge an icon is shown at: its peak magnification at the display scale.
int PeakEdge(const Dock& dock) { return static_cast<int>(dock.Px(dock.Settings.IconMax)); }

void EnsureDisplayImage(Dock& dock, DockItem& item) {
  StatTimer timer(dock.Stats.PictureMs);
  if (!item.IconImage.IsValid())
    item.IconImage = LoadDockImage(item.BinState != 0 ? item.FileName2 : PictureSource(item), Transparent::Filled,
                                   LibraryIcon::OwnGroups, PeakEdge(dock));
  if (!item.IconImage.IsValid()) return;
  item.DisplayImage.Assign(item.IconImage);
  const int w = item.IconImage.Width(), h = item.IconImage.Height();
  // Never larger than the icon is ever shown: its peak magnification at the display scale.
  const SizeI target = ShrinkToFit(w, h, PeakEdge(dock));
  if (target != SizeI{w, h}) item.DisplayImage.Resize(target.cx, target.cy);
}

void RenderLabel(Dock& dock, DockItem& item, PreparedItem* prepared = nullptr) {
  // A new picture has a new version, so the title window never takes it for the one it shows.
  StatTimer timer(dock.Stats.LabelMs);
  // The worker's labels are taken where they were made for the look labels have now.
  if (prepared && prepared->Made && prepared->Title == item.Title && prepared->Look == dock.Look()) {
    item.LabelImage = std::move(prepared->Label);
    prepared->Made = false;  // taken
    return;
  }
  item.LabelImage = RenderLabelPicture(item.Title, dock.Settings, dock.Look());
}

}  // namespace

void MakeItemPictures(DockItem& item, PreparedItem* prepared) {
  Dock& dock = *item.Owner;
  PictureMemo& memo = dock.LoadPictures;
  const bool shared = memo.On && item.DockletFile.empty();
  const auto key = std::make_pair(PictureSource(item), PeakEdge(dock));
  if (shared) {
    if (const auto it = memo.Display.find(key); it != memo.Display.end()) {
      {
        StatTimer timer(dock.Stats.PictureMs);
        item.DisplayImage.Assign(it->second);
      }
      RenderLabel(dock, item, prepared);
      return;
    }
  }
  {
    StatTimer timer(dock.Stats.PictureMs);
    ++dock.Stats.PictureDecodes;
    item.IconImage = LoadDockImage(PictureSource(item), Transparent::Filled, LibraryIcon::OwnGroups, PeakEdge(dock));
    if (item.DockletFile.empty() && !item.IconImage.IsValid()) item.IconImage = LoadDockImage(kUnknownIconPath);
  }
  RenderLabel(dock, item, prepared);
  EnsureDisplayImage(dock, item);
  if (shared && item.DisplayImage.IsValid()) memo.Display.emplace(key, item.DisplayImage);
}

void RenderItemLabel(DockItem& item) {
  Dock& dock = *item.Owner;
  RenderLabel(dock, item);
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
