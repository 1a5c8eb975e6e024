// The dock's accessible tree, read through the system as assistive technology reads it: the
// items in order with their names, roles and places (at rest, magnified, while an icon is
// dragged), the object's own answers, an object kept after the dock has gone, and the real
// program read and pressed from this process.
#include "app/AccessibleDock.h"
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/ComValues.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr long kButton = ROLE_SYSTEM_PUSHBUTTON;
constexpr long kSeparator = ROLE_SYSTEM_SEPARATOR;
constexpr POINT kAway{800, 600};

struct Child {
  std::wstring name;
  long role;
};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

ComPtr<IAccessible> ClientObject(HWND main) {
  ComPtr<IAccessible> object;
  EXPECT_EQ(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                       object.put_void()),
            S_OK);
  return object;
}

// A dock in this process with a known row: a launcher of the recording program, a separator
// and two more launchers. The pointer and the clock are the test's.
class AccessibleTree : public ::testing::Test {
protected:
  AccessibleTree() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    o.WindowAt = [](const Dock&, POINT) { return PointerWindow{}; };  // nothing covers the dock
    dock = std::make_unique<Dock>(std::move(o));
    DestroyAllItems(*dock);
    for (int i = 0; i < 2; ++i) AddItem(*dock, CreateEndCap(*dock), AddBack, Save::No);
    Add(ItemFields{.Title = L"Alpha", .Command = zvtest::FixtureExe(L"zv_target.exe")});
    AddItem(*dock, CreateSpecialItem(*dock, {.Separator = true}), AddBack, Save::No);
    Add(ItemFields{.Title = L"Beta", .Command = L"C:\\none\\b.exe"});
    Add(ItemFields{.Title = L"Gamma", .Command = L"C:\\none\\c.exe"});
    HoldPointer(kAway, 32);
  }
  void Add(ItemFields fields) { AddItem(*dock, std::make_unique<DockItem>(*dock, std::move(fields)), AddBack, Save::No); }

  // Frames every 16 ms with the pointer at p, for ms.
  void HoldPointer(POINT p, uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 16) {
      input.Now += 16;
      input.Pointer = p;
      RunFrame(*dock, {.Poll = true});
    }
  }

  // The items the tree must show: the list's, without the temporary ones.
  std::vector<const DockItem*> Row() const {
    std::vector<const DockItem*> row;
    for (const auto& item : dock->Items)
      if (!item->Temporary) row.push_back(item.get());
    return row;
  }
  const DockItem& Titled(const std::wstring& title) const {
    for (const DockItem* item : Row())
      if (item->Title == title) return *item;
    throw std::logic_error("no such item");
  }

  // The tree read through the system has these children, each placed on its item's display
  // rectangle.
  void ExpectTree(const std::vector<Child>& expected) {
    const std::vector<zvtest::AccessibleItem> tree = zvtest::AccessibleItems(dock->MainWindow());
    const std::vector<const DockItem*> row = Row();
    ASSERT_EQ(tree.size(), expected.size());
    ASSERT_EQ(row.size(), expected.size());
    for (size_t i = 0; i < tree.size(); ++i) {
      SCOPED_TRACE("child " + std::to_string(i + 1));
      EXPECT_EQ(tree[i].Name, expected[i].name);
      EXPECT_EQ(tree[i].Role, expected[i].role);
      const RECT display = ToRect(row[i]->DisplayRect);
      EXPECT_TRUE(EqualRect(&tree[i].Location, &display)) << Show(tree[i].Location) << " for " << Show(display);
    }
  }

  FrameInput input{.Now = 5000};
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  zvtest::TargetLog log{L"zv_accessible_launch.txt"};
  std::unique_ptr<Dock> dock;
};

const std::vector<Child> kRow = {{L"Alpha", kButton}, {L"", kSeparator}, {L"Beta", kButton}, {L"Gamma", kButton}};

