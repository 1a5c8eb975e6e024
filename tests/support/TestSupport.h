// Helpers shared by the test suites: sandboxed storage, temporary program folders, message
// pumping and window finders.
#pragma once

#include "app/Dock.h"
#include "base/Handles.h"

#include <functional>
#include <string>
#include <vector>

namespace zvtest {

// A registry prefix of its own under HKCU\Software\ZelvaneTests, deleted at the end.
struct RegistrySandbox {
  RegistrySandbox();
  ~RegistrySandbox();
  StorageLocation Location() const;
  std::wstring prefix;
};

// A fresh copy of the staged program folder (or an empty folder) in %TEMP%, removed at the end.
// While it lives it is the current directory.
struct ProgramFolder {
  explicit ProgramFolder(bool copyStage = true);
  ~ProgramFolder();
  std::wstring path;
  std::wstring previous;
};

// Dock options that never touch the desktop beyond the dock's own windows: sandboxed storage,
// no hook library, message boxes answered with `answer`, animations played.
DockOptions QuietOptions(const RegistrySandbox& sandbox, int answer = IDOK);

// A plain pop-up window of this process over `r` (screen pixels), hidden.
UniqueWindow PlainWindow(const wchar_t* title, const RECT& r);

// Dispatches pending messages of this thread for about `ms` milliseconds.
void PumpMessages(int ms);
// n frames 16 ms apart with the pointer at p, as a dock driven through its frame input sees them:
// each a polled frame followed by the follow-ups it asked for.
void PointerFrames(Dock& dock, FrameInput& input, POINT p, int n = 1);
// Pumps messages until done() holds or ms have passed; true when it held.
bool WaitFor(const std::function<bool()>& done, int ms);
// A fixture program or library the tests build (in the build folder's "fixtures"), as Wine sees it.
std::wstring FixtureExe(const std::wstring& name);

// Both pictures valid, of one size, and equal in every pixel.
bool SamePixels(const DockBitmap& a, const DockBitmap& b);

// Top-level windows of a class (and title, when given), in z-order.
std::vector<HWND> FindWindows(const wchar_t* cls, const wchar_t* title = nullptr);

// The machine runs more than it has processors for (the host's load over the last minute, read
// through Wine's view of the host's files): wall-clock limits are reported then, not asserted.
bool MachineBusy();

std::wstring StageDir();
std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& s);
void RemoveTree(const std::wstring& path);
void CopyTree(const std::wstring& from, const std::wstring& to);

// The Recycle Bin, emptied without a question; and a small file written at `file` and thrown
// into it as the shell does (true when the shell took it).
void EmptyRecycleBin();
bool ThrowIntoRecycleBin(const std::wstring& file);

}  // namespace zvtest
