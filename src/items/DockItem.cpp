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
  if (!Temporary) ++dock.Stats.Items;
  // A window item's window takes the system's live preview, a docklet's is handed to the docklet:
  // both have one from the start.
  if (windowItem || !DockletFile.empty()) EnsureWindow();
}

bool DockItem::EnsureWindow() {
  if (ItemWindow) return true;
  if (Temporary) return false;
  StatTimer timer(Owner->Stats.WindowMs);
  // Made beside the desktop, off every monitor, and hidden: the frame places and shows it when
  // the item's picture goes there.
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN) - 64, y = GetSystemMetrics(SM_YVIRTUALSCREEN) - 64;
  ItemWindow.reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kIconClass, L"", WS_POPUP, x,
                                   y, 8, 8, Owner->MainWindow(), nullptr, GetModuleHandleW(nullptr), this));
  if (!ItemWindow) return false;
  // An owned popup changes to a child style after creation, like the title window: it keeps its
  // owner but never appears in the taskbar or takes the focus by itself. Shown active at
  // creation it would be a managed window under Wine's X11 driver, and every hide would wait
  // two seconds; it is shown without activation when the frame first pushes to it.
  SetWindowLongPtrW(ItemWindow.get(), GWL_STYLE, WS_CHILD);
  ApartStamp = 0;
  return true;
}

void DockItem::ReleaseWindow() {
  if (!ItemWindow || KeepsWindow()) return;
  SetWindowLongPtrW(ItemWindow.get(), GWLP_USERDATA, 0);
  ItemWindow.reset();
  ApartStamp = 0;
}

DockItem::~DockItem() {
  if (RepresentedWindow && IsWindow(RepresentedWindow)) {
    RemovePropW(RepresentedWindow, kPropHasMin);
    RemovePropW(RepresentedWindow, kPropInitMin);
  }
  if (Docklet && ReleaseDocklet) ReleaseDocklet(*this);
  // The window's user data points at this item: cut the link before the window goes, so no
  // message of its last moments reaches a record that is being taken apart (nor, where the window
  // outlives the record, any later message).
  if (ItemWindow) SetWindowLongPtrW(ItemWindow.get(), GWLP_USERDATA, 0);
  Thumbnail.reset();  // before its destination window goes
  if (WindowOutlives)
    ItemWindow.release();
  else
    ItemWindow.reset();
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
  item->DockletFile = kind.DockletFile;
  // A docklet receives its window when it is made and passes it to every host service.
  if (!item->DockletFile.empty()) item->EnsureWindow();
  return item;
}

std::unique_ptr<DockItem> CreateEndCap(Dock& dock) {
  auto cap = CreateSpecialItem(dock, {.Temporary = true});
  cap->EndCap = true;
  return cap;
}
