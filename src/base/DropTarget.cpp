/*
 * An OLE drop target that relays a drag to one window as WM_ZV_* messages and lets that window
 * choose the effect. DragEnter notes whether the data carry the registered format or a file list,
 * and only then does the window hear of the drag. Drop sends the data block with its size while a
 * DropUnderWay is open; a plain file list is first rebuilt as an IDList array block.
 * DropTargetRegistration registers one such target for a window, holds it with an external lock,
 * and undoes both on Revoke.
 */
#include "base/DropTarget.h"

#include "base/DropData.h"
#include "base/Handles.h"
#include "base/Names.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
// Counts the CDropTarget objects alive in any thread; it is changed only with interlocked calls.
LONG g_liveTargets = 0;
}  // namespace

CDropTarget::CDropTarget(HWND target, CLIPFORMAT format) : target_(target), format_(format) {
  InterlockedIncrement(&g_liveTargets);
}

CDropTarget::~CDropTarget() { InterlockedDecrement(&g_liveTargets); }

// Exchanging 0 for 0 reads the count atomically without changing it.
long CDropTarget::LiveCount() { return InterlockedCompareExchange(&g_liveTargets, 0, 0); }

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
  // n is returned rather than refs_ because the object may already be deleted.
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

namespace {

bool Offers(IDataObject* data, CLIPFORMAT format) {
  FORMATETC fmt{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data && SUCCEEDED(data->QueryGetData(&fmt));
}

// The paths of a plain file list (CF_HDROP) as a "Shell IDList Array" whose parent is the desktop.
std::vector<BYTE> IdListArrayOfFiles(HDROP drop) {
  std::vector<UniquePidl> items;
  // 0xFFFFFFFF asks for the number of files. The length excludes the terminator, hence the length
  // + 1 buffer and the resize afterwards.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    if (DragQueryFileW(drop, i, path.data(), length + 1) == 0) continue;
    path.resize(length);
    if (LPITEMIDLIST pidl = ILCreateFromPathW(path.c_str())) items.emplace_back(pidl);
  }
  if (items.empty()) return {};
  const USHORT desktop = 0;  // the empty item list
  // The header holds the count, the parent's offset and one offset per file. With 2 files it is 16
  // bytes, the desktop's 2-byte empty list sits at 16, and the first file's list at 18.
  std::vector<BYTE> block(sizeof(UINT) * (items.size() + 2));
  auto put = [&](size_t slot, const void* list, size_t size) {
    // The offset is read before the insert, so it points to where the list begins.
    const UINT at = static_cast<UINT>(block.size());
    std::memcpy(block.data() + sizeof(UINT) * (1 + slot), &at, sizeof at);
    block.insert(block.end(), static_cast<const BYTE*>(list), static_cast<const BYTE*>(list) + size);
  };
  const UINT n = static_cast<UINT>(items.size());
  std::memcpy(block.data(), &n, sizeof n);
  put(0, &desktop, sizeof desktop);
  for (size_t i = 0; i < items.size(); ++i) put(i + 1, items[i].get(), ILGetSize(items[i].get()));
  return block;
}

}  // namespace

DWORD CDropTarget::Answer(POINTL point, DWORD offered) {
  const LRESULT answer = SendMessageW(target_, WM_ZV_DRAGOVER, offered,
                                      MAKELPARAM(static_cast<SHORT>(point.x), static_cast<SHORT>(point.y)));
  // The window's answer is masked to what the source offered and stripped of move, so no source is
  // told to delete what it dragged.
  chosen_ = static_cast<DWORD>(answer) & offered & ~static_cast<DWORD>(DROPEFFECT_MOVE);
  return chosen_;
}

HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // Data of no kind the dock takes: no highlight, no gap, and the pointer says so.
  known_ = Offers(data, format_) || Offers(data, CF_HDROP);
  chosen_ = DROPEFFECT_NONE;
  // The window is told of a drag only for data it can take.
  accepting_ = known_ && SendMessageW(target_, WM_ZV_DRAGENTER, 0, 0) != 0;
  const DWORD answer = known_ && effect ? Answer(point, *effect) : DROPEFFECT_NONE;
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  const DWORD answer = known_ && effect ? Answer(point, *effect) : DROPEFFECT_NONE;
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT CDropTarget::DragLeave() {
  if (known_) SendMessageW(target_, WM_ZV_DRAGLEAVE, 0, 0);
  known_ = false;
  return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // Where the pointer now is decides, as it did for the pointer's look.
  const DWORD answer = known_ && effect ? Answer(point, *effect) : DROPEFFECT_NONE;
  if (answer != DROPEFFECT_NONE && data) {
    FORMATETC fmt{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // The IDList array format is preferred; a file list is converted only when that format is
    // missing.
    if (SUCCEEDED(data->QueryGetData(&fmt)) && SUCCEEDED(data->GetData(&fmt, &medium))) {
      if (void* p = GlobalLock(medium.hGlobal)) {
        // The block's size goes with it, so its reader never reads past it.
        DropUnderWay drop;
        SendMessageW(target_, WM_ZV_DROP, reinterpret_cast<WPARAM>(p), static_cast<LPARAM>(GlobalSize(medium.hGlobal)));
        GlobalUnlock(medium.hGlobal);
      }
      ReleaseStgMedium(&medium);
    } else if (SUCCEEDED(data->QueryGetData(&files)) && SUCCEEDED(data->GetData(&files, &medium))) {
      const std::vector<BYTE> block = IdListArrayOfFiles(static_cast<HDROP>(medium.hGlobal));
      // The medium can be freed before the message because the block is a copy.
      ReleaseStgMedium(&medium);
      if (!block.empty()) {
        DropUnderWay drop;
        SendMessageW(target_, WM_ZV_DROP, reinterpret_cast<WPARAM>(block.data()), static_cast<LPARAM>(block.size()));
      }
    }
  } else if (known_) {
    SendMessageW(target_, WM_ZV_DRAGLEAVE, 0, 0);  // nothing dropped: the highlight goes
  }
  // Cleared so a later DragLeave sends nothing.
  known_ = false;
  if (effect) *effect = answer;
  return S_OK;
}

CLIPFORMAT ShellIdListFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Shell IDList Array"));
}

DropTargetRegistration::DropTargetRegistration(HWND window, CLIPFORMAT format) {
  if (!window) return;
  auto* target = new CDropTarget(window, format);
  // The external lock keeps the target alive while it is registered. On failure, it is unlocked
  // and released.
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
    // The registration this object already holds is revoked before it takes over the other's.
    Revoke();
    window_ = std::exchange(other.window_, nullptr);
    target_ = std::exchange(other.target_, nullptr);
  }
  return *this;
}

void DropTargetRegistration::Revoke() {
  if (!target_) return;
  // The window is unregistered before the lock and the reference go, so the target is not used
  // after its release.
  RevokeDragDrop(window_);
  CoLockObjectExternal(target_, FALSE, TRUE);
  target_->Release();
  target_ = nullptr;
  window_ = nullptr;
}

void DropTargetRegistration::Abandon() {
  if (!target_) return;
  // Drops only this object's reference and forgets the window, without revoking the registration
  // or the external lock.
  target_->Release();
  target_ = nullptr;
  window_ = nullptr;
}
