/*
 * Carries out the screen changes a frame has decided: pushes surfaces to layered windows, moves,
 * shows and hides windows, draws items apart in windows of their own, and places the label window.
 * Each successful push, each move and each show or hide that changes visibility goes through Note
 * into the journal when one is attached. Push and move times and counts go to dock.Frame.Stats.
 * DrawApart and ShowTitle keep what they last pushed on the item or the dock, so an unchanged
 * picture is only moved, not pushed again.
 */
#include "output/FrameOutput.h"

#include "app/Dock.h"
#include "base/Dwm.h"
#include "base/Names.h"
#include "items/StartStats.h"
#include "output/ItemPicture.h"
#include "output/PixelCaches.h"
#include "output/RowOutput.h"
#include "output/Stacking.h"
#include "output/Surface.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {


// Nothing is recorded without a journal. The rectangle is read after the call, so it is where the
// window ended up.
void Note(Dock& dock, ScreenCall::Kind kind, HWND window, std::vector<ScreenCall::Shown> items = {}) {
  std::vector<ScreenCall>* journal = dock.Frame.Stats.Journal;
  if (!journal) return;
  ScreenCall call;
  call.What = kind;
  call.Window = window;
  GetWindowRect(window, &call.Rect);
  call.Items = std::move(items);
  journal->push_back(std::move(call));
}

// The preview follows the icon's place in the window after each push.
void PlaceThumbnail(const DockItem& item, const ItemDrawValue& v) {
  // Only the destination rectangle changes; the thumbnail's other properties are left as they are.
  DWM_THUMBNAIL_PROPERTIES p{};
  p.dwFlags = DWM_TNP_RECTDESTINATION;
  p.rcDestination = v.Window.ThumbnailRect;
  dwm::UpdateThumbnail(item.Thumbnail.get(), p);
}

}  // namespace

bool PushLayered(Dock& dock, HWND window, Surface& surface, POINT point, SIZE size, POINT source, BYTE alpha,
                 const RECT* dirty, std::vector<ScreenCall::Shown> items) {
  FrameStats& stats = dock.Frame.Stats;
  HDC dc = surface.Finish();
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  // The timing covers only UpdateLayeredWindowIndirect.
  const double start = StatClockMs();
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.pptDst = &point;
  info.psize = &size;
  info.hdcSrc = dc;
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = dirty;
  const bool ok = UpdateLayeredWindowIndirect(window, &info) != FALSE;
  stats.PushMs += StatClockMs() - start;
  ++stats.Pushes;
  if (!ok) ++stats.FailedPushes;
  stats.LastPushWindow = window;
  stats.LastPushAlpha = alpha;
  stats.LastPushSize = size;
  // The pushed part is copied pixel by pixel from the surface at source. With source (3, 0) and
  // size 2×1, LastPicture holds surface pixels (3, 0) and (4, 0); negative sizes give an empty
  // picture.
  if (stats.KeepPictures) {
    stats.LastPicture.assign(static_cast<size_t>(std::max<LONG>(size.cx, 0)) * std::max<LONG>(size.cy, 0), 0);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        stats.LastPicture[static_cast<size_t>(y) * size.cx + x] = surface.Pixel(source.x + x, source.y + y);
  }
  // A failed push is counted but not written to the journal.
  if (ok) Note(dock, ScreenCall::Push, window, std::move(items));
  return ok;
}

void MoveLayeredWindow(Dock& dock, HWND window, POINT point, std::vector<ScreenCall::Shown> items) {
  const double started = StatClockMs();
  // If UpdateLayeredWindow fails, SetWindowPos moves the window instead, keeping its size and
  // z-order. The move is counted and journaled either way.
  if (!UpdateLayeredWindow(window, nullptr, &point, nullptr, nullptr, nullptr, 0, nullptr, 0))
    SetWindowPos(window, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  dock.Frame.Stats.MoveMs += StatClockMs() - started;
  ++dock.Frame.Stats.IconMoves;
  Note(dock, ScreenCall::Move, window, std::move(items));
}

void ShowWindowQuietly(Dock& dock, HWND window) {
  // A null window or one already shown does nothing and writes no journal entry; the same holds
  // for hiding below.
  if (!window || IsWindowVisible(window)) return;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Note(dock, ScreenCall::Show, window);
}

void HideWindowQuietly(Dock& dock, HWND window) {
  if (!window || !IsWindowVisible(window)) return;
  ShowWindow(window, SW_HIDE);
  Note(dock, ScreenCall::Hide, window);
}

void HideMainAfterFailure(Dock& dock) {
  HideWindowQuietly(dock, dock.MainWindow());
  // The flag is set even when the window was already hidden.
  dock.Frame.MainHiddenAfterFailure = true;
}

bool DrawApart(Dock& dock, DockItem& item, const ItemDrawValue& v, bool force) {
  if (!item.EnsureWindow()) return false;
  HWND window = item.Window();
  const ItemPicture* picture = PictureOf(dock, item, v, force);
  if (!picture) return false;
  // Taken before the window is shown, so a window appearing for the first time is both pushed and
  // raised.
  const bool fresh = !IsWindowVisible(window);
  std::vector<ScreenCall::Shown> items{ScreenCall::Shown{item.Id, v.Place()}};
  // A visible window already showing this picture stamp and alpha, without force, is only moved,
  // and only when its position differs.
  if (!fresh && !force && item.ApartStamp == picture->Stamp && item.ApartAlpha == v.Alpha) {
    if (item.ApartAt.x != v.Position.x || item.ApartAt.y != v.Position.y) {
      MoveLayeredWindow(dock, window, v.Position, std::move(items));
      item.ApartAt = v.Position;
    }
    return true;
  }
  Surface surface(picture->Width, picture->Height);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;  // the window keeps its last picture; the next frame tries again
  }
  surface.Finish();
  CopyInto(surface, picture->Pixels, 0, 0, picture->Width, picture->Height);
  const bool pushed = PushLayered(dock, window, surface, v.Position, SIZE{picture->Width, picture->Height}, POINT{0, 0},
                                  v.Alpha, nullptr, std::move(items));
  if (v.Window.Thumbnail) PlaceThumbnail(item, v);
  // A failed push clears the stamp, so the next call pushes again instead of only moving.
  item.ApartStamp = pushed ? picture->Stamp : 0;
  item.ApartAt = v.Position;
  item.ApartAlpha = v.Alpha;
  if (fresh) {
    // Above the row: a dragged icon and a poof above everything, a flight with the dock. Shown
    // first: the row still shows the picture at this place meanwhile.
    ShowWindowQuietly(dock, window);
    // Raised after showing, as the comment above describes.
    RaiseApart(dock, window, v.AboveAll);
  }
  return pushed;
}

