// Windows taken into the dock as window items, and their way back.
#include "windows/WindowItems.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "appearance/WindowPicture.h"
#include "base/Dwm.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "output/FrameOutput.h"
#include "pointer/Pointer.h"
#include "windows/MinimizeAnimation.h"
#include "windows/ProgramCalls.h"
#include "windows/Running.h"
#include "windows/TaskbarButtons.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

HANDLE Mark() { return reinterpret_cast<HANDLE>(1); }

DockItem* FindWindowItem(const Dock& dock, HWND window, bool includeInFlight) {
  for (const auto& item : dock.Items)
    if (item->RepresentedWindow == window && (includeInFlight || !item->Minimizing)) return item.get();
  return nullptr;
}


// The launcher in the dock for the same program gives the corner icon; else the program file.
std::wstring CornerIconSource(const Dock& dock, HWND window) {
  const std::wstring program = NormalizePath(WindowProcessPath(window), false);
  if (program.empty()) return program;
  for (const auto& item : dock.Items) {
    if (item->Temporary || item->IsDocklet || item->IsWindowItem() || item->Command.empty()) continue;
    if (SamePath(program, item->Command, true, false)) return item->FileName.empty() ? program : item->FileName;
  }
  return program;
}

struct OwnedCount {
  HWND owner;
  HWND found = nullptr;
  int count = 0;
};

BOOL CALLBACK CountOwned(HWND window, LPARAM lParam) {
  auto* c = reinterpret_cast<OwnedCount*>(lParam);
  if (GetWindow(window, GW_OWNER) == c->owner && !GetParent(window) && IsWindowVisible(window)) {
    c->found = window;
    ++c->count;
  }
  return TRUE;
}

// A window the dock may take in: shown, not minimized, not a child or an owned pop-up (the
// system minimizes those as usual), and not being minimized or restored by the dock already.
bool MayTakeIn(HWND window) {
  if (!window || !IsWindow(window)) return false;
  if (GetPropW(window, kPropInitMin) || GetPropW(window, kPropHasMin) || !IsWindowVisible(window) || IsIconic(window))
    return false;
  return !GetParent(window);
}

// The screen is to show the window's current contents: up on top, painted now. Only for a window
// that answers.
void ShowCurrentContents(HWND window) {
  HWND top = GetTopWindow(nullptr);
  if (top) top = GetAncestor(top, GA_ROOT);
  if (top != window && Answers(window)) {
    BringWindowToTop(window);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
  }
}

// Where the window item's picture comes from and the rectangle it covers on the screen: the
// window, unless it is parked off the desktop (a hidden owner whose one owned window is what the
// user sees); a maximized window clipped to its monitor; never an empty rectangle.
struct PictureArea {
  HWND Source;
  RECT Rect;
};
PictureArea AreaOf(HWND window) {
  PictureArea area{window, {}};
  RECT r{};
  GetWindowRect(window, &r);
  if (!(r.right > r.left && r.bottom > r.top && r.right >= 0 && r.bottom >= 0))
    if (HWND owned = SoleOwnedWindow(window)) area.Source = owned;
  GetWindowRect(area.Source, &r);
  RECT desktop{};
  if (IsZoomed(window) && GetMonitorRect(-1, desktop)) {
    RECT clipped{};
    if (IntersectRect(&clipped, &r, &desktop)) r = clipped;
  }
  if (r.bottom - r.top <= 0) r.bottom = r.top + 100;
  if (r.right - r.left <= 0) r.right = r.left + 100;
  area.Rect = r;
  return area;
}

