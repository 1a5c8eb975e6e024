// Docklets inside the real Zelvane.exe: the fixture docklet calls every host service from inside
// the program and writes what each gave to a file; a docklet built in the other C++ ABI hands
// pictures across both ways; a docklet added and removed many times leaves nothing behind.
#include "app/Dock.h"
#include "base/Names.h"
#include "support/Accessibility.h"
#include "support/ConfigSupport.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using zvtest::Centre;
using zvtest::MoveTo;
using zvtest::Xdo;

constexpr UINT kRunServices = WM_APP + 0x41;  // the full fixture's battery of service calls

// "name=value" lines of a results file; empty when there is none.
std::map<std::string, std::string> ReadResults(const std::wstring& path) {
  std::map<std::string, std::string> results;
  std::ifstream in(zvtest::Narrow(path));
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) results[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return results;
}

class DockletProgram : public ::testing::Test {
protected:
  DockletProgram() {
    CreateDirectoryW((folder.path + L"\\Docklets\\Full").c_str(), nullptr);
    CopyFileW(zvtest::FixtureExe(L"zv_docklet_full.dll").c_str(), (folder.path + L"\\Docklets\\Full\\full.dll").c_str(), FALSE);
  }
  ~DockletProgram() override {
    if (dock && dock->Running()) {
      PostMessageW(main, WM_COMMAND, CMD_QUIT, 0);
      dock->WaitPumping(15000);
    }
    for (const wchar_t* name : {L"ZV_DOCKLET_RESULTS", L"ZV_DOCKLET_INI", L"ZV_MSVC_DOCKLET_RESULTS", L"ZV_MSVC_DOCKLET_PICTURE"})
      SetEnvironmentVariableW(name, nullptr);
    MoveTo(POINT{800, 600});
  }

  // Starts the dock on a stored list of (title, docklet file) items: an empty file makes a
  // launcher.
  void Start(const std::vector<std::pair<std::wstring, std::wstring>>& items, const std::wstring& settings = L"") {
    std::wstring text = L"[Software\\Zelvane]\r\nLoadError=0\r\nHoverFX=0\r\n" + settings + L"\r\n[Software\\Zelvane\\Icons]\r\n";
    for (size_t i = 0; i < items.size(); ++i) {
      const std::wstring n = std::to_wstring(i);
      const bool docklet = !items[i].second.empty();
      text += n + L"-Title=" + items[i].first + L"\r\n" + n + L"-DockletFile=" + items[i].second + L"\r\n";
      if (!docklet) text += n + L"-FileName=Icons\\My Computer.png\r\n" + n + L"-Command=C:\\windows\\system32\\notepad.exe\r\n";
    }
    text += L"count=" + std::to_wstring(items.size()) + L"\r\n";
    zvtest::WriteUtf16(folder.path + L"\\Settings.ini", text);
    MoveTo(POINT{800, 600});
    dock = zvtest::StartZelvane(folder.path, main);
    ASSERT_NE(main, nullptr) << "the dock did not start";
    ASSERT_TRUE(zvtest::WaitFor([&] { return IsWindowVisible(main) && Icons().size() >= items.size(); }, 15000));
    zvtest::PumpMessages(300);
  }
  std::vector<zvtest::AccessibleItem> Icons() const { return zvtest::AccessibleItems(main); }
  const zvtest::AccessibleItem* Icon(const std::wstring& name) const {
    static std::vector<zvtest::AccessibleItem> icons;
    icons = Icons();
    for (const auto& icon : icons)
      if (icon.Name == name) return &icon;
    return nullptr;
  }
  std::vector<HWND> DockletWindows() const { return zvtest::WindowsOfProcess(dock->Id(), kIconClass); }
  long Live(LiveKind kind) const {
    return static_cast<long>(SendMessageW(main, WM_ZV_LIVECOUNT, static_cast<WPARAM>(kind), 0));
  }
  // Drags the icon straight away from the bottom edge and lets it go: it goes up in a poof.
  void ThrowOff(const RECT& icon) {
    const POINT from = Centre(icon);
    MoveTo(from);
    zvtest::PumpMessages(100);
    Xdo(L"mousedown 1");
    for (LONG y = from.y - 10; y >= from.y - 300; y -= 30) MoveTo(POINT{from.x, y});
    zvtest::PumpMessages(300);
    Xdo(L"mouseup 1");
    zvtest::PumpMessages(800);
  }

