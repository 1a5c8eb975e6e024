// The settings dialog: what it asks of the command layer, and the tables of its controls.
#pragma once

#include "config/Settings.h"

#include <windows.h>

#include <functional>
#include <string>

struct Dock;

// What the dialogs ask of the command layer, which owns storing, loading and quitting; the
// command layer fills these in when the dock starts.
struct DialogCommands {
  std::function<void(Dock&, bool iniFile)> Save;        // stores settings and items now
  std::function<void(Dock&, bool useDefaults)> Load;    // reads them back, each applied live
  std::function<void(Dock&)> Quit;                      // the orderly way out
  std::function<void(Dock&, const std::wstring& address, HWND owner)> OpenPage;  // a web page
};

// The settings dialog's controls.
namespace settings_dialog {

inline constexpr int kTemplate = 129;
inline constexpr int kPageList = 1052;
inline constexpr int kDefaults = 1071;
inline constexpr int kQuit = 1010;
inline constexpr int kVersion = 1014;
inline constexpr int kPreview = 1021;
inline constexpr int kLanguage = 1025;
inline constexpr int kQuality = 1023;
inline constexpr int kHoverFX = 1040;
inline constexpr int kActivationFX = 1038;
inline constexpr int kMonitor = 1008;
inline constexpr int kSide = 1009;
inline constexpr int kZOrder = 1011;
inline constexpr int kTheme = 1013;
inline constexpr int kGetMore = 1053;
inline constexpr int kSelectFont = 1046;
inline constexpr int kShadowColor = 1049;
inline constexpr int kOutlineColor = 1050;
inline constexpr int kUpdates = 1035;
inline constexpr int kForums = 1037;
inline constexpr int kLockIcons = 1031;
inline constexpr int kAutoHide = 1055;
inline constexpr int kHideLabels = 1056;
inline constexpr int kAutoRun = 1057;
inline constexpr int kMouseActivate = 1058;
inline constexpr int kZoomOpaque = 1059;
inline constexpr int kShowRunning = 1060;
inline constexpr int kOpenRunning = 1061;
inline constexpr int kManageWindows = 1062;
inline constexpr int kUseIni = 1063;

// What a slider's move does to the dock besides storing its value.
enum class SliderEffect {
  None,
  Redraw,
  IconSize,     // the icon-size setter
  ZoomSize,     // IconMax follows; the zoom starts again from rest
  Layout,       // slots laid out at once
  SkinOpacity,  // the skin's background made again
  Labels,       // every label rendered again, and the preview
};

// A slider: its control, range, the position its setting gives, the setting its position
// gives, its label (the position shown plus `labelShift`, then the suffix) and its effect.
struct SliderDef {
  int Id;
  int Min, Max;
  int LabelId;
  const wchar_t* Suffix;
  int LabelShift;
  int (*Position)(const DockSettings&);
  void (*Store)(DockSettings&, int position);
  SliderEffect Effect;
};
const SliderDef* Sliders(size_t& count);
const SliderDef* FindSlider(int id);
// "(" position + shift, suffix ")".
std::wstring SliderLabel(const SliderDef& slider, int position);

// The controls each setting enables (the rest of the dialog leaves them alone).
struct DependentControls {
  bool (*Enabled)(const DockSettings&);
  const int* Ids;
  size_t Count;
};
const DependentControls* Dependents(size_t& count);

}  // namespace settings_dialog
