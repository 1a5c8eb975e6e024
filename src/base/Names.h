// The names the dock goes by on the system: its window classes, its window messages and
// timers, and the window properties it writes.
#pragma once

#include <windows.h>

// The dock's window messages (to the main window unless stated).
inline constexpr UINT WM_ZV_FINDME = WM_USER + 55;
inline constexpr UINT WM_ZV_REDRAW = WM_USER + 56;  // to an item window: redraw that item (docklets)
inline constexpr UINT WM_ZV_WINDOWGONE = WM_USER + 58;
inline constexpr UINT WM_ZV_SHOWCMD = WM_USER + 59;
inline constexpr UINT WM_ZV_BINCHANGED = WM_USER + 62;
inline constexpr UINT WM_ZV_SHOWDOCK = WM_USER + 63;
inline constexpr UINT WM_ZV_SAVESETTINGS = WM_USER + 64;
inline constexpr UINT WM_ZV_DRAGENTER = WM_USER + 100;
inline constexpr UINT WM_ZV_DROP = WM_USER + 101;
inline constexpr UINT WM_ZV_DRAGLEAVE = WM_USER + 102;
// Sent by the drop target as a drag moves: wParam the effects the source offers, lParam the
// pointer (screen, signed 16-bit x and y); the reply is the effect to answer with.
inline constexpr UINT WM_ZV_DRAGOVER = WM_USER + 103;
// Sent to the main window by the tests and benchmarks: how many of a kind of object the
// process holds (wParam a LiveKind; -1 for a kind it does not know); FramesDrawn counts the
// frames drawn since the start instead.
inline constexpr UINT WM_ZV_LIVECOUNT = WM_USER + 70;
enum class LiveKind : WPARAM {
  Items, Windows, MemoryDCs, GdiObjects, Icons, Modules, Kernel, Globals, ItemLists, HostImages, DockletLibraries,
  FramesDrawn,
  DropTargets,    // drop-target objects alive in the process
  DropHighlight,  // 1 while a drag of data the dock takes is over it, else 0
};
// Posted to the main window when follow-ups were asked for outside its own messages (an item
// window's message, a call from outside any message): they run once that has returned.
inline constexpr UINT WM_ZV_FOLLOWUPS = WM_APP + 1;
// Posted to the main window by a drop: the file operations it asked for run once the dragging
// program has its answer.
inline constexpr UINT WM_ZV_FILEOPS = WM_APP + 2;
// Posted to the main window when another program holds the focus hot key: the user is told once
// the start (or the settings change) is over.
inline constexpr UINT WM_ZV_HOTKEYTAKEN = WM_APP + 3;
// Messages that processes of any integrity level may post to the main window.
inline constexpr UINT WM_ZV_FIRST_OPEN = WM_USER + 55;
inline constexpr UINT WM_ZV_LAST_OPEN = WM_USER + 65;
inline constexpr UINT CMD_QUIT = 105;  // WM_COMMAND

// Main-window timers.
enum DockTimer : UINT_PTR {
  // The frame's heartbeat: runs while anything moves (the zoom transition, the auto-hide slide,
  // slot moves and fly-ins, bounces and poofs) and brings a frame asked for too soon after the
  // last one; one frame per display refresh at most, whatever asks for it.
  TimerFrame = 0,
  TimerPopup = 2, TimerRunning = 4, TimerDisplay = 5,
  TimerPointerWatch = 7,  // while the pointer is over the dock: notices it leaving unheard
  TimerBinPoll = 8,       // while the dock holds a Recycle Bin item: reads the bin's fill
  TimerWindowPoll = 9,    // while window items exist and no shell hook notices come: checks their windows
};
// Hot key identifiers of the main window.
inline constexpr int kToggleHotKey = 1;
inline constexpr int kFocusHotKey = 2;  // "HotKey-Focus": keyboard mode

inline constexpr const wchar_t* kMainClass = L"ZELVANE";
inline constexpr const wchar_t* kMainTitle = L"Zelvane";
inline constexpr const wchar_t* kTitleClass = L"ZVTitleWnd";
inline constexpr const wchar_t* kIconClass = L"ZVIconWnd";
inline constexpr const wchar_t* kBlankClass = L"ZVBlankWnd";
inline constexpr const wchar_t* kBlankTitle = L"ZVChild";
inline constexpr const wchar_t* kFindMeEvent = L"FdMe";
inline constexpr const wchar_t* kHookLibrary = L"Zelvane.dll";

// Properties on other programs' windows, and on the dock's main window.
inline constexpr const wchar_t* kPropHasMin = L"ZV_HAS_MIN";
inline constexpr const wchar_t* kPropInitMin = L"ZV_INIT_MIN";
inline constexpr const wchar_t* kPropWasMax = L"ZV_WAS_MAX";
inline constexpr const wchar_t* kPropManageWindows = L"ManageWindows";
