#include "app/DropCommands.h"

#include "app/Commands.h"
#include "app/Dock.h"
#include "base/DropData.h"
#include "base/Names.h"
#include "base/ShellNames.h"
#include "docklets/DockletHost.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "items/ItemResolution.h"
#include "launch/Launch.h"
#include "pointer/Pointer.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The shell's virtual places ("::{...}") are no files: no file operation takes them.
bool IsFileSystemPath(const std::wstring& path) { return !path.empty() && path.rfind(L"::", 0) != 0; }

// Each path as the launch's extra arguments: a space, the path in quotes; one space more before
// every path but the first.
std::wstring ArgumentsOf(const std::vector<std::wstring>& paths) {
  std::wstring text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += L" ";
    text += L" \"" + paths[i] + L"\"";
  }
  return text;
}

void AskForFileOperations(Dock& dock, UINT func, const std::vector<std::wstring>& paths, const std::wstring& destination) {
  bool asked = false;
  for (const std::wstring& path : paths) {
    if (!IsFileSystemPath(path)) continue;
    dock.FileOperations.push_back(FileOperation{func, path, destination});
    asked = true;
  }
  if (asked && dock.MainWindow()) PostMessageW(dock.MainWindow(), WM_ZV_FILEOPS, 0, 0);
}

// New items for the dropped objects beside the pointer, the later ones flying out of the first
// one's slot; each is laid out as it comes, and the list is stored once, with all of them (the
// store is a follow-up).
void AddDroppedItems(Dock& dock, const std::vector<UniquePidl>& items) {
  bool first = true;
  RectF from;
  for (const UniquePidl& pidl : items) {
    if (!pidl) continue;
    std::unique_ptr<DockItem> item = MakeItemFromShellItem(dock, pidl.get());
    if (!item) continue;
    DockItem* placed = item.get();
    if (!first) placed->FromRect = from;
    if (!AddItem(dock, std::move(item), AddNearPointer, Save::Yes)) continue;
    if (first) {
      const RectF& s = placed->SlotRect;
      from = RectF{std::trunc(s.left), std::trunc(s.top), std::trunc(s.right), std::trunc(s.bottom)};
      first = false;
    }
  }
}

}  // namespace

void DropOnDock(Dock& dock, const void* block, size_t size) {
  // Nothing counts as dropped while the pointer is away from a dock that has items.
  if (dock.Pointer.MouseOver || CountItems(dock, Counting::Saved) == 0) {
    const std::vector<UniquePidl> items = IdListArrayItems(block, size);
    const std::vector<std::wstring> paths = PathsOf(items);
    DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
    if (items.empty()) {
      // Not a whole array: nothing is taken.
    } else if (hovered && !hovered->Temporary && !hovered->IsSeparator) {
      if (hovered->IsDocklet || !hovered->DockletFile.empty()) {
        // Over the row the drag entered the main window, not the docklet's: it is asked now.
        if (hovered->AcceptsDrops || ItemAcceptsDrop(*hovered)) DropFilesOnDocklet(*hovered, paths);
      } else if (hovered->RecycleBin) {
        AskForFileOperations(dock, FO_DELETE, paths, L"");
      } else if (!hovered->Command.empty() && PathIsDirectoryW(hovered->Command.c_str())) {
        AskForFileOperations(dock, FO_COPY, paths, hovered->Command);
      } else {
        std::vector<std::wstring> named;
        for (const std::wstring& path : paths)
          if (!path.empty()) named.push_back(path);
        if (!named.empty()) LaunchItem(dock, *hovered, ArgumentsOf(named));
      }
    } else {
      AddDroppedItems(dock, items);
    }
  }
  dock.Pointer.DropHighlight = false;
  dock.Pointer.DragOverItem = {};
  RemoveTemporaryItems(dock);
  RequestFrame(dock, {.Force = true});
}

unsigned long DragOverDock(Dock& dock, POINT p, unsigned long offered) {
  DockItem* item = Resolve(dock, HoverAt(dock, p, dock.Pointer.HoverAfter).Item);
  const bool overItem = item && !item->Temporary && !item->IsSeparator;
  if (overItem && !dock.Pointer.DragOverItem.Is(*item)) {
    // A docklet is asked once, as the drag comes onto it.
    dock.Pointer.DragOverItem = ItemRef::To(item);
    item->AcceptsDrops = ItemAcceptsDrop(*item);
  }
  if (!overItem) dock.Pointer.DragOverItem = {};
  RequestFrame(dock, {.Poll = true});
  return ChooseDropEffect(DragFacts{.KnownData = true, .OverItem = overItem, .ItemAccepts = overItem && item->AcceptsDrops,
                                    .LockIcons = dock.Settings.LockIcons},
                          offered);
}

void RunFileOperations(Dock& dock) { dock.FileWork.Run(std::exchange(dock.FileOperations, {})); }
