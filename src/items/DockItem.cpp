#include "items/DockItem.h"

#include "app/Dock.h"
#include "appearance/ImageLoader.h"
#include "base/Names.h"
#include "base/Paths.h"
#include "base/ShellNames.h"
#include "items/ItemPictures.h"
#include "items/ItemPrework.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<ItemId> g_lastItemId{0};
std::atomic<long> g_liveItems{0};

// Owned popups change to a child style after creation, like the title window: they keep
// their owner but never appear in the taskbar or take the focus by themselves.
// They are created hidden and shown without activation: shown active at creation they would
// be managed windows under Wine's X11 driver, and every hide would wait two seconds.
void MakeChildStyle(HWND w) {
  SetWindowLongPtrW(w, GWL_STYLE, WS_CHILD);
  ShowWindow(w, SW_SHOWNOACTIVATE);
}

// The Recycle Bin's shell path, asked of the shell once (every item's command is compared with
// it, and the shell takes about two milliseconds to answer); asked again while it is unknown.
const std::wstring& RecycleBinPath() {
  static std::wstring path;
  if (path.empty()) path = SpecialFolderPath(CSIDL_BITBUCKET);
  return path;
}

}  // namespace

DockItem::DockItem(Dock& dock, ItemFields fields) : Id(++g_lastItemId), Owner(&dock) {
  ++g_liveItems;
  bool windowItem = false;
  if (fields.Image == kTempImage) {
    Temporary = true;
    fields.Image.clear();
  } else if (fields.Image == kWindowImage) {
    windowItem = true;
    fields.Image.clear();
  }
  CreatedAt = dock.Input.Now;
  FileName = std::move(fields.Image);
  Title = std::move(fields.Title);
  UseContext = fields.UseContext;  // before SetCommand, which may force it on
  {
    StatTimer timer(dock.Stats.CommandMs);
    const PreparedItem* prepared = fields.Prepared;
    const bool madeBefore = prepared && prepared->HasNormalCommand && prepared->Command == fields.Command;
    SetCommand(fields.Command, madeBefore ? &prepared->NormalCommand : nullptr);
  }
  Arguments = std::move(fields.Arguments);
  WorkingDirectory = std::move(fields.WorkingDirectory);
  ShowCmd = fields.ShowCmd;
  DockletFile = std::move(fields.DockletFile);

  if (!Temporary && !windowItem) MakeItemPictures(*this, fields.Prepared);
  if (!Temporary) {
    StatTimer timer(dock.Stats.WindowMs);
    ++dock.Stats.Items;
    // Made beside the desktop, off every monitor: the window system shows nothing there, and
    // the first frame brings the icons that lie on the screen to their places.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN) - 64, y = GetSystemMetrics(SM_YVIRTUALSCREEN) - 64;
    ItemWindow.reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kIconClass, L"", WS_POPUP, x, y, 8, 8,
                                     dock.MainWindow(), nullptr, GetModuleHandleW(nullptr), this));
    if (ItemWindow) {
      DropTarget = DropTargetRegistration(ItemWindow.get(), ShellIdListFormat(), DROPEFFECT_COPY);
      MakeChildStyle(ItemWindow.get());
    }
  }
}

DockItem::~DockItem() {
  if (RepresentedWindow && IsWindow(RepresentedWindow)) {
    RemovePropW(RepresentedWindow, kPropHasMin);
    RemovePropW(RepresentedWindow, kPropInitMin);
  }
  if (IsDocklet && ReleaseDocklet) ReleaseDocklet(*this);
  // The window's user data points at this item: cut the link before the window goes, so no
  // message of its last moments reaches a record that is being taken apart (nor, where the window
  // outlives the record, any later message).
  if (ItemWindow) SetWindowLongPtrW(ItemWindow.get(), GWLP_USERDATA, 0);
  Thumbnail.reset();  // before its destination window goes
  if (WindowOutlives) {
    DropTarget.Abandon();
    ItemWindow.release();
  } else {
    DropTarget.Revoke();
    ItemWindow.reset();
  }
  --g_liveItems;
}

long DockItem::LiveCount() { return g_liveItems.load(); }

void* DockItem::operator new(std::size_t size) {
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}

void DockItem::operator delete(void* memory, std::size_t size) {
  if (!memory) return;
  std::memset(memory, 0xDD, size);
  std::free(memory);
}

bool DockItem::SetCommand(const std::wstring& command, const std::wstring* normalForm) {
  Command = command;
  const std::wstring& bin = RecycleBinPath();
  if (Command == L"[RecycleBin]") Command = bin;
  if (!bin.empty() && Command == bin) {
    RecycleBin = true;
    UseContext = true;
  } else {
    RecycleBin = false;
    BinState = 0;
  }
  ResolvedCommand = normalForm && Command == command ? *normalForm : NormalizePath(Command, false);
  return true;
}

std::unique_ptr<DockItem> CreateSpecialItem(Dock& dock, const SpecialItem& kind) {
  auto item = std::make_unique<DockItem>(dock, ItemFields{.Image = kind.Temporary ? kTempImage : L""});
  item->Temporary = kind.Temporary;
  item->IsSeparator = kind.Separator;
  if (kind.Separator && item->Window()) {
    // A separator lets the pointer through to the dock behind it.
    SetWindowLongPtrW(item->Window(), GWL_EXSTYLE, GetWindowLongPtrW(item->Window(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  }
  item->DockletFile = kind.DockletFile;
  return item;
}

std::unique_ptr<DockItem> CreateEndCap(Dock& dock) {
  auto cap = CreateSpecialItem(dock, {.Temporary = true});
  cap->EndCap = true;
  return cap;
}
