/*
 * Each send waits at most kCallTimeoutMs; Answers probes with WM_NULL, which does nothing but
 * still needs the window's thread to reply.
 */
#include "windows/ProgramCalls.h"

bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window) || IsHungAppWindow(window)) return false;
  DWORD_PTR reply = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, kCallTimeoutMs, &reply) !=
         0;
}

bool Answers(HWND window) { return SendBounded(window, WM_NULL, 0, 0); }
