// What passes between Zelvane.dll's hook procedures (running inside other programs) and the
// dock: the event name, the dock's window, the minimize report and its bounded wait.
#pragma once

#include <windows.h>

namespace hook {
inline constexpr const wchar_t* kFindMeEvent = L"FdMe";
inline constexpr const wchar_t* kDockClass = L"ZELVANE";
inline constexpr const wchar_t* kDockTitle = L"Zelvane";
inline constexpr const wchar_t* kManageWindowsProp = L"ManageWindows";
inline constexpr UINT kShowCmdMessage = WM_USER + 59;  // WM_ZV_SHOWCMD
// The longest a hooked program waits for the dock's answer, in ms.
inline constexpr UINT kReplyTimeoutMs = 500;
}  // namespace hook

extern "C" {
__declspec(dllexport) LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
__declspec(dllexport) LRESULT CALLBACK WindowProc(int code, WPARAM wParam, LPARAM lParam);
}
