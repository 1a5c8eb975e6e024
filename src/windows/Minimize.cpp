// Windows taken into the dock as window items, their pictures, and their way back.
#include "windows/Minimize.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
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
#include "windows/Running.h"

#include <shobjidl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

HANDLE Mark() { return reinterpret_cast<HANDLE>(1); }

// A send to another program's window that never waits longer than kCallTimeoutMs, and not at
// all on a window the system reports hung. False when it was not answered in time.
bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window) || IsHungAppWindow(window)) return false;
  DWORD_PTR reply = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, kCallTimeoutMs, &reply) !=
         0;
}

// The window's thread answers at this moment: the calls that can only be made synchronously
// (bringing it up, painting it now, printing it, its owned pop-ups, its placement) are made.
bool Answers(HWND window) { return SendBounded(window, WM_NULL, 0, 0); }

bool ReadSystemAnimation(bool& on) {
  ANIMATIONINFO info{sizeof(ANIMATIONINFO), 0};
  if (!SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0)) return false;
  on = info.iMinAnimate != 0;
  return true;
}

void SwitchSystemAnimation(bool on) {
  ANIMATIONINFO info{sizeof(ANIMATIONINFO), on ? 1 : 0};
  SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);  // not written to the profile
}

// The system's minimize animation switched off for a scope, and on again whichever way the
// scope ends (a call that timed out included).
class MinimizeAnimationOff {
public:
  MinimizeAnimationOff() {
    const MinimizeAnimationCalls& calls = MinimizeAnimation();
    bool on = false;
    if (calls.Read(on) && on) {
      calls.Switch(false);
      switched_ = true;
    }
  }
  ~MinimizeAnimationOff() {
    if (switched_) MinimizeAnimation().Switch(true);
  }
  MinimizeAnimationOff(const MinimizeAnimationOff&) = delete;
  MinimizeAnimationOff& operator=(const MinimizeAnimationOff&) = delete;

private:
  bool switched_ = false;
};

// The taskbar button of a window, through the system's taskbar list made for this one call.
void SetTaskbarTab(HWND window, bool shown) {
  ComPtr<ITaskbarList> list;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList, list.put_void())) ||
      !list)
    return;
  if (FAILED(list->HrInit())) return;
  if (shown)
    list->AddTab(window);
  else
    list->DeleteTab(window);
}

DockItem* FindWindowItem(const Dock& dock, HWND window, bool includeInFlight) {
  for (const auto& item : dock.Items)
    if (item->RepresentedWindow == window && (includeInFlight || !item->Minimizing)) return item.get();
  return nullptr;
}

// A 32-bit bottom-up DIB section in its own memory DC; zero-filled as the system makes it.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h) {
    dc.reset(CreateCompatibleDC(nullptr));
    if (!dc) return;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    BITMAPINFO info{};
    info.bmiHeader = header;
    void* p = nullptr;
    dib.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &p, nullptr, 0));
    if (!dib || !p) {
      dib.reset();
      return;
    }
    bits = static_cast<uint32_t*>(p);
    select.emplace(dc.get(), dib.get());
  }
  bool Ok() const { return bits != nullptr; }
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  bool AllZero() const { return std::all_of(bits, bits + Count(), [](uint32_t p) { return p == 0; }); }
  bool NoAlpha() const { return std::all_of(bits, bits + Count(), [](uint32_t p) { return (p >> 24) == 0; }); }
  void Opaque() {
    for (size_t i = 0; i < Count(); ++i) bits[i] |= 0xFF000000u;
  }

  int width, height;
  BITMAPINFOHEADER header{};
  UniqueMemoryDC dc;
  UniqueGdiObject dib;
  uint32_t* bits = nullptr;
  std::optional<ScopedSelect> select;
};

// The window prints itself into the canvas; false when it cannot or drew nothing (as other
// programs' windows do on some systems).
bool PrintInto(Canvas& canvas, HWND window) {
  using PrintWindowFn = BOOL(WINAPI*)(HWND, HDC, UINT);
  UniqueModule user(LoadLibraryW(L"User32.dll"));
  auto print = user ? reinterpret_cast<PrintWindowFn>(GetProcAddress(user.get(), "PrintWindow")) : nullptr;
  if (!print || !Answers(window)) return false;
  return print(window, canvas.dc.get(), 0) && !canvas.AllZero();
}

bool CopyScreen(Canvas& canvas, const RECT& rect, bool layered) {
  WindowDC screen(nullptr);
  if (!screen) return false;
  return BitBlt(canvas.dc.get(), 0, 0, canvas.width, canvas.height, screen.get(), rect.left, rect.top,
                SRCCOPY | (layered ? CAPTUREBLT : 0)) != FALSE;
}

