// Docklets hosted by a whole dock: the fixture libraries (tests/fixtures/docklet) log every call
// the dock makes, so each case checks what a docklet hears, with which arguments, and that it
// hears nothing once it has gone.
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/MenuCommands.h"
#include "app/SettingsCommands.h"
#include "appearance/ImageLoader.h"
#include "base/DropData.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "docklets/DockletHost.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/ConfigSupport.h"
#include "support/DialogSupport.h"
#include "support/PictureFiles.h"
#include "support/ShellData.h"
#include "support/TestSupport.h"
#include "docklets/HostServices.h"
#include "fixtures/msvc_docklet/msvc_docklet_pixels.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kFull = L"Docklets\\Full\\full.dll";
constexpr const wchar_t* kNone = L"Docklets\\None\\none.dll";
constexpr const wchar_t* kClock = L"Docklets\\Meridel\\Meridel.dll";
// The fixture's answers (ZvSet).
enum Answer { kRight, kAccept, kMouse, kTimers, kTimerProc, kLabelAtCreate, kBrowse };

// The fixture library as the test holds it: loaded from the same file as the dock's, so the two
// share its log; the test's reference keeps the log readable after the dock let go.
class FixtureLibrary {
public:
  explicit FixtureLibrary(const std::wstring& path) : module_(LoadLibraryW(FullPath(path).c_str())) {}
  explicit operator bool() const { return static_cast<bool>(module_); }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::istringstream text(Call<const char* (*)()>("ZvLog")());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  void Clear() const { Call<void (*)()>("ZvClearLog")(); }
  void Set(Answer which, int value) const { Call<void (*)(int, int)>("ZvSet")(which, value); }
  // Whether a line starting with the text was logged.
  bool Heard(const std::string& start) const {
    for (const std::string& line : Log())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

private:
  template <class F>
  F Call(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_.get(), name)));
  }
  UniqueModule module_;
};

class DockletHost : public ::testing::Test {
protected:
  DockletHost() {
    for (const wchar_t* sub : {L"Docklets", L"Docklets\\Full", L"Docklets\\None", L"Docklets\\Meridel", L"Docklets\\Bad"})
      CreateDirectoryW(sub, nullptr);
    CopyFileW(zvtest::FixtureExe(L"zv_docklet_full.dll").c_str(), kFull, FALSE);
    CopyFileW(zvtest::FixtureExe(L"zv_docklet_none.dll").c_str(), kNone, FALSE);
    CopyFileW(zvtest::FixtureExe(L"zv_docklet_full.dll").c_str(), kClock, FALSE);
    zvtest::WriteUtf16(L"Docklets\\Bad\\bad.dll", L"not a library");
    zvtest::WriteUtf16(L"Docklets\\Settings.ini", L"");
    full.emplace(kFull);
    full->Clear();
    clock.emplace(kClock);
    clock->Clear();
  }
  ~DockletHost() override { dock.reset(); }

