// The OLE drop target: forwards drag events as window messages to the window it serves, and
// answers each position of the drag with the effect that window chooses (never a move).
#pragma once

#include <windows.h>
#include <ole2.h>

class CDropTarget : public IDropTarget {
public:
  CDropTarget(HWND target, CLIPFORMAT format);
  virtual ~CDropTarget();
  // Drop-target objects alive in the process.
  static long LiveCount();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
  // The window's answer for the pointer at `point` among the effects `offered`: never a move.
  DWORD Answer(POINTL point, DWORD offered);

  LONG refs_ = 1;
  HWND target_;
  bool accepting_ = false;
  bool known_ = false;       // the data carry shell item lists or a file list
  DWORD chosen_ = DROPEFFECT_NONE;  // the last answer: what a drop now would do
  CLIPFORMAT format_;
};

// "Shell IDList Array"
CLIPFORMAT ShellIdListFormat();

// A window's registration as a drop target: a locked target registered for the window, revoked
// and let go when the owner goes (before the window is destroyed). Empty when registration
// failed, for instance without OLE.
class DropTargetRegistration {
public:
  DropTargetRegistration() = default;
  DropTargetRegistration(HWND window, CLIPFORMAT format);
  ~DropTargetRegistration() { Revoke(); }
  DropTargetRegistration(const DropTargetRegistration&) = delete;
  DropTargetRegistration& operator=(const DropTargetRegistration&) = delete;
  DropTargetRegistration(DropTargetRegistration&& other) noexcept;
  DropTargetRegistration& operator=(DropTargetRegistration&& other) noexcept;

  explicit operator bool() const { return target_ != nullptr; }
  void Revoke();
  // Lets go of this owner's reference and leaves the registration in place, for a window that
  // lives until the process ends: OLE releases the target when it is shut down.
  void Abandon();

private:
  HWND window_ = nullptr;
  CDropTarget* target_ = nullptr;
};
