// Files dragged from another program onto the real Zelvane.exe with real X input: the drag
// source (tests/fixtures/dragsource) prints the effect the dock answered during the drag and
// the one it handed back, and the dock's items, its stored list, a recording program, a folder,
// the Recycle Bin and a docklet show what the drop did.
#include "base/Edge.h"
#include "base/Handles.h"
#include "base/Names.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zvtest::Centre;
using zvtest::MoveTo;
using zvtest::Xdo;

// The pointer's resting place: Start moves it here before the dock starts, and each drag and the
// teardown move it back, so every drag begins from the same state.
constexpr POINT kBare{800, 450};
// Kept as the effect when the report has no "result" line, so a source that gave no answer is told
// apart from DROPEFFECT_NONE, which is 0.
constexpr DWORD kNoAnswer = 0xFFFFFFFF;

// What the drag source printed.
struct DragOutcome {
  std::string data;            // the data it dragged
  std::vector<DWORD> feedback;  // the effects answered during the drag, each change once
  DWORD effect = kNoAnswer;     // the effect DoDragDrop handed back
  int absent = -1;              // with --absent: the file was missing when DoDragDrop returned
  long highlight = -1;          // the dock's drop highlight just before the button went up
  // The whole report, kept so that a failed expectation can print it.
  std::string output;
};

// Takes the first word of each line as its key and skips unknown keys. Each "feedback" line
// appends, and a later "data", "result" or "absent" line overwrites an earlier one. The highlight
// is left at -1 here; Drag fills it in.
DragOutcome ParseOutcome(const std::string& output) {
  DragOutcome o;
  o.output = output;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "data") {
      words >> o.data;
    } else if (word == "feedback") {
      // A number that does not parse leaves 0, so a malformed "feedback" line is recorded as
      // DROPEFFECT_NONE.
      unsigned long e = 0;
      words >> e;
      o.feedback.push_back(static_cast<DWORD>(e));
    } else if (word == "result") {
      // The word after "result" is read and dropped; only the number after it is kept, so "result
      // <hr> 4" gives an effect of 4.
      std::string hr;
      unsigned long e = 0;
      words >> hr >> e;
      o.effect = static_cast<DWORD>(e);
    } else if (word == "absent") {
      words >> o.absent;
    }
  }
  return o;
}

// Where a drag ends, asked again once the drag is over the dock (its icons have moved).
struct Aim {
  // Drag calls this once, after the button is down and the icons have settled.
  std::function<POINT()> approach;  // a first point over the dock
  // Drag calls this repeatedly with the last point it moved to, and stops when the same point
  // comes back or after 30 steps.
  std::function<POINT(POINT)> next;  // the next point from the pointer's, the same once there
};

// Each test gets a fresh program folder, a folder of source files and a target folder. All of them
// are named after this process's id so that runs in separate processes do not collide.
class DropProgram : public ::testing::Test {
protected:
  // Leftovers from an earlier run are removed before the folders are made again. The five files
  // hold UTF-16 text, so a copy can be compared byte for byte with its original.
  DropProgram() {
    files = zvtest::TempDir() + L"\\zv drops " + std::to_wstring(GetCurrentProcessId());
    target = files + L" target";
    zvtest::RemoveTree(files);
    zvtest::RemoveTree(target);
    CreateDirectoryW(files.c_str(), nullptr);
    CreateDirectoryW(target.c_str(), nullptr);
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt", L"e.txt"})
      zvtest::WriteUtf16(File(name), std::wstring(L"the file ") + name);
    log = zvtest::TempDir() + L"\\zv_drop_target_log.txt";
    drops = zvtest::TempDir() + L"\\zv_drop_docklet.txt";
    DeleteFileW(log.c_str());
    DeleteFileW(drops.c_str());
    // Set before any Start, so a dock started afterwards finds the log and drops paths there.
    SetEnvironmentVariableW(L"ZV_TARGET_LOG", log.c_str());
    SetEnvironmentVariableW(L"ZV_DOCKLET_DROPS", drops.c_str());
    CreateDirectoryW((folder.path + L"\\Docklets\\Full").c_str(), nullptr);
    // Placed in the program folder so that Start can name it by the relative path
    // Docklets\Full\full.dll.
    CopyFileW(zvtest::FixtureExe(L"zv_docklet_full.dll").c_str(), (folder.path + L"\\Docklets\\Full\\full.dll").c_str(), FALSE);
  }
  ~DropProgram() override {
    // The dock is ended first, so it is no longer running when its files and folders are removed
    // below. The gate variable that only the large-copy test sets is cleared here as well.
    Quit();
    for (const wchar_t* name : {L"ZV_TARGET_LOG", L"ZV_DOCKLET_DROPS", L"ZV_FILEOPS_GATE"})
      SetEnvironmentVariableW(name, nullptr);
    MoveTo(kBare);
    zvtest::RemoveTree(files);
    zvtest::RemoveTree(target);
    DeleteFileW(log.c_str());
    DeleteFileW(drops.c_str());
  }

