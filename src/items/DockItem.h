// One entry of the dock: a launcher, blank, separator, Recycle Bin, command, docklet, window
// item or temporary gap, with its window, pictures, layout and effect state; and the reference
// by which other records name an item across messages.
#pragma once

#include "appearance/DockBitmap.h"
#include "base/Dwm.h"
#include "base/Geometry.h"
#include "base/Handles.h"

#include <cstdint>
#include <memory>
#include <string>

struct Dock;
struct PreparedItem;
// A docklet's library as its host holds it (its exports, the docklet's data); src/docklets.
struct DockletLibrary;

inline constexpr const wchar_t* kTempImage = L"__temp__";   // a temporary item: no window, never saved
inline constexpr const wchar_t* kWindowImage = L"__win__";  // a window item: a window, no picture

// What an item is made from. Image is a picture reference (in the picture loader's
// format), or one of the markers kTempImage and kWindowImage.
struct ItemFields {
  std::wstring Image;
  std::wstring Title;
  std::wstring Command;
  bool UseContext = false;
  std::wstring Arguments;
  std::wstring WorkingDirectory;
  int ShowCmd = 0;  // 0 normal, 1 minimized, 2 maximized
  std::wstring DockletFile;
  // Made beforehand by the load's worker (ItemPrework): the label and the command's normal form,
  // taken where they were made from this title and command; null: both are made here.
  PreparedItem* Prepared = nullptr;
};

// Every item gets an id of its own when it is made; ids are never given twice in the process.
using ItemId = uint64_t;

struct DockItem {
  DockItem(Dock& dock, ItemFields fields);
  ~DockItem();
  DockItem(const DockItem&) = delete;
  DockItem& operator=(const DockItem&) = delete;
  // Freed items are overwritten before their memory goes back, so a stale pointer reads a
  // poisoned record rather than a plausible one.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);
  // Items alive in the process, for checks that removed items really went.
  static long LiveCount();

  // `normalForm`, when given, is NormalizePath(command) made beforehand.
  bool SetCommand(const std::wstring& command, const std::wstring* normalForm = nullptr);
  HWND Window() const { return ItemWindow.get(); }
  // The item's own window, made hidden when it has none yet; false when it cannot be made.
  // Docklets and window items have one for their whole life; any other item only while its
  // picture leaves the row (dragged, thrown off, flying in).
  bool EnsureWindow();
  // Lets go of the window of an item that needs none in the row (docklets and window items
  // keep theirs).
  void ReleaseWindow();
  bool KeepsWindow() const { return IsDocklet || !DockletFile.empty() || IsWindowItem(); }
  bool IsWindowItem() const { return RepresentedWindow != nullptr; }
  bool IsBlank() const { return Command.empty() && !IsSeparator; }

  const ItemId Id;
  Dock* const Owner;
  UniqueWindow ItemWindow;            // "ZVIconWnd", where the item has one (EnsureWindow)
  HWND RepresentedWindow = nullptr;   // the desktop window this item stands for (borrowed)
  RECT WindowRect{0, 0, 0, 0};        // that window's screen rectangle
  UniqueThumbnail Thumbnail;          // the system's live preview of it in ItemWindow, or none
  bool IsDocklet = false;              // its docklet's library was loaded
  std::wstring DockletFile;
  // The hosted docklet while its library is loaded; the deleter frees the library.
  std::unique_ptr<DockletLibrary, void (*)(DockletLibrary*)> Docklet{nullptr, nullptr};
  // Set by the docklet host when it loads the docklet: lets the docklet go (its "OnDestroy"),
  // then its window, then its library.
  void (*ReleaseDocklet)(DockItem& item) = nullptr;
  // A docklet whose library did not load: its settings section as it was stored, carried to
  // every save so that the docklet finds it when its library is back.
  std::wstring KeptDockletSettings;
  int RememberedPosition = -1;        // insertion mode 3
  uint32_t CreatedAt = 0;             // ms
  // Effects
  bool Bouncing = false;
  bool BounceForever = false;
  uint32_t BounceStart = 0;
  bool Poofing = false;
  uint32_t PoofStart = 0;

  bool Temporary = false;
  bool IsSeparator = false;
  bool EndCap = false;
  bool UseContext = false;
  bool RecycleBin = false;
  bool AcceptsDrops = false;
  bool Running = false;               // its program runs (set by the scan of running programs)
  bool WasRunning = false;            // Running as it was before the last scan
  bool Pressed = false;
  std::wstring FileName;
  std::wstring FileName2;
  int BinState = 0;                   // 0 empty picture (FileName), 1 full (FileName2)
  std::wstring Title;
  std::wstring Command;
  std::wstring ResolvedCommand;
  std::wstring Arguments;
  std::wstring WorkingDirectory;
  int ShowCmd = 0;                    // 0 normal, 1 minimized, 2 maximized
  DockBitmap IconImage;               // natural size; dropped by ReleaseItemPictures
  DockBitmap DisplayImage;            // scaled down to at most IconMax
  DockBitmap OverlayImage;
  DockBitmap LabelImage;

  // Layout (screen pixels)
  RectF SlotRect;
  RectF BaseRect;
  RectF FromRect;
  RectF DisplayRect;
  float DisplaySize = 0;
  float MoveProgress = 1.0f;
  bool FirstLayout = true;
  bool FlyIn = false;
  bool Removing = false;
  bool Minimizing = false;

  // What the item's own window shows, as the frame left it (a picture apart from the row).
  uint64_t ApartStamp = 0;            // the picture pushed there; 0 none
  POINT ApartAt{0, 0};                // where (screen pixels)
  BYTE ApartAlpha = 0;

  // Set by a teardown whose process ends right after it: the item's window is left to the
  // process's end (cut off from this record), not destroyed with it.
  bool WindowOutlives = false;
};

// A reference to an item held across frames, messages and modal loops: the item's id, looked
// up again at every use (Resolve in ItemList.h), so a reference to an item that has gone finds
// nothing instead of a freed record.
struct ItemRef {
  ItemId Id = 0;

  static ItemRef To(const DockItem* item) { return ItemRef{item ? item->Id : 0}; }
  bool Is(const DockItem& item) const { return Id != 0 && Id == item.Id; }
  explicit operator bool() const { return Id != 0; }
  bool operator==(const ItemRef&) const = default;
};

// What CreateSpecialItem makes: a blank (nothing set), a separator, a temporary gap (optionally
// standing for a separator), or a docklet's item.
struct SpecialItem {
  bool Temporary = false;
  bool Separator = false;
  std::wstring DockletFile;
};
std::unique_ptr<DockItem> CreateSpecialItem(Dock& dock, const SpecialItem& kind);
// The two temporary markers that open and close the list.
std::unique_ptr<DockItem> CreateEndCap(Dock& dock);
