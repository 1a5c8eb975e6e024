// One entry of the dock: a launcher, blank, separator, Recycle Bin, command, docklet, window
// item or temporary gap, with its window, pictures, layout and effect state.
#pragma once

#include "app/Handles.h"
#include "appearance/DockBitmap.h"
#include "geometry/Geometry.h"

#include <cstdint>
#include <string>

struct Dock;
class CDropTarget;

inline constexpr const wchar_t* kTempImage = L"__temp__";   // a temporary item: no window, never saved
inline constexpr const wchar_t* kWindowImage = L"__win__";  // a window item: a window, no picture

struct DockItem {
  // (dock, imageFile, title, command, useContext, arguments, workingDirectory, showCmd, dockletFile)
  DockItem(Dock& dock, std::wstring imageFile, std::wstring title, std::wstring command, bool useContext,
           std::wstring arguments, std::wstring workingDirectory, int showCmd, std::wstring dockletFile);
  ~DockItem();
  DockItem(const DockItem&) = delete;
  DockItem& operator=(const DockItem&) = delete;

  bool SetCommand(const std::wstring& command);
  HWND Window() const { return ItemWindow.get(); }
  bool IsWindowItem() const { return RepresentedWindow != nullptr; }
  bool IsBlank() const { return Command.empty() && !IsSeparator; }

  UniqueWindow ItemWindow;            // "ZVIconWnd"; none for temporary items
  HWND RepresentedWindow = nullptr;   // the desktop window this item stands for (borrowed)
  RECT WindowRect{0, 0, 0, 0};        // that window's screen rectangle
  CDropTarget* DropTarget = nullptr;  // the item window's drop target (reference held by OLE)
  bool IsDocklet = false;
  std::wstring DockletFile;
  UniqueModule DockletModule;
  void* DockletData = nullptr;
  int RememberedPosition = -1;        // insertion mode 3
  void* Thumbnail = nullptr;          // live preview registration
  uint32_t CreatedAt = 0;             // ms
  // Effects
  bool Bouncing = false;
  bool BounceForever = false;
  uint32_t BounceStart = 0;
  bool Poofing = false;
  uint32_t PoofStart = 0;

  Dock* Owner = nullptr;
  bool Temporary = false;
  bool IsSeparator = false;
  bool EndCap = false;
  bool UseContext = false;
  bool RecycleBin = false;
  bool AcceptsDrops = false;
  bool Running = false;
  bool WasRunning = false;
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
  RectF DrawnRect;                    // DisplayRect at the last full composition
  float DisplaySize = 0;
  float MoveProgress = 1.0f;
  bool FirstLayout = true;
  bool FlyIn = false;
  bool Removing = false;
  bool Minimizing = false;
  bool Drawn = false;                 // DrawnRect holds a composition
  BYTE DrawnAlpha = 0;                // constant alpha of the last composition
  bool DrawnAtRest = false;           // the last composition was at the unmagnified size
  bool HiddenAfterFailedPush = false;
};

// Blank, separator, docklet, end cap or temporary gap.
std::unique_ptr<DockItem> CreateSpecialItem(Dock& dock, bool temporary, bool separator,
                                            const std::wstring& dockletFile);
