// The dock's accessible tree. The dock's main window answers assistive technology with an
// object whose children are the dock's items, as they stand at each call: the row is drawn
// into that window, so the items are not windows a client could find on its own.
#pragma once

#include "base/Handles.h"

#include <windows.h>
#include <oleacc.h>

struct Dock;

// What every accessible object handed out holds of the dock. A client, in another process too,
// may keep an object long after the dock has gone: the dock's teardown cuts the connection, and
// from then on every call answers RPC_E_DISCONNECTED.
struct DockConnection {
  Dock* Target = nullptr;  // null once cut
  DWORD Thread = 0;        // the dock's thread: the only one the dock may be reached from
};

// The text of every item's default action.
inline constexpr const wchar_t* kPressActionText = L"Press";

// A new accessible object for the dock's main window (one reference, the caller's); once the
// teardown has begun it is disconnected from the start.
ComPtr<IAccessible> CreateAccessibleDock(Dock& dock);
// The answer to WM_GETOBJECT for the client area (OBJID_CLIENT).
LRESULT AnswerAccessibleRequest(Dock& dock, WPARAM wParam);
// Cuts every object handed out off the dock.
void DisconnectAccessibleClients(Dock& dock);
