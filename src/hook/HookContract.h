// What passes between Zelvane.dll's hook procedures (running inside other programs) and the
// dock: the event name, the dock's window, the minimize report and its bounded wait.
#pragma once

#include "base/Names.h"

#include <windows.h>

// The names are the dock's own: one source for both sides.
namespace hook {
inline constexpr const wchar_t* kFindMeEvent = ::kFindMeEvent;
inline constexpr const wchar_t* kDockClass = kMainClass;
inline constexpr const wchar_t* kDockTitle = kMainTitle;
inline constexpr const wchar_t* kManageWindowsProp = kPropManageWindows;
inline constexpr UINT kShowCmdMessage = WM_ZV_SHOWCMD;
// The longest a hooked program waits for the dock's answer, in ms.
inline constexpr UINT kReplyTimeoutMs = 500;
}  // namespace hook

extern "C" {
__declspec(dllexport) LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
__declspec(dllexport) LRESULT CALLBACK WindowProc(int code, WPARAM wParam, LPARAM lParam);
}