void EndApart(Dock& dock, DockItem& item) {
  if (HWND window = item.Window()) HideWindowQuietly(dock, window);
  // Clearing the stamp makes a later DrawApart push a picture rather than move a stale one.
  item.ApartStamp = 0;
  item.ReleaseWindow();
}

bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y) {
  HWND title = dock.Title.get();
  // False when there is no title window or the dock window is hidden.
  if (!title || !IsWindowVisible(dock.MainWindow())) return false;
  // No label, hidden labels or an invalid bitmap hide the title and forget the last one; this
  // still counts as success.
  if (!label || dock.Settings.HideLabels || !label->IsValid()) {
    HideWindowQuietly(dock, title);
    dock.LastTitle = 0;
    return true;
  }
  const int lw = label->Width(), lh = label->Height();
  const RECT wanted{x, y, x + lw, y + lh};
  const RECT bounds = LabelBounds(dock);
  RECT shown;
  // A label wholly outside the bounds is hidden and reported as false.
  if (!IntersectRect(&shown, &wanted, &bounds)) {
    HideWindowQuietly(dock, title);
    dock.LastTitle = 0;
    return false;
  }
  // The source is in label pixels. For a 100×20 label at x = -30 with the bounds starting at 0,
  // shown.left is 0 and source.left is 30, so the window shows the label's right 70 pixels at x 0.
  const RECT source{shown.left - x, shown.top - y, shown.right - x, shown.bottom - y};
  // The same label version with the same clipping needs no new picture: the window is only moved
  // and shown.
  if (label->Version() == dock.LastTitle && EqualRect(&source, &dock.Frame.TitleSource)) {
    RECT now{};
    GetWindowRect(title, &now);
    if (now.left != shown.left || now.top != shown.top) MoveLayeredWindow(dock, title, POINT{shown.left, shown.top}, {});
    ShowWindowQuietly(dock, title);
    ++dock.Frame.Stats.TitleMoves;
    return true;
  }
  Surface surface(lw, lh);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;  // the title window keeps what it showed
  }
  Gdiplus::Graphics& g = surface.Graphics();
  // SourceCopy puts the label's alpha into the surface as it is, without blending.
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.DrawImage(label->Get(), Gdiplus::Rect(0, 0, lw, lh), 0, 0, lw, lh, Gdiplus::UnitPixel);
  ++dock.Frame.Stats.TitleCompositions;
  // Only the clipped part is pushed, read from the surface at the source offset.
  if (!PushLayered(dock, title, surface, POINT{shown.left, shown.top},
                   SIZE{shown.right - shown.left, shown.bottom - shown.top}, POINT{source.left, source.top}, 255, nullptr,
                   {}))
    return false;  // not remembered: the next frame composes it again
  ShowWindowQuietly(dock, title);
  dock.LastTitle = label->Version();
  dock.Frame.TitleSource = source;
  return true;
}

RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

RECT LabelBounds(const Dock& dock) {
  // The monitor comes first, then the frame's screen, then the whole virtual screen when both are
  // empty.
  if (!IsRectEmpty(&dock.MonitorRect)) return dock.MonitorRect;
  return IsRectEmpty(&dock.Frame.Screen) ? VirtualScreen() : dock.Frame.Screen;
}

void HideIfVisible(HWND window) {
  if (window && IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
}

void SetClickThrough(HWND window, bool over) {
  if (!window) return;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  // Over the dock the transparent style is removed so clicks reach it; otherwise it is added. The
  // style is written only when it changes.
  const LONG_PTR wanted = over ? (style & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT)) : (style | WS_EX_TRANSPARENT);
  if (wanted != style) SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
}
