// The running dock: its windows, items, settings, skin, language table, hooks and shell
// registrations, created in a fixed order and torn down in the reverse one.
#pragma once

#include "app/Handles.h"
#include "appearance/DockBitmap.h"
#include "appearance/Skin.h"
#include "config/Language.h"
#include "config/Settings.h"
#include "config/Storage.h"
#include "geometry/Frame.h"
#include "geometry/Geometry.h"
#include "items/ItemList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The dock's window messages.
inline constexpr UINT WM_ZV_FINDME = WM_USER + 55;
inline constexpr UINT WM_ZV_REDRAW = WM_USER + 56;
inline constexpr UINT WM_ZV_WINDOWGONE = WM_USER + 58;
inline constexpr UINT WM_ZV_SHOWCMD = WM_USER + 59;
inline constexpr UINT WM_ZV_BINCHANGED = WM_USER + 62;
inline constexpr UINT WM_ZV_SHOWDOCK = WM_USER + 63;
inline constexpr UINT WM_ZV_SAVESETTINGS = WM_USER + 64;
inline constexpr UINT WM_ZV_DRAGENTER = WM_USER + 100;
inline constexpr UINT WM_ZV_DROP = WM_USER + 101;
inline constexpr UINT WM_ZV_DRAGLEAVE = WM_USER + 102;
inline constexpr UINT CMD_QUIT = 105;

// Main-window timers.
enum DockTimer : UINT_PTR {
  TimerZoom = 0, TimerHide = 1, TimerPopup = 2, TimerMove = 3, TimerRunning = 4, TimerDisplay = 5,
};
// Item-window timers.
enum ItemTimer : UINT_PTR { TimerPoof = 5, TimerBounce = 6 };

inline constexpr const wchar_t* kMainClass = L"ZELVANE";
inline constexpr const wchar_t* kMainTitle = L"Zelvane";
inline constexpr const wchar_t* kTitleClass = L"ZVTitleWnd";
inline constexpr const wchar_t* kIconClass = L"ZVIconWnd";
inline constexpr const wchar_t* kBlankClass = L"ZVBlankWnd";
inline constexpr const wchar_t* kBlankTitle = L"ZVChild";
inline constexpr const wchar_t* kFindMeEvent = L"FdMe";
inline constexpr const wchar_t* kHookLibrary = L"Zelvane.dll";
inline constexpr const wchar_t* kPoofPath = L"Defaults\\DefaultPoof\\Poof.png";

class CDropTarget;

// What a Dock is built with. The program uses the defaults; tests point storage elsewhere,
// answer message boxes and drive time and the pointer through InputSource.
struct DockOptions {
  StorageLocation Storage;
  std::wstring HookLibrary = kHookLibrary;  // empty: no hook library, no global hooks
  // Message boxes (text, caption, MB_ flags) -> IDOK, IDCANCEL ...
  std::function<int(const std::wstring&, const std::wstring&, UINT)> AskUser;
  std::function<FrameInput()> InputSource;
};

struct Dock {
  explicit Dock(DockOptions options = {});
  ~Dock();
  Dock(const Dock&) = delete;
  Dock& operator=(const Dock&) = delete;

  HWND MainWindow() const { return mainWindow; }
  uint32_t Now() const { return InputSource().Now; }  // ms
  int Ask(const std::wstring& text, const std::wstring& caption, UINT type) const {
    return AskUser(text, caption, type);
  }

  DockOptions Options;
  std::function<int(const std::wstring&, const std::wstring&, UINT)> AskUser;
  std::function<FrameInput()> InputSource;
  FrameInput Input;  // captured at the start of the last polled frame

  UniqueHandle UnnamedMutex;
  bool Ready = false;
  bool Quitting = false;
  UniqueModule HookLibrary;
  UniqueHook MouseHook;
  UniqueHook WindowHook;
  bool CompositionOn = false;
  DockItem* RememberedItem = nullptr;
  bool RememberedAfter = false;
  ULONG ShellNotifyId = 0;
  int OsMajorVersion = 0;
  ItemList Items;

  // Geometry
  RECT MonitorRect{0, 0, 0, 0};
  RECT DockRect{0, 0, 0, 0};
  RECT BackgroundRect{0, 0, 0, 0};
  RectF LastBackgroundRect{-1, -1, -1, -1};
  bool BackgroundDrawn = false;
  FrameState Frame;  // counters and retry state of the frame routines

  LanguageTable Language;
  DockSettings Settings;
  int CurrentMonitor = 0;
  int EffectiveZ = zNormal;
  float HideOffset = 0;

  UniqueHandle FindMeEvent;
  UniqueHandle StopEvent;  // ends the event-wait thread
  std::thread EventThread;
  HWND mainWindow = nullptr;  // destroyed explicitly in teardown order
  HWND TitleWindow = nullptr;
  HWND DialogWindow = nullptr;
  HWND BlankWindow = nullptr;
  const DockBitmap* LastTitle = nullptr;
  DockItem* PressedItem = nullptr;
  DockItem* ItemUnderDialog = nullptr;
  std::wstring CurrentIconFolder;
  DockBitmap PoofImage;

  // Zoom, moves and slide
  float BaseIconSize = 48;
  float ZoomSize = 48;
  float ZoomSpan = 0;
  float ZoomAmplitude = 0;
  bool ZoomRunning = false;
  uint32_t ZoomTick = 0, ZoomPrevTick = 0;
  bool MoveRunning = false;
  uint32_t MoveTick = 0, MovePrevTick = 0;
  bool HideRunning = false;
  uint32_t HideTick = 0, HidePrevTick = 0, HideElapsed = 0;
  int HideDistance = 0;

  POINT PointerPos{0, 0};
  bool MouseOver = true;
  bool PrevMouseOver = true;
  bool DropHighlight = false;
  DockItem* HoveredItem = nullptr;
  bool HoverAfter = false;
  bool ButtonDown = false;
  bool Dragging = false;
  POINT PressPos{0, 0};
  std::unique_ptr<DockItem> DraggedItem;  // the item taken out of the list while it is dragged

  SkinState Skin;
  int ModalCount = 0;
  bool BrowseMode = false;
  std::wstring BrowseRelativeRoot;
  bool SettingsLoading = false;
  bool LayoutSuspended = false;
  bool MenuOpen = false;
  CDropTarget* DropTarget = nullptr;
  UINT KioskMessage = 0;
  UINT ShellHookMessage = 0;
  bool ShellHookRegistered = false;
  bool DisplayChangeFromTimer = false;

  // Items that left the list and are playing their poof; destroyed when it ends.
  std::vector<std::unique_ptr<DockItem>> Poofing;
};

// The one dock of the process, for code that has none at hand (dialog procedures, QuitDock,
// the services exported to docklets).
extern Dock* g_Dock;

// The one orderly way out: saves once and posts the quit message (exit code 0).
void QuitDock();

// Window procedures of the program's classes.
LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TitleWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK IconWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DockWindowProc(Dock& dock, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ItemWindowMessage(DockItem& item, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers "ZVBlankWnd", "ZVTitleWnd", "ZVIconWnd" and "ZELVANE"; false when one fails.
bool RegisterDockClasses(HINSTANCE instance);

// Restores every top-level window that carries "ZV_HAS_MIN" (left in the dock by a run that
// is gone).
void RestoreStrayWindows();