TEST_F(AccessibleTree, ListsTheItemsInOrderOnTheirPlacesAtRestAndMagnified) {
  ExpectTree(kRow);

  // The pointer rests on Beta until the zoom's transition is over.
  const float rest = Titled(L"Beta").DisplayRect.Height();
  const POINT over = Centre(ToRect(Titled(L"Beta").DisplayRect));
  HoldPointer(over, 600);
  ASSERT_GT(Titled(L"Beta").DisplayRect.Height(), rest + 20) << "the row did not magnify";
  const float magnified = Titled(L"Beta").DisplayRect.Height();
  HoldPointer(over, 64);
  ASSERT_EQ(Titled(L"Beta").DisplayRect.Height(), magnified) << "the transition still runs";
  ExpectTree(kRow);

  // A hit test at each child's centre finds that child.
  ComPtr<IAccessible> object = ClientObject(dock->MainWindow());
  ASSERT_TRUE(object);
  const std::vector<const DockItem*> row = Row();
  for (size_t i = 0; i < row.size(); ++i) {
    const POINT c = Centre(ToRect(row[i]->DisplayRect));
    ScopedVariant hit;
    EXPECT_EQ(object->accHitTest(c.x, c.y, hit.put()), S_OK);
    EXPECT_EQ(hit.Long(-1), static_cast<long>(i + 1)) << "at " << c.x << "," << c.y;
  }
}

TEST_F(AccessibleTree, AnIconBeingDraggedAndItsDropGapAreNoChildren) {
  dock->Settings.HoverFX = HoverNone;  // the icons stay where the row put them
  HoldPointer(kAway, 32);
  const POINT at = Centre(ToRect(Titled(L"Beta").DisplayRect));
  HoldPointer(at, 32);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  HoldPointer(POINT{at.x + 30, at.y}, 32);
  ASSERT_TRUE(dock->Drag.Dragging);
  ASSERT_NE(dock->Held.Dragged, nullptr);
  bool gap = false;
  for (const auto& item : dock->Items) gap |= item->Temporary && !item->EndCap;
  ASSERT_TRUE(gap) << "no drop gap opened";
  ExpectTree({{L"Alpha", kButton}, {L"", kSeparator}, {L"Gamma", kButton}});

  SendMessageW(dock->MainWindow(), WM_CANCELMODE, 0, 0);  // the icon goes back
  HoldPointer(kAway, 32);
  ExpectTree(kRow);
}

// Ids are places in the row at each call: an object held while an item leaves finds the items
// that are there now, and nothing past the end.
TEST_F(AccessibleTree, ChildIdsArePlacesInTheRowAtEachCall) {
  ComPtr<IAccessible> object = ClientObject(dock->MainWindow());
  ASSERT_TRUE(object);
  auto name = [&](long id, HRESULT expected) {
    BSTR text = nullptr;
    EXPECT_EQ(object->get_accName(ScopedVariant(id).get(), &text), expected) << "child " << id;
    return BstrText(UniqueBstr(text).get());
  };
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(name(4, S_OK), L"Gamma");

  std::unique_ptr<DockItem> gone = UnlinkItem(*dock, const_cast<DockItem*>(&Titled(L"Alpha")));
  ASSERT_TRUE(gone);
  gone.reset();
  RunFrame(*dock, {.Force = true});
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(name(1, S_FALSE), L"") << "the separator has no name";
  EXPECT_EQ(name(3, S_OK), L"Gamma");
  EXPECT_EQ(name(4, E_INVALIDARG), L"");
  EXPECT_EQ(name(-7, E_INVALIDARG), L"");
  ScopedVariant role;
  EXPECT_EQ(object->get_accRole(ScopedVariant(4).get(), role.put()), E_INVALIDARG);
  long x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(object->accLocation(&x, &y, &w, &h, ScopedVariant(0x7fffffff).get()), E_INVALIDARG);
}