  DockOptions Options() {
    DockOptions o = zvtest::QuietOptions(sandbox);
    o.InputSource = [this] { return input; };
    o.TrackMenu = [this](HMENU, POINT) {
      ++menusShown;
      return 0u;
    };
    return o;
  }
  std::wstring Icons() const { return sandbox.prefix + L"Software\\Zelvane\\Icons"; }
  // A stored list of two launchers with the docklet of `file` at `position` among them.
  void StoreList(const std::wstring& file, int position) {
    for (int i = 0; i < 3; ++i) {
      const std::wstring n = std::to_wstring(i);
      const bool docklet = i == position;
      zvtest::RegSetText(Icons(), n + L"-Title", docklet ? L"" : L"Program " + n);
      zvtest::RegSetText(Icons(), n + L"-Command", docklet ? L"" : L"C:\\windows\\notepad.exe");
      zvtest::RegSetText(Icons(), n + L"-FileName", docklet ? L"" : L"Icons\\My Computer.png");
      zvtest::RegSetText(Icons(), n + L"-DockletFile", docklet ? file : L"");
    }
    zvtest::RegSetText(Icons(), L"count", L"3");
  }
  void Start() {
    dock = std::make_unique<Dock>(Options());
    RunFollowUps(*dock);
  }
  // A docklet added while the dock runs, at the end of the list.
  DockItem* Add(const std::wstring& file) {
    AddItem(*dock, CreateSpecialItem(*dock, {.DockletFile = file}), AddBack, Save::No);
    RunFollowUps(*dock);
    // Its slot reached: the item has its place and size on the screen.
    input.Now += 2000;
    dock->CaptureInput();
    RunFrame(*dock, {.Force = true});
    for (size_t i = dock->Items.size(); i-- > 0;)
      if (dock->Items[i]->DockletFile == file) return dock->Items[i].get();
    return nullptr;
  }
  DockItem* DockletItem(const std::wstring& file) {
    for (auto& item : dock->Items)
      if (item->DockletFile == file) return item.get();
    return nullptr;
  }
  // The pointer over the item, 5 px right of and 7 px below its top-left corner.
  void Hover(DockItem& item) {
    input.Pointer = POINT{static_cast<LONG>(item.DisplayRect.left) + 5, static_cast<LONG>(item.DisplayRect.top) + 7};
    dock->Pointer.HoveredItem = ItemRef::To(&item);
    dock->Pointer.MouseOver = true;
    dock->CaptureInput();
  }
  std::string Where(const DockItem& item) const {
    const RectF& r = item.DisplayRect;
    const long x = std::lround(std::trunc(static_cast<float>(input.Pointer.x) - r.left));
    const long y = std::lround(std::trunc(static_cast<float>(input.Pointer.y) - r.top));
    return "at=" + std::to_string(x) + "," + std::to_string(y) + " size=" +
           std::to_string(static_cast<long>(std::trunc(r.right - r.left))) + "," +
           std::to_string(static_cast<long>(std::trunc(r.bottom - r.top)));
  }
  std::string Folder() const { return zvtest::Narrow(folder.path); }
  std::wstring DockletSettings() const { return folder.path + L"\\Docklets\\Settings.ini"; }

  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  std::optional<FixtureLibrary> full;
  std::optional<FixtureLibrary> clock;  // the full fixture as the clock's file
  FrameInput input;
  std::unique_ptr<Dock> dock;
  int menusShown = 0;
};

TEST_F(DockletHost, EveryExportHearsItsCallWithTheItemsWindowPointerAndSize) {
  Start();
  full->Set(kMouse, 1);
  full->Set(kRight, 1);
  DockItem* item = Add(kFull);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsDocklet);
  EXPECT_TRUE(full->Heard("OnCreate 1 window=1 module=1 ini=" + Folder() + "\\Docklets\\Defaults.ini group=Docklets\\Full\\full.dll"))
      << "without Defaults.ini the docklet reads its defaults from where the file would be";
  EXPECT_FALSE(IsWindowVisible(item->Window())) << "a docklet's window stays hidden; the row shows it";

  Hover(*item);
  ClickItem(*dock, *item);
  EXPECT_TRUE(full->Heard("OnLeftButtonClick 1 " + Where(*item)));
  Hover(*item);
  SendMessageW(dock->MainWindow(), WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_TRUE(full->Heard("OnDoubleClick 1 " + Where(*item)));
  Hover(*item);
  SendMessageW(dock->MainWindow(), WM_MBUTTONDOWN, 0, 0);
  EXPECT_TRUE(full->Heard("OnLeftButtonHeld 1 " + Where(*item)));
  Hover(*item);
  ShowContextMenu(*dock);
  EXPECT_TRUE(full->Heard("OnRightButtonClick 1 " + Where(*item)));
  EXPECT_FALSE(full->Heard("OnConfigure")) << "a handled right click asks nothing more";
  EXPECT_EQ(menusShown, 0);
  EXPECT_FALSE(dock->MenuOpen);

  // Messages of its window reach it after the dock's own handling.
  PostMessageW(item->Window(), WM_APP + 3, 0, 0);
  zvtest::PumpMessages(50);
  EXPECT_TRUE(full->Heard("message 1 3"));

  zvtest::WriteUtf16(L"Docklets\\Settings.ini", L"");
  SaveSettings(*dock);
  const std::string section = "Docklet" + std::to_string(IndexOf(*dock, item) - 1);
  EXPECT_TRUE(full->Heard("OnSave 1 group=" + section + " export=0"));
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), zvtest::Widen(section), L"Remember").value_or(L""), L"1");
}

