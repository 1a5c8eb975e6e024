#include "app/AccessibleDock.h"

#include "app/Commands.h"
#include "app/Dock.h"
#include "base/ComValues.h"
#include "base/Geometry.h"
#include "base/Handles.h"
#include "base/Names.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The system's accessibility library, bound on the first request for the tree: a dock nobody
// reads that way never loads it. Kept for the process's life once loaded.
struct Oleacc {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  UniqueModule module;
  CreateStd createStd = nullptr;
  FromObject fromObject = nullptr;
};

const Oleacc& Accessibility() {
  static const Oleacc bound = [] {
    Oleacc o;
    o.module.reset(LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (o.module) {
      o.createStd = reinterpret_cast<Oleacc::CreateStd>(GetProcAddress(o.module.get(), "CreateStdAccessibleObject"));
      o.fromObject = reinterpret_cast<Oleacc::FromObject>(GetProcAddress(o.module.get(), "LresultFromObject"));
    }
    return o;
  }();
  return bound;
}

// The dock's children are its items in list order without the temporary ones (the end caps and
// drop gaps; the item being dragged is out of the list). A child's id is its place among them,
// from 1, counted again at every call: items come and go between a client's calls.
long ChildCount(const Dock& dock) {
  long count = 0;
  for (const auto& item : dock.Items)
    if (!item->Temporary) ++count;
  return count;
}

DockItem* ChildItem(const Dock& dock, long id) {
  if (id < 1) return nullptr;
  long position = 0;
  for (const auto& item : dock.Items)
    if (!item->Temporary && ++position == id) return item.get();
  return nullptr;
}

RECT ChildRect(const DockItem& item) { return ToRect(item.DisplayRect); }

// Whether the row's children are still what assistive technology was last told, in order and
// name.
bool AsAnnounced(const Dock& dock) {
  size_t n = 0;
  for (const auto& item : dock.Items) {
    if (item->Temporary) continue;
    if (n >= dock.Announced.size()) return false;
    const Dock::AnnouncedChild& told = dock.Announced[n++];
    if (told.Id != item->Id || told.Name != item->Title) return false;
  }
  return n == dock.Announced.size();
}

class AccessibleDock final : public IAccessible {
public:
  explicit AccessibleDock(std::shared_ptr<DockConnection> connection) : connection_(std::move(connection)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
        IsEqualIID(riid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  // IDispatch: the object carries no type information.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    Dock* dock = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    const Oleacc& oleacc = Accessibility();
    if (!oleacc.createStd) return E_FAIL;
    return oleacc.createStd(dock->MainWindow(), OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    Dock* dock = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    *count = ChildCount(*dock);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    // The children are simple elements of this object, not objects of their own.
    return item ? S_FALSE : E_INVALIDARG;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    const std::wstring text = item ? item->Title : std::wstring(kMainTitle);
    if (text.empty()) return S_FALSE;  // an item without a title has no name
    UniqueBstr owned = MakeBstr(text);
    if (!owned) return E_OUTOFMEMORY;
    *name = owned.release();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return NotSupported(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return NotSupported(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return NotSupported(child, help); }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return NotSupported(child, shortcut);
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    role->vt = VT_I4;
    role->lVal = !item ? ROLE_SYSTEM_TOOLBAR : item->IsSeparator ? ROLE_SYSTEM_SEPARATOR : ROLE_SYSTEM_PUSHBUTTON;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    state->vt = VT_I4;
    long value = IsWindowVisible(dock->MainWindow()) ? 0 : STATE_SYSTEM_INVISIBLE;
    if (item && !item->IsSeparator) {
      // Every button can take the keyboard focus (keyboard mode); the one under the pointer is hot.
      value |= STATE_SYSTEM_FOCUSABLE;
      if (dock->Keys.Active && dock->Keys.Focus.Is(*item)) value |= STATE_SYSTEM_FOCUSED;
      if (!dock->Keys.Active && dock->Pointer.MouseOver && dock->Pointer.HoveredItem.Is(*item))
        value |= STATE_SYSTEM_HOTTRACKED;
    }
    state->lVal = value;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override {
    if (helpFile) *helpFile = nullptr;
    if (topic) *topic = 0;
    if (!helpFile || !topic) return E_POINTER;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    return DISP_E_MEMBERNOTFOUND;
  }

  // The focused item in keyboard mode; outside it the dock does not hold the keyboard.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    Dock* dock = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    const DockItem* item = dock->Keys.Active ? Resolve(*dock, dock->Keys.Focus) : nullptr;
    const long id = item ? ChildIdOf(*dock, *item) : 0;
    if (id == 0) return S_FALSE;  // VT_EMPTY
    focus->vt = VT_I4;
    focus->lVal = id;
    return S_OK;
  }
  // Nothing is selected.
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override { return NotSupported(selection); }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    if (!item) return DISP_E_MEMBERNOTFOUND;
    UniqueBstr owned = MakeBstr(kPressActionText);
    if (!owned) return E_OUTOFMEMORY;
    *action = owned.release();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT child) override {
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height, VARIANT child) override {
    if (!x || !y || !width || !height) return E_POINTER;
    *x = *y = *width = *height = 0;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    RECT r{};
    if (item)
      r = ChildRect(*item);
    else if (!GetWindowRect(dock->MainWindow(), &r))
      return E_FAIL;
    *x = r.left;
    *y = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(start, dock, item); FAILED(hr)) return hr;
    const long count = ChildCount(*dock);
    long found = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        if (item) return E_INVALIDARG;  // the children have no children
        found = direction == NAVDIR_FIRSTCHILD ? 1 : count;
        break;
      case NAVDIR_NEXT:
      case NAVDIR_PREVIOUS:
        // The object's own siblings are its window's business.
        if (!item) return DISP_E_MEMBERNOTFOUND;
        found = start.lVal + (direction == NAVDIR_NEXT ? 1 : -1);
        break;
      case NAVDIR_UP: case NAVDIR_DOWN: case NAVDIR_LEFT: case NAVDIR_RIGHT:
        return DISP_E_MEMBERNOTFOUND;
      default:
        return E_INVALIDARG;
    }
    if (found < 1 || found > count) return S_FALSE;  // nothing there: VT_EMPTY
    end->vt = VT_I4;
    end->lVal = found;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    Dock* dock = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    HWND main = dock->MainWindow();
    if (!IsWindowVisible(main)) return S_FALSE;
    const POINT p{x, y};
    long id = 0;
    for (const auto& item : dock->Items) {
      if (item->Temporary) continue;
      ++id;
      const RECT r = ChildRect(*item);
      if (PtInRect(&r, p)) {
        hit->vt = VT_I4;
        hit->lVal = id;
        return S_OK;
      }
    }
    RECT window{};
    if (GetWindowRect(main, &window) && PtInRect(&window, p)) {
      hit->vt = VT_I4;
      hit->lVal = CHILDID_SELF;
      return S_OK;
    }
    return S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    if (!item) return DISP_E_MEMBERNOTFOUND;
    if (!dock->Ready) return E_FAIL;
    // Handled as the dock handles a message that acts: the input read first, and the follow-ups
    // run once nothing of the dock is on the stack any more.
    ++dock->WindowProcDepth;
    dock->CaptureInput();
    ClickItem(*dock, *item);
    if (--dock->WindowProcDepth == 0 && dock->Ready) RunFollowUps(*dock);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR) override {
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    return DISP_E_MEMBERNOTFOUND;
  }

private:
  ~AccessibleDock() = default;

  // The dock, or the error a call answers with when the dock cannot be reached.
  HRESULT Reach(Dock*& dock) const {
    const DockConnection& c = *connection_;
    if (!c.Target) return RPC_E_DISCONNECTED;
    // Reached through the system's marshalling the calls come on the dock's thread; the dock
    // is not safe to touch from any other.
    if (GetCurrentThreadId() != c.Thread) return RPC_E_WRONG_THREAD;
    dock = c.Target;
    return S_OK;
  }

  // The dock and the child a VARIANT names: null for the object itself (CHILDID_SELF).
  HRESULT Find(const VARIANT& child, Dock*& dock, DockItem*& item) const {
    item = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) return S_OK;
    item = ChildItem(*dock, child.lVal);
    return item ? S_OK : E_INVALIDARG;
  }

  HRESULT NotSupported(const VARIANT& child, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    Dock* dock = nullptr;
    DockItem* item = nullptr;
    if (HRESULT hr = Find(child, dock, item); FAILED(hr)) return hr;
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT NotSupported(VARIANT* out) const {
    if (!out) return E_POINTER;
    VariantInit(out);
    Dock* dock = nullptr;
    if (HRESULT hr = Reach(dock); FAILED(hr)) return hr;
    return DISP_E_MEMBERNOTFOUND;
  }

  LONG refs_ = 1;
  const std::shared_ptr<DockConnection> connection_;
};

}  // namespace