// The picture of a window item: the system's live preview of the source where desktop
// composition runs, else a snapshot at half size with the program's icon in its corner.
void TakePicture(Dock& dock, DockItem& item, HWND window, const PictureArea& area) {
  if (dock.CompositionOn) {
    item.IconImage.Resize(16, 16);
    item.IconImage.FillTransparent();
    HTHUMBNAIL thumbnail = nullptr;
    if (dwm::RegisterThumbnail(item.Window(), area.Source, &thumbnail)) {
      item.Thumbnail.reset(thumbnail);
      DWM_THUMBNAIL_PROPERTIES p{};
      p.dwFlags = DWM_TNP_RECTDESTINATION | DWM_TNP_VISIBLE;
      p.rcDestination = RECT{0, 0, static_cast<LONG>(item.DisplayRect.Width()), static_cast<LONG>(item.DisplayRect.Height())};
      p.fVisible = TRUE;
      dwm::UpdateThumbnail(thumbnail, p);
    }
    return;
  }
  if (SnapshotWindow(item.IconImage, area.Source, area.Rect, VirtualScreen(), Answers))
    item.IconImage.Resize(std::max(item.IconImage.Width() / 2, 1), std::max(item.IconImage.Height() / 2, 1));
  item.OverlayImage = LoadDockImage(CornerIconSource(dock, window), Transparent::Kept, LibraryIcon::OwnGroups);
}

// The window item for the window, titled as the window, standing over the window's rectangle.
std::unique_ptr<DockItem> MakeWindowItem(Dock& dock, HWND window) {
  wchar_t text[MAX_PATH] = {};
  InternalGetWindowText(window, text, MAX_PATH - 1);  // never waits on the program
  auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = text});
  item->RepresentedWindow = window;
  const PictureArea area = AreaOf(window);
  item->WindowRect = area.Rect;
  item->DisplayRect = ToRectF(area.Rect);
  item->FromRect = item->BaseRect = item->DisplayRect;
  TakePicture(dock, *item, window, area);
  RenderItemLabel(*item);
  item->Minimizing = true;
  return item;
}

}  // namespace

HWND SoleOwnedWindow(HWND owner) {
  OwnedCount c{owner};
  EnumWindows(CountOwned, reinterpret_cast<LPARAM>(&c));
  return c.count == 1 ? c.found : nullptr;
}

bool TakeInWindow(Dock& dock, HWND window, int showCmd) {
  if (!MayTakeIn(window)) return false;
  ShowCurrentContents(window);
  std::unique_ptr<DockItem> made = MakeWindowItem(dock, window);
  const RectF from = ToRectF(made->WindowRect);
  // In at the back, never saved; it flies from the window's rectangle to its place, which the
  // layout gives it now (the rest of its settling follows the message).
  DockItem* placed = InsertItem(dock, std::move(made), AddBack, FactsOf(dock).Near, Save::No);
  if (!placed) return false;
  LayoutSlots(dock, SlotMoves::Animate);
  placed->FromRect = from;
  StartMove(dock, *placed, MoveStyle::FlyIn);
  // On the screen at the window's place before the window goes.
  RequestFrame(dock, {});
  DrawRequestedFrame(dock);
  MinimizeIntoDock(window, showCmd);
  return true;
}

void MinimizeIntoDock(HWND window, int showCmd) {
  if (!IsWindow(window) || GetPropW(window, kPropHasMin)) return;
  SetPropW(window, kPropInitMin, Mark());
  bool answered = false;
  {
    MinimizeAnimationOff quiet;
    answered = SendBounded(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!IsIconic(window)) {
      if (answered && Answers(window)) {
        // It ignored the command: minimized through its placement, kept maximized for its restore.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(window, &placement)) {
          if (IsZoomed(window)) {
            SetPropW(window, kPropWasMax, Mark());
            placement.flags |= WPF_RESTORETOMAXIMIZED;
          } else {
            placement.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
          }
          placement.showCmd = static_cast<UINT>(showCmd);
          SetWindowPlacement(window, &placement);
        }
      }
      // Some systems do not show another program's window in a new state through its placement:
      // the window is then asked to minimize itself (the dock's mark makes it refuse the window).
      if (!IsIconic(window)) {
        ShowWindowAsync(window, showCmd);  // never waits on a program that does not answer
      }
    }
  }
  // Whether or not the program answered in time: the taskbar does not wait on it.
  HideTaskbarButton(window);
  SetPropW(window, kPropHasMin, Mark());
  RemovePropW(window, kPropInitMin);
}

