#include "app/Commands.h"
#include "app/Dock.h"
#include "app/DockWindows.h"
#include "base/DropData.h"
#include "base/Names.h"
#include "docklets/DockletHost.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "output/FrameOutput.h"
#include "output/Stacking.h"
#include "windows/WindowItems.h"

namespace {

// Each window keeps its object in GWLP_USERDATA, stored from the creation parameter.
template <class T>
T* ObjectOf(HWND window, UINT message, LPARAM lParam) {
  auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!object && message == WM_CREATE && lParam) {
    object = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return nullptr;  // WM_CREATE itself goes to the default procedure
  }
  return object;
}

bool HasFollowUps(const Dock& dock) {
  const FollowUps& p = dock.Pending;
  return !dock.Leaving.empty() || p.Save || p.Redraw || p.ForceRedraw || p.CheckNotEmpty || p.Quit ||
         !SkinFollowsRestSize(dock) || !p.Added.empty() || (Animating(dock) && !dock.Frame.HeartbeatSet);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dock* dock = ObjectOf<Dock>(window, message, lParam);
  if (!dock || !dock->Ready) return DefWindowProcW(window, message, wParam, lParam);
  ++dock->WindowProcDepth;
  const LRESULT result = DockWindowProc(*dock, window, message, wParam, lParam);
  // Follow-ups run when no message of the dock is being handled any more, so no operation
  // finds its items or windows changed under it.
  if (--dock->WindowProcDepth == 0 && dock->Ready) RunFollowUps(*dock);
  return result;
}

LRESULT CALLBACK TitleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dock* dock = ObjectOf<Dock>(window, message, lParam);
  // In "zBottom" the label stays below the anchor window, with the icons.
  if (dock && message == WM_WINDOWPOSCHANGING && dock->EffectiveZ == zBottom &&
      KeepAtBottom(reinterpret_cast<WINDOWPOS*>(lParam), dock->Blank.get()))
    return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DockItem* item = ObjectOf<DockItem>(window, message, lParam);
  if (!item) return DefWindowProcW(window, message, wParam, lParam);
  Dock& dock = *item->Owner;
  ++dock.WindowProcDepth;
  const LRESULT result = ItemWindowMessage(*item, window, message, wParam, lParam);
  // Never inside the item's own message: the follow-ups may destroy this very item. One notice
  // on its way is enough, however many item windows hear from the system meanwhile.
  if (--dock.WindowProcDepth == 0 && dock.Ready && !dock.FollowUpsPosted && HasFollowUps(dock) && dock.MainWindow())
    dock.FollowUpsPosted = PostMessageW(dock.MainWindow(), WM_ZV_FOLLOWUPS, 0, 0) != FALSE;
  return result;
}

LRESULT ItemWindowMessage(DockItem& item, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dock& dock = *item.Owner;
  HWND main = dock.MainWindow();
  // The dock's own handling; a docklet hears the message afterwards unless the dock took it.
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      if (dock.EffectiveZ == zBottom && dock.Held.Dragged.get() != &item &&
          KeepAtBottom(reinterpret_cast<WINDOWPOS*>(lParam), dock.Blank.get()))
        return 0;
      break;
    case WM_MOUSEACTIVATE:
      // An icon never takes the focus; in "zNormal" a click lifts the dock's windows together.
      if (dock.EffectiveZ == zNormal) RestackWindows(dock);
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN:
      RestackWindows(dock);
      [[fallthrough]];
    case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONUP:
      // While a dialog of the dock is open the buttons are the docklet's alone.
      if (dock.ModalCount == 0 && main) return SendMessageW(main, message, wParam, lParam);
      break;
    case WM_ZV_REDRAW:
      // A docklet asks for its picture again: the next frame composes what changed.
      RequestFrame(dock, {.Force = wParam != 0});
      break;
    case WM_ZV_DRAGENTER:
      // The item's own answer decides whether its drop target takes the drop.
      item.AcceptsDrops = ItemAcceptsDrop(item);
      if (dock.ModalCount == 0 && main) SendMessageW(main, message, wParam, lParam);
      RequestFrame(dock, {});
      return item.AcceptsDrops ? 1 : 0;
    case WM_ZV_DRAGOVER:
      // A docklet's window answers for itself, as its drag-enter decided.
      return static_cast<LRESULT>(ChooseDropEffect(
          DragFacts{.KnownData = true, .OverItem = true, .ItemAccepts = item.AcceptsDrops}, static_cast<unsigned long>(wParam)));
    case WM_ZV_DROP:
      // A drop's data are the drop target's, on this thread; from anywhere else they are not.
      if (InSendMessage() || !DropUnderWay::Now()) return 0;
      [[fallthrough]];
    case WM_ZV_DRAGLEAVE:
      if (dock.ModalCount == 0 && main) SendMessageW(main, message, wParam, lParam);
      RequestFrame(dock, {});
      item.AcceptsDrops = false;
      break;
    default:
      // The dock sets no timer on an item's window: every tick is the docklet's.
      break;
  }
  DockletMessage(item, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterDockClasses(HINSTANCE instance) {
  HICON small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(107), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  HICON large = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(107), IMAGE_ICON, 0, 0,
                                              LR_DEFAULTSIZE | LR_SHARED));
  struct WindowClass { const wchar_t* name; WNDPROC proc; bool largeIcon; UINT extraStyle; };
  // Icons and the dock window take double clicks (docklets answer them).
  const WindowClass classes[] = {
      {kBlankClass, DefWindowProcW, false, 0},
      {kTitleClass, TitleWindowProc, false, 0},
      {kIconClass, IconWindowProc, false, CS_DBLCLKS},
      {kMainClass, MainWindowProc, true, CS_DBLCLKS},
  };
  bool ok = true;
  for (const auto& cls : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | cls.extraStyle;
    wc.lpfnWndProc = cls.proc;
    wc.hInstance = instance;
    wc.hIcon = cls.largeIcon ? large : nullptr;
    wc.hIconSm = small;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = L"";
    wc.lpszClassName = cls.name;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) ok = false;
  }
  return ok;
}

namespace {
BOOL CALLBACK RestoreIfMarked(HWND window, LPARAM) {
  if (GetPropW(window, kPropHasMin)) RestoreWindow(window, nullptr);
  return TRUE;
}
}  // namespace

void RestoreStrayWindows() { EnumWindows(RestoreIfMarked, 0); }
