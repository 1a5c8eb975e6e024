/*
 * Builds the isolated surroundings the tests run in: a registry prefix of its own and a temporary
 * program folder that stays the current directory until it is destroyed. Both are named by
 * UniqueName, so fixtures in one process or in parallel processes do not collide. Path helpers
 * turn the build's Unix folders into Wine's Z: paths, and other helpers copy and remove trees and
 * use the Recycle Bin. WaitFor and PointerFrames build on PumpMessages and RunFrame, so this
 * thread's windows keep answering while a test waits. The rest find top-level windows, compare
 * bitmaps pixel by pixel and read the host's load.
 */
#include "support/TestSupport.h"

#include "app/Commands.h"
#include "base/Handles.h"
#include "frame/Frame.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zvtest {

namespace {
// Bumped on every UniqueName call, so two names made in the same tick of one process still differ.
std::atomic<int> counter{0};

std::wstring UniqueName(const wchar_t* stem) {
  wchar_t buf[96];
  // For example, stem L"zv", process 1234, tick 5000 and counter 0 give "zv1234_5000_0".
  swprintf(buf, 96, L"%ls%lu_%lu_%d", stem, GetCurrentProcessId(), GetTickCount(), counter++);
  return buf;
}
}  // namespace

std::wstring Widen(const std::string& s) {
  if (s.empty()) return L"";
  // The first call, with no output buffer, returns the UTF-16 length needed; the second fills a
  // string of exactly that size.
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The staged program folder, as a Windows path (Wine maps the Unix root to Z:).
std::wstring StageDir() {
  std::wstring unix = Widen(ZV_STAGE_DIR);
  std::wstring win = L"Z:" + unix;
  for (auto& c : win)
    if (c == L'/') c = L'\\';
  return win;
}

RegistrySandbox::RegistrySandbox() : prefix(L"Software\\ZelvaneTests\\" + UniqueName(L"r") + L"\\") {}

RegistrySandbox::~RegistrySandbox() {
  // The prefix ends in a backslash, which the key name must not have; RegDeleteTreeW empties the
  // key and RegDeleteKeyW then removes the key itself.
  std::wstring key = prefix.substr(0, prefix.size() - 1);
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

StorageLocation RegistrySandbox::Location() const {
  StorageLocation l;
  l.RegistryPrefix = prefix;
  return l;
}

void RemoveTree(const std::wstring& path) {
  // Walked here with whole paths: the shell's own delete builds its paths in fixed buffers, and
  // under Wine a path longer than they are was cut and deleted somewhere else. Links are
  // removed, never followed.
  if (path.size() < 4) return;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // The read-only flag is cleared so DeleteFileW can succeed; a link to a directory fails
  // DeleteFileW and is removed by RemoveDirectoryW without touching its target.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
    return;
  }
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  // Only succeeds once every child above is gone.
  RemoveDirectoryW(path.c_str());
}

void EmptyRecycleBin() { SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND); }

bool ThrowIntoRecycleBin(const std::wstring& file) {
  {
    // The inner scope closes the handle before the shell moves the file.
    UniqueFile written{CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr)};
    if (!written) return false;
    DWORD size = 0;
    WriteFile(written.get(), "away", 4, &size, nullptr);
  }
  const std::wstring from = file + L'\0';  // the list ends with a second zero
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_ALLOWUNDO sends the file to the Recycle Bin instead of deleting it.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  return SHFileOperationW(&op) == 0;
}

void CopyTree(const std::wstring& from, const std::wstring& to) {
  // Files already at the destination are overwritten, since CopyFileW gets FALSE for
  // fail-if-exists.
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + L"\\" + name, to + L"\\" + name);
    else
      CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

ProgramFolder::ProgramFolder(bool copyStage) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  path = std::wstring(temp) + UniqueName(L"zv");
  if (copyStage)
    CopyTree(StageDir(), path);
  else
    CreateDirectoryW(path.c_str(), nullptr);
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  // The old directory is kept so the destructor can leave the folder before removing it, because a
  // current directory cannot be deleted.
  previous = cwd;
  SetCurrentDirectoryW(path.c_str());
}

