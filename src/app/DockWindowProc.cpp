// The dock window's messages, decoded and handed to the operations that own them.
#include "app/AccessibleDock.h"
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "app/DropCommands.h"
#include "app/Input.h"
#include "app/KeyboardCommands.h"
#include "app/MenuCommands.h"
#include "app/PointerCommands.h"
#include "app/SettingsCommands.h"
#include "base/DropData.h"
#include "base/Names.h"
#include "docklets/DockletHost.h"
#include "docklets/HostServices.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "items/ItemPictures.h"
#include "items/ItemResolution.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"
#include "windows/Running.h"
#include "windows/TaskbarButtons.h"
#include "windows/WindowItems.h"
#include "windows/WindowPoll.h"

#include <windowsx.h>

#include <vector>

namespace {

// Messages whose handling reads the clock or the pointer without a polled frame first: the
// input is captured for them when they arrive.
bool ReadsInput(const Dock& dock, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_CAPTURECHANGED: case WM_CANCELMODE: case WM_HOTKEY: case WM_DISPLAYCHANGE: case WM_COMMAND:
    case WM_ZV_WINDOWGONE: case WM_ZV_SHOWCMD: case WM_ZV_BINCHANGED: case WM_ZV_SHOWDOCK:
    case WM_ZV_DRAGENTER: case WM_ZV_DROP: case WM_ZV_DRAGLEAVE: case WM_ZV_FOLLOWUPS:
      return true;
    case WM_TIMER:  // the animation timers and the pointer watch poll in their frame
      return wParam != TimerFrame && wParam != TimerPointerWatch;
    default:
      return dock.ShellHookMessage && message == dock.ShellHookMessage;
  }
}