TEST_F(AccessibleTree, TheObjectItselfIsTheDocksToolbar) {
  ComPtr<IAccessible> object = ClientObject(dock->MainWindow());
  ASSERT_TRUE(object);
  const ScopedVariant self(CHILDID_SELF);
  BSTR text = nullptr;
  ASSERT_EQ(object->get_accName(self.get(), &text), S_OK);
  EXPECT_EQ(BstrText(UniqueBstr(text).get()), kMainTitle);
  ScopedVariant role;
  ASSERT_EQ(object->get_accRole(self.get(), role.put()), S_OK);
  EXPECT_EQ(role.Long(0), ROLE_SYSTEM_TOOLBAR);
  long x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(object->accLocation(&x, &y, &w, &h, self.get()), S_OK);
  RECT window{};
  GetWindowRect(dock->MainWindow(), &window);
  const RECT located{x, y, x + w, y + h};
  EXPECT_TRUE(EqualRect(&located, &window)) << Show(located) << " for " << Show(window);
  ComPtr<IDispatch> parent;
  EXPECT_EQ(object->get_accParent(parent.put()), S_OK);
  EXPECT_TRUE(parent) << "no window object above the client object";

  // The hit test: a child, the object between the icons, nothing off the dock.
  struct Hit {
    const char* where;
    POINT at;
    HRESULT result;
    VARTYPE type;
    long id;
  };
  const Hit hits[] = {
      {"on Gamma", Centre(ToRect(Titled(L"Gamma").DisplayRect)), S_OK, VT_I4, 4},
      {"on the window's corner", POINT{window.left, window.top}, S_OK, VT_I4, CHILDID_SELF},
      {"off the dock", kAway, S_FALSE, VT_EMPTY, 0},
  };
  for (const Hit& hit : hits) {
    SCOPED_TRACE(hit.where);
    ScopedVariant found;
    EXPECT_EQ(object->accHitTest(hit.at.x, hit.at.y, found.put()), hit.result);
    EXPECT_EQ(found.get().vt, hit.type);
    EXPECT_EQ(found.Long(0), hit.id);
  }

  // Navigation from the object to its children and along them.
  struct Step {
    long direction;
    long from;
    HRESULT result;
    long to;  // 0: VT_EMPTY
  };
  const Step steps[] = {
      {NAVDIR_FIRSTCHILD, CHILDID_SELF, S_OK, 1}, {NAVDIR_LASTCHILD, CHILDID_SELF, S_OK, 4},
      {NAVDIR_NEXT, 1, S_OK, 2},                  {NAVDIR_PREVIOUS, 3, S_OK, 2},
      {NAVDIR_PREVIOUS, 1, S_FALSE, 0},           {NAVDIR_NEXT, 4, S_FALSE, 0},
      {NAVDIR_FIRSTCHILD, 2, E_INVALIDARG, 0},    {NAVDIR_NEXT, 5, E_INVALIDARG, 0},
      {NAVDIR_NEXT, CHILDID_SELF, DISP_E_MEMBERNOTFOUND, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("direction " + std::to_string(step.direction) + " from " + std::to_string(step.from));
    ScopedVariant end;
    EXPECT_EQ(object->accNavigate(step.direction, ScopedVariant(step.from).get(), end.put()), step.result);
    EXPECT_EQ(end.Long(0), step.to);
  }

  // The state follows the dock's window: invisible while the dock is hidden. Buttons can take
  // the keyboard's focus, separators cannot.
  auto state = [&](long id) {
    ScopedVariant s;
    EXPECT_EQ(object->get_accState(ScopedVariant(id).get(), s.put()), S_OK);
    return s.Long(-1);
  };
  EXPECT_EQ(state(CHILDID_SELF), 0);
  EXPECT_EQ(state(3), STATE_SYSTEM_FOCUSABLE);
  EXPECT_EQ(state(2), 0);
  ShowDock(*dock, false);
  EXPECT_EQ(state(CHILDID_SELF), STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(state(3), STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_FOCUSABLE);
  ScopedVariant hidden;
  EXPECT_EQ(object->accHitTest(window.left, window.top, hidden.put()), S_FALSE);
  ShowDock(*dock, true);
  EXPECT_EQ(state(3), STATE_SYSTEM_FOCUSABLE);
}

// What a screen reader hears, caught as it catches it: an out-of-context event hook (here of
// this thread, which the events reach through its messages).
struct Heard {
  DWORD event;
  long child;
};
std::vector<Heard>* g_heard = nullptr;
HWND g_heardFrom = nullptr;

void CALLBACK HearEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (g_heard && window == g_heardFrom && object == OBJID_CLIENT) g_heard->push_back(Heard{event, child});
}

class Listener {
public:
  explicit Listener(HWND dockWindow) {
    g_heard = &heard;
    g_heardFrom = dockWindow;
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, nullptr, HearEvent, 0, 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~Listener() {
    if (hook_) UnhookWinEvent(hook_);
    g_heard = nullptr;
  }
  bool Hooked() const { return hook_ != nullptr; }
  // Waits until an event of this kind for this child has come (and takes everything heard).
  bool Hears(DWORD event, long child) {
    return zvtest::WaitFor([&] {
      for (const Heard& h : heard)
        if (h.event == event && h.child == child) return true;
      return false;
    }, 3000);
  }
  size_t Count(DWORD event) const {
    size_t n = 0;
    for (const Heard& h : heard) n += h.event == event;
    return n;
  }
  std::vector<Heard> heard;

private:
  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(AccessibleTree, TheFocusNamesAndChangesOfTheRowAreAnnounced) {
  HWND main = dock->MainWindow();
  SendMessageW(main, WM_NULL, 0, 0);  // the row as it stands is taken in, unannounced
  Listener listener(main);
  ASSERT_TRUE(listener.Hooked());

  // The focus in keyboard mode, over the separator: Alpha is child 1, Beta child 3.
  SendMessageW(main, WM_HOTKEY, kFocusHotKey, 0);
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_FOCUS, 1));
  SendMessageW(main, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_FOCUS, 3));
  ComPtr<IAccessible> object = ClientObject(main);
  ASSERT_TRUE(object);
  ScopedVariant focus, state;
  EXPECT_EQ(object->get_accFocus(focus.put()), S_OK);
  EXPECT_EQ(focus.Long(0), 3);
  EXPECT_EQ(object->get_accState(ScopedVariant(3).get(), state.put()), S_OK);
  EXPECT_EQ(state.Long(0), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  SendMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
  ScopedVariant none;
  EXPECT_EQ(object->get_accFocus(none.put()), S_FALSE);
  EXPECT_EQ(none.get().vt, VT_EMPTY);

  // Under the pointer an item is hot.
  HoldPointer(Centre(ToRect(Titled(L"Gamma").DisplayRect)), 64);
  ScopedVariant hot;
  EXPECT_EQ(object->get_accState(ScopedVariant(4).get(), hot.put()), S_OK);
  EXPECT_EQ(hot.Long(0), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HOTTRACKED);
  HoldPointer(kAway, 600);

  // A title that changes.
  const_cast<DockItem&>(Titled(L"Gamma")).Title = L"Gamma Two";
  SendMessageW(main, WM_NULL, 0, 0);
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_NAMECHANGE, 4));

  // An item added before Beta, and one removed.
  listener.heard.clear();
  AddItem(*dock, std::make_unique<DockItem>(*dock, ItemFields{.Title = L"Delta", .Command = L"C:\\none\\d.exe"}),
          AddBack, Save::No);
  SendMessageW(main, WM_NULL, 0, 0);
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_CREATE, 5));
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_REORDER, CHILDID_SELF));
  listener.heard.clear();
  UnlinkItem(*dock, const_cast<DockItem*>(&Titled(L"Alpha"))).reset();
  SendMessageW(main, WM_NULL, 0, 0);
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_DESTROY, 1));
  EXPECT_TRUE(listener.Hears(EVENT_OBJECT_REORDER, CHILDID_SELF));
  EXPECT_EQ(listener.Count(EVENT_OBJECT_NAMECHANGE), 0u) << "the others kept their names";

  // Nothing changed: nothing is announced.
  listener.heard.clear();
  HoldPointer(kAway, 64);
  SendMessageW(main, WM_NULL, 0, 0);
  zvtest::PumpMessages(200);
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(AccessibleTree, TheDefaultActionOfAnItemIsItsClick) {
  ComPtr<IAccessible> object = ClientObject(dock->MainWindow());
  ASSERT_TRUE(object);
  BSTR text = nullptr;
  ASSERT_EQ(object->get_accDefaultAction(ScopedVariant(1).get(), &text), S_OK);
  EXPECT_EQ(BstrText(UniqueBstr(text).get()), kPressActionText);
  EXPECT_EQ(object->get_accDefaultAction(ScopedVariant(CHILDID_SELF).get(), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(object->accDoDefaultAction(ScopedVariant(CHILDID_SELF).get()), DISP_E_MEMBERNOTFOUND);
  EXPECT_FALSE(zvtest::PressAccessibleItem(dock->MainWindow(), 5));

  // Alpha starts the recording program, once, and hops as a clicked icon does.
  ASSERT_TRUE(zvtest::PressAccessibleItem(dock->MainWindow(), 1));
  EXPECT_TRUE(Titled(L"Alpha").Bouncing);
  EXPECT_TRUE(zvtest::WaitFor([&] { return log.Starts() > 0; }, 15000)) << "the program was not started";
  zvtest::PumpMessages(300);
  EXPECT_EQ(log.Starts(), 1);
}

// A client keeps its object past the dock's end: every call answers "disconnected", none
// reaches the gone dock, and letting the object go is safe.
TEST_F(AccessibleTree, AnObjectKeptAfterTheDockHasGoneAnswersDisconnected) {
  ComPtr<IAccessible> object = ClientObject(dock->MainWindow());
  ASSERT_TRUE(object);
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  dock.reset();

  const ScopedVariant selfId(CHILDID_SELF), firstId(1);
  const VARIANT self = selfId.get(), first = firstId.get();
  const std::function<HRESULT(IAccessible&)> calls[] = {
      [&](IAccessible& a) { return a.get_accChildCount(&count); },
      [&](IAccessible& a) { ComPtr<IDispatch> p; return a.get_accParent(p.put()); },
      [&](IAccessible& a) { BSTR s = nullptr; const HRESULT hr = a.get_accName(first, &s); UniqueBstr owned(s); return hr; },
      [&](IAccessible& a) { ScopedVariant v; return a.get_accRole(self, v.put()); },
      [&](IAccessible& a) { ScopedVariant v; return a.get_accState(first, v.put()); },
      [&](IAccessible& a) { long x, y, w, h; return a.accLocation(&x, &y, &w, &h, first); },
      [&](IAccessible& a) { ScopedVariant v; return a.accNavigate(NAVDIR_FIRSTCHILD, self, v.put()); },
      [&](IAccessible& a) { ScopedVariant v; return a.accHitTest(10, 10, v.put()); },
      [&](IAccessible& a) { return a.accDoDefaultAction(first); },
      [&](IAccessible& a) { BSTR s = nullptr; const HRESULT hr = a.get_accDefaultAction(first, &s); UniqueBstr owned(s); return hr; },
  };
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i](*object.get()), RPC_E_DISCONNECTED) << "call " << i;
  object.reset();
}