ComPtr<IAccessible> CreateAccessibleDock(Dock& dock) {
  if (!dock.Accessible) dock.Accessible = std::make_shared<DockConnection>(DockConnection{&dock, GetCurrentThreadId()});
  return ComPtr<IAccessible>(new AccessibleDock(dock.Accessible));
}

LRESULT AnswerAccessibleRequest(Dock& dock, WPARAM wParam) {
  // A fresh object per request: the system's marshalling holds it until the client lets go.
  const Oleacc& oleacc = Accessibility();
  if (!oleacc.fromObject) return 0;  // no accessibility library: the system's default answer
  ComPtr<IAccessible> object = CreateAccessibleDock(dock);
  return oleacc.fromObject(__uuidof(IAccessible), wParam, object.get());
}

long ChildIdOf(const Dock& dock, const DockItem& target) {
  long position = 0;
  for (const auto& item : dock.Items) {
    if (item->Temporary) continue;
    ++position;
    if (item.get() == &target) return position;
  }
  return 0;
}

void AnnounceFocus(const Dock& dock) {
  const DockItem* item = dock.Keys.Active ? Resolve(dock, dock.Keys.Focus) : nullptr;
  const long id = item ? ChildIdOf(dock, *item) : 0;
  if (id > 0 && dock.MainWindow()) NotifyWinEvent(EVENT_OBJECT_FOCUS, dock.MainWindow(), OBJID_CLIENT, id);
}

