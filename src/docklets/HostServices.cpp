// The 19 services Zelvane.exe exports to docklets under their undecorated names. Each finds its
// item from the window the docklet passes, and refuses any window that is not a live item
// window of the dock. Pictures cross the boundary in the contract's neutral layout.
#include "docklets/HostServices.h"

#include "app/Dock.h"
#include "appearance/DockBitmap.h"
#include "appearance/ImageLoader.h"
#include "base/Edge.h"
#include "base/Names.h"
#include "dialogs/Dialogs.h"
#include "docklets/DockletContract.h"
#include "docklets/DockletHost.h"
#include "docklets/DockletText.h"
#include "effects/Effects.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "items/ItemPictures.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace {

std::atomic<long> g_hostImages{0};

// The pictures the dock hands out: the neutral layout, released through the first entry of
// their table with the dock's own code, whichever compiler built the docklet that lets go.
void* ReleaseHostImage(DockletImage* image, unsigned int flags) {
  if (!image) return nullptr;
  if (image->Native) {
    Gdiplus::DllExports::GdipDisposeImage(static_cast<Gdiplus::GpImage*>(image->Native));
    image->Native = nullptr;
  }
  if (flags & 1) {
    delete image;
    --g_hostImages;
    return nullptr;
  }
  return image;
}
constexpr DockletImageTable kHostImageTable{ReleaseHostImage};

// The pixels of a bitmap of the dock's in a native bitmap of their own, for a docklet.
DockletImage* HandOut(Gdiplus::Bitmap* bitmap) {
  using namespace Gdiplus::DllExports;
  if (!bitmap) return nullptr;
  const INT w = static_cast<INT>(bitmap->GetWidth()), h = static_cast<INT>(bitmap->GetHeight());
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (w < 1 || h < 1 || bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return nullptr;
  // A bitmap over the locked pixels, cloned into one that owns a copy of them.
  Gdiplus::GpBitmap* over = nullptr;
  Gdiplus::GpBitmap* copy = nullptr;
  if (GdipCreateBitmapFromScan0(w, h, data.Stride, PixelFormat32bppARGB, static_cast<BYTE*>(data.Scan0), &over) == Gdiplus::Ok) {
    GdipCloneBitmapAreaI(0, 0, w, h, PixelFormat32bppARGB, over, &copy);
    GdipDisposeImage(over);
  }
  bitmap->UnlockBits(&data);
  if (!copy) return nullptr;
  auto* image = new (std::nothrow) DockletImage{&kHostImageTable, copy, 0};
  if (!image) {
    GdipDisposeImage(copy);
    return nullptr;
  }
  ++g_hostImages;
  return image;
}

// A copy of a docklet's picture, read only through its native image and the flat functions:
// its pixels and alpha unchanged. Null for a picture that is not one or too large.
std::unique_ptr<Gdiplus::Bitmap> CopyOfDockletImage(const DockletImage* image) {
  using namespace Gdiplus::DllExports;
  if (!image || !image->Native) return nullptr;
  auto* native = static_cast<Gdiplus::GpImage*>(image->Native);
  UINT w = 0, h = 0;
  if (GdipGetImageWidth(native, &w) != Gdiplus::Ok || GdipGetImageHeight(native, &h) != Gdiplus::Ok) return nullptr;
  if (w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide ||
      static_cast<long long>(w) * h > kMaxBitmapPixels)
    return nullptr;
  const INT iw = static_cast<INT>(w), ih = static_cast<INT>(h);
  std::unique_ptr<Gdiplus::Bitmap> copy = NewArgbBitmap(iw, ih);
  if (!copy) return nullptr;
  Gdiplus::Rect all(0, 0, iw, ih);
  Gdiplus::BitmapData data{};
  if (copy->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return nullptr;
  // Drawn with source-copy into a bitmap over the copy's locked pixels.
  Gdiplus::Status drawn = Gdiplus::GenericError;
  Gdiplus::GpBitmap* over = nullptr;
  if (GdipCreateBitmapFromScan0(iw, ih, data.Stride, PixelFormat32bppARGB, static_cast<BYTE*>(data.Scan0), &over) == Gdiplus::Ok) {
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipGetImageGraphicsContext(over, &graphics) == Gdiplus::Ok) {
      GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceCopy);
      drawn = GdipDrawImageRectI(graphics, native, 0, 0, iw, ih);
      GdipDeleteGraphics(graphics);
    }
    GdipDisposeImage(over);
  }
  copy->UnlockBits(&data);
  return drawn == Gdiplus::Ok ? std::move(copy) : nullptr;
}

