// The running dock as one record: its windows, items, settings, skin, language table, hooks,
// registrations and the state of every behaviour, grouped by the behaviour that owns it.
// Every folder may read this record; only the command layer, the window procedures and the
// behaviour folders act on the system through it. Its construction and teardown (Dock.cpp)
// create and release everything in a fixed order.
#pragma once

#include "app/FileOperations.h"
#include "app/FindMe.h"
#include "appearance/DockBitmap.h"
#include "appearance/Label.h"
#include "appearance/Skin.h"
#include "base/DropTarget.h"
#include "base/Geometry.h"
#include "base/Handles.h"
#include "base/Names.h"
#include "config/Language.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "config/Storage.h"
#include "dialogs/SettingsDialog.h"
#include "effects/EffectsState.h"
#include "geometry/LayoutState.h"
#include "items/ItemList.h"
#include "items/ItemPictures.h"
#include "items/StartStats.h"
#include "output/FrameState.h"
#include "pointer/PointerState.h"
#include "windows/RunningState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DockConnection;  // app/AccessibleDock.h

inline constexpr const wchar_t* kPoofPath = L"Defaults\\DefaultPoof\\Poof.png";

// What a Dock is built with. The program uses the defaults; tests point storage elsewhere,
// answer message boxes and drive time and the pointer through InputSource.
struct DockOptions {
  StorageLocation Storage;
  std::wstring HookLibrary = kHookLibrary;  // empty: no hook library, no global hooks
  // Message boxes (text, caption, MB_ flags) -> IDOK, IDCANCEL ...; null: real message boxes.
  std::function<int(const std::wstring&, const std::wstring&, UINT)> AskUser;
  // The clock, pointer, buttons and keys; null: the real ones.
  std::function<FrameInput()> InputSource;
  // What lies under a point of the screen; null: the system's windows.
  std::function<PointerWindow(const Dock&, POINT)> WindowAt;
  // Shows the context menu at a point and gives the chosen identifier (0 for none); null: the
  // system's popup menu, tracked until the user chooses or it is ended.
  std::function<UINT(HMENU, POINT)> TrackMenu;
  // The file and the folder the "AddItem" commands ask for (empty: cancelled); null: the
  // system's dialogs.
  std::function<std::wstring(HWND)> PickFile;
  std::function<std::wstring()> PickFolder;
  // The process ends right after the teardown (the program itself): the windows are left to the
  // process's end, which takes them all at once, instead of being destroyed one by one. Tests and
  // benchmarks, which make many docks in one process, leave it off.
  bool WindowsEndWithProcess = false;
  // Where the teardown reports what it spent (the start benchmark); null: nowhere.
  TeardownStats* TeardownSink = nullptr;
  // Whether the system asks for no animations (SPI_GETCLIENTAREAANIMATION off); null: the system.
  std::function<bool()> AnimationsOff;
  // The colours of the high-contrast scheme that is on (none: off); null: the system's.
  std::function<std::optional<LabelContrast>()> HighContrast;
  // The DPI of a monitor; null: the system's (every monitor's own where the system tells it).
  std::function<UINT(HMONITOR)> MonitorDpi;
  // The hot keys are registered (they are the desktop's: tests that run docks side by side leave
  // them to the tests that need them).
  bool HotKeys = true;
};

enum class DockStart {
  Running,     // windows, settings, items, hooks and registrations, as the program runs
  RecordOnly,  // the plain record: nothing created, read or saved (for tests of decisions)
};

// Follow-ups that code below the command layer asks for; the command layer carries them out
// when the operation that asked returns (RunFollowUps).
struct FollowUps {
  bool Save = false;   // settings and items to storage
  bool Redraw = false;  // a frame (RequestFrame)
  bool ForceRedraw = false;
  bool PollFirst = false;  // the frame reads the pointer first
  bool CheckNotEmpty = false;  // an item left the list: keep the never-empty rule
  bool Quit = false;           // an item asked the dock to end
  // Items that joined the list and wait to be settled: laid out, running state, Recycle Bin
  // pictures, docklet (InsertItem asks; the command layer's AddItem settles at once).
  std::vector<ItemRef> Added;
};

// An item that left the list and waits for the command layer: its window given back (a window
// item whose removal ended) and the item destroyed, once the code that let it go has returned.
struct LeavingItem {
  std::unique_ptr<DockItem> Item;
  bool GiveWindowBack = false;
};

// The item a click last opened and when (ms of the frame input): a double click opens it once.
struct LaunchMark {
  ItemRef Item;
  uint32_t At = 0;
};

// The browse mode of the icon settings dialog: an image picker for a docklet.
struct BrowseState {
  bool BrowseMode = false;
  std::wstring BrowseRelativeRoot;
  std::wstring CurrentIconFolder;  // the folder or module whose pictures are listed
};

struct Dock {
  explicit Dock(DockOptions options, DockStart start = DockStart::Running);
  ~Dock();
  Dock(const Dock&) = delete;
  Dock& operator=(const Dock&) = delete;

  HWND MainWindow() const { return Main.get(); }
  int Ask(const std::wstring& text, const std::wstring& caption, UINT type) const;
  // ReducedMotion from the system (or the options' seam).
  void ReadReducedMotion();
  // HighContrast from the system (or the options' seam); true when it changed.
  bool ReadHighContrast();
  // A size the settings or a skin hold (pixels at 100 %) at the dock's display scale.
  float Px(float stored) const { return stored * Zoom.Scale; }
  // How labels look now: the display scale and the high-contrast scheme.
  LabelLook Look() const { return LabelLook{Zoom.Scale, HighContrast}; }
  // The display scale of the monitor that holds r (DPI / 96), from the system or the options' seam.
  float MonitorScale(const RECT& r) const;
  // Reads the clock, pointer, buttons and keys into Input: once per polled frame, and when a
  // message that acts arrives.
  void CaptureInput() { Input = InputSource(); }