// The real program, read and pressed from this process.
class AccessibleProgram : public ::testing::Test {
protected:
  // Starts the dock with these settings in its own Settings.ini and waits until its tree lists
  // `count` children (at least 5 when not given) and its window shows.
  void Start(const std::wstring& settings, size_t count = 0) {
    ini = folder.path + L"\\Settings.ini";
    zvtest::WriteUtf16(ini, L"[Software\\Zelvane]\r\nLoadError=0\r\n" + settings);
    dock = std::make_unique<zvtest::ChildProcess>(folder.path + L"\\Zelvane.exe", L"", zvtest::TempDir());
    ASSERT_TRUE(dock->Started());
    main = zvtest::WaitForWindow(dock->Id(), kMainClass, 15000, kMainTitle);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
          tree = zvtest::AccessibleItems(main);
          return IsWindowVisible(main) && (count ? tree.size() == count : tree.size() >= 5);
        },
        15000))
        << "the tree has " << tree.size() << " children";
  }

  void TearDown() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    SetEnvironmentVariableW(L"ZV_TARGET_LOG", nullptr);
  }

  std::vector<std::wstring> StoredTitles() const { return zvtest::StoredTitles(ini); }

  zvtest::ProgramFolder folder;
  std::wstring ini;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
  std::vector<zvtest::AccessibleItem> tree;
};

