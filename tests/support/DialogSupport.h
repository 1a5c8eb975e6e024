// Driving the dock's dialogs in tests: a dialog runs modally on the test's thread while a second
// thread finds it, sends it what its controls would send, and reads what it shows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace zvtest {

// A visible dialog ("#32770") of the thread other than `except`; null when there is none.
HWND FindDialog(DWORD thread, HWND except = nullptr);
// Waits up to ms for such a dialog.
HWND WaitForDialog(DWORD thread, HWND except, int ms);
// Runs `open` (which shows a dialog modally on this thread) while `steps` runs on a second
// thread with the dialog once it shows; a dialog the steps left open is cancelled.
void DriveDialog(const std::function<void()>& open, const std::function<void(HWND)>& steps);
// While it lives, every dialog the thread shows is cancelled as soon as it shows (for tests
// whose clicks open dialogs they do not look at).
class DialogCanceller {
public:
  explicit DialogCanceller(DWORD thread);
  ~DialogCanceller();
  int Cancelled() const { return cancelled_.load(); }

private:
  std::atomic<bool> stop_{false};
  std::atomic<int> cancelled_{0};
  std::thread thread_;
};

// Runs work on the thread that made it, asked from another thread (while that thread runs a
// dialog's loop): a message-only window whose sent message carries the work.
class ThreadCall {
public:
  ThreadCall();
  ~ThreadCall();
  void Run(const std::function<void()>& work);

private:
  HWND window_ = nullptr;
};

// What a control shows that does not fit it, measured with the dialog's own font; empty when
// everything fits. Check boxes lose their box, push buttons a margin, combo boxes their arrow.
std::vector<std::string> Overflows(HWND dialog);
// Texts of the dialog's controls that are keys of the language files shown untranslated in the
// language `texts` gives (a key whose English text is itself counts as translated).
std::vector<std::string> ShownKeys(HWND dialog, const std::function<std::wstring(const std::wstring&)>& translate);

// The icon settings dialog's tree and list, as the user works them.
std::wstring Caption(HWND tree, HTREEITEM item);
// The first item of the tree with this caption, depth first from `from` and its siblings.
HTREEITEM FindInTree(HWND tree, HTREEITEM from, const std::wstring& caption);
// Selects a tree item as the user does: the dialog hears the change and fills its list.
bool OpenInTree(HWND dialog, const std::wstring& caption);
// Picks a list entry as the user does; false when the list has none of that name.
bool Pick(HWND dialog, const std::wstring& name);

}  // namespace zvtest
