#include "items/DockItem.h"

#include "app/Dock.h"
#include "app/DropTarget.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"
#include "docklets/DockletHost.h"
#include "items/ShellNames.h"
#include "windows/Minimize.h"
#include "windows/Running.h"

#include <shlobj.h>

namespace {

// Owned popups change to a child style after creation, like the title window: they keep
// their owner but never appear in the taskbar or take the focus by themselves.
// They are created hidden and shown without activation: shown active at creation they would
// be managed windows under Wine's X11 driver, and every hide would wait two seconds.
void MakeChildStyle(HWND w) {
  SetWindowLongPtrW(w, GWL_STYLE, WS_CHILD);
  ShowWindow(w, SW_SHOWNOACTIVATE);
}

}  // namespace

DockItem::DockItem(Dock& dock, std::wstring imageFile, std::wstring title, std::wstring command,
                   bool useContext, std::wstring arguments, std::wstring workingDirectory, int showCmd,
                   std::wstring dockletFile)
    : Owner(&dock) {
  bool windowItem = false;
  if (imageFile == kTempImage) {
    Temporary = true;
    imageFile.clear();
  } else if (imageFile == kWindowImage) {
    windowItem = true;
    imageFile.clear();
  }
  CreatedAt = dock.Now();
  FileName = std::move(imageFile);
  Title = std::move(title);
  UseContext = useContext;  // before SetCommand, which may force it on
  SetCommand(command);
  Arguments = std::move(arguments);
  WorkingDirectory = std::move(workingDirectory);
  ShowCmd = showCmd;
  DockletFile = std::move(dockletFile);

  if (!Temporary && !windowItem) {
    IconImage = LoadDockImage(FileName);
    if (DockletFile.empty() && !IconImage.IsValid()) IconImage = LoadDockImage(kUnknownIconPath);
    RenderItemLabel(*this);
  }
  if (!Temporary) {
    ItemWindow.reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kIconClass, L"", WS_POPUP,
                                     0, 0, 8, 8, dock.MainWindow(), nullptr, GetModuleHandleW(nullptr), this));
    if (ItemWindow) {
      DropTarget = RegisterDropTarget(ItemWindow.get(), ShellIdListFormat(), DROPEFFECT_COPY);
      MakeChildStyle(ItemWindow.get());
    }
  }
}

DockItem::~DockItem() {
  if (RepresentedWindow && IsWindow(RepresentedWindow)) {
    RemovePropW(RepresentedWindow, kPropHasMin);
    RemovePropW(RepresentedWindow, kPropInitMin);
  }
  if (IsDocklet) UnloadDocklet(*this);
  if (ItemWindow) {
    // The window's user data points at this item: cut the link before the window goes.
    SetWindowLongPtrW(ItemWindow.get(), GWLP_USERDATA, 0);
    RevokeDropTarget(ItemWindow.get(), DropTarget);
  }
  ItemWindow.reset();
  if (Owner) {
    if (Owner->HoveredItem == this) Owner->HoveredItem = nullptr;
    if (Owner->PressedItem == this) Owner->PressedItem = nullptr;
    if (Owner->RememberedItem == this) Owner->RememberedItem = nullptr;
    if (Owner->ItemUnderDialog == this) Owner->ItemUnderDialog = nullptr;
    if (Owner->LastTitle == &LabelImage) Owner->LastTitle = nullptr;
  }
}

bool DockItem::SetCommand(const std::wstring& command) {
  Command = command;
  const std::wstring bin = SpecialFolderPath(CSIDL_BITBUCKET);
  if (Command == L"[RecycleBin]") Command = bin;
  if (!bin.empty() && Command == bin) {
    RecycleBin = true;
    UseContext = true;
  } else {
    RecycleBin = false;
    BinState = 0;
  }
  ResolvedCommand = NormalizePath(Command, false);
  return true;
}

std::unique_ptr<DockItem> CreateSpecialItem(Dock& dock, bool temporary, bool separator,
                                            const std::wstring& dockletFile) {
  auto item = std::make_unique<DockItem>(dock, temporary ? kTempImage : L"", L"", L"", false, L"", L"", 0, L"");
  item->Temporary = temporary;
  item->IsSeparator = separator;
  if (separator && item->Window()) {
    // A separator lets the pointer through to the dock behind it.
    SetWindowLongPtrW(item->Window(), GWL_EXSTYLE,
                      GetWindowLongPtrW(item->Window(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  }
  item->DockletFile = dockletFile;
  return item;
}