TEST_F(AccessibleProgram, TheDefaultItemsAreReadAcrossProcessesOnTheDocksEdge) {
  Start(L"");
  // The default set, as the first start stored it: the places the system has, a separator,
  // the two web pages, the settings item, the bin.
  std::vector<std::wstring> names;
  for (const auto& item : tree) names.push_back(item.Name);
  EXPECT_EQ(names, StoredTitles());
  size_t separators = 0, pages = 0;
  for (size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].Role == kSeparator) ++separators;
    else EXPECT_EQ(tree[i].Role, kButton) << zvtest::Narrow(tree[i].Name);
    if (tree[i].Name == L"Velmora Software") pages = i;
  }
  EXPECT_EQ(separators, 1u);
  ASSERT_GT(pages, 0u) << "no home page item";
  EXPECT_EQ(tree[pages - 1].Role, kSeparator);
  ASSERT_LT(pages + 1, tree.size());
  EXPECT_EQ(tree[pages + 1].Name, L"Show Your Support");

  // Every item on the screen, in the dock's band along the top edge (its default side).
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
  RECT band{};
  GetWindowRect(main, &band);
  EXPECT_EQ(band.top, monitor.rcMonitor.top);
  for (const auto& item : tree) {
    SCOPED_TRACE(zvtest::Narrow(item.Name) + " at " + Show(item.Location));
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &item.Location, &monitor.rcMonitor) && EqualRect(&inside, &item.Location));
    EXPECT_GT(item.Location.right - item.Location.left, 0);
    EXPECT_TRUE(IntersectRect(&inside, &item.Location, &band) && EqualRect(&inside, &item.Location));
  }
}