  zvtest::ProgramFolder folder;
  std::unique_ptr<zvtest::ChildProcess> dock;
  HWND main = nullptr;
};

TEST_F(DockletProgram, EveryServiceAnswersTheDockletAndRefusesWindowsThatAreNoItemsOfTheDock) {
  const std::wstring results = zvtest::TempDir() + L"\\zv_docklet_services.txt";
  const std::wstring ini = zvtest::TempDir() + L"\\zv_docklet_numbers.ini";
  DeleteFileW(results.c_str());
  DeleteFileW(ini.c_str());
  SetEnvironmentVariableW(L"ZV_DOCKLET_RESULTS", results.c_str());
  SetEnvironmentVariableW(L"ZV_DOCKLET_INI", ini.c_str());
  // A row at the start of the bottom edge; "Offset" -51 reads as the start.
  Start({{L"Program", L""}, {L"Docklet A", L"Docklets\\Full\\full.dll"}, {L"Docklet B", L"Docklets\\Full\\full.dll"},
         {L"Other", L""}},
        L"Side=1\r\nOffset=-51\r\n");
  const std::vector<HWND> both = DockletWindows();
  ASSERT_EQ(both.size(), 2u);
  // Docklet B goes: its window is one that no item has any more.
  const zvtest::AccessibleItem* b = Icon(L"Docklet B");
  ASSERT_NE(b, nullptr);
  ThrowOff(b->Location);
  ASSERT_TRUE(zvtest::WaitFor([&] { return DockletWindows().size() == 1 && Icon(L"Docklet B") == nullptr; }, 5000));
  const HWND a = DockletWindows()[0];
  const HWND gone = both[0] == a ? both[1] : both[0];
  const UniqueWindow other = zvtest::PlainWindow(L"Another program's", RECT{0, 0, 10, 10});

  PostMessageW(a, kRunServices, reinterpret_cast<WPARAM>(gone), reinterpret_cast<LPARAM>(other.get()));
  std::map<std::string, std::string> r;
  // The picture chooser opens in browse mode, where only the picture can be chosen, and is
  // cancelled.
  HWND chooser = nullptr;
  bool nameDisabled = false;
  ASSERT_TRUE(zvtest::WaitFor(
      [&] {
        if (!chooser) {
          HWND shown = zvtest::WaitForWindow(dock->Id(), L"#32770", 0);
          if (shown && IsWindowVisible(shown)) {
            chooser = shown;
            nameDisabled = !IsWindowEnabled(GetDlgItem(chooser, 1007));
            PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
          }
        }
        return (r = ReadResults(results))["done"] == "1";
      },
      30000))
      << "the docklet did not finish";
  EXPECT_NE(chooser, nullptr) << "the picture chooser did not open";
  EXPECT_TRUE(nameDisabled) << "the chooser was not in browse mode";
  EXPECT_EQ(r.count("missing"), 0u) << "a service is not exported: " << r["missing"];

  // Windows that are no item of the dock's: each service gives its failure value and changes
  // nothing. DockletGetRootFolder and the chooser's parent window are not looked at.
  for (const char* u : {"null", "main", "other", "gone"}) {
    SCOPED_TRACE(u);
    const std::string p = std::string(u) + ".";
    EXPECT_EQ(r[p + "GetLabel"], "0 xxxxxxxxxxxxxxxxxxxx") << "the buffer was written";
    EXPECT_EQ(r[p + "GetRect"], "0");
    EXPECT_EQ(r[p + "GetRelativeFolder"], "xxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(r[p + "IsVisible"], "0");
    EXPECT_EQ(r[p + "QueryDockAlign"], "1");
    EXPECT_EQ(r[p + "QueryDockEdge"], "0");
    EXPECT_EQ(r[p + "SetDockAlign"], "0");
    EXPECT_EQ(r[p + "SetDockEdge"], "0");
    EXPECT_EQ(r[p + "ImagesKept"], "1") << "a refused picture is not released";
  }

  // Its own window.
  struct Case {
    const char* service;
    std::string expected;
  };
  const std::string root = zvtest::Narrow(folder.path) + "\\";
  const Case cases[] = {
      {"GetLabel", "1 Docklet Label"},
      {"LongLabel", "259 guard=GG"},  // 300 characters into 260 bytes: cut, the bytes behind untouched
      {"GetRelativeFolder", "Docklets\\Full\\"},
      {"GetRootFolder", root},
      {"IsVisible", "1 hidden=1"},
      {"QueryDockEdge", "0"},  // bottom
      {"SetDockEdge0", "1"},
      {"QueryDockEdgeAfter0", "1"},  // the edges number the other way round here: now at the top
      {"SetDockEdge9", "1"},
      {"QueryDockEdgeAfter9", "1"},  // an unknown edge changes nothing
      {"SetDockEdge1", "1"},
      {"QueryDockEdgeAfter1", "0"},
      {"QueryDockAlign", "0"},  // Offset -51
      {"SetDockAlign5", "1"},
      {"QueryDockAlignAfter5", "0"},  // kept
      {"SetDockAlign2", "1"},
      {"QueryDockAlignAfter2", "2"},
      {"SetImageKept", "1 3"},  // handed without automatic delete: still the docklet's, still usable
      {"SetImageHandedOver", "0 releases=7"},  // released by the dock, once each
      {"LoadImage", "1 256x256 opaque=1"},
      {"LoadMissing", "1"},  // the placeholder, never a null pointer
      {"LoadNull", "0"},
      {"BrowseForImage", "0 Icons\\Before.png"},  // cancelled: FALSE, the buffer as it was
      {"WriteInt", "1"},
      {"WriteIntText", "-12"},
  };
  for (const Case& c : cases) EXPECT_EQ(r[c.service], c.expected) << c.service;
  EXPECT_NE(r["GetRect"].rfind("1 ", 0), std::string::npos) << r["GetRect"];
  EXPECT_EQ(Live(LiveKind::HostImages), 0) << "a picture the dock handed out was not released";
  EXPECT_NE(Icon(std::wstring(300, L'T')), nullptr) << "the long label is the item's title";
  // A drop's message sent from another process carries a pointer of that process: ignored.
  for (HWND target : {main, a}) SendMessageW(target, WM_ZV_DROP, 0x12345678, 4096);
  zvtest::PumpMessages(200);
  EXPECT_TRUE(dock->Running());
  EXPECT_TRUE(IsWindowVisible(main));
}

// The dock's open popup menu, if one is shown.
HWND OpenMenu(DWORD process) {
  for (HWND popup : zvtest::FindWindows(L"#32768")) {
    DWORD owner = 0;
    GetWindowThreadProcessId(popup, &owner);
    if (owner == process && IsWindowVisible(popup)) return popup;
  }
  return nullptr;
}

class DockletCycles : public DockletProgram {
protected:
  // Right-clicks the icon and walks the menu that opens with the keys.
  bool ChooseFromMenu(const RECT& icon, const std::vector<WPARAM>& keys) {
    MoveTo(Centre(icon));
    zvtest::PumpMessages(30);
    Xdo(L"click 3");
    HWND popup = nullptr;
    if (!zvtest::WaitFor([&] { return (popup = OpenMenu(dock->Id())) != nullptr; }, 5000)) return false;
    for (WPARAM key : keys) {
      // The submenu's own window takes the keys once it is open.
      HWND target = OpenMenu(dock->Id());
      PostMessageW(target ? target : popup, WM_KEYDOWN, key, 0);
      zvtest::PumpMessages(key == VK_RIGHT ? 60 : 15);
    }
    return zvtest::WaitFor([&] { return OpenMenu(dock->Id()) == nullptr; }, 5000);
  }
  const zvtest::AccessibleItem* Unnamed() const {
    static std::vector<zvtest::AccessibleItem> icons;
    icons = Icons();
    for (const auto& icon : icons)
      if (icon.Name.empty()) return &icon;
    return nullptr;
  }
  std::vector<long> Counts() const {
    std::vector<long> counts;
    for (LiveKind kind : {LiveKind::Items, LiveKind::Windows, LiveKind::MemoryDCs, LiveKind::GdiObjects, LiveKind::Icons,
                          LiveKind::Modules, LiveKind::Kernel, LiveKind::Globals, LiveKind::ItemLists,
                          LiveKind::HostImages, LiveKind::DockletLibraries})
      counts.push_back(Live(kind));
    return counts;
  }
  // One docklet added from the menu's "Add Item" list beside the launcher and removed from its
  // own menu. The row comes back to the same places each time, so they are read once (each
  // reading through the accessible tree costs the process memory of its own).
  void Cycle(int n, const RECT& program, const RECT& added) {
    // Icon settings, Remove, Add Item; into it, up from its first entry to its last: the docklet.
    ASSERT_TRUE(ChooseFromMenu(program, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN}))
        << "cycle " << n << ": the menu did not close";
    ASSERT_TRUE(zvtest::WaitFor([&] { return Live(LiveKind::DockletLibraries) == 1; }, 5000))
        << "cycle " << n << ": no docklet was added";
    zvtest::PumpMessages(150);  // its slot reached
    // Icon settings, Remove.
    ASSERT_TRUE(ChooseFromMenu(added, {VK_DOWN, VK_DOWN, VK_RETURN})) << "cycle " << n;
    ASSERT_TRUE(zvtest::WaitFor([&] { return Live(LiveKind::DockletLibraries) == 0; }, 5000))
        << "cycle " << n << ": the docklet was not removed";
  }
};

