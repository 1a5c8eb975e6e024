#include "output/FrameOutput.h"

#include "app/Dock.h"
#include "appearance/SkinDraw.h"
#include "base/Dwm.h"
#include "base/Names.h"
#include "items/StartStats.h"
#include "output/PixelCaches.h"
#include "output/Scaler.h"
#include "output/Surface.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Hands the part of the surface at `source` with `size` to the window at `point`.
bool Push(Dock& dock, HWND window, Surface& surface, POINT point, SIZE size, POINT source, BYTE alpha) {
  FrameStats& stats = dock.Frame.Stats;
  HDC dc = surface.Finish();
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  const double start = StatClockMs();
  const bool ok = UpdateLayeredWindow(window, nullptr, &point, &size, dc, &source, 0, &blend, ULW_ALPHA) != FALSE;
  stats.PushMs += StatClockMs() - start;
  ++stats.Pushes;
  if (!ok) ++stats.FailedPushes;
  stats.LastPushWindow = window;
  stats.LastPushAlpha = alpha;
  stats.LastPushSize = size;
  if (stats.KeepPictures) {
    stats.LastPicture.assign(static_cast<size_t>(std::max<LONG>(size.cx, 0)) * std::max<LONG>(size.cy, 0), 0);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        stats.LastPicture[static_cast<size_t>(y) * size.cx + x] = surface.Pixel(source.x + x, source.y + y);
  }
  return ok;
}

bool OnScreen(const RECT& r, const RECT& screen) {
  RECT shown;
  return IsRectEmpty(&screen) || IntersectRect(&shown, &r, &screen) != FALSE;
}

