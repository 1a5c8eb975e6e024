#include "app/Commands.h"

#include "app/AccessibleDock.h"

#include "app/Dock.h"
#include "app/SettingsCommands.h"
#include "base/Names.h"
#include "docklets/DockletHost.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "items/ItemResolution.h"
#include "launch/Launch.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"
#include "windows/Running.h"
#include "windows/WindowItems.h"
#include "windows/WindowPoll.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What follows items joining the list: one layout, the running state and the Recycle Bin
// pictures (not while the load builds the list: it does these once at its end), and each new
// docklet loaded.
void SettleAddedItems(Dock& dock) {
  std::vector<ItemRef> added = std::exchange(dock.Pending.Added, {});
  if (added.empty()) return;
  StatTimer timer(dock.Stats.FollowUpMs);
  const bool loading = dock.ItemsLoading;
  bool bin = false;
  if (!loading) {
    ++dock.Stats.Layouts;
    if (!dock.LayoutSuspended) LayoutSlots(dock, SlotMoves::Animate);
  }
  if (std::exchange(dock.Pending.Save, false)) SaveSettings(dock);
  if (!loading) RefreshRunning(dock, Redraw::Yes);
  for (ItemRef ref : added) {
    DockItem* item = Resolve(dock, ref);
    if (!item) continue;
    bin = bin || item->RecycleBin;
    LoadDocklet(dock, *item);
  }
  if (bin && !loading) UpdateRecycleBinPictures(dock);
}

}  // namespace

bool AddItem(Dock& dock, std::unique_ptr<DockItem> item, AddMode mode, Save save) {
  if (!InsertItem(dock, std::move(item), mode, FactsOf(dock).Near, save)) return false;
  SettleAddedItems(dock);
  return true;
}

bool QuitWaiting(const Dock& dock) {
  if (dock.Quitting) return true;
  // Posted messages only: a message sent meanwhile waits, as it would without this look.
  constexpr UINT kPosted = PM_NOREMOVE | PM_QS_POSTMESSAGE;
  MSG msg;
  if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, kPosted)) return true;
  HWND main = dock.MainWindow();
  if (!main) return false;
  if (PeekMessageW(&msg, main, WM_CLOSE, WM_CLOSE, kPosted)) return true;
  return PeekMessageW(&msg, main, WM_COMMAND, WM_COMMAND, kPosted) && LOWORD(msg.wParam) == CMD_QUIT;
}

std::unique_ptr<DockItem> UnlinkItem(Dock& dock, DockItem* item) {
  std::unique_ptr<DockItem> taken = TakeItem(dock, item);
  if (!taken) return nullptr;
  if (NeedsSeparator(dock)) AddItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddBack, Save::Yes);
  if (!dock.LayoutSuspended) LayoutSlots(dock, SlotMoves::Animate);
  return taken;
}

void DestroyAllItems(Dock& dock) {
  // No window is taken in while the list goes (the hook library asks only while the mark is
  // there; the settings put it back after a reload). Giving windows back waits, boundedly, on
  // other programs, whose notices may reach the dock meanwhile: the windows are listed first.
  if (dock.MainWindow()) RemovePropW(dock.MainWindow(), kPropManageWindows);
  std::vector<std::pair<HWND, HWND>> held;
  for (auto& e : dock.Items)
    if (e->IsWindowItem()) held.emplace_back(e->RepresentedWindow, e->Window());
  for (const auto& [window, itemWindow] : held) RestoreWindow(window, itemWindow);
  // Destroyed in list order, then the list is emptied.
  for (auto& e : dock.Items) e.reset();
  dock.Items.clear();
}

void ShowDock(Dock& dock, bool show) {
  HWND main = dock.MainWindow();
  if (show) {
    ShowWindow(main, SW_SHOWNOACTIVATE);
    if (main) {
      if (dock.Settings.ShowRunning)
        SetTimer(main, TimerRunning, 600, nullptr);
      else
        KillTimer(main, TimerRunning);
    }
    RefreshRunning(dock, Redraw::No);
    RequestFrame(dock, {.Force = true});
    return;
  }
  if (dock.Drag.ButtonDown) return;
  if (main) KillTimer(main, TimerRunning);
  dock.Frame.MainHiddenAfterFailure = false;  // hidden on purpose now
  ShowWindow(main, SW_HIDE);
  HideIfVisible(dock.Title.get());
  // Pictures shown apart from the row (a flight, a poof) go too; the row shows them again.
  for (auto& item : dock.Items)
    if (item->Window()) HideIfVisible(item->Window());
  for (auto& item : dock.Poofing)
    if (item->Window()) HideIfVisible(item->Window());
}

void BringDockOut(Dock& dock) {
  ShowDock(dock, true);
  if (!dock.Settings.AutoHide) return;
  // Out at once; when the pointer does not come, it slides off again by the usual rule.
  dock.Slide.HideOffset = 0;
  dock.Slide.HideRunning = false;
  if (!dock.Pointer.MouseOver) StartHideTimer(dock);
  RequestFrame(dock, {});
}