void OnTimer(Dock& dock, HWND window, UINT_PTR id) {
  switch (id) {
    case TimerFrame:
      Heartbeat(dock);
      break;
    case TimerPopup:
      KillTimer(window, TimerPopup);
      if (dock.Settings.MouseActivate)
        ApplyZOrder(dock, dock.Pointer.MouseOver ? zTop : dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
      break;
    case TimerPointerWatch:
      PointerSignal(dock);
      break;
    case TimerRunning:
      RefreshRunning(dock, Redraw::Yes);
      break;
    case TimerBinPoll:
      PollRecycleBin(dock);
      break;
    case TimerWindowPoll:
      PollWindowItems(dock);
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

LRESULT LiveCount(const Dock& dock, LiveKind kind) {
  switch (kind) {
    case LiveKind::FramesDrawn: return static_cast<LRESULT>(dock.Stats.Frames);
    case LiveKind::Items: return DockItem::LiveCount();
    case LiveKind::Windows: return ::LiveCount<handle_traits::Window>();
    case LiveKind::MemoryDCs: return ::LiveCount<handle_traits::MemoryDC>();
    case LiveKind::GdiObjects: return ::LiveCount<handle_traits::GdiObject>();
    case LiveKind::Icons: return ::LiveCount<handle_traits::Icon>();
    case LiveKind::Modules: return ::LiveCount<handle_traits::Module>();
    case LiveKind::Kernel: return ::LiveCount<handle_traits::Kernel>();
    case LiveKind::Globals: return ::LiveCount<handle_traits::Global>();
    case LiveKind::ItemLists: return ::LiveCount<handle_traits::Pidl>();
    case LiveKind::HostImages: return HostImagesOut();
    case LiveKind::DockletLibraries: return DockletLibrary::LiveCount();
    case LiveKind::DropTargets: return CDropTarget::LiveCount();
    case LiveKind::DropHighlight: return dock.Pointer.DropHighlight ? 1 : 0;
  }
  return -1;
}

void OnDisplayChange(Dock& dock, HWND window) {
  if (!dock.DisplayChangeFromTimer) SetTimer(window, TimerDisplay, 1000, nullptr);
  dock.Frame.Screen = VirtualScreen();
  SetMonitor(dock, dock.Settings.Monitor, Setting::ForNow, Redraw::Yes);
  ApplyZOrder(dock, zBottom, Setting::ForNow, FactsOf(dock));
  ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
}

void OnShellHook(Dock& dock, WPARAM code, HWND window) {
  switch (code) {
    case HSHELL_WINDOWDESTROYED:
      if (!IsWindow(window)) PostMessageW(dock.MainWindow(), WM_ZV_WINDOWGONE, reinterpret_cast<WPARAM>(window), 0);
      break;
    case HSHELL_REDRAW:
      if (GetPropW(window, kPropHasMin)) RetitleWindowItems(dock, window);
      break;
    case HSHELL_FLASH:
      for (auto& item : dock.Items)
        if (item->RepresentedWindow == window) StartActivationEffect(dock, *item, Repeat::Forever);
      break;
    default:
      break;
  }
  if (code == HSHELL_RUDEAPPACTIVATED) return;
  // The shell may have given the buttons back. Collected first: while the taskbar is asked, a
  // report of a window minimized or restored meanwhile may change the list.
  std::vector<HWND> held;
  for (const auto& item : dock.Items)
    if (item->IsWindowItem()) held.push_back(item->RepresentedWindow);
  for (HWND heldWindow : held)
    if (GetPropW(heldWindow, kPropHasMin)) HideTaskbarButton(heldWindow);
}

}  // namespace

LRESULT DockWindowProc(Dock& dock, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ReadsInput(dock, message, wParam)) dock.CaptureInput();
  switch (message) {
    case WM_CLOSE:
      // The dock quits in its own order: the window is destroyed by the teardown, not here.
      QuitDock(dock);
      return 0;
    case WM_DESTROY:
    case WM_QUIT:
      QuitDock(dock);
      break;
    case WM_QUERYENDSESSION:
      // Another program may still cancel the log-off: save, and keep running until it ends.
      SaveSettings(dock);
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) QuitDock(dock);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the dock never takes the activation from the user's window (under Wine an
      // activated dock window would also lose the X focus at once and cancel the press).
      return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING:
      if (dock.EffectiveZ == zBottom && KeepAtBottom(reinterpret_cast<WINDOWPOS*>(lParam), HWND_BOTTOM)) return 0;
      break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      // The system's animation setting or its high-contrast scheme may have changed.
      dock.ReadReducedMotion();
      if (dock.ReadHighContrast()) {
        RenderAllLabels(dock);
        dock.LastTitle = 0;
        RequestFrame(dock, {.Force = true});
      }
      break;
    case WM_DISPLAYCHANGE:
      OnDisplayChange(dock, window);
      return 0;
    case WM_DPICHANGED:
      // The monitor's scale changed (or the dock's window reached another monitor): the dock
      // places itself, at the scale it reads from its monitor, not where the system suggests.
      SetMonitor(dock, dock.Settings.Monitor, Setting::ForNow, Redraw::Yes);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == CMD_QUIT) QuitDock(dock);
      break;
    case WM_TIMER:
      OnTimer(dock, window, wParam);
      break;
    case WM_LBUTTONDOWN:
      // A click with the pointer ends keyboard mode; the press is the pointer's.
      EndKeyboardMode(dock, ReturnKeyboard::No);
      PressOnDock(dock, window);
      break;
    case WM_RBUTTONDOWN:
      EndKeyboardMode(dock, ReturnKeyboard::No);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (KeyOnDock(dock, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_ACTIVATE:
      // Another window took the keyboard (the menu of keyboard mode keeps it the dock's).
      if (LOWORD(wParam) == WA_INACTIVE && !dock.MenuOpen) EndKeyboardMode(dock, ReturnKeyboard::No);
      break;
    case WM_LBUTTONUP:
      ReleaseOnDock(dock);
      break;
    case WM_LBUTTONDBLCLK:
      // A docklet hears the double click; on any other item the second press is a press (a
      // quick press again can drag), and its release opens nothing more (ClickItem).
      if (HoveredIsDocklet(dock)) {
        if (!dock.Drag.ButtonDown) DockletDoubleClick(dock, *Resolve(dock, dock.Pointer.HoveredItem));
      } else {
        PressOnDock(dock, window);
      }
      break;
    case WM_RBUTTONUP: {
      const DockItem* hovered = Resolve(dock, dock.Pointer.HoveredItem);
      if (!(hovered && hovered->Temporary) && !(dock.Drag.ButtonDown && dock.Drag.Dragging)) ShowContextMenu(dock);
      break;
    }
    case WM_MBUTTONDOWN:
      EndKeyboardMode(dock, ReturnKeyboard::No);
      if (HoveredIsDocklet(dock)) DockletLeftHeld(dock, *Resolve(dock, dock.Pointer.HoveredItem));
      break;
    case WM_HOTKEY:
      if (wParam == kToggleHotKey) {
        EndKeyboardMode(dock, ReturnKeyboard::Yes);
        ShowDock(dock, !IsWindowVisible(window));
      } else if (wParam == kFocusHotKey) {
        ToggleKeyboardMode(dock);
      }
      break;
    case WM_ZV_HOTKEYTAKEN:
      TellFocusKeyTaken(dock);
      return 0;
    case WM_DWMCOMPOSITIONCHANGED:
      dock.CompositionOn = QueryComposition();
      RequestFrame(dock, {.Force = true});
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // The capture taken at a press was taken away: no release will come.
      CancelPress(dock);
      break;
    case WM_GETOBJECT:
      // The client area's object lists the dock's items for assistive technology; the window's
      // other objects (and the automation root) are the system's.
      if (static_cast<LONG>(lParam) == OBJID_CLIENT) return AnswerAccessibleRequest(dock, wParam);
      break;
    case WM_ZV_FINDME:
      PointerSignal(dock);
      break;
    case WM_ZV_REDRAW:
      RequestFrame(dock, {.Poll = true, .Force = wParam != 0});
      break;
    case WM_ZV_WINDOWGONE:
      RemoveWindowItem(dock, reinterpret_cast<HWND>(wParam), Animate::Yes);
      break;
    case WM_ZV_SHOWCMD: {
      HWND target = reinterpret_cast<HWND>(wParam);
      switch (lParam) {
        case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE: case SW_FORCEMINIMIZE:
          return TakeInWindow(dock, target, static_cast<int>(lParam)) ? 1 : 0;
        case SW_SHOWNORMAL: case SW_SHOW: case SW_SHOWNOACTIVATE: case SW_SHOWNA: case SW_RESTORE:
          BringBackWindow(dock, target, Animate::No);
          return 0;
        default:
          return 0;
      }
    }
    case WM_ZV_BINCHANGED:
      UpdateRecycleBinPictures(dock);
      break;
    case WM_ZV_SHOWDOCK:
      BringDockOut(dock);
      break;
    case WM_ZV_SAVESETTINGS:
      SaveSettings(dock);
      break;
    case WM_ZV_DRAGENTER:
      if (dock.Settings.LockIcons) return 0;
      dock.Pointer.DropHighlight = true;
      RequestFrame(dock, {});
      return 1;
    case WM_ZV_DRAGLEAVE:
      dock.Pointer.DropHighlight = false;
      dock.Pointer.DragOverItem = {};
      RequestFrame(dock, {});
      break;
    case WM_ZV_DRAGOVER:
      return static_cast<LRESULT>(
          DragOverDock(dock, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, static_cast<unsigned long>(wParam)));
    case WM_ZV_DROP:
      // Taken only from the drop target on this thread, with the block's size: sent from
      // anywhere else, the pointer would be another process's.
      if (DropUnderWay::Now() && !InSendMessage())
        DropOnDock(dock, reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam));
      return 0;
    case WM_ZV_LIVECOUNT:
      return LiveCount(dock, static_cast<LiveKind>(wParam));
    case WM_ZV_FILEOPS:
      RunFileOperations(dock);
      return 0;
    case WM_ZV_FOLLOWUPS:
      return 0;  // the follow-ups run as this message returns
    default:
      if (dock.ShellHookMessage && message == dock.ShellHookMessage) {
        OnShellHook(dock, wParam, reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