// Places a layered window without a new picture. A window off the screen before and after the
// move stays where it is: nobody sees it, and every move is a round trip to the window system
// (an icon far along a long row, during an auto-hide slide).
void MoveLayered(HWND window, POINT point, const RECT& screen) {
  RECT now;
  if (GetWindowRect(window, &now)) {
    if (now.left == point.x && now.top == point.y) return;
    RECT to = now;
    OffsetRect(&to, point.x - now.left, point.y - now.top);
    if (!OnScreen(now, screen) && !OnScreen(to, screen)) return;
  }
  if (UpdateLayeredWindow(window, nullptr, &point, nullptr, nullptr, nullptr, 0, nullptr, 0)) return;
  SetWindowPos(window, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The icon, its tile, overlay and running indicator, as the draw value places them.
void DrawIconContent(Dock& dock, const DockItem& item, const ItemDrawValue& v, Surface& surface) {
  Gdiplus::Graphics& g = surface.Graphics();
  const int ix = v.Icon.left, iy = v.Icon.top, w = v.Icon.right - v.Icon.left, h = v.Icon.bottom - v.Icon.top;
  const bool tile = dock.Skin.TileImage.IsValid();
  // Whether GDI+ has drawn into the surface yet: pixels are only written directly before.
  bool gdiplusDrew = false;
  if (tile) {
    if (const std::vector<uint32_t>* picture = TilePicture(dock.Frame, dock.Skin, dock.Settings.IconQuality, w, h)) {
      CopyInto(surface, *picture, ix, iy, w, h);
    } else {
      DrawSkinTile(dock.Skin, g, RECT{ix, iy, ix + w, iy + h});
      gdiplusDrew = true;
    }
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  }
  const Gdiplus::InterpolationMode mode = g.GetInterpolationMode();
  if (v.AtRest) g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

  Gdiplus::ImageAttributes attributes;
  if (v.Pressed) {
    Gdiplus::ColorMatrix m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 0.75f;
    m.m[3][3] = m.m[4][4] = 1.0f;
    attributes.SetColorMatrix(&m, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  }
  const DockBitmap& picture =
      v.Window.Snapshot || !item.DisplayImage.IsValid() ? item.IconImage : item.DisplayImage;
  if (picture.IsValid()) {
    const int pw = picture.Width(), ph = picture.Height();
    RECT fit = CenterFitRect(pw, ph, w, h);
    OffsetRect(&fit, ix, iy);
    const bool direct = !gdiplusDrew && !v.Pressed && g.GetInterpolationMode() == Gdiplus::InterpolationModeBilinear;
    if (!direct || !ScaleBilinear(dock.Frame, surface, picture, fit, tile))
      g.DrawImage(picture.Get(), Gdiplus::Rect(fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top), 0, 0, pw,
                  ph, Gdiplus::UnitPixel, v.Pressed ? &attributes : nullptr);
  }
  g.SetInterpolationMode(mode);
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  if (v.Window.Overlay && item.OverlayImage.IsValid()) {
    const DockBitmap& overlay = item.OverlayImage;
    const RECT& o = v.Window.OverlayRect;
    g.DrawImage(overlay.Get(), Gdiplus::Rect(o.left, o.top, o.right - o.left, o.bottom - o.top), 0, 0, overlay.Width(),
                overlay.Height(), Gdiplus::UnitPixel, v.Pressed ? &attributes : nullptr);
  }
  if (v.Running) DrawRunningIndicator(dock.Skin, dock.Settings.Side, g, v.Size.cx, v.Size.cy);
}

// A window item shown by the system's preview: every pixel colour 0 with alpha 1, so the window
// still takes the pointer while the preview is drawn over it.
void FillForThumbnail(Surface& surface) {
  for (int y = 0; y < surface.Height(); ++y) std::fill_n(surface.Row(y), surface.Width(), 0x01000000u);
}

// The preview follows the icon's place in the window after each push.
void PlaceThumbnail(const DockItem& item, const ItemDrawValue& v) {
  DWM_THUMBNAIL_PROPERTIES p{};
  p.dwFlags = DWM_TNP_RECTDESTINATION;
  p.rcDestination = v.Window.ThumbnailRect;
  dwm::UpdateThumbnail(item.Thumbnail.get(), p);
}

}  // namespace

bool DrawItemWindow(Dock& dock, DockItem& item, Force force) {
  HWND window = item.Window();
  if (!window) return false;
  const ItemDrawInputs inputs{.Force = force == Force::Yes,
                              .WindowVisible = IsWindowVisible(window) != FALSE,
                              .MainVisible = IsWindowVisible(dock.MainWindow()) != FALSE};
  return ApplyItemDraw(dock, item, DecideItemDraw(dock, item, inputs));
}

bool ApplyItemDraw(Dock& dock, DockItem& item, const ItemDrawValue& v) {
  HWND window = item.Window();
  FrameStats& stats = dock.Frame.Stats;
  switch (v.Action) {
    case DrawAction::Stay:
      return false;
    case DrawAction::Move: {
      const double started = StatClockMs();
      MoveLayered(window, v.Position, dock.Frame.Screen);
      stats.MoveMs += StatClockMs() - started;
      ++stats.IconMoves;
      return true;
    }
    case DrawAction::Hide:
      item.DrawnRect = v.Rect;
      item.Drawn = false;
      HideIfVisible(window);
      item.HiddenAfterFailedPush = true;
      return true;
    case DrawAction::Compose:
      break;
  }
  item.DrawnRect = v.Rect;
  item.Drawn = false;
  // A picture that would land wholly off the screen is not made: nobody would see it (the far
  // icons of a long row). The window goes to its place without one, and the first frame that
  // brings it onto the screen composes it.
  if (!v.Poof && !OnScreen(RECT{v.Position.x, v.Position.y, v.Position.x + v.Size.cx, v.Position.y + v.Size.cy},
                           dock.Frame.Screen)) {
    const double moveStarted = StatClockMs();
    MoveLayered(window, v.Position, dock.Frame.Screen);
    stats.MoveMs += StatClockMs() - moveStarted;
    ++stats.IconMoves;
    return true;
  }
  const double started = StatClockMs();
  Surface surface(v.Size.cx, v.Size.cy);
  stats.SurfaceMs += StatClockMs() - started;
  if (!surface.Ok()) {
    ++stats.FailedSurfaces;
    return false;  // the window keeps its last picture; the next frame composes again
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  SetQuality(g, dock.Settings.IconQuality);
  if (v.Poof) {
    const RECT& s = v.PoofSource;
    g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    g.DrawImage(dock.PoofImage.Get(), Gdiplus::Rect(0, 0, v.Size.cx, v.Size.cy), s.left, s.top, s.right - s.left,
                s.bottom - s.top, Gdiplus::UnitPixel);
  } else if (v.Separator) {
    SIZE size{0, 0};
    POINT offset{0, 0};
    DrawSeparatorItem(dock.Skin, dock.Settings.Side, &g, v.Rect, size, offset);
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  } else if (v.Window.Thumbnail) {
    FillForThumbnail(surface);
  } else {
    DrawIconContent(dock, item, v, surface);
  }
  ++stats.IconCompositions;
  stats.DrawMs += StatClockMs() - started;

  const bool pushed = Push(dock, window, surface, v.Position, v.Size, POINT{0, 0}, v.Alpha);
  if (v.Window.Thumbnail) PlaceThumbnail(item, v);
  // Shown whatever the push gave: a failed push leaves the old picture, tried again next frame.
  ShowIfHidden(window);
  item.HiddenAfterFailedPush = false;
  NoteComposed(item, v, pushed);
  return true;
}

bool ShowTitle(Dock& dock, const DockBitmap* label, int x, int y) {
  HWND title = dock.Title.get();
  if (!title || !IsWindowVisible(dock.MainWindow())) return false;
  if (!label || dock.Settings.HideLabels || !label->IsValid()) {
    HideIfVisible(title);
    dock.LastTitle = 0;
    return true;
  }
  const int lw = label->Width(), lh = label->Height();
  const RECT wanted{x, y, x + lw, y + lh};
  const RECT bounds = LabelBounds(dock);
  RECT shown;
  if (!IntersectRect(&shown, &wanted, &bounds)) {
    HideIfVisible(title);
    dock.LastTitle = 0;
    return false;
  }
  const RECT source{shown.left - x, shown.top - y, shown.right - x, shown.bottom - y};
  if (label->Version() == dock.LastTitle && EqualRect(&source, &dock.Frame.TitleSource)) {
    MoveLayered(title, POINT{shown.left, shown.top}, dock.Frame.Screen);
    ShowIfHidden(title);
    ++dock.Frame.Stats.TitleMoves;
    return true;
  }
  Surface surface(lw, lh);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return false;  // the title window keeps what it showed
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.DrawImage(label->Get(), Gdiplus::Rect(0, 0, lw, lh), 0, 0, lw, lh, Gdiplus::UnitPixel);
  ++dock.Frame.Stats.TitleCompositions;
  if (!Push(dock, title, surface, POINT{shown.left, shown.top}, SIZE{shown.right - shown.left, shown.bottom - shown.top},
            POINT{source.left, source.top}, 255))
    return false;  // not remembered: the next frame composes it again
  ShowIfHidden(title);
  dock.LastTitle = label->Version();
  dock.Frame.TitleSource = source;
  return true;
}

bool PushBackground(Dock& dock, const RectF& where) {
  HWND main = dock.MainWindow();
  const POINT point{static_cast<LONG>(where.left), static_cast<LONG>(where.top)};
  const SIZE size{static_cast<LONG>(where.right - where.left), static_cast<LONG>(where.bottom - where.top)};
  if (size.cx <= 0 || size.cy <= 0) {
    // Nothing to show: an empty window keeps the dock running without covering anything.
    SetWindowPos(main, nullptr, point.x, point.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return true;
  }
  auto fail = [&] {
    HideIfVisible(main);
    dock.Frame.MainHiddenAfterFailure = true;
    // Never equal to any rectangle: the next frame composes again.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    dock.LastBackgroundRect = RectF{nan, nan, nan, nan};
    return false;
  };
  const double started = StatClockMs();
  Surface surface(size.cx, size.cy);
  if (!surface.Ok()) {
    ++dock.Frame.Stats.FailedSurfaces;
    return fail();
  }
  Gdiplus::Graphics& g = surface.Graphics();
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  g.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  g.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  if (dock.Skin.BackgroundImage.IsValid() && dock.Settings.ThemeOpacity > 0 &&
      !ComposeFromStrip(dock.Frame, dock.Skin, dock.Settings, dock.MonitorRect, surface, dock.BackgroundRect))
    DrawSkinBackground(dock.Skin, dock.Settings, dock.BackgroundRect, dock.MonitorRect, g);
  ++dock.Frame.Stats.BackgroundCompositions;
  dock.Frame.Stats.BackgroundMs += StatClockMs() - started;
  if (!Push(dock, main, surface, point, size, POINT{0, 0}, 255)) return fail();
  dock.Frame.MainHiddenAfterFailure = false;
  ShowIfHidden(main);
  return true;
}

RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

RECT LabelBounds(const Dock& dock) {
  if (!IsRectEmpty(&dock.MonitorRect)) return dock.MonitorRect;
  return IsRectEmpty(&dock.Frame.Screen) ? VirtualScreen() : dock.Frame.Screen;
}

void SyncMoveTimer(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main || dock.Moves.MoveRunning == dock.Frame.MoveTimerSet) return;
  if (dock.Moves.MoveRunning)
    SetTimer(main, TimerMove, 16, nullptr);
  else
    KillTimer(main, TimerMove);
  dock.Frame.MoveTimerSet = dock.Moves.MoveRunning;
}

void ShowIfHidden(HWND window) {
  if (window && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

void HideIfVisible(HWND window) {
  if (window && IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
}

void SetClickThrough(HWND window, bool over) {
  if (!window) return;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR wanted = over ? (style & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT)) : (style | WS_EX_TRANSPARENT);
  if (wanted != style) SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
}