TEST_F(DockletCycles, AddingAndRemovingADocklet200TimesLeavesNothingBehind) {
  // The plain fixture alone: no right click of its own, so its menu is the dock's.
  DeleteFileW((folder.path + L"\\Docklets\\Full\\full.dll").c_str());
  DeleteFileW((folder.path + L"\\Docklets\\Meridel\\Meridel.dll").c_str());
  CreateDirectoryW((folder.path + L"\\Docklets\\Plain").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(zvtest::FixtureExe(L"zv_docklet_plain.dll").c_str(),
                        (folder.path + L"\\Docklets\\Plain\\plain.dll").c_str(), FALSE));
  zvtest::WriteUtf16(folder.path + L"\\Docklets\\Settings.ini", L"");
  Start({{L"Program", L""}, {L"Other", L""}});
  const RECT program = Icon(L"Program")->Location;
  ASSERT_TRUE(ChooseFromMenu(program, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN}));
  ASSERT_TRUE(zvtest::WaitFor([&] { return Unnamed() != nullptr; }, 5000)) << "no docklet was added";
  zvtest::PumpMessages(300);
  const RECT added = Unnamed()->Location;
  ASSERT_TRUE(ChooseFromMenu(added, {VK_DOWN, VK_DOWN, VK_RETURN}));
  ASSERT_TRUE(zvtest::WaitFor([&] { return Live(LiveKind::DockletLibraries) == 0; }, 5000));
  // A few rounds first: what the first ones make once (caches, the menu's classes) stays.
  for (int n = 0; n < 5; ++n) ASSERT_NO_FATAL_FAILURE(Cycle(n, program, added));
  zvtest::PumpMessages(1500);
  const std::vector<long> before = Counts();
  const long memoryBefore = zvtest::ResidentAnonymousKb(folder.path + L"\\Zelvane.exe");
  ASSERT_GT(memoryBefore, 0) << "the dock's process was not found from the Linux side";

  for (int n = 0; n < 200; ++n) ASSERT_NO_FATAL_FAILURE(Cycle(n, program, added));
  zvtest::PumpMessages(1500);  // the last clouds have gone
  EXPECT_EQ(Counts(), before) << "items, windows, DCs, GDI objects, icons, modules, kernel handles, global "
                                 "memory, item lists, pictures handed out, docklet libraries";
  const long memoryAfter = zvtest::ResidentAnonymousKb(folder.path + L"\\Zelvane.exe");
  std::printf("resident anonymous memory: %ld kB before, %ld kB after 200 docklets\n", memoryBefore, memoryAfter);
  EXPECT_LT(memoryAfter - memoryBefore, 2048) << "the dock grew by more than 2 MiB";
  EXPECT_EQ(GetModuleHandleW(L"plain.dll"), nullptr);
  // The library is not loaded in the dock either: no docklet holds it.
  EXPECT_EQ(Live(LiveKind::DockletLibraries), 0);
}

}  // namespace
