// The dock window's messages, decoded and handed to the operations that own them.
#include "app/Commands.h"
#include "app/Dock.h"
#include "config/SettingsIO.h"
#include "docklets/DockletHost.h"
#include "geometry/Effects.h"
#include "geometry/Frame.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "geometry/Pointer.h"
#include "items/ShellNames.h"
#include "windows/Minimize.h"
#include "windows/Running.h"

namespace {

void OnTimer(Dock& dock, HWND window, UINT_PTR id) {
  switch (id) {
    case TimerZoom:
    case TimerHide:
      if (!dock.MenuOpen) RunFrame(dock, true, false);
      break;
    case TimerPopup:
      KillTimer(window, TimerPopup);
      if (dock.Settings.MouseActivate) ApplyZOrder(dock, dock.MouseOver ? zTop : dock.Settings.zOrderMode, true);
      break;
    case TimerMove:
      RunFrame(dock, true, false);
      break;
    case TimerRunning:
      RefreshRunning(dock, true);
      break;
    case TimerDisplay:
      KillTimer(window, TimerDisplay);
      dock.DisplayChangeFromTimer = true;
      SendMessageW(window, WM_DISPLAYCHANGE, 0, 0);
      dock.DisplayChangeFromTimer = false;
      break;
    default:
      break;
  }
}

void OnDisplayChange(Dock& dock, HWND window) {
  if (!dock.DisplayChangeFromTimer) SetTimer(window, TimerDisplay, 1000, nullptr);
  SetMonitor(dock, dock.Settings.Monitor, true, true);
  ApplyZOrder(dock, zBottom, true);
  ApplyZOrder(dock, dock.Settings.zOrderMode, true);
}

void OnPress(Dock& dock, HWND window) {
  UpdateHover(dock);
  if (!dock.HoveredItem || dock.HoveredItem->Temporary) return;
  SetCapture(window);
  dock.PressPos = dock.PointerPos;
  dock.ButtonDown = true;
  dock.Dragging = false;
  dock.PressedItem = dock.HoveredItem;
  RunFrame(dock, false, true);
  UpdateHover(dock);
}

void OnDrop(Dock& dock, POINT pointer) {
  RearmPopup(dock);
  std::unique_ptr<DockItem> item = std::move(dock.DraggedItem);
  if (!item) {
    RunFrame(dock, false, true);
    return;
  }
  if (!dock.MouseOver && !item->IsWindowItem()) {
    // Thrown off the dock: it goes up in a poof.
    LowerItemWindow(dock, nullptr);
    DockItem& thrown = *item;
    dock.Poofing.push_back(std::move(item));
    StartPoof(dock, thrown);
    RunFrame(dock, false, true);
    return;
  }
  DockItem* placed = item.get();
  const bool windowItem = item->IsWindowItem();
  const int mode = windowItem && !dock.MouseOver ? AddRemembered : AddNearPointer;
  const bool added = AddItem(dock, std::move(item), !windowItem, mode);
  if (added && !placed->IsSeparator) {
    RectF from = placed->DisplayRect;
    const float dx = static_cast<float>(pointer.x - dock.PressPos.x), dy = static_cast<float>(pointer.y - dock.PressPos.y);
    from.left += dx; from.right += dx; from.top += dy; from.bottom += dy;
    placed->FromRect = from;
    StartMove(dock, *placed, true);
  }
  RemoveTemporaryItems(dock);
  LayoutSlots(dock, false);
  if (added && placed->IsSeparator) placed->FromRect = placed->SlotRect;
  RunFrame(dock, false, true);
  RunFrame(dock, false, true);
}

void OnClick(Dock& dock) {
  DockItem* item = dock.HoveredItem;
  if (!item) {
    RunFrame(dock, false, true);
  } else if (item->IsDocklet) {
    DockletLeftClick(dock, *item);
  } else if (item->IsWindowItem()) {
    BringBackWindow(dock, item->RepresentedWindow, true);
    RunFrame(dock, false, true);
  } else if (!item->Temporary && !item->IsSeparator) {
    if (!(dock.Settings.OpenRunning && IsProgramRunning(dock, *item) && ActivateRunningWindow(dock, *item))) {
      StartActivationEffect(dock, *item, false);
      LaunchItem(dock, *item, L"");
    }
    RunFrame(dock, false, true);
  } else {
    RunFrame(dock, false, true);
  }
}

void OnRelease(Dock& dock) {
  if (!dock.ButtonDown) return;
  ReleaseCapture();
  dock.ButtonDown = false;
  RunFrame(dock, false, true);
  if (dock.Dragging) {
    dock.Dragging = false;
    OnDrop(dock, dock.Input.Pointer);
  } else {
    OnClick(dock);
  }
}

void OnShellHook(Dock& dock, WPARAM code, HWND window) {
  switch (code) {
    case HSHELL_WINDOWDESTROYED:
      if (!IsWindow(window)) PostMessageW(dock.MainWindow(), WM_ZV_WINDOWGONE, reinterpret_cast<WPARAM>(window), 0);
      break;
    case HSHELL_FLASH:
      for (auto& item : dock.Items)
        if (item->RepresentedWindow == window) StartActivationEffect(dock, *item, true);
      break;
    default:
      break;
  }
  if (code != HSHELL_RUDEAPPACTIVATED)
    for (auto& item : dock.Items)
      if (item->IsWindowItem() && GetPropW(item->RepresentedWindow, kPropHasMin)) HideTaskbarButton(item->RepresentedWindow);
}

}  // namespace