TEST_F(DockletHost, ARightClickIsHandledConfiguredOrLeftToTheMenu) {
  struct Case {
    const char* name;
    const wchar_t* file;
    int right;
    bool asked, configured, menu;
  };
  const Case cases[] = {
      {"handled", kFull, 1, true, false, false},
      {"answers FALSE but configures", kFull, 0, true, true, false},
      {"no exports", kNone, 0, false, false, true},
      {"the clock always gets the dock's menu", kClock, 1, false, false, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockItem* item = Add(c.file);
    ASSERT_NE(item, nullptr);
    const FixtureLibrary& heard = c.file == kClock ? *clock : *full;
    heard.Clear();
    heard.Set(kRight, c.right);
    menusShown = 0;
    Hover(*item);
    ShowContextMenu(*dock);
    EXPECT_EQ(heard.Heard("OnRightButtonClick"), c.asked);
    EXPECT_EQ(heard.Heard("OnConfigure"), c.configured);
    EXPECT_EQ(menusShown, c.menu ? 1 : 0);
    EXPECT_FALSE(dock->MenuOpen) << "the menu's lock is let go";
  }
  // The clock's icon settings are its own "OnConfigure".
  clock->Clear();
  clock->Set(kRight, 0);
  OpenItemIconSettings(*dock, *DockletItem(kClock));
  EXPECT_TRUE(clock->Heard("OnConfigure"));
}

// A docklet's "OnConfigure" picks its picture with the dock's chooser: OK hands it the picture
// chosen, Cancel FALSE and its buffer as it was.
TEST_F(DockletHost, ItsOnConfigurePicksAPictureThroughTheDocksChooser) {
  CreateDirectoryW(L"Icons\\Glass", nullptr);
  ASSERT_TRUE(zvtest::WriteBytes(L"Icons\\Glass\\x.png", zvtest::EncodePicture(8, 8, zvtest::Solid(0xFF40A040))));
  Start();
  DockItem* item = Add(kFull);
  ASSERT_NE(item, nullptr);
  full->Set(kRight, 0);
  full->Set(kBrowse, 1);
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    full->Clear();
    zvtest::DriveDialog([&] { DockletRightClick(*dock, *item); },
                        [&](HWND dialog) {
                          ASSERT_TRUE(zvtest::OpenInTree(dialog, L"Glass"));
                          ASSERT_TRUE(zvtest::Pick(dialog, L"x.png"));
                          PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
                        });
    EXPECT_TRUE(full->Heard(ok ? "Browse 1 Icons\\Glass\\x.png" : "Browse 0 Icons\\Before.png")) << ::testing::PrintToString(full->Log());
  }
  full->Set(kBrowse, 0);
  EXPECT_FALSE(dock->Browse.BrowseMode);
}