TEST_F(AccessibleProgram, PressingAnItemFromAnotherProcessDoesWhatItsClickDoes) {
  const std::wstring target = zvtest::FixtureExe(L"zv_target.exe");
  const zvtest::TargetLog log(L"zv_accessible_press.txt");  // the dock and what it starts inherit it
  std::wstring items = L"[Software\\Zelvane\\Icons]\r\ncount=3\r\n";
  const std::wstring commands[] = {L"C:\\none\\a.exe", target, L"[Quit]"};
  for (int i = 0; i < 3; ++i) {
    const std::wstring n = std::to_wstring(i);
    items += n + L"-Title=Item " + n + L"\r\n" + n + L"-Command=" + commands[i] + L"\r\n";
  }
  Start(L"IconActivationFX=0\r\n" + items, 3);
  EXPECT_EQ(tree[1].Name, L"Item 1");

  ASSERT_TRUE(zvtest::PressAccessibleItem(main, 2));
  EXPECT_TRUE(zvtest::WaitFor([&] { return log.Starts() > 0; }, 10000)) << "the program was not started";
  zvtest::PumpMessages(500);
  EXPECT_EQ(log.Starts(), 1);

  // An object kept across the dock's end: its calls fail, and it goes without harm.
  ComPtr<IAccessible> kept = ClientObject(main);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(zvtest::PressAccessibleItem(main, 3));
  ASSERT_TRUE(dock->WaitPumping(10000)) << "the [Quit] item left the dock running";
  EXPECT_EQ(dock->ExitCode(), 0u);
  long count = 0;
  const HRESULT after = kept->get_accChildCount(&count);
  EXPECT_TRUE(FAILED(after)) << std::hex << after;
  kept.reset();
  EXPECT_TRUE(zvtest::AccessibleItems(main).empty());
}

}  // namespace