int ScreenBits() {
  WindowDC screen(nullptr);
  return screen ? GetDeviceCaps(screen.get(), BITSPIXEL) : 0;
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

}  // namespace

MinimizeAnimationCalls& MinimizeAnimation() {
  static MinimizeAnimationCalls calls{ReadSystemAnimation, SwitchSystemAnimation};
  return calls;
}

SIZE SnapshotSize(const RECT& rect, const RECT& virtualScreen) {
  LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0) w = 100;
  if (h <= 0) h = 100;
  const LONG maxW = std::max<LONG>(virtualScreen.right - virtualScreen.left, 1);
  const LONG maxH = std::max<LONG>(virtualScreen.bottom - virtualScreen.top, 1);
  return SIZE{std::min(w, maxW), std::min(h, maxH)};
}

bool SnapshotWindow(DockBitmap& picture, HWND window, const RECT& rect) {
  picture.Reset();
  const SIZE size = SnapshotSize(rect, VirtualScreen());
  Canvas canvas(size.cx, size.cy);
  if (!canvas.Ok()) return false;
  const bool layered = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  UniqueGdiObject region(CreateRectRgn(0, 0, 0, 0));
  const bool shaped = region && GetWindowRgn(window, static_cast<HRGN>(region.get())) != ERROR;

  if (shaped && !layered) {
    // A shaped window paints itself and keeps its shape. When it cannot print itself, the
    // screen shows it (the dock brought it up and had it painted first).
    if (!PrintInto(canvas, window) && !CopyScreen(canvas, rect, false)) return false;
    canvas.Opaque();
    Canvas clipped(size.cx, size.cy);
    if (!clipped.Ok()) return false;
    // The region lies in the window's coordinates; the canvas starts at the rectangle.
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    OffsetRgn(static_cast<HRGN>(region.get()), windowRect.left - rect.left, windowRect.top - rect.top);
    SelectClipRgn(clipped.dc.get(), static_cast<HRGN>(region.get()));
    BitBlt(clipped.dc.get(), 0, 0, size.cx, size.cy, canvas.dc.get(), 0, 0, SRCCOPY);
    SelectClipRgn(clipped.dc.get(), nullptr);
    GdiFlush();
    std::memcpy(canvas.bits, clipped.bits, canvas.Count() * sizeof(uint32_t));
  } else {
    if (shaped) PrintInto(canvas, window);  // a shaped layered window: its own painting first
    if (!CopyScreen(canvas, rect, layered)) return false;
    GdiFlush();
    // A layered window keeps the alpha a 32-bit screen gives, unless the screen gave none at all
    // (a screen need not carry alpha): then it is opaque like any other.
    if (!(layered && ScreenBits() >= 32) || canvas.NoAlpha()) canvas.Opaque();
  }
  GdiFlush();
  Gdiplus::Bitmap* bitmap = BitmapFromBottomUpDib(canvas.header, canvas.bits);
  if (!bitmap) return false;
  picture.Attach(bitmap);
  return true;
}

HWND SoleOwnedWindow(HWND owner) {
  OwnedCount c{owner};
  EnumWindows(CountOwned, reinterpret_cast<LPARAM>(&c));
  return c.count == 1 ? c.found : nullptr;
}

TaskbarButtonCalls& TaskbarButtons() {
  static TaskbarButtonCalls calls{SetTaskbarTab};
  return calls;
}

void HideTaskbarButton(HWND window) {
  if (IsWindow(window)) TaskbarButtons().Set(window, false);
}
void ShowTaskbarButton(HWND window) {
  if (IsWindow(window)) TaskbarButtons().Set(window, true);
}

