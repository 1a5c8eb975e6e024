// The OLE drop target: forwards drag events as window messages to the window it serves.
#pragma once

#include <windows.h>
#include <ole2.h>

class CDropTarget : public IDropTarget {
public:
  CDropTarget(HWND target, CLIPFORMAT format, DWORD fixedEffect);
  virtual ~CDropTarget() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
  LONG refs_ = 1;
  HWND target_;
  bool accepting_ = false;
  CLIPFORMAT format_;
  DWORD fixedEffect_;  // DROPEFFECT_COPY for item windows; 4 (leave it) for the main window
};

// "Shell IDList Array"
CLIPFORMAT ShellIdListFormat();
// Creates a target, locks it and registers it for the window; null when registration fails.
CDropTarget* RegisterDropTarget(HWND window, CLIPFORMAT format, DWORD effect);
// Revokes the registration and lets go of the external lock.
void RevokeDropTarget(HWND window, CDropTarget*& target);