TEST_F(DockletHost, DropsReachADockletThatAcceptsThemAndNeverASeparator) {
  const std::wstring files = folder.path + L"\\Dropped";
  CreateDirectoryW(files.c_str(), nullptr);
  zvtest::WriteUtf16(files + L"\\one.txt", L"1");
  zvtest::WriteUtf16(files + L"\\two.txt", L"2");
  std::vector<BYTE> dropped = zvtest::IdListArray(files, {L"one.txt", L"two.txt"});
  struct Case {
    const char* name;
    const wchar_t* file;
    bool separator;
    int accept;
    bool asked, taken;
  };
  const Case cases[] = {
      {"accepts", kFull, false, 1, true, true},
      {"refuses", kFull, false, 0, true, false},
      {"a separator is never asked", kFull, true, 1, false, false},
      {"no exports", kNone, false, 1, false, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockItem* item = Add(c.file);
    ASSERT_NE(item, nullptr);
    item->IsSeparator = c.separator;
    full->Clear();
    full->Set(kAccept, c.accept);
    Hover(*item);
    const LRESULT accepted = SendMessageW(item->Window(), WM_ZV_DRAGENTER, 0, 0);
    EXPECT_EQ(accepted, c.taken ? 1 : 0);
    EXPECT_EQ(full->Heard("OnAcceptDropFiles"), c.asked);
    // Sent while no drop is under way (as another process could): nothing is read or handed on.
    SendMessageW(item->Window(), WM_ZV_DROP, reinterpret_cast<WPARAM>(dropped.data()), static_cast<LPARAM>(dropped.size()));
    EXPECT_FALSE(full->Heard("OnDropFiles")) << "a drop taken outside the drop target";
    {
      DropUnderWay drop;  // as the drop target hands it over
      SendMessageW(item->Window(), WM_ZV_DROP, reinterpret_cast<WPARAM>(dropped.data()), static_cast<LPARAM>(dropped.size()));
    }
    EXPECT_EQ(full->Heard("OnDropFiles 1 count=2") || full->Heard("OnDropFiles"), c.taken);
    if (c.taken) {
      EXPECT_TRUE(full->Heard("file " + zvtest::Narrow(files) + "\\one.txt"));
      EXPECT_TRUE(full->Heard("file " + zvtest::Narrow(files) + "\\two.txt"));
    }
    EXPECT_FALSE(item->AcceptsDrops) << "the drop ends the drag";
    SendMessageW(item->Window(), WM_ZV_DRAGLEAVE, 0, 0);
    // Dropped on the row, where the drag entered the dock's main window: the docklet is asked then.
    full->Clear();
    {
      DropUnderWay drop;
      SendMessageW(dock->MainWindow(), WM_ZV_DROP, reinterpret_cast<WPARAM>(dropped.data()), static_cast<LPARAM>(dropped.size()));
    }
    EXPECT_EQ(full->Heard("OnDropFiles"), c.taken) << "dropped on the row";
    item->IsSeparator = false;
  }
}

TEST_F(DockletHost, SettingsPlacesFollowTheItemAndTheAuthorsDefaults) {
  // Loaded with the settings: "Docklet" + its position less one, in the docklets' settings file.
  zvtest::WriteUtf16(L"Docklets\\Settings.ini", L"[Docklet0]\r\nRemember=41\r\n");
  StoreList(kFull, 0);
  Start();
  EXPECT_TRUE(full->Heard("OnCreate 1 window=1 module=1 ini=" + Folder() + "\\Docklets\\Settings.ini group=Docklet0"));
  EXPECT_TRUE(full->Heard("read Remember=41"));

  // Moved to the third place: the next save empties its old section and writes "Docklet2".
  DockItem* item = DockletItem(kFull);
  std::unique_ptr<DockItem> taken = TakeItem(*dock, item);
  dock->Items.insert(dock->Items.begin() + 3, std::move(taken));
  full->Clear();
  SaveSettings(*dock);
  EXPECT_TRUE(full->Heard("OnSave 1 group=Docklet2"));
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), L"Docklet0", L"Remember"), std::nullopt);
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), L"Docklet2", L"Remember").value_or(L""), L"1");

  // Added while the dock runs: the authors' defaults decide what "OnCreate" receives.
  struct Case {
    const char* name;
    std::wstring defaults;
    std::string expected;
    std::wstring image;
  };
  const std::string defaultsPath = Folder() + "\\Docklets\\Defaults.ini";
  const Case cases[] = {
      {"ForceDockletDefaults 1", L"[Docklets\\Full\\full.dll]\r\nForceDockletDefaults=1\r\n",
       "ini=" + defaultsPath + " group=Docklets\\Full\\full.dll", L""},
      {"ForceDockletDefaults 0", L"[Docklets\\Full\\full.dll]\r\nForceDockletDefaults=0\r\n", "ini=(null) group=(null)", L""},
      {"ForceDockletDefaults missing", L"[Docklets\\Full\\full.dll]\r\nOther=1\r\n", "ini=(null) group=(null)", L""},
      {"ForceDockletImage", L"[Docklets\\Full\\full.dll]\r\nForceDockletImage=Icons\\Quit.png\r\n", "ini=(null) group=(null)",
       L"Icons\\Quit.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::WriteUtf16(L"Docklets\\Defaults.ini", c.defaults);
    full->Clear();
    DockItem* added = Add(kFull);
    ASSERT_NE(added, nullptr);
    bool created = false;
    for (const std::string& line : full->Log())
      if (line.rfind("OnCreate", 0) == 0) created = line.find(c.expected) != std::string::npos;
    EXPECT_TRUE(created) << "expected " << c.expected;
    EXPECT_EQ(added->FileName, c.image);
    if (!c.image.empty()) {
      EXPECT_TRUE(zvtest::SamePixels(added->IconImage, LoadDockImage(c.image)));
    }
  }
}

