// Every setting of the dock with its default, as the plain values the rest of the dock reads.
// Storage keys are the field names; a default-constructed DockSettings holds every default.
// Loading, saving and validation walk the table of SettingsTable.h. The skin name ("Theme")
// lives in the skin state and the language id ("LangID") in the language table.
#pragma once

#include "base/Edge.h"

#include <windows.h>

#include <string>
#include <vector>

inline constexpr const wchar_t* kProgramVersion = L"1.3.0";

enum HoverEffect : int { HoverNone = 0, ZoomBubble = 1, ZoomPlateau = 2, ZoomFlat = 3 };
enum ZOrderMode : int { zTop = 0, zNormal = 1, zBottom = 2 };
enum ActivationEffect : int { ActivationNone = 0, LumivexFX = 1, ActivationBounce = 2 };

struct DockSettings {
  std::wstring Version;                              // as read; always saved as "1.3.0"
  std::vector<std::wstring> CustomIconFolder{L""};   // stored joined with '?'
  std::wstring HotKeyToggle = L"Control+Alt+R";      // "HotKey-Toggle"
  std::wstring HotKeyFocus = L"Control+Alt+D";       // "HotKey-Focus": the keyboard to the dock
  int ThemeOpacity = 100;                            // percent
  int IconOpacity = 100;                             // percent
  int FontSize = -13;                                // negative = character height
  int FontFlags = 1;                                 // 1 bold, 2 italic, 4 underline, 8 strikeout
  std::wstring FontName = L"Tahoma";
  COLORREF FontColor = 0xFFFFFF;                     // 0x00BBGGRR
  int FontCharSet = 1;
  COLORREF FontOutlineColor = 0;
  int FontOutlineOpacity = 55;
  COLORREF FontShadowColor = 0;
  int FontShadowOpacity = 25;
  float IconMin = 48;                                // pixels
  float IconMax = 112;                               // pixels
  float ZoomWidth = 4;                               // icons
  int ZoomTicks = 200;                               // ms
  int AutoHideTicks = 250;                           // ms
  int AutoHideDelay = 250;                           // ms
  int PopupDelay = 350;                              // ms
  int IconQuality = 1;                               // 0 low, 1 medium, 2 high
  bool HideLabels = false;
  bool ZoomOpaque = true;
  bool LockIcons = false;
  bool AutoHide = false;
  bool ManageWindows = false;
  bool ShowRunning = false;
  bool OpenRunning = false;
  int HoverFX = ZoomBubble;
  int zOrderMode = zTop;
  bool MouseActivate = false;
  int IconActivationFX = ActivationBounce;
  int Monitor = 0;                                   // -1 all monitors
  int Side = SideTop;
  int Offset = 0;                                    // percent, -100..100
  int vOffset = 0;                                   // pixels
  int OptionsTabIndex = 1;                           // settings dialog page, 1..6
  bool AutoRun = false;                              // lives in the Run key, always in the registry
  // Not settings: the load in progress. Marker is its "LoadError" value (0 when none);
  // ManageWindows and zOrderMode are the values it read but applies only after the items.
  // A save made during the load (the default item set saves as it is built) stores these.
  struct LoadState {
    int Marker = 0;
    bool ManageWindows = false;
    int zOrderMode = zTop;
  } Loading;
};
