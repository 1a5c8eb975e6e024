#include "base/DropTarget.h"

#include "base/DropData.h"
#include "base/Names.h"

#include <utility>

CDropTarget::CDropTarget(HWND target, CLIPFORMAT format, DWORD fixedEffect)
    : target_(target), format_(format), fixedEffect_(fixedEffect) {}

HRESULT CDropTarget::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG CDropTarget::Release() {
  const LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT CDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
  accepting_ = SendMessageW(target_, WM_ZV_DRAGENTER, 0, 0) != 0;
  if (accepting_ && fixedEffect_ == DROPEFFECT_COPY && effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (fixedEffect_ == DROPEFFECT_COPY && effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT CDropTarget::DragLeave() {
  SendMessageW(target_, WM_ZV_DRAGLEAVE, 0, 0);
  return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (accepting_ && data) {
    FORMATETC fmt{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (SUCCEEDED(data->QueryGetData(&fmt)) && SUCCEEDED(data->GetData(&fmt, &medium))) {
      if (void* p = GlobalLock(medium.hGlobal)) {
        // The block's size goes with it, so its reader never reads past it.
        DropUnderWay drop;
        SendMessageW(target_, WM_ZV_DROP, reinterpret_cast<WPARAM>(p), static_cast<LPARAM>(GlobalSize(medium.hGlobal)));
        GlobalUnlock(medium.hGlobal);
      }
      ReleaseStgMedium(&medium);
    }
  }
  if (fixedEffect_ == DROPEFFECT_COPY && effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

CLIPFORMAT ShellIdListFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Shell IDList Array"));
}

DropTargetRegistration::DropTargetRegistration(HWND window, CLIPFORMAT format, DWORD effect) {
  if (!window) return;
  auto* target = new CDropTarget(window, format, effect);
  CoLockObjectExternal(target, TRUE, FALSE);
  if (FAILED(RegisterDragDrop(window, target))) {
    CoLockObjectExternal(target, FALSE, TRUE);
    target->Release();
    return;
  }
  window_ = window;
  target_ = target;
}

DropTargetRegistration::DropTargetRegistration(DropTargetRegistration&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)), target_(std::exchange(other.target_, nullptr)) {}

DropTargetRegistration& DropTargetRegistration::operator=(DropTargetRegistration&& other) noexcept {
  if (this != &other) {
    Revoke();
    window_ = std::exchange(other.window_, nullptr);
    target_ = std::exchange(other.target_, nullptr);
  }
  return *this;
}

void DropTargetRegistration::Revoke() {
  if (!target_) return;
  RevokeDragDrop(window_);
  CoLockObjectExternal(target_, FALSE, TRUE);
  target_->Release();
  target_ = nullptr;
  window_ = nullptr;
}

void DropTargetRegistration::Abandon() {
  if (!target_) return;
  target_->Release();
  target_ = nullptr;
  window_ = nullptr;
}
