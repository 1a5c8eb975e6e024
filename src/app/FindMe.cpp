#include "app/FindMe.h"

#include "base/Names.h"

#include <sddl.h>

namespace {

// Manual reset, starts clear; an existing event of the name is opened instead.
HANDLE CreateFindMeEvent(int osMajor) {
  if (osMajor >= 6) {
    PSECURITY_DESCRIPTOR sacl = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"S:(ML;;NW;;;LW)", SDDL_REVISION_1, &sacl, nullptr)) {
      SECURITY_DESCRIPTOR sd;
      InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
      SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);  // null DACL: everyone may use it
      BOOL present = FALSE, defaulted = FALSE;
      PACL label = nullptr;
      if (GetSecurityDescriptorSacl(sacl, &present, &label, &defaulted) && present)
        SetSecurityDescriptorSacl(&sd, TRUE, label, FALSE);
      SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};
      HANDLE e = CreateEventW(&sa, TRUE, FALSE, kFindMeEvent);
      LocalFree(sacl);
      if (e) return e;
    }
  }
  return CreateEventW(nullptr, TRUE, FALSE, kFindMeEvent);
}

// Waits on "FdMe" and the stop event; each set of "FdMe" becomes one WM_ZV_FINDME.
void WaitForFindMe(HWND main, HANDLE findMe, HANDLE stop) {
  HANDLE handles[2] = {stop, findMe};
  for (;;) {
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0 + 1) return;  // stop, or a wait that failed: never spin
    PostMessageW(main, WM_ZV_FINDME, 0, 0);
    ResetEvent(findMe);
  }
}

}  // namespace

bool FindMeWatch::Start(HWND main, int osMajorVersion) {
  Stop();
  event_.reset(CreateFindMeEvent(osMajorVersion));
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event_ || !stop_ || !main) return false;
  thread_ = std::thread(WaitForFindMe, main, event_.get(), stop_.get());
  return true;
}

void FindMeWatch::Stop() {
  if (stop_) SetEvent(stop_.get());
  if (thread_.joinable()) thread_.join();
  stop_.reset();
  event_.reset();
}