void AnnounceChanges(Dock& dock) {
  // A list being loaded is announced as a whole once it stands.
  if (!dock.Ready || dock.ItemsLoading || dock.SettingsLoading || AsAnnounced(dock)) return;
  std::vector<Dock::AnnouncedChild> now;
  for (const auto& item : dock.Items)
    if (!item->Temporary) now.push_back({item->Id, item->Title});
  HWND main = dock.MainWindow();
  // The first row after the start is the one clients find when they look: nothing to announce.
  if (main && dock.AnnouncedOnce) {
    // Each child's place (from 1) in the row told before and in the row now.
    std::unordered_map<ItemId, long> toldAt, nowAt;
    for (size_t i = 0; i < dock.Announced.size(); ++i) toldAt[dock.Announced[i].Id] = static_cast<long>(i) + 1;
    for (size_t i = 0; i < now.size(); ++i) nowAt[now[i].Id] = static_cast<long>(i) + 1;
    auto place = [](const std::unordered_map<ItemId, long>& at, ItemId id) -> long {
      const auto found = at.find(id);
      return found == at.end() ? 0 : found->second;
    };
    bool structure = now.size() != dock.Announced.size();
    for (size_t i = 0; i < dock.Announced.size(); ++i)
      if (place(nowAt, dock.Announced[i].Id) == 0) {
        NotifyWinEvent(EVENT_OBJECT_DESTROY, main, OBJID_CLIENT, static_cast<LONG>(i) + 1);
        structure = true;
      }
    for (size_t i = 0; i < now.size(); ++i) {
      const long before = place(toldAt, now[i].Id);
      if (before == 0) {
        NotifyWinEvent(EVENT_OBJECT_CREATE, main, OBJID_CLIENT, static_cast<LONG>(i) + 1);
        structure = true;
        continue;
      }
      if (before != static_cast<long>(i) + 1) structure = true;
      if (dock.Announced[static_cast<size_t>(before - 1)].Name != now[i].Name)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, main, OBJID_CLIENT, static_cast<LONG>(i) + 1);
    }
    if (structure) NotifyWinEvent(EVENT_OBJECT_REORDER, main, OBJID_CLIENT, CHILDID_SELF);
  }
  dock.Announced = std::move(now);
  dock.AnnouncedOnce = true;
}

void DisconnectAccessibleClients(Dock& dock) {
  // The record stays, cut: an object asked for during the rest of the teardown is born
  // disconnected.
  if (dock.Accessible)
    dock.Accessible->Target = nullptr;
  else
    dock.Accessible = std::make_shared<DockConnection>();
}
