/*
 * Finds and drives standard dialogs that run modally on a test's thread, working from a second
 * thread. FindDialog and WaitForDialog poll the thread's top-level windows. DriveDialog and
 * DialogCanceller run that search on a worker that posts IDCANCEL, and ThreadCall carries work
 * back to the owning thread. Overflows and ShownKeys inspect a dialog's child controls, and the
 * tree and list helpers select items by sending the messages a click would cause.
 */
#include "support/DialogSupport.h"

#include "config/Language.h"
#include "dialogs/IconDialog.h"
#include "support/TestSupport.h"

#include <commctrl.h>

#include <thread>

namespace zvtest {

namespace {

struct Search {
  HWND except;
  HWND found;
};

}  // namespace

HWND FindDialog(DWORD thread, HWND except) {
  Search search{except, nullptr};
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM out) {
        auto* s = reinterpret_cast<Search*>(out);
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        // #32770 is the system class of standard dialogs; returning FALSE ends the enumeration at
        // the first match.
        if (w != s->except && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialog(DWORD thread, HWND except, int ms) {
  HWND dialog = nullptr;
  // Polls every 20 ms, so 10000 ms allows at most 500 searches. With ms of zero or less no search
  // is made and null is returned.
  for (int waited = 0; waited < ms && !(dialog = FindDialog(thread, except)); waited += 20) Sleep(20);
  return dialog;
}

DialogCanceller::DialogCanceller(DWORD thread)
    : thread_([this, thread] {
        while (!stop_.load()) {
          if (HWND dialog = FindDialog(thread)) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ++cancelled_;
            // Waits up to 100 × 20 ms for the dialog to close or hide, so one closing dialog is
            // not cancelled and counted again. stop_ cuts the wait short.
            for (int i = 0; i < 100 && IsWindow(dialog) && IsWindowVisible(dialog) && !stop_.load(); ++i) Sleep(20);
          }
          Sleep(20);
        }
      }) {}

DialogCanceller::~DialogCanceller() {
  stop_ = true;
  thread_.join();
}

ThreadCall::ThreadCall() {
  static const wchar_t* kClass = L"ZvTestThreadCall";
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_APP && lp) {
      (*reinterpret_cast<const std::function<void()>*>(lp))();
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);  // fails harmlessly once registered
  // The message-only window belongs to the constructing thread, which is where its procedure runs
  // the work.
  window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

ThreadCall::~ThreadCall() {
  if (window_) DestroyWindow(window_);
}

void ThreadCall::Run(const std::function<void()>& work) {
  // From another thread SendMessageW blocks until the owner thread's message loop, such as a modal
  // dialog's, dispatches the message. The work therefore runs there, and the reference to it stays
  // valid throughout.
  SendMessageW(window_, WM_APP, 0, reinterpret_cast<LPARAM>(&work));
}

void DriveDialog(const std::function<void()>& open, const std::function<void(HWND)>& steps) {
  const DWORD thread = GetCurrentThreadId();
  // Started before open because open blocks in the modal loop. Capturing by reference holds
  // because the join follows.
  std::thread driver([&] {
    HWND dialog = WaitForDialog(thread, nullptr, 10000);
    if (!dialog) return;
    steps(dialog);
    // Cancelling a dialog the steps left open lets open return, so the join can complete.
    if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  open();
  driver.join();
}

std::vector<std::string> Overflows(HWND dialog) {
  std::vector<std::string> found;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, font);
  auto width = [&](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    const std::wstring kind = cls;
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    RECT r{};
    GetClientRect(w, &r);
    std::vector<std::wstring> texts;
    // Room starts as the client width and loses the part a control draws beside its text.
    int room = r.right;
    if (CompareStringOrdinal(cls, -1, L"ComboBox", -1, TRUE) == CSTR_EQUAL) {
      room -= GetSystemMetrics(SM_CXVSCROLL) + 6;
      const int n = static_cast<int>(SendMessageW(w, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        wchar_t entry[256] = {};
        // An entry of 256 characters or more is left empty instead of being read into the buffer.
        if (SendMessageW(w, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256)
          SendMessageW(w, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
        texts.push_back(entry);
      }
    } else if (CompareStringOrdinal(cls, -1, L"Button", -1, TRUE) == CSTR_EQUAL || kind == L"Static") {
      wchar_t text[512] = {};
      GetWindowTextW(w, text, 512);
      const LONG type = style & 0xF;
      if (kind != L"Static" && type == BS_GROUPBOX) room -= 16;
      else if (kind != L"Static" && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)) room -= 18;
      else if (kind != L"Static") room -= 8;
      // A text that may wrap is measured word by word over its lines.
      const bool wraps = kind == L"Static" ? (style & SS_TYPEMASK) == SS_LEFT : (style & BS_MULTILINE) != 0;
      if (wraps) {
        RECT need{0, 0, room, 0};
        // DT_CALCRECT at a fixed width wraps the text and returns the height it needs; a single
        // word wider than room pushes the right edge past it. Two lines of 16 pixels need 32,
        // reported as too tall in a control 20 high.
        DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
        if (need.bottom > r.bottom) found.push_back("too tall: " + zvtest::Narrow(text));
        if (need.right > room) found.push_back("too wide: " + zvtest::Narrow(text));
        continue;
      }
      texts.push_back(text);
    }
    // Reported as the text with its measured and available widths, as in "Cancel (62 > 50)".
    // Controls of other classes add no texts.
    for (const std::wstring& text : texts)
      if (width(text) > room)
        found.push_back(zvtest::Narrow(text) + " (" + std::to_string(width(text)) + " > " + std::to_string(room) + ")");
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return found;
}

std::vector<std::string> ShownKeys(HWND dialog, const std::function<std::wstring(const std::wstring&)>& translate) {
  std::vector<std::string> keys;
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t shown[256] = {};
    GetWindowTextW(w, shown, 256);
    const std::wstring s = shown;
    if (s.empty()) continue;
    // A text that is a key of the English file but not its own translation there.
    const std::wstring english = LookupTranslation(1033, s);
    if (english != s && translate(s) != s) keys.push_back(Narrow(s));
  }
  return keys;
}

std::wstring Caption(HWND tree, HTREEITEM item) {
  wchar_t text[300] = {};
  TVITEMW get{};
  get.mask = TVIF_TEXT;
  get.hItem = item;
  get.pszText = text;
  get.cchTextMax = 300;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
  return text;
}
// The first item of the tree with this caption, depth first.
HTREEITEM FindInTree(HWND tree, HTREEITEM from, const std::wstring& caption) {
  // Each sibling is checked, then its subtree, before the next sibling; a null from gives null.
  for (HTREEITEM at = from; at; at = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(at)))) {
    if (Caption(tree, at) == caption) return at;
    auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at)));
    if (HTREEITEM found = FindInTree(tree, child, caption)) return found;
  }
  return nullptr;
}
// Selects a tree item as the user does: the dialog hears the change and fills its list.
bool OpenInTree(HWND dialog, const std::wstring& caption) {
  HWND tree = GetDlgItem(dialog, icon_dialog::kTree);
  HTREEITEM item = FindInTree(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), caption);
  // Selecting with TVGN_CARET makes the tree notify the dialog of the new selection, as a click
  // does.
  return item && SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}
// Picks a list entry as the user does.
bool Pick(HWND dialog, const std::wstring& name) {
  HWND list = GetDlgItem(dialog, icon_dialog::kList);
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  // Passing -1 starts the search at the first item; a name that is not found gives -1 and false.
  const int at = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (at < 0) return false;
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&select)) != 0;
}

}  // namespace zvtest