// The docklet's picture taken into one of the item's pictures; with autoDelete the docklet's
// object is released through its own table, whether or not the copy could be made.
bool TakePicture(DockItem& item, DockBitmap DockItem::*which, DockletImage* image, BOOL autoDelete) {
  std::unique_ptr<Gdiplus::Bitmap> copy = CopyOfDockletImage(image);
  if (autoDelete) DockletReleaseImage(image);
  if (!copy) return false;
  (item.*which).Attach(copy.release());
  return true;
}

void RedrawItem(DockItem& item) {
  if (item.Window()) PostMessageW(item.Window(), WM_ZV_REDRAW, 1, 0);
}

Dock* HostDock() { return g_Dock; }

// A library's folder relative to the program folder when it lies in it, else in full; with the
// trailing backslash either way.
std::string RelativeFolderText(const std::wstring& library) {
  const std::wstring root = DockletProgramFolder() + L"\\";
  const int n = static_cast<int>(root.size());
  const bool inside = library.size() > root.size() &&
                      CompareStringOrdinal(library.c_str(), n, root.c_str(), n, TRUE) == CSTR_EQUAL;
  if (inside) {
    const std::wstring relative = library.substr(root.size());
    if (ToDockletText(relative) == ToDockletPath(relative)) return ToDockletText(relative);
  }
  return ToDockletPath(library);
}

}  // namespace

void SetDockAlign(Dock& dock, int align) {
  static constexpr int kOffsets[] = {-100, 0, 100};
  if (align >= 0 && align <= 2) dock.Settings.Offset = kOffsets[align];
  LayoutSlots(dock, SlotMoves::Jump);
  RequestFrame(dock, {});
}

void SetDockSide(Dock& dock, int side) { SetSide(dock, side, Redraw::Yes); }

DockItem* ItemOfWindow(HWND window) {
  Dock* dock = HostDock();
  if (!window || !dock) return nullptr;
  // Only the dock's own records are compared, never what the window holds: another program's
  // window, the dock's main window or a window whose item has gone finds nothing.
  for (auto& item : dock->Items)
    if (item->Window() == window) return item.get();
  if (dock->Held.Dragged && dock->Held.Dragged->Window() == window) return dock->Held.Dragged.get();
  return nullptr;
}

long HostImagesOut() { return g_hostImages.load(); }

// ---- The exports -------------------------------------------------------------------------------

#define ZV_SERVICE extern "C" __declspec(dllexport)

ZV_SERVICE BOOL WINAPI DockletBrowseForImage(HWND, char* image, char* alternateRelativeRoot) {
  Dock* dock = HostDock();
  if (!dock || !image) return FALSE;
  dock->Browse.BrowseMode = true;
  if (alternateRelativeRoot) dock->Browse.BrowseRelativeRoot = FromDockletText(alternateRelativeRoot, kDockletTextSize);
  // The chooser works on an item of its own, which no list holds.
  auto chooser = std::make_unique<DockItem>(*dock, ItemFields{.Image = kTempImage});
  chooser->FileName = FromDockletText(image, kDockletTextSize);
  const bool chosen = OpenIconSettings(*dock, *chooser);
  const std::wstring result = chosen ? chooser->FileName : std::wstring();
  chooser.reset();
  dock->Browse.BrowseRelativeRoot.clear();
  dock->Browse.BrowseMode = false;
  // A choice that does not fit the buffer counts as none: the buffer stays as it was.
  const std::string text = ToDockletText(result);
  if (result.empty() || text.size() >= kDockletTextSize) return FALSE;
  CopyWholeOrEmpty(text, image);
  return TRUE;
}