TEST_F(DockletHost, ALibraryThatDoesNotLoadKeepsItsFileAndSettingsUntilItIsBack) {
  zvtest::WriteUtf16(L"Docklets\\Settings.ini", L"[Docklet1]\r\nRemember=7\r\nMore=text\r\n");
  // A small stock picture of its own, shown as it is: the test sees which picture the item got.
  {
    Gdiplus::Bitmap red(7, 5, PixelFormat32bppARGB);
    Gdiplus::Graphics(&red).Clear(Gdiplus::Color(255, 200, 0, 0));
    CLSID png{};
    CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
    ASSERT_EQ(red.Save(kUnknownIconPath, &png, nullptr), Gdiplus::Ok);
  }
  full.reset();
  MoveFileW(kFull, L"Docklets\\Full\\away.dll");
  StoreList(kFull, 1);
  Start();
  DockItem* item = DockletItem(kFull);
  ASSERT_NE(item, nullptr) << "the item stays in the dock";
  EXPECT_FALSE(item->IsDocklet);
  EXPECT_TRUE(zvtest::SamePixels(item->DisplayImage, LoadDockImage(kUnknownIconPath))) << "it shows the unknown picture";

  // Saved from another place: its file and its settings go with it.
  std::unique_ptr<DockItem> taken = TakeItem(*dock, item);
  dock->Items.insert(dock->Items.begin() + 3, std::move(taken));
  SaveSettings(*dock);
  EXPECT_EQ(zvtest::RegText(Icons(), L"2-DockletFile").value_or(L""), kFull);
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), L"Docklet2", L"Remember").value_or(L""), L"7");
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), L"Docklet2", L"More").value_or(L""), L"text");
  EXPECT_EQ(zvtest::IniValue(DockletSettings(), L"Docklet1", L"Remember"), std::nullopt);

  // The library is back: the next start creates the docklet with its settings.
  dock.reset();
  MoveFileW(L"Docklets\\Full\\away.dll", kFull);
  full.emplace(kFull);
  full->Clear();
  Start();
  ASSERT_NE(DockletItem(kFull), nullptr);
  EXPECT_TRUE(DockletItem(kFull)->IsDocklet);
  EXPECT_TRUE(full->Heard("OnCreate 1 window=1 module=1 ini=" + Folder() + "\\Docklets\\Settings.ini group=Docklet2"));
  EXPECT_TRUE(full->Heard("read Remember=7"));

  // Not a library at all, and no library: the same, and every call is a quiet no-op.
  for (const wchar_t* file : {L"Docklets\\Bad\\bad.dll", L"Docklets\\Gone\\gone.dll"}) {
    DockItem* broken = Add(file);
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsDocklet);
    EXPECT_EQ(broken->DockletFile, file);
    Hover(*broken);
    EXPECT_FALSE(DockletLeftClick(*dock, *broken));
    EXPECT_FALSE(DockletRightClick(*dock, *broken));
    EXPECT_EQ(SendMessageW(broken->Window(), WM_ZV_DRAGENTER, 0, 0), 0);
  }
}

TEST_F(DockletHost, TheDockletsOwnTimersReachItWhileItsItemBounces) {
  Start();
  full->Set(kTimers, 1);  // ids 5 and 6 on its window
  DockItem* item = Add(kFull);
  ASSERT_NE(item, nullptr);
  StartActivationEffect(*dock, *item, Repeat::Once);
  ASSERT_TRUE(item->Bouncing);
  // The bounce plays to its end on the dock's clock while the docklet's timers tick.
  for (int i = 0; i < 200 && item->Bouncing; ++i) {
    input.Now += 16;
    zvtest::PumpMessages(16);
  }
  EXPECT_FALSE(item->Bouncing) << "the bounce ends";
  EXPECT_TRUE(full->Heard("timer 1 5"));
  EXPECT_TRUE(full->Heard("timer 1 6"));
}