void RestoreWindow(HWND window, HWND itemWindow) {
  if (!window || !IsWindow(window) || !GetPropW(window, kPropHasMin)) return;
  SetPropW(window, kPropInitMin, Mark());
  // Unmarked before it shows: whoever sees the window back sees it without the dock's mark.
  RemovePropW(window, kPropHasMin);
  bool answered = false;
  {
    MinimizeAnimationOff quiet;
    answered = SendBounded(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  if (!answered) ShowWindowAsync(window, SW_RESTORE);  // done when the program pumps again
  if (answered) ShowOwnedPopups(window, TRUE);
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
  if (itemWindow) ShowWindow(itemWindow, SW_HIDE);
  ShowTaskbarButton(window);
  RemovePropW(window, kPropInitMin);
}

bool BringBackWindow(Dock& dock, HWND window, Animate animate) {
  // The dock is restoring the window itself at this moment (its own restore reported back).
  if (GetPropW(window, kPropInitMin)) return false;
  if (!IsIconic(window)) animate = Animate::No;  // shown again by other means
  DockItem* item = FindWindowItem(dock, window, false);
  if (!item) return false;
  StopBounce(*item);
  if (animate == Animate::No) {
    RemoveWindowItem(dock, window, Animate::No);
    return true;
  }
  item->FromRect = item->BaseRect = item->DisplayRect;
  item->SlotRect = ToRectF(item->WindowRect);
  item->Removing = item->Minimizing = true;
  StartMove(dock, *item, MoveStyle::FlyIn);
  if (!dock.LayoutSuspended) LayoutSlots(dock, SlotMoves::Animate);  // the others close up behind it
  RequestFrame(dock, {});
  return true;
}

void RemoveWindowItem(Dock& dock, HWND window, Animate animate) {
  if (!window) return;
  DockItem* found = FindWindowItem(dock, window, true);
  if (!found) return;
  std::unique_ptr<DockItem> item = TakeItem(dock, found);
  dock.Pending.CheckNotEmpty = true;
  if (!dock.LayoutSuspended) LayoutSlots(dock, SlotMoves::Animate);
  if (IsWindow(window)) {
    RemovePropW(window, kPropHasMin);
    ShowTaskbarButton(window);
  }
  if (animate == Animate::Yes)
    StartPoof(dock, std::move(item));
  else
    dock.Leaving.push_back(LeavingItem{std::move(item), false});
}

void BringBackAllWindows(Dock& dock, Animate animate) {
  // Collected first: an item whose window is no longer minimized leaves the list at once.
  std::vector<HWND> windows;
  for (const auto& item : dock.Items)
    if (item->IsWindowItem()) windows.push_back(item->RepresentedWindow);
  for (HWND window : windows) BringBackWindow(dock, window, animate);
}

void SetManageWindows(Dock& dock, bool on) {
  dock.Settings.ManageWindows = on;
  HWND main = dock.MainWindow();
  if (on) {
    if (main) SetPropW(main, kPropManageWindows, Mark());
    return;
  }
  BringBackAllWindows(dock, Animate::Yes);
  if (main) RemovePropW(main, kPropManageWindows);
}

void RetitleWindowItems(Dock& dock, HWND window) {
  wchar_t text[MAX_PATH] = {};
  InternalGetWindowText(window, text, MAX_PATH);  // never waits on a hung program
  for (auto& item : dock.Items) {
    if (item->RepresentedWindow != window || item->Title == text) continue;
    const bool shown = dock.LastTitle == item->LabelImage.Version();
    item->Title = text;
    RenderItemLabel(*item);
    if (shown) {
      dock.LastTitle = 0;
      RequestFrame(dock, {});
    }
  }
}
