/*
 * Binds the three thumbnail functions of dwmapi at run time, once per process, so a missing
 * library or entry point reads as failure instead of stopping the program from loading. Library()
 * builds the one DwmLibrary on its first call, and each wrapper checks its own function pointer
 * before calling through it.
 */
#include "base/Dwm.h"

namespace {

using RegisterFn = HRESULT(WINAPI*)(HWND, HWND, PHTHUMBNAIL);
using UpdateFn = HRESULT(WINAPI*)(HTHUMBNAIL, const DWM_THUMBNAIL_PROPERTIES*);
using UnregisterFn = HRESULT(WINAPI*)(HTHUMBNAIL);

// dwmapi for the rest of the process once a thumbnail was asked for; let go at exit.
struct DwmLibrary {
  DwmLibrary() : module(LoadLibraryW(L"dwmapi.dll")) {
    // Without the library all three pointers stay null, and every wrapper then fails or does
    // nothing.
    if (!module) return;
    reg = reinterpret_cast<RegisterFn>(GetProcAddress(module.get(), "DwmRegisterThumbnail"));
    update = reinterpret_cast<UpdateFn>(GetProcAddress(module.get(), "DwmUpdateThumbnailProperties"));
    unreg = reinterpret_cast<UnregisterFn>(GetProcAddress(module.get(), "DwmUnregisterThumbnail"));
  }
  UniqueModule module;
  RegisterFn reg = nullptr;
  UpdateFn update = nullptr;
  UnregisterFn unreg = nullptr;
};

const DwmLibrary& Library() {
  static DwmLibrary library;  // bound on first use
  return library;
}

}  // namespace

namespace dwm {

bool RegisterThumbnail(HWND destination, HWND source, HTHUMBNAIL* thumbnail) {
  *thumbnail = 0;
  const DwmLibrary& dwm = Library();
  // A failed call clears the handle again so the caller never keeps a value from it; a success
  // with a zero handle also counts as failure.
  if (!dwm.reg || FAILED(dwm.reg(destination, source, thumbnail))) {
    *thumbnail = 0;
    return false;
  }
  return *thumbnail != 0;
}

bool UpdateThumbnail(HTHUMBNAIL thumbnail, const DWM_THUMBNAIL_PROPERTIES& properties) {
  const DwmLibrary& dwm = Library();
  // A zero thumbnail or a missing entry point answers false without calling dwmapi.
  return thumbnail && dwm.update && SUCCEEDED(dwm.update(thumbnail, &properties));
}

void UnregisterThumbnail(HTHUMBNAIL thumbnail) {
  const DwmLibrary& dwm = Library();
  if (thumbnail && dwm.unreg) dwm.unreg(thumbnail);
}

}  // namespace dwm