ZV_SERVICE void WINAPI DockletDefaultConfigDialog(HWND window) {
  if (DockItem* item = ItemOfWindow(window)) OpenItemIconSettings(*item->Owner, *item);
}

ZV_SERVICE void WINAPI DockletDoAttentionAnimation(HWND window) {
  if (DockItem* item = ItemOfWindow(window)) StartActivationEffect(*item->Owner, *item, Repeat::Once);
}

ZV_SERVICE int WINAPI DockletGetLabel(HWND window, char* label) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !label) return FALSE;
  CopyCutToBuffer(ToDockletText(item->Title), label);
  return TRUE;
}

ZV_SERVICE BOOL WINAPI DockletGetRect(HWND window, RECT* rect) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !rect) return FALSE;
  const RectF& r = item->DisplayRect;
  *rect = RECT{static_cast<LONG>(std::trunc(r.left)), static_cast<LONG>(std::trunc(r.top)),
               static_cast<LONG>(std::trunc(r.right)), static_cast<LONG>(std::trunc(r.bottom))};
  return TRUE;
}

ZV_SERVICE void WINAPI DockletGetRelativeFolder(HWND window, char* folder) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !folder || !item->Docklet) return;
  CopyWholeOrEmpty(RelativeFolderText(item->Docklet->Folder), folder);
}

ZV_SERVICE void WINAPI DockletGetRootFolder(HWND, char* folder) {
  if (!folder) return;
  const std::string root = ToDockletPath(DockletProgramFolder());
  CopyWholeOrEmpty(root.empty() ? root : root + "\\", folder);
}

ZV_SERVICE BOOL WINAPI DockletIsVisible(HWND window) { return ItemOfWindow(window) ? TRUE : FALSE; }

ZV_SERVICE DockletImage* WINAPI DockletLoadGDIPlusImage(char* image) {
  if (!image) return nullptr;
  // A docklet's text is read no further than its buffer goes, terminated or not.
  const DockBitmap loaded = LoadDockImage(FromDockletText(image, kDockletTextSize));
  return HandOut(loaded.Get());
}

ZV_SERVICE void WINAPI DockletLockMouseEffect(HWND window, BOOL lock) {
  if (DockItem* item = ItemOfWindow(window)) item->Owner->MenuOpen = lock != FALSE;
}

ZV_SERVICE int WINAPI DockletQueryDockAlign(HWND window) {
  DockItem* item = ItemOfWindow(window);
  return item ? DockAlign(*item->Owner) : 1;
}

ZV_SERVICE int WINAPI DockletQueryDockEdge(HWND window) {
  DockItem* item = ItemOfWindow(window);
  if (!item) return 0;
  switch (item->Owner->Settings.Side) {
    case SideTop: return 1;
    case SideLeft: return 2;
    case SideRight: return 3;
    default: return 0;
  }
}

ZV_SERVICE BOOL WINAPI DockletSetDockAlign(HWND window, int align) {
  DockItem* item = ItemOfWindow(window);
  if (!item) return FALSE;
  SetDockAlign(*item->Owner, align);
  return TRUE;
}

ZV_SERVICE BOOL WINAPI DockletSetDockEdge(HWND window, int edge) {
  DockItem* item = ItemOfWindow(window);
  if (!item) return FALSE;
  // This service numbers the edges as the dock's settings do (0 top, 1 bottom, 2 left, 3 right).
  if (IsValidSide(edge)) SetDockSide(*item->Owner, edge);
  return TRUE;
}

ZV_SERVICE void WINAPI DockletSetImage(HWND window, DockletImage* image, BOOL autoDelete) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !image) return;
  if (!TakePicture(*item, &DockItem::IconImage, image, autoDelete)) return;
  RenderItemLabel(*item);
  RedrawItem(*item);
}