void ClickItem(Dock& dock, DockItem& item) {
  RequestFrame(dock, {});
  if (item.IsDocklet) {
    DockletLeftClick(dock, item);
    return;
  }
  if (item.IsWindowItem()) {
    BringBackWindow(dock, item.RepresentedWindow, Animate::Yes);
  } else if (!item.Temporary && !item.IsSeparator) {
    // The second click of a double click opens nothing more.
    const LaunchMark& last = dock.LastLaunch;
    if (last.Item.Is(item) && dock.Input.Now - last.At < GetDoubleClickTime()) return;
    dock.LastLaunch = LaunchMark{ItemRef::To(&item), dock.Input.Now};
    if (!(dock.Settings.OpenRunning && IsProgramRunning(dock, item) && ActivateRunningWindow(dock, item))) {
      StartActivationEffect(dock, item, Repeat::Once);
      LaunchItem(dock, item, L"");
    }
  }
}

void PutBackDraggedItem(Dock& dock) {
  dock.Drag.Dragging = false;
  std::unique_ptr<DockItem> item = std::move(dock.Held.Dragged);
  RemoveTemporaryItems(dock);
  if (!item) return;
  const AddMode mode = InsertPosition(dock, *item, AddRemembered, FactsOf(dock).Near) >= 0 ? AddRemembered : AddBack;
  AddItem(dock, std::move(item), mode, Save::No);
}

void CancelPress(Dock& dock) {
  DragState& drag = dock.Drag;
  if (!drag.ButtonDown) return;
  drag.ButtonDown = false;
  if (dock.MainWindow() && GetCapture() == dock.MainWindow()) ReleaseCapture();
  if (drag.Dragging) {
    PutBackDraggedItem(dock);
    RearmPopup(dock);
  }
  RequestFrame(dock, {});
}

void QuitDock(Dock& dock) {
  if (dock.Quitting) return;
  dock.Quitting = true;
  SaveSettings(dock);
  PostQuitMessage(0);
}

void RunFollowUps(Dock& dock) {
  dock.FollowUpsPosted = false;
  // Items that left the list: a window item whose removal ended gives its window back, then
  // the item goes. Taken out first: the hand-back may run messages that queue more.
  while (!dock.Leaving.empty()) {
    std::vector<LeavingItem> leaving = std::move(dock.Leaving);
    dock.Leaving.clear();
    for (LeavingItem& gone : leaving) {
      if (gone.GiveWindowBack && gone.Item->IsWindowItem())
        RestoreWindow(gone.Item->RepresentedWindow, gone.Item->Window());
      gone.Item.reset();
    }
  }
  FollowUps& pending = dock.Pending;
  if (std::exchange(pending.CheckNotEmpty, false) && dock.Ready && NeedsSeparator(dock))
    AddItem(dock, CreateSpecialItem(dock, {.Separator = true}), AddBack, Save::Yes);
  SettleAddedItems(dock);
  if (std::exchange(pending.Save, false)) SaveSettings(dock);
  if (std::exchange(pending.Quit, false)) QuitDock(dock);
  if (!dock.SettingsLoading && !SkinFollowsRestSize(dock)) {
    ReloadSkin(dock);
    RequestFrame(dock, {.Force = true});
  }
  SyncBinPoll(dock);
  SyncWindowPoll(dock);
  ReadBinOnArrival(dock);
  AnnounceChanges(dock);
  DrawRequestedFrame(dock);
  SyncHeartbeat(dock);
}

// A reading of the bin costs this Wine about a millisecond of processor time, spread over the
// dock, the Wine server and its services; read every second, the bin alone would cost a resting
// dock half as much again as an idle program. So at rest the bin is read every ten seconds, and
// at once whenever the pointer arrives over the dock, where its picture is looked at.
constexpr UINT kBinPollMs = 10000;

void ReadBinOnArrival(Dock& dock) {
  const bool over = dock.Pointer.MouseOver;
  if (dock.BinPollSet && over && !dock.BinReadWhileOver) PollRecycleBin(dock);
  dock.BinReadWhileOver = over;
}

void SyncBinPoll(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main) return;
  const bool wanted = std::any_of(dock.Items.begin(), dock.Items.end(), [](const auto& i) { return i->RecycleBin; });
  if (wanted == dock.BinPollSet) return;
  if (wanted) {
    SetTimer(main, TimerBinPoll, kBinPollMs, nullptr);
  } else {
    KillTimer(main, TimerBinPoll);
    dock.BinSeen = -1;
  }
  dock.BinPollSet = wanted;
}

void PollRecycleBin(Dock& dock) {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(SHQueryRecycleBinW(nullptr, &info))) return;
  // Read again while a picture disagrees with the count: the bin's folder may tell of the
  // change a moment after the count does.
  const int state = info.i64NumItems > 0 ? 1 : 0;
  const bool disagree = std::any_of(dock.Items.begin(), dock.Items.end(),
                                    [&](const auto& i) { return i->RecycleBin && i->BinState != state; });
  if (info.i64NumItems == dock.BinSeen && !disagree) return;
  dock.BinSeen = info.i64NumItems;
  UpdateRecycleBinPictures(dock);
}