ProgramFolder::~ProgramFolder() {
  SetCurrentDirectoryW(previous.c_str());
  RemoveTree(path);
}

DockOptions QuietOptions(const RegistrySandbox& sandbox, int answer) {
  DockOptions o;
  o.Storage = sandbox.Location();
  o.HookLibrary = L"";
  o.AskUser = [answer](const std::wstring&, const std::wstring&, UINT) { return answer; };
  o.AnimationsOff = [] { return false; };  // the effects play, whatever this system asks
  o.HotKeys = false;  // the desktop's hot keys stay free for the programs other tests start
  return o;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  // The signed difference stays right across GetTickCount's wrap: with end 0x10 and now 0xFFFFFFF0
  // it is -0x20, so the deadline is still ahead.
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    // done() is checked before the first pump, so a condition that already holds returns at once;
    // otherwise it is checked again after each 20 ms of dispatching.
    PumpMessages(20);
  }
  return true;
}

std::wstring FixtureExe(const std::wstring& name) {
  std::wstring exe = L"Z:" + Widen(ZV_BINARY_DIR) + L"/fixtures/" + name;
  for (wchar_t& c : exe)
    if (c == L'/') c = L'\\';
  return exe;
}

void PointerFrames(Dock& dock, FrameInput& input, POINT p, int n) {
  for (int i = 0; i < n; ++i) {
    // The clock moves 16 ms before RunFrame reads it, so the first frame is already 16 ms after
    // the input's Now.
    input.Now += 16;
    input.Pointer = p;
    RunFrame(dock, {.Poll = true});
    RunFollowUps(dock);
  }
}

namespace {
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
}  // namespace

UniqueWindow PlainWindow(const wchar_t* title, const RECT& r) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZvTestWindow";
  RegisterClassW(&wc);  // fails harmlessly when registered before
  return UniqueWindow{CreateWindowExW(0, wc.lpszClassName, title, WS_POPUP, r.left, r.top, r.right - r.left,
                                      r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr)};
}

void PumpMessages(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is dropped so the pump keeps running until its deadline.
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Sleeps up to 5 ms for new input instead of spinning; the do-while runs one pass even when ms
    // is 0.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

namespace {
struct FindState {
  const wchar_t* cls;
  const wchar_t* title;
  std::vector<HWND>* out;
};
BOOL CALLBACK Collect(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<FindState*>(lp);
  wchar_t cls[256] = {};
  GetClassNameW(w, cls, 256);
  // Class names longer than 255 characters are cut before this case-sensitive compare.
  if (wcscmp(cls, s->cls) != 0) return TRUE;
  if (s->title) {
    wchar_t title[256] = {};
    GetWindowTextW(w, title, 256);
    if (wcscmp(title, s->title) != 0) return TRUE;
  }
  s->out->push_back(w);
  return TRUE;
}
}  // namespace

std::vector<HWND> FindWindows(const wchar_t* cls, const wchar_t* title) {
  std::vector<HWND> out;
  FindState s{cls, title, &out};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&s));
  return out;
}

bool MachineBusy() {
  // Wine shows the host's root as Z:, so this reads the host's /proc/loadavg; where that file is
  // missing, the machine never counts as busy.
  HANDLE f = CreateFileW(L"Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char text[64] = {};
  DWORD got = 0;
  ReadFile(f, text, sizeof text - 1, &got, nullptr);
  CloseHandle(f);
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  // atof reads only the first field, the one-minute load: "5.20 3.10 ..." on 4 processors counts
  // as busy.
  return std::atof(text) > static_cast<double>(info.dwNumberOfProcessors);
}

bool SamePixels(const DockBitmap& a, const DockBitmap& b) {
  if (!a.IsValid() || !b.IsValid() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      Gdiplus::Color ca, cb;
      a.Get()->GetPixel(x, y, &ca);
      b.Get()->GetPixel(x, y, &cb);
      // GetValue packs alpha with the colour, so pixels that differ only in transparency also
      // differ here.
      if (ca.GetValue() != cb.GetValue()) return false;
    }
  return true;
}

}  // namespace zvtest