ZV_SERVICE void WINAPI DockletSetImageFile(HWND window, char* image) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !image) return;
  item->FileName = FromDockletText(image, kDockletTextSize);
  item->IconImage = LoadDockImage(item->FileName);
  RenderItemLabel(*item);
  RedrawItem(*item);
}

ZV_SERVICE void WINAPI DockletSetImageOverlay(HWND window, DockletImage* overlay, BOOL autoDelete) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !overlay) return;
  if (TakePicture(*item, &DockItem::OverlayImage, overlay, autoDelete)) RedrawItem(*item);
}

ZV_SERVICE void WINAPI DockletSetLabel(HWND window, char* label) {
  DockItem* item = ItemOfWindow(window);
  if (!item || !label) return;
  // A label is the item's title, of any length: it is read to its terminator.
  std::wstring title = FromDockletText(label);
  if (title == item->Title) return;
  Dock& dock = *item->Owner;
  const bool shown = dock.LastTitle != 0 && dock.LastTitle == item->LabelImage.Version();
  item->Title = std::move(title);
  RenderItemLabel(*item);
  if (shown) {
    dock.LastTitle = 0;
    RedrawItem(*item);
  }
}

ZV_SERVICE BOOL WINAPI WritePrivateProfileInt(LPCSTR section, LPCSTR key, int value, LPCSTR file) {
  // The system's writer takes a null section or key as an order to delete or flush (and this
  // Wine's faults on it): the service writes a number or nothing.
  if (!section || !key || !file) return FALSE;
  auto bounded = [](LPCSTR text) { return std::string(text, strnlen(text, kDockletTextSize)); };
  char number[32];
  std::snprintf(number, sizeof number, "%d", value);
  return WritePrivateProfileStringA(bounded(section).c_str(), bounded(key).c_str(), number, bounded(file).c_str());
}

#undef ZV_SERVICE

// The exports keep the contract's types.
static_assert(std::is_same_v<decltype(&DockletBrowseForImage), DockletBrowseForImageProc>);
static_assert(std::is_same_v<decltype(&DockletDefaultConfigDialog), DockletDefaultConfigDialogProc>);
static_assert(std::is_same_v<decltype(&DockletDoAttentionAnimation), DockletDoAttentionAnimationProc>);
static_assert(std::is_same_v<decltype(&DockletGetLabel), DockletGetLabelProc>);
static_assert(std::is_same_v<decltype(&DockletGetRect), DockletGetRectProc>);
static_assert(std::is_same_v<decltype(&DockletGetRelativeFolder), DockletGetRelativeFolderProc>);
static_assert(std::is_same_v<decltype(&DockletGetRootFolder), DockletGetRootFolderProc>);
static_assert(std::is_same_v<decltype(&DockletIsVisible), DockletIsVisibleProc>);
static_assert(std::is_same_v<decltype(&DockletLoadGDIPlusImage), DockletLoadGDIPlusImageProc>);
static_assert(std::is_same_v<decltype(&DockletLockMouseEffect), DockletLockMouseEffectProc>);
static_assert(std::is_same_v<decltype(&DockletQueryDockAlign), DockletQueryDockAlignProc>);
static_assert(std::is_same_v<decltype(&DockletQueryDockEdge), DockletQueryDockEdgeProc>);
static_assert(std::is_same_v<decltype(&DockletSetDockAlign), DockletSetDockAlignProc>);
static_assert(std::is_same_v<decltype(&DockletSetDockEdge), DockletSetDockEdgeProc>);
static_assert(std::is_same_v<decltype(&DockletSetImage), DockletSetImageProc>);
static_assert(std::is_same_v<decltype(&DockletSetImageFile), DockletSetImageFileProc>);
static_assert(std::is_same_v<decltype(&DockletSetImageOverlay), DockletSetImageOverlayProc>);
static_assert(std::is_same_v<decltype(&DockletSetLabel), DockletSetLabelProc>);
static_assert(std::is_same_v<decltype(&WritePrivateProfileInt), WritePrivateProfileIntProc>);
