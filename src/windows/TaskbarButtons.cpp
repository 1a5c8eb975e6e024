#include "windows/TaskbarButtons.h"

#include "base/Handles.h"

#include <shobjidl.h>

namespace {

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

}  // namespace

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
