#include "app/Input.h"

FrameInput CaptureSystemInput() {
  FrameInput in;
  // QueryPerformanceCounter is exact here; GetTickCount moves in 10-16 ms steps.
  LARGE_INTEGER freq, now;
  if (QueryPerformanceFrequency(&freq) && QueryPerformanceCounter(&now) && freq.QuadPart > 0)
    in.Now = static_cast<uint32_t>((now.QuadPart / freq.QuadPart) * 1000 +
                                   (now.QuadPart % freq.QuadPart) * 1000 / freq.QuadPart);
  else
    in.Now = GetTickCount();
  GetCursorPos(&in.Pointer);
  in.LeftButton = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  in.RightButton = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
  in.Shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  in.Ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  return in;
}
