// The dock's accessible tree. The dock's main window answers assistive technology with an
// object whose children are the dock's items, as they stand at each call: the row is drawn
// into that window, so the items are not windows a client could find on its own.
#pragma once

#include "base/Handles.h"

#include <windows.h>
#include <oleacc.h>

struct Dock;
struct DockItem;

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
// The child id of an item (its place among the children, from 1); 0 when it is none.
long ChildIdOf(const Dock& dock, const DockItem& item);
// Raises EVENT_OBJECT_FOCUS on the child that has the keyboard focus (keyboard mode).
void AnnounceFocus(const Dock& dock);
// Compares the row with what clients were last told and raises the events of what changed:
// EVENT_OBJECT_CREATE and EVENT_OBJECT_DESTROY for children added and removed,
// EVENT_OBJECT_REORDER on the object when its children changed, EVENT_OBJECT_NAMECHANGE for a
// changed title. Cheap when nothing changed (the follow-ups ask after every message).
void AnnounceChanges(Dock& dock);
// Cuts every object handed out off the dock.
void DisconnectAccessibleClients(Dock& dock);