LRESULT DockWindowProc(Dock& dock, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
      QuitDock();
      break;
    case WM_MOUSEACTIVATE:
      if (dock.EffectiveZ == zBottom) return MA_NOACTIVATE;
      break;
    case WM_WINDOWPOSCHANGING:
      if (dock.EffectiveZ == zBottom) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos && !(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter != HWND_TOP &&
            pos->hwndInsertAfter != HWND_NOTOPMOST) {
          pos->hwndInsertAfter = HWND_BOTTOM;
          return 0;
        }
      }
      break;
    case WM_DISPLAYCHANGE:
      OnDisplayChange(dock, window);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == CMD_QUIT) QuitDock();
      break;
    case WM_TIMER:
      OnTimer(dock, window, wParam);
      break;
    case WM_LBUTTONDOWN:
      OnPress(dock, window);
      break;
    case WM_LBUTTONUP:
      OnRelease(dock);
      break;
    case WM_LBUTTONDBLCLK:
      if (!dock.ButtonDown && dock.HoveredItem && dock.HoveredItem->IsDocklet) DockletDoubleClick(dock, *dock.HoveredItem);
      break;
    case WM_RBUTTONUP:
      if (!(dock.HoveredItem && dock.HoveredItem->Temporary) && !(dock.ButtonDown && dock.Dragging)) ShowContextMenu(dock);
      break;
    case WM_MBUTTONDOWN:
      if (dock.HoveredItem && dock.HoveredItem->IsDocklet) DockletLeftHeld(dock, *dock.HoveredItem);
      break;
    case WM_HOTKEY:
      if (wParam == 1) ShowDock(dock, !IsWindowVisible(window));
      break;
    case WM_DWMCOMPOSITIONCHANGED:
      RunFrame(dock, false, true);
      break;
    case WM_ZV_FINDME:
      if (!dock.MenuOpen) RunFrame(dock, true, false);
      break;
    case WM_ZV_REDRAW: {
      const bool force = wParam != 0;
      if (dock.MenuOpen) {
        RunFrame(dock, false, force);
      } else if (!RunFrame(dock, true, force)) {
        RunFrame(dock, false, force);
      }
      break;
    }
    case WM_ZV_WINDOWGONE:
      RemoveWindowItem(dock, reinterpret_cast<HWND>(wParam), true);
      break;
    case WM_ZV_SHOWCMD: {
      HWND target = reinterpret_cast<HWND>(wParam);
      switch (lParam) {
        case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE: case SW_FORCEMINIMIZE:
          return TakeInWindow(dock, target, static_cast<int>(lParam)) ? 1 : 0;
        case SW_SHOWNORMAL: case SW_SHOW: case SW_SHOWNOACTIVATE: case SW_SHOWNA: case SW_RESTORE:
          BringBackWindow(dock, target, false);
          return 0;
        default:
          return 0;
      }
    }
    case WM_ZV_BINCHANGED:
      UpdateRecycleBinPictures(dock);
      break;
    case WM_ZV_SHOWDOCK:
      ShowDock(dock, true);
      break;
    case WM_ZV_SAVESETTINGS:
      SaveSettings(dock, false);
      break;
    case WM_ZV_DRAGENTER:
      if (dock.Settings.LockIcons) return 0;
      dock.DropHighlight = true;
      RunFrame(dock, false, true);
      return 1;
    case WM_ZV_DRAGLEAVE:
      dock.DropHighlight = false;
      RunFrame(dock, false, true);
      break;
    default:
      if (dock.ShellHookMessage && message == dock.ShellHookMessage) {
        OnShellHook(dock, wParam, reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