TEST_F(DockletHost, NothingOfADockletIsCalledAfterItsRemoval) {
  Start();
  const long libraries = DockletLibrary::LiveCount();
  const long modules = LiveCount<handle_traits::Module>();
  struct Case {
    const char* name;
    bool poof;
  };
  for (const Case c : {Case{"thrown off with the poof", true}, Case{"removed at once", false}}) {
    SCOPED_TRACE(c.name);
    full->Set(kTimers, 1);
    full->Set(kTimerProc, 1);  // a timer with a procedure of its own, too
    DockItem* item = Add(kFull);
    ASSERT_NE(item, nullptr);
    HWND window = item->Window();
    zvtest::PumpMessages(60);
    ASSERT_TRUE(full->Heard("timer 1 5") || full->Heard("timer 2 5"));
    // Ticks and a message already on their way when it goes.
    Sleep(40);
    PostMessageW(window, WM_APP + 9, 0, 0);
    full->Clear();
    std::unique_ptr<DockItem> unlinked = UnlinkItem(*dock, item);
    if (c.poof)
      StartPoof(*dock, std::move(unlinked));
    else
      unlinked.reset();
    zvtest::PumpMessages(100);
    for (int i = 0; i < 60; ++i) {
      input.Now += 16;
      zvtest::PumpMessages(16);
    }
    const std::vector<std::string> log = full->Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("OnDestroy", 0), 0u);
    EXPECT_EQ(log.size(), 1u) << "heard after its removal: " << log.back();
    EXPECT_FALSE(IsWindow(window)) << "its window went with it";
    EXPECT_EQ(DockletLibrary::LiveCount(), libraries);
    EXPECT_EQ(LiveCount<handle_traits::Module>(), modules);
  }
}

}  // namespace

namespace {

// The picture's pixels as 0xAARRGGBB, rows from the top.
std::vector<uint32_t> PixelsOf(const DockBitmap& picture) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      Gdiplus::Color c;
      picture.Get()->GetPixel(x, y, &c);
      pixels.push_back(c.GetValue());
    }
  return pixels;
}

TEST_F(DockletHost, ADockletOfTheOtherCppAbiHandsPicturesBothWaysEachFreedOnce) {
  // Built by clang in the platform SDK compiler's C++ ABI: its picture class has a virtual
  // destructor first in its table, and it releases the dock's pictures with its own `delete`.
  CreateDirectoryW(L"Docklets\\Msvc", nullptr);
  ASSERT_TRUE(CopyFileW(zvtest::FixtureExe(L"msvc_docklet.dll").c_str(), L"Docklets\\Msvc\\msvc.dll", FALSE));
  const std::wstring results = folder.path + L"\\msvc-results.txt";
  const std::wstring picture = folder.path + L"\\Icons\\Quit.png";
  SetEnvironmentVariableW(L"ZV_MSVC_DOCKLET_RESULTS", results.c_str());
  SetEnvironmentVariableW(L"ZV_MSVC_DOCKLET_PICTURE", picture.c_str());
  Start();
  const long hostImages = HostImagesOut();
  DockItem* item = Add(L"Docklets\\Msvc\\msvc.dll");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsDocklet);

  SendMessageW(item->Window(), WM_APP + 0x40, 0, 0);
  SetEnvironmentVariableW(L"ZV_MSVC_DOCKLET_RESULTS", nullptr);
  SetEnvironmentVariableW(L"ZV_MSVC_DOCKLET_PICTURE", nullptr);
  std::map<std::string, std::string> r;
  std::ifstream in(zvtest::Narrow(results));
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
  ASSERT_EQ(r["done"], "1") << r["error"];

  // Its own objects: released by the dock through their table exactly when handed over, and
  // still usable when not.
  for (const char* kind : {"set_image", "set_overlay"}) {
    SCOPED_TRACE(kind);
    const std::string k = kind;
    EXPECT_EQ(r[k + "_auto_live"], "0") << "the dock did not release a picture handed over";
    EXPECT_EQ(r[k + "_kept_live"], "1") << "the dock released a picture it was not handed";
    EXPECT_EQ(r[k + "_kept_width"], "4");
    EXPECT_EQ(r[k + "_kept_deleted_live"], "0");
  }
  EXPECT_EQ(r["constructed"], r["destroyed"]) << "an object destroyed twice or never";
  EXPECT_EQ(r["constructed"], r["freed"]) << "an object's memory given back twice or never";
  // The pixels arrived as they were sent, alpha and all: the last of each kind shows.
  const std::vector<uint32_t> icon(kZvMsvcImageKept, kZvMsvcImageKept + ZV_MSVC_DOCKLET_W * ZV_MSVC_DOCKLET_H);
  const std::vector<uint32_t> overlay(kZvMsvcOverlayKept, kZvMsvcOverlayKept + ZV_MSVC_DOCKLET_W * ZV_MSVC_DOCKLET_H);
  EXPECT_EQ(PixelsOf(item->IconImage), icon);
  EXPECT_EQ(PixelsOf(item->OverlayImage), overlay);

  // The dock's picture, released by the docklet's `delete` through the dock's own code.
  const DockBitmap quit = LoadDockImage(picture);
  EXPECT_EQ(r["loaded_nonnull"], "1");
  EXPECT_EQ(r["loaded_width"], std::to_string(quit.Width()));
  EXPECT_EQ(r["loaded_height"], std::to_string(quit.Height()));
  const std::vector<uint32_t> quitPixels = PixelsOf(quit);
  EXPECT_EQ(std::strtoul(r["loaded_pixel_0_0"].c_str(), nullptr, 16), quitPixels.front());
  EXPECT_EQ(std::strtoul(r["loaded_pixel_last"].c_str(), nullptr, 16), quitPixels.back());
  EXPECT_EQ(HostImagesOut(), hostImages) << "a picture the dock handed out was not released, or twice";
}

}  // namespace