bool TakeInWindow(Dock& dock, HWND window, int showCmd) {
  if (!window || !IsWindow(window)) return false;
  if (GetPropW(window, kPropInitMin) || GetPropW(window, kPropHasMin) || !IsWindowVisible(window) || IsIconic(window))
    return false;
  // A child or an owned pop-up: the system minimizes it as usual (the caller goes on with its
  // own minimize when the dock does not take the window).
  if (GetParent(window)) return false;

  // The screen is to show the window's current contents: up on top, painted now. Only for a
  // window that answers.
  HWND top = GetTopWindow(nullptr);
  if (top) top = GetAncestor(top, GA_ROOT);
  if (top != window && Answers(window)) {
    BringWindowToTop(window);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
  }

  wchar_t text[MAX_PATH] = {};
  InternalGetWindowText(window, text, MAX_PATH - 1);  // never waits on the program
  auto made = std::make_unique<DockItem>(dock, ItemFields{.Image = kWindowImage, .Title = text});
  DockItem& item = *made;
  item.RepresentedWindow = window;

  // The picture's source: the window, unless it is parked off the desktop (a hidden owner whose
  // one owned window is what the user sees).
  HWND source = window;
  RECT r{};
  GetWindowRect(window, &r);
  if (!(r.right > r.left && r.bottom > r.top && r.right >= 0 && r.bottom >= 0))
    if (HWND owned = SoleOwnedWindow(window)) source = owned;
  GetWindowRect(source, &r);
  RECT desktop{};
  if (IsZoomed(window) && GetMonitorRect(-1, desktop)) {
    RECT clipped{};
    if (IntersectRect(&clipped, &r, &desktop)) r = clipped;
  }
  if (r.bottom - r.top <= 0) r.bottom = r.top + 100;
  if (r.right - r.left <= 0) r.right = r.left + 100;
  item.WindowRect = r;
  item.DisplayRect = ToRectF(r);
  item.FromRect = item.BaseRect = item.DisplayRect;

  if (dock.CompositionOn) {
    item.IconImage.Resize(16, 16);
    item.IconImage.FillTransparent();
    HTHUMBNAIL thumbnail = nullptr;
    if (dwm::RegisterThumbnail(item.Window(), source, &thumbnail)) {
      item.Thumbnail.reset(thumbnail);
      DWM_THUMBNAIL_PROPERTIES p{};
      p.dwFlags = DWM_TNP_RECTDESTINATION | DWM_TNP_VISIBLE;
      p.rcDestination = RECT{0, 0, static_cast<LONG>(item.DisplayRect.Width()), static_cast<LONG>(item.DisplayRect.Height())};
      p.fVisible = TRUE;
      dwm::UpdateThumbnail(thumbnail, p);
    }
  } else {
    if (SnapshotWindow(item.IconImage, source, r))
      item.IconImage.Resize(std::max(item.IconImage.Width() / 2, 1), std::max(item.IconImage.Height() / 2, 1));
    item.OverlayImage = LoadDockImage(CornerIconSource(dock, window), Transparent::Kept, LibraryIcon::OwnGroups);
  }
  RenderItemLabel(item);
  item.Minimizing = true;

  // In at the back, never saved; it flies from the window's rectangle to its place, which the
  // layout gives it now (the rest of its settling follows the message).
  DockItem* placed = InsertItem(dock, std::move(made), AddBack, FactsOf(dock).Near, Save::No);
  if (!placed) return false;
  LayoutSlots(dock, SlotMoves::Animate);
  placed->FromRect = ToRectF(r);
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

void PollWindowItems(Dock& dock) {
  // Each question about another program's window can be a round trip to the window system: a
  // tick asks about kWindowsPerPoll window items at most, in turn.
  std::vector<DockItem*> held;
  for (const auto& item : dock.Items)
    if (item->IsWindowItem() && !item->Removing) held.push_back(item.get());
  const size_t count = held.size();
  const size_t checks = std::min(count, kWindowsPerPoll);
  std::vector<HWND> gone, retitled;
  wchar_t text[MAX_PATH];
  for (size_t i = 0; i < checks; ++i) {
    const DockItem* item = held[(dock.WindowPollTurn + i) % count];
    HWND window = item->RepresentedWindow;
    if (!IsWindow(window)) {
      gone.push_back(window);
      continue;
    }
    text[0] = 0;
    InternalGetWindowText(window, text, MAX_PATH);
    if (item->Title != text) retitled.push_back(window);
  }
  dock.WindowPollTurn = count ? (dock.WindowPollTurn + checks) % count : 0;
  for (HWND window : gone) RemoveWindowItem(dock, window, Animate::Yes);  // as WM_ZV_WINDOWGONE does
  for (HWND window : retitled) RetitleWindowItems(dock, window);
}

void SyncWindowPoll(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main) return;
  bool wanted = false;
  if (!dock.ShellHook)
    for (const auto& item : dock.Items)
      if (item->IsWindowItem()) {
        wanted = true;
        break;
      }
  if (wanted == dock.WindowPollSet) return;
  if (wanted)
    SetTimer(main, TimerWindowPoll, kWindowPollMs, nullptr);
  else
    KillTimer(main, TimerWindowPoll);
  dock.WindowPollSet = wanted;
}
