/*
 * Reads and drives a window's client accessible object through IAccessible. Each public function
 * opens its own ThreadCom scope and gets the object from ClientObject, so COM and the object last
 * only for that call. Children are addressed by child id from 1, passed as ScopedVariant values.
 */
#include "support/Accessibility.h"

#include "base/ComValues.h"
#include "base/Handles.h"

#include <oleacc.h>

namespace zvtest {

namespace {

// COM for the calling thread for a scope, unless it has it already (in either model).
class ThreadCom {
public:
  // Succeeds with S_OK, or with S_FALSE when the thread is already apartment threaded, and each
  // success is balanced by one CoUninitialize. A multithreaded thread fails with
  // RPC_E_CHANGED_MODE and is left as it was.
  ThreadCom() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ThreadCom() {
    if (ok_) CoUninitialize();
  }
  ThreadCom(const ThreadCom&) = delete;
  ThreadCom& operator=(const ThreadCom&) = delete;

private:
  bool ok_;
};

ComPtr<IAccessible> ClientObject(HWND main) {
  ComPtr<IAccessible> object;
  if (!main || !IsWindow(main)) return object;
  if (FAILED(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        object.put_void())))
    object.reset();
  return object;
}

}  // namespace

std::vector<AccessibleItem> AccessibleItems(HWND main) {
  ThreadCom com;
  ComPtr<IAccessible> object = ClientObject(main);
  if (!object) return {};
  long count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count < 0) return {};
  std::vector<AccessibleItem> items;
  for (long id = 1; id <= count; ++id) {
    const ScopedVariant child(id);
    AccessibleItem item;
    BSTR text = nullptr;
    const HRESULT named = object->get_accName(child.get(), &text);
    const UniqueBstr name(text);
    // The BSTR is owned by name before the check, so it is freed on every path.
    if (FAILED(named)) return {};
    item.Name = BstrText(name.get());
    ScopedVariant role;
    if (FAILED(object->get_accRole(child.get(), role.put())) || role.get().vt != VT_I4) return {};
    item.Role = role.Long(0);
    long x = 0, y = 0, width = 0, height = 0;
    if (FAILED(object->accLocation(&x, &y, &width, &height, child.get()))) return {};
    // accLocation gives left, top, width and height. An item at 100, 10 sized 48 by 48 becomes the
    // rectangle (100, 10, 148, 58).
    item.Location = RECT{x, y, x + width, y + height};
    items.push_back(std::move(item));
  }
  return items;
}

long AccessibleChildCount(HWND main) {
  ThreadCom com;
  ComPtr<IAccessible> object = ClientObject(main);
  long count = 0;
  if (!object || FAILED(object->get_accChildCount(&count))) return -1;
  return count;
}

bool PressAccessibleItem(HWND main, int childId) {
  ThreadCom com;
  ComPtr<IAccessible> object = ClientObject(main);
  // Only S_OK counts; S_FALSE gives false.
  return object && object->accDoDefaultAction(ScopedVariant(childId).get()) == S_OK;
}

long AccessibleFocus(HWND main) {
  ThreadCom com;
  ComPtr<IAccessible> object = ClientObject(main);
  if (!object) return 0;
  ScopedVariant focus;
  // No focus, or a focus returned as an object rather than a child id, reads as 0.
  if (object->get_accFocus(focus.put()) != S_OK || focus.get().vt != VT_I4) return 0;
  return focus.Long(0);
}

}  // namespace zvtest