  std::wstring File(const std::wstring& name) const { return files + L"\\" + name; }

  // One stored item: "title|command|arguments", "-" for a separator, "docklet:TITLE:ACCEPT".
  struct Stored {
    std::wstring title, command, arguments;
    bool separator = false;
    // -1 for an ordinary item, 0 for a docklet that refuses drops, 1 for one that accepts them;
    // Docklet fills it from `accept`.
    int docklet = -1;  // the docklet's "Accept", or -1 for no docklet
  };
  static Stored Program(const std::wstring& title, const std::wstring& command, const std::wstring& arguments = L"") {
    return Stored{title, command, arguments};
  }
  static Stored Separator() { return Stored{.separator = true}; }
  static Stored Docklet(const std::wstring& title, bool accept) { return Stored{.title = title, .docklet = accept ? 1 : 0}; }

  // Restarts the dock with a new Settings.ini. Items are numbered from 0 as "N-Key=Value" lines,
  // and "count" comes last. A docklet's Accept goes into Docklets\Settings.ini under [DockletN],
  // using the same index. For example, {Program, Separator} writes the lines "0-Title=…", then
  // "1-IsSeparator=1", then "count=2". `settings` is pasted in as is, so it must end with CRLF.
  void Start(const std::vector<Stored>& items, const std::wstring& settings) {
    Quit();
    std::wstring text = L"[Software\\Zelvane]\r\nLoadError=0\r\nHoverFX=1\r\n" + settings + L"\r\n[Software\\Zelvane\\Icons]\r\n";
    std::wstring docklets;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::wstring n = std::to_wstring(i);
      const Stored& s = items[i];
      if (s.separator) {
        text += n + L"-IsSeparator=1\r\n";
      } else if (s.docklet >= 0) {
        text += n + L"-Title=" + s.title + L"\r\n" + n + L"-DockletFile=Docklets\\Full\\full.dll\r\n";
        docklets += L"[Docklet" + n + L"]\r\nAccept=" + std::to_wstring(s.docklet) + L"\r\n";
      } else {
        text += n + L"-Title=" + s.title + L"\r\n" + n + L"-FileName=Icons\\My Computer.png\r\n" + n + L"-Command=" +
                s.command + L"\r\n" + n + L"-Arguments=" + s.arguments + L"\r\n";
      }
    }
    text += L"count=" + std::to_wstring(items.size()) + L"\r\n";
    zvtest::WriteUtf16(folder.path + L"\\Settings.ini", text);
    zvtest::WriteUtf16(folder.path + L"\\Docklets\\Settings.ini", docklets);
    MoveTo(kBare);
    // `main` is filled in by the call, and the assertions that follow check it.
    dock = zvtest::StartZelvane(folder.path, main);
    // A failed assertion here returns only from Start. The calling test goes on running, so later
    // failures follow from this one.
    ASSERT_NE(main, nullptr) << "the dock did not start";
    // The condition uses ">=" because the dock may show more accessible items than were stored.
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Icons().size() >= items.size(); }, 15000));
    zvtest::PumpMessages(500);
  }
  // The WM_COMMAND is posted only to a dock that is still running, but the handle is always
  // dropped, so calling Quit twice does no harm.
  void Quit() {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    dock.reset();
  }

  std::vector<zvtest::AccessibleItem> Icons() const { return zvtest::AccessibleItems(main); }
  // The place of the icon of that name (the first one), or an empty rectangle.
  RECT IconRect(const std::wstring& name) const {
    for (const auto& icon : Icons())
      if (icon.Name == name) return icon.Location;
    return RECT{};
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    // A separator is named "|" so that tests can find it among the titles.
    for (const auto& icon : Icons()) names.push_back(icon.Role == ROLE_SYSTEM_SEPARATOR ? L"|" : icon.Name);
    return names;
  }
  // The count comes from the running dock itself. SendMessageW waits for the dock's reply, so the
  // value is the one it holds at that moment.
  long Live(LiveKind kind) const {
    return static_cast<long>(SendMessageW(main, WM_ZV_LIVECOUNT, static_cast<WPARAM>(kind), 0));
  }
  // `side` must be set before Start. Otherwise the geometry helpers measure along the wrong axis.
  bool Vertical() const { return side == SideLeft || side == SideRight; }

  // Along the row and across it, from a rectangle's start corner.
  LONG AlongOf(const RECT& r, POINT p) const { return Vertical() ? p.y - r.top : p.x - r.left; }
  LONG Length(const RECT& r) const { return Vertical() ? r.bottom - r.top : r.right - r.left; }
  // Measures `along` from the start corner and centres the point across the row. For a horizontal
  // rectangle {100,900,148,948}, an `along` of 36 gives (136,924).
  POINT At(const RECT& r, LONG along) const {
    const POINT c = Centre(r);
    return Vertical() ? POINT{c.x, r.top + along} : POINT{r.left + along, c.y};
  }
  // A positive step moves toward the end of the row, whichever way the row runs.
  POINT Step(POINT p, LONG by) const { return Vertical() ? POINT{p.x, p.y + by} : POINT{p.x + by, p.y}; }
  bool Inside(const RECT& r, POINT p) const { return PtInRect(&r, p) != FALSE; }
  // Onto the icon's far half. The drag's gap opens on the pointer's side, after the icon, and a
  // row centred on its edge then moves the icon back by half a slot; magnification keeps the
  // pointer where it is in the icon's resting slot, not in its grown picture. So the pointer
  // steps back toward the icon until it is on its far half.
  Aim OnIcon(const std::wstring& name) const {
    auto farHalf = [this, name] {
      const RECT r = IconRect(name);
      // Three quarters into the icon; for a 48 px icon that is 36 px from its start.
      return At(r, Length(r) * 3 / 4);
    };
    // The rectangle is read again on every step because the icons move during the drag. With left
    // 100 and length 48, a pointer at x 160 steps 156, 152 and 148: 148 still counts as outside,
    // since PtInRect excludes the right edge. It then steps to 144, which is inside and on the far
    // half, so the pointer stays there.
    auto follow = [this, name](POINT p) {
      const RECT r = IconRect(name);
      const LONG along = AlongOf(r, p);
      if (Inside(r, p) && along >= Length(r) / 2) return p;
      return Step(p, along < Length(r) / 2 ? 4 : -4);
    };
    return Aim{farHalf, follow};
  }
  // Onto the separator (the first one).
  Aim OnSeparator() const {
    auto centre = [this] {
      for (const auto& icon : Icons())
        if (icon.Role == ROLE_SYSTEM_SEPARATOR) return Centre(icon.Location);
      // With no separator this gives (0,0), and the identity `next` ends Drag's loop at once.
      return POINT{};
    };
    return Aim{centre, [](POINT p) { return p; }};
  }
  // Onto the gap the drag opens after the icon: first over the icon's far half, then on past it
  // until no icon is under the pointer.
  Aim IntoGapAfter(const std::wstring& name) const {
    auto farHalf = [this, name] {
      const RECT r = IconRect(name);
      return At(r, Length(r) * 3 / 4);
    };
    // Steps 4 px toward the row's end while any icon contains the pointer. The pointer stops at
    // the first place that no icon covers.
    auto past = [this](POINT p) {
      for (const auto& icon : Icons())
        if (Inside(icon.Location, p)) return Step(p, 4);
      return p;
    };
    return Aim{farHalf, past};
  }
  // Waits until the icons have stopped moving.
  void Settle() const {
    // Compares snapshots of the icon rectangles taken at least 150 ms apart, and returns once two
    // snapshots match. The first comparison, against an empty snapshot, succeeds only if there are
    // no icons. After 5 s it returns anyway, with the icons possibly still moving.
    std::vector<RECT> last;
    zvtest::WaitFor(
        [&] {
          std::vector<RECT> now;
          for (const auto& icon : Icons()) now.push_back(icon.Location);
          const bool same = now.size() == last.size() &&
                            std::equal(now.begin(), now.end(), last.begin(), [](const RECT& a, const RECT& b) {
                              return EqualRect(&a, &b) != FALSE;
                            });
          last = now;
          zvtest::PumpMessages(150);
          return same;
        },
        5000);
  }

  // Starts the drag source at `from` with `kind` data for the paths, presses in it, moves onto
  // the dock along `aim`, reads the highlight and lets go; then the source's report.
  DragOutcome Drag(const std::wstring& kind, const std::vector<std::wstring>& paths, const Aim& aim,
                   const std::wstring& options = L"") {
    // The source is started with its arguments as kind, x, y, the options, and then each path
    // quoted.
    std::wstring arguments = kind + L" " + std::to_wstring(source.x) + L" " + std::to_wstring(source.y) + L" " + options;
    for (const std::wstring& path : paths) arguments += L" \"" + path + L"\"";
    zvtest::ChildProcess drag(zvtest::FixtureExe(L"zv_dragsource.exe"), arguments, zvtest::TempDir(), true);
    // EXPECT rather than ASSERT: without "ready" the drag still goes ahead, and its report shows
    // what went wrong.
    EXPECT_TRUE(zvtest::WaitFor([&] { return drag.Output().find("ready") != std::string::npos; }, 10000));
    zvtest::PumpMessages(300);
    const POINT start{source.x + 50, source.y + 50};
    MoveTo(start);
    zvtest::PumpMessages(100);
    // Real X input, 50 px inside the source's place, so the drag starts in the source program as a
    // user's drag would.
    Xdo(L"mousedown 1");
    zvtest::PumpMessages(300);
    Settle();
    const POINT first = aim.approach();
    // The pointer goes halfway first and then on to the aim, so it arrives over the dock from a
    // move that is already under way.
    MoveTo(POINT{(start.x + first.x) / 2, (start.y + first.y) / 2});
    zvtest::PumpMessages(300);
    MoveTo(first);
    zvtest::PumpMessages(300);
    Settle();
    // Followed until it stays where it aims.
    POINT last = first;
    // The pointer follows the aim for at most 30 steps. An aim that never settles is dropped
    // wherever the pointer ended.
    for (int i = 0; i < 30; ++i) {
      const POINT next = aim.next(last);
      if (next.x == last.x && next.y == last.y) break;
      last = next;
      MoveTo(last);
      zvtest::PumpMessages(100);
      Settle();
    }
    // Read while the button is still down. Once it goes up the drag is over, and the last test
    // expects the highlight to be 0 by then.
    const long highlight = Live(LiveKind::DropHighlight);
    Xdo(L"mouseup 1");
    EXPECT_TRUE(drag.WaitPumping(15000)) << "the drag did not end";
    // Parsed only after the source has ended, so its report is complete.
    DragOutcome o = ParseOutcome(drag.Output());
    o.highlight = highlight;
    MoveTo(kBare);
    // The pause lets the dock finish its response to the drop before the caller looks at the names
    // or the files.
    zvtest::PumpMessages(800);
    return o;
  }

  // The command line the recording program was last started with; empty when it was not.
  std::wstring RecordedCommandLine() const {
    // Gives up after 10 s with an empty string, which callers' EndsWith and prefix checks then
    // reject.
    if (!zvtest::WaitFor([&] { return GetFileAttributesW(log.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000)) return L"";
    zvtest::PumpMessages(300);
    const std::string bytes = zvtest::ReadBytes(log);
    // The bytes are taken as UTF-16 as they are, and an odd trailing byte is dropped.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // Deleted so that the next call waits for a fresh start of the recording program and not for
    // this log.
    DeleteFileW(log.c_str());
    // Returns the first line only, or the whole text when it has no newline.
    return text.substr(0, text.find(L'\n'));
  }
  bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // Dialogs the dock shows (a question it asks).
  int DockDialogs() const { return zvtest::ShownWindowsOfProcess(dock->Id(), L"#32770"); }

  zvtest::ProgramFolder folder;
  std::wstring files, target, log, drops;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
  // Read by Vertical(); OnTheLeftAndTheTopEdge changes it before each Start.
  int side = SideBottom;
  POINT source{100, 100};
};

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Counts only the bin of drive C, and gives -1 when the query fails.
long long ItemsInBin() {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SUCCEEDED(SHQueryRecycleBinW(L"C:\\", &info)) ? info.i64NumItems : -1;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(DropProgram, OnTheBottomEdgeEachPlaceDoesWhatItSaysAndTheDraggingProgramIsToldTheTruth) {
  const std::wstring recorder = zvtest::FixtureExe(L"zv_target.exe");
  // Indices: 0 Recorder X, 1 Recorder, 2 Folder, 3 separator, 4 Taker, 5 Refuser, 6 Notes, 7 Bin.
  Start({Program(L"Recorder X", recorder, L"X"), Program(L"Recorder", recorder), Program(L"Folder", target), Separator(),
         Docklet(L"Taker", true), Docklet(L"Refuser", false), Program(L"Notes", L"C:\\windows\\system32\\notepad.exe"),
         Program(L"Bin", L"[RecycleBin]")},
        L"Side=1\r\n");
  const size_t stored = Icons().size();

  {
    SCOPED_TRACE("three files on the dock's space: three items side by side at the pointer, stored at once");
    // The gap after Recorder (index 1) puts a, b and c at 2, 3 and 4, which moves Folder to 5.
    const DragOutcome o = Drag(L"shell", {File(L"a.txt"), File(L"b.txt"), File(L"c.txt")}, IntoGapAfter(L"Recorder"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_LINK)) << o.output;
    // 1 while the pointer is over the gap; every drop that makes no item expects 0.
    EXPECT_EQ(o.highlight, 1);
    const std::vector<std::wstring> names = Names();
    ASSERT_EQ(names.size(), stored + 3);
    EXPECT_EQ(names[2], L"a.txt");
    EXPECT_EQ(names[3], L"b.txt");
    EXPECT_EQ(names[4], L"c.txt");
    EXPECT_EQ(names[5], L"Folder");
    const std::string settings = zvtest::ReadBytes(folder.path + L"\\Settings.ini");
    // Read as UTF-16, the same way Start wrote it.
    const std::wstring text(reinterpret_cast<const wchar_t*>(settings.data()), settings.size() / sizeof(wchar_t));
    EXPECT_NE(text.find(L"count=" + std::to_wstring(stored + 3)), std::wstring::npos) << "not stored";
    EXPECT_NE(text.find(File(L"c.txt")), std::wstring::npos) << "not stored";
  }
  // Expected to be stored + 3. Later drops that make no item are checked against it.
  const size_t afterNew = Icons().size();
  {
    SCOPED_TRACE("two files (a plain file list) on the program at the row's start, whose arguments are X");
    const DragOutcome o = Drag(L"hdrop", {File(L"a.txt"), File(L"b.txt")}, OnIcon(L"Recorder X"));
    EXPECT_EQ(o.data, "hdrop");
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    const std::wstring line = RecordedCommandLine();
    // Arguments X, then two spaces before each quoted path: X  "…a.txt"  "…b.txt".
    EXPECT_TRUE(EndsWith(line, L"X  " + Quoted(File(L"a.txt")) + L"  " + Quoted(File(L"b.txt")))) << zvtest::Narrow(line);
    EXPECT_EQ(Icons().size(), afterNew) << "an item was added";
  }
  {
    SCOPED_TRACE("two files on the program without arguments: the text starts with two spaces");
    const DragOutcome o = Drag(L"shell", {File(L"a.txt"), File(L"b.txt")}, OnIcon(L"Recorder"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    const std::wstring line = RecordedCommandLine();
    const std::wstring exe = Quoted(recorder);
    // rfind with position 0 tests for a prefix only.
    ASSERT_EQ(line.rfind(exe, 0), 0u) << zvtest::Narrow(line);
    // The program's path, the separating space, then the parameter text.
    EXPECT_EQ(line.substr(exe.size()), L"   " + Quoted(File(L"a.txt")) + L"  " + Quoted(File(L"b.txt")))
        << zvtest::Narrow(line);
  }
  {
    SCOPED_TRACE("a file on a folder item: copied there");
    const DragOutcome o = Drag(L"shell", {File(L"d.txt")}, OnIcon(L"Folder"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    // The copy may finish after the drag has ended, so the file is waited for.
    EXPECT_TRUE(zvtest::WaitFor([&] { return Exists(target + L"\\d.txt"); }, 10000));
    EXPECT_EQ(zvtest::ReadBytes(target + L"\\d.txt"), zvtest::ReadBytes(File(L"d.txt")));
    EXPECT_TRUE(Exists(File(L"d.txt"))) << "the original went";
    EXPECT_EQ(Icons().size(), afterNew);
  }
  {
    SCOPED_TRACE("a file on the Recycle Bin at the row's end: in the bin, without a question");
    const long long before = ItemsInBin();
    const DragOutcome o = Drag(L"own", {File(L"e.txt")}, OnIcon(L"Bin"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    EXPECT_TRUE(zvtest::WaitFor([&] { return !Exists(File(L"e.txt")); }, 10000)) << "still in its folder";
    EXPECT_TRUE(zvtest::WaitFor([&] { return ItemsInBin() == before + 1; }, 5000)) << "not in the bin";
    // Counts the dock's windows of the dialog class; a question would show one.
    EXPECT_EQ(DockDialogs(), 0) << "a question was asked";
  }
  {
    SCOPED_TRACE("files on a docklet that takes them: it reads their narrow paths");
    const DragOutcome o = Drag(L"shell", {File(L"a.txt"), File(L"b.txt")}, OnIcon(L"Taker"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    ASSERT_TRUE(zvtest::WaitFor([&] { return Exists(drops); }, 5000));
    const std::string got = zvtest::ReadBytes(drops);
    EXPECT_NE(got.find("count=2"), std::string::npos) << got;
    // The docklet writes one "file <path>" line with CRLF for each file.
    EXPECT_NE(got.find("file " + zvtest::Narrow(File(L"a.txt")) + "\r\n"), std::string::npos) << got;
    EXPECT_NE(got.find("file " + zvtest::Narrow(File(L"b.txt")) + "\r\n"), std::string::npos) << got;
    DeleteFileW(drops.c_str());
  }
  {
    SCOPED_TRACE("files on a docklet that refuses them: nothing, and the pointer said so");
    const DragOutcome o = Drag(L"shell", {File(L"a.txt")}, OnIcon(L"Refuser"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_NONE)) << o.output;
    // Guards back(), which would be undefined on an empty list.
    ASSERT_FALSE(o.feedback.empty());
    EXPECT_EQ(o.feedback.back(), static_cast<DWORD>(DROPEFFECT_NONE));
    zvtest::PumpMessages(500);
    // The drops file was deleted after the Taker case, so any file found here comes from Refuser.
    EXPECT_FALSE(Exists(drops));
    EXPECT_EQ(Icons().size(), afterNew);
  }
  {
    SCOPED_TRACE("a file on the separator: a new item beside it");
    const DragOutcome o = Drag(L"hdrop", {File(L"c.txt")}, OnSeparator());
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_LINK)) << o.output;
    const std::vector<std::wstring> names = Names();
    ASSERT_EQ(names.size(), afterNew + 1);
    // `at` ends on the first "|"; the assertion after the loop fails if there is none.
    size_t at = 0;
    while (at < names.size() && names[at] != L"|") ++at;
    ASSERT_LT(at, names.size());
    const bool beside = (at > 0 && names[at - 1] == L"c.txt") || (at + 1 < names.size() && names[at + 1] == L"c.txt");
    EXPECT_TRUE(beside) << "not beside the separator";
  }
  // Counts the item the separator drop added, so the next cases compare against the new total.
  const size_t before = Icons().size();
  {
    SCOPED_TRACE("data of a kind the dock does not take, on the folder item: nothing, no highlight");
    const DragOutcome o = Drag(L"unknown", {File(L"a.txt")}, OnIcon(L"Folder"));
    EXPECT_EQ(o.data, "unknown");
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_NONE)) << o.output;
    // An empty feedback list passes this check without testing anything.
    for (DWORD e : o.feedback) EXPECT_EQ(e, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(o.highlight, 0);
    EXPECT_EQ(Icons().size(), before);
  }
  {
    SCOPED_TRACE("a drop message from another process: its pointer is not read");
    // Neither message's wParam or lParam is valid memory in the dock's process, since the second
    // is an address in this test process. The dock must keep running and add nothing.
    SendMessageW(main, WM_ZV_DROP, 0x1000, 100000);
    SendMessageW(main, WM_ZV_DROP, reinterpret_cast<WPARAM>(this), 1 << 20);
    zvtest::PumpMessages(300);
    EXPECT_TRUE(dock->Running());
    EXPECT_EQ(Icons().size(), before);
  }
  // No drag is in progress now, so the highlight must be cleared.
  EXPECT_EQ(Live(LiveKind::DropHighlight), 0);
}

TEST_F(DropProgram, WithLockIconsTheBackgroundTakesNothingAndTheIconsStillTakeDrops) {
  Start({Program(L"Folder", target), Separator(), Program(L"Notes", L"C:\\windows\\system32\\notepad.exe")},
        L"Side=1\r\nLockIcons=1\r\n");
  const size_t stored = Icons().size();
  {
    SCOPED_TRACE("the background (the separator)");
    // The separator stands for the dock's background: with LockIcons it must refuse the drop and
    // show no highlight.
    const DragOutcome o = Drag(L"shell", {File(L"a.txt")}, OnSeparator());
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_NONE)) << o.output;
    ASSERT_FALSE(o.feedback.empty());
    EXPECT_EQ(o.feedback.back(), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(o.highlight, 0);
    EXPECT_EQ(Icons().size(), stored);
  }
  {
    SCOPED_TRACE("a file on the folder item");
    const DragOutcome o = Drag(L"shell", {File(L"b.txt")}, OnIcon(L"Folder"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
    EXPECT_TRUE(zvtest::WaitFor([&] { return Exists(target + L"\\b.txt"); }, 10000));
    EXPECT_EQ(Icons().size(), stored);
  }
}

TEST_F(DropProgram, OnTheLeftAndTheTopEdge) {
  struct EdgeCase {
    const char* name;
    int side;
    POINT source;
  };
  // Each edge gets its own place for the drag source.
  const EdgeCase edges[] = {{"left", SideLeft, {700, 100}}, {"top", SideTop, {100, 500}}};
  for (const EdgeCase& edge : edges) {
    SCOPED_TRACE(edge.name);
    // Set before Start, so that Vertical() and the Aim helpers measure along this edge.
    side = edge.side;
    source = edge.source;
    Start({Program(L"Folder", target), Program(L"Notes", L"C:\\windows\\system32\\notepad.exe"),
           Program(L"Last", L"C:\\windows\\system32\\notepad.exe")},
          L"Side=" + std::to_wstring(edge.side) + L"\r\n");
    const size_t stored = Icons().size();
    // The gap after Notes (index 1) puts a and b at 2 and 3.
    const DragOutcome o = Drag(L"shell", {File(L"a.txt"), File(L"b.txt")}, IntoGapAfter(L"Notes"));
    EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_LINK)) << o.output;
    const std::vector<std::wstring> names = Names();
    ASSERT_EQ(names.size(), stored + 2);
    EXPECT_EQ(names[2], L"a.txt");
    EXPECT_EQ(names[3], L"b.txt");
    const std::wstring copied = target + L"\\c.txt";
    // The first iteration leaves c.txt in the target. Deleting it first means Exists below proves
    // this iteration's copy.
    DeleteFileW(copied.c_str());
    const DragOutcome f = Drag(L"hdrop", {File(L"c.txt")}, OnIcon(L"Folder"));
    EXPECT_EQ(f.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << f.output;
    EXPECT_TRUE(zvtest::WaitFor([&] { return Exists(copied); }, 10000)) << "not copied to the folder at the row's start";
  }
}

TEST_F(DropProgram, TheDraggingProgramHasItsAnswerBeforeALargeCopyEndsAndTheFileArrivesWhole) {
  // 48 MB of a known pattern.
  const std::wstring large = File(L"large.bin");
  {
    // 48 blocks of 1 MiB. Each byte depends on its block and its offset, so a block that is
    // shifted, repeated or missing makes the copy compare unequal: block 1 starts with 131, block
    // 0 byte 1 is 7.
    std::string block(1 << 20, '\0');
    // The handle closes at the end of the block, so the file is complete before the drag starts.
    UniqueHandle file{CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
    ASSERT_TRUE(file);
    for (int i = 0; i < 48; ++i) {
      for (size_t j = 0; j < block.size(); ++j) block[j] = static_cast<char>((i * 131 + j * 7) & 0xFF);
      DWORD written = 0;
      WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
    }
  }
  // The copy waits for this event, which the dragging program sets once its DoDragDrop has
  // returned: had the drop run the copy itself, the program would have waited for it.
  const std::wstring gate = L"ZvDropCopyGate" + std::to_wstring(GetCurrentProcessId());
  // Manual reset and initially unset. It is named after this process's id to match the gate passed
  // to both programs.
  UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, gate.c_str())};
  ASSERT_TRUE(event);
  // Set before Start; the destructor clears it.
  SetEnvironmentVariableW(L"ZV_FILEOPS_GATE", gate.c_str());
  Start({Program(L"Folder", target), Program(L"Notes", L"C:\\windows\\system32\\notepad.exe")}, L"Side=1\r\n");
  const std::wstring arrived = target + L"\\large.bin";
  // --gate names the event the source sets after DoDragDrop has returned, and --absent names the
  // path whose absence it reports at that moment.
  const DragOutcome o = Drag(L"shell", {large}, OnIcon(L"Folder"), L"--gate " + gate + L" --absent \"" + arrived + L"\"");
  EXPECT_EQ(o.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << o.output;
  EXPECT_EQ(o.absent, 1) << "the copy was there before the dragging program had its answer";
  ASSERT_TRUE(zvtest::WaitFor(
      [&] {
        WIN32_FILE_ATTRIBUTE_DATA a{};
        // 48u << 20 is 50331648. That fits in the low DWORD, so the high part is not checked.
        return GetFileAttributesExW(arrived.c_str(), GetFileExInfoStandard, &a) && a.nFileSizeLow == 48u << 20;
      },
      30000));
  zvtest::PumpMessages(500);
  // The whole file is compared byte for byte, which confirms the pattern arrived complete and in
  // order.
  EXPECT_TRUE(zvtest::ReadBytes(arrived) == zvtest::ReadBytes(large)) << "the copy is not whole";
}

}  // namespace