  DockOptions Options;
  std::function<FrameInput()> InputSource;
  std::function<PointerWindow(const Dock&, POINT)> WindowAt;
  FrameInput Input;  // the last capture

  // Lifecycle
  bool Started = false;  // built as DockStart::Running: the teardown has work to do
  bool Ready = false;    // settings and items are in place; the window procedure acts
  bool Quitting = false;
  int OsMajorVersion = 0;
  bool CompositionOn = false;
  UINT KioskMessage = 0;
  UINT ShellHookMessage = 0;

  // The program's own windows and registrations, released by the teardown in its order.
  UniqueWindow Main;
  UniqueWindow Blank;
  UniqueWindow Title;
  HWND DialogWindow = nullptr;  // the open settings or icon settings dialog (borrowed)
  DialogCommands DialogCommands;  // what the dialogs ask of the command layer
  DropTargetRegistration DropTarget;
  UniqueModule HookLibrary;
  UniqueHook MouseHook;
  UniqueHook WindowHook;
  UniqueShellNotify BinNotify;
  // The bin's change notice does not come on every system: while the dock holds a Recycle Bin
  // item, timer 8 and the pointer's arrival read how many objects the bin holds (the last count
  // read, -1 for none yet).
  bool BinPollSet = false;
  long long BinSeen = -1;
  bool BinReadWhileOver = false;  // the bin was read since the pointer arrived over the dock
  UniqueShellHookWindow ShellHook;
  bool WindowPollSet = false;  // timer 9 runs: window items exist and the shell hook is missing
  size_t WindowPollTurn = 0;   // the window item the next poll looks at first
  HotKeyRegistration ToggleHotKey;
  HotKeyRegistration FocusHotKey;
  FindMeWatch FindMe;

  // Items
  ItemList Items;
  HeldItems Held;  // out of the list for a while: the item being dragged
  ItemRef RememberedItem;  // the item right-clicked last
  bool RememberedAfter = false;
  ItemRef ItemUnderDialog;  // the item whose icon settings dialog is open
  // Items that left the list and await their hand-back and destruction (RunFollowUps).
  std::vector<LeavingItem> Leaving;

  // Configuration
  DockSettings Settings;
  Translations Texts;  // the chosen language's texts, loaded when it is chosen
  SkinState Skin;
  bool SettingsLoading = false;
  bool LayoutSuspended = false;
  // The item list is being built by the load: AddItem leaves the layout, the running state and
  // the Recycle Bin pictures to the load's end, and items of the same picture share its reading.
  bool ItemsLoading = false;
  PictureMemo LoadPictures;
  // The stored list was not read to its end (a quit came first): saves leave it as stored.
  bool PartialList = false;
  std::vector<PendingWrite> QuitSave;  // what the save at the quit wrote

  // Geometry and placement
  RECT MonitorRect{0, 0, 0, 0};
  RECT DockRect{0, 0, 0, 0};
  RECT BackgroundRect{0, 0, 0, 0};
  RectF LastBackgroundRect{-1, -1, -1, -1};
  int CurrentMonitor = 0;
  int EffectiveZ = zNormal;
  ZoomState Zoom;
  MoveState Moves;

  // Behaviours
  PointerState Pointer;
  KeyboardState Keys;
  DragState Drag;
  SlideState Slide;
  ZoomTransition ZoomFX;
  std::vector<std::unique_ptr<DockItem>> Poofing;  // thrown off the dock, playing the poof
  DockBitmap PoofImage;
  // The system asks for no animations: the bounce, the poof and the zoom transitions show their
  // end states at once (magnification itself stays). Read at the start and at every settings
  // change the system announces.
  bool ReducedMotion = false;
  // The high-contrast scheme that is on: labels are drawn in its colours.
  std::optional<LabelContrast> HighContrast;
  bool MenuOpen = false;  // the context menu is up, or a docklet locked the mouse effects
  int ModalCount = 0;     // dock dialogs open
  BrowseState Browse;
  bool DisplayChangeFromTimer = false;
  RunningState Running;  // the scan of running programs (timer 4)

  // Frame output
  FrameState Frame;
  uint64_t LastTitle = 0;  // Version() of the label picture the title window shows; 0 none

  StartStats Stats;  // what the start spent, for the start benchmark and the tests

  // Accessibility: what the accessible objects handed to clients hold of the dock (made on the
  // first request); the teardown cuts it before anything else goes.
  std::shared_ptr<DockConnection> Accessible;
  // What assistive technology was last told of the row: each child's item and name, in order
  // (the follow-ups compare the row with it and raise the events of what changed).
  struct AnnouncedChild {
    ItemId Id = 0;
    std::wstring Name;
  };
  std::vector<AnnouncedChild> Announced;
  bool AnnouncedOnce = false;  // the first row was taken in (silently)

  FollowUps Pending;
  LaunchMark LastLaunch;
  std::vector<FileOperation> FileOperations;  // asked for by a drop, run after it (WM_ZV_FILEOPS)
  FileOperationThreads FileWork;              // the threads running them
  int WindowProcDepth = 0;  // the dock's window procedures on the stack; follow-ups run at 0
  bool FollowUpsPosted = false;  // a WM_ZV_FOLLOWUPS is on its way to the main window

private:
  void Start();
  void Teardown();
};

// The one dock of the process, for code that has none at hand: the services exported to
// docklets and the dialog procedures.
extern Dock* g_Dock;