namespace {

template <class Proc>
Proc Service(const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)));
}

TEST_F(DockletHost, FolderServicesWriteAWholePathOrNothingAndTheLabelOnlyWhenItChanges) {
  // A docklet whose folder, relative to the program folder, is 261 characters long with its
  // backslash: it does not fit the docklet's 260 bytes with the terminator.
  const std::wstring deep = L"Docklets\\" + std::wstring(251, L'D');
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(zvtest::FixtureExe(L"zv_docklet_full.dll").c_str(), (deep + L"\\deep.dll").c_str(), FALSE));
  Start();
  DockItem* fits = Add(kFull);
  DockItem* long_ = Add(deep + L"\\deep.dll");
  ASSERT_NE(fits, nullptr);
  ASSERT_NE(long_, nullptr);
  ASSERT_TRUE(long_->IsDocklet) << "the system did not load the library from its long path";
  const auto relative = Service<DockletGetRelativeFolderProc>("DockletGetRelativeFolder");
  const auto root = Service<DockletGetRootFolderProc>("DockletGetRootFolder");
  ASSERT_NE(relative, nullptr);
  ASSERT_NE(root, nullptr);
  struct Case {
    const char* name;
    HWND window;
    bool rootFolder;
    std::string expected;
  };
  const Case cases[] = {
      {"relative, fits", fits->Window(), false, "Docklets\\Full\\"},
      {"relative, too long", long_->Window(), false, ""},
      {"root", nullptr, true, zvtest::Narrow(folder.path) + "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[300];
    std::memset(buffer, 'G', sizeof buffer);
    (c.rootFolder ? root : relative)(c.window, buffer);
    EXPECT_EQ(std::string(buffer, strnlen(buffer, 260)), c.expected);
    EXPECT_EQ(std::string(buffer + 260, 40), std::string(40, 'G')) << "written past the 260 bytes";
  }

  // The same label again renders nothing; a new one renders the label picture anew.
  const auto setLabel = Service<DockletSetLabelProc>("DockletSetLabel");
  char first[] = "First";
  setLabel(fits->Window(), first);
  const uint64_t version = fits->LabelImage.Version();
  setLabel(fits->Window(), first);
  EXPECT_EQ(fits->LabelImage.Version(), version) << "rendered again for the same text";
  char second[] = "Second";
  setLabel(fits->Window(), second);
  EXPECT_NE(fits->LabelImage.Version(), version);
  EXPECT_EQ(fits->Title, L"Second");
}

}  // namespace
