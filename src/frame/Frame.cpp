#include "frame/Frame.h"

#include "app/Dock.h"
#include "base/Names.h"
#include "effects/Effects.h"
#include "geometry/DrawValues.h"
#include "geometry/Layout.h"
#include "items/ItemList.h"
#include "output/FrameOutput.h"
#include "output/ItemPicture.h"
#include "output/RowOutput.h"
#include "pointer/Pointer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Milliseconds of one display refresh, read once from the screen (60 Hz where it says nothing).
UINT RefreshMs(Dock& dock) {
  if (dock.Frame.RefreshMs == 0) {
    int hz = 0;
    if (HDC screen = GetDC(nullptr)) {
      hz = GetDeviceCaps(screen, VREFRESH);
      ReleaseDC(nullptr, screen);
    }
    if (hz < 30 || hz > 360) hz = 60;
    dock.Frame.RefreshMs = std::max(1000u / static_cast<UINT>(hz), 1u);
  }
  return dock.Frame.RefreshMs;
}

bool EffectsRun(const Dock& dock) {
  if (!dock.Poofing.empty()) return true;
  if (dock.Held.Dragged && dock.Held.Dragged->Bouncing) return true;
  return std::any_of(dock.Items.begin(), dock.Items.end(), [](const auto& item) { return item->Bouncing; });
}

// The bounces and poofs at the frame input's time: a bounce that ended is drawn once more at rest;
// a poof whose last frame was shown leaves.
void StepEffects(Dock& dock) {
  for (auto& item : dock.Items)
    if (item->Bouncing) StepBounce(dock, *item);
  std::vector<DockItem*> over;
  for (auto& item : dock.Poofing)
    if (!item->Poofing) over.push_back(item.get());
  for (DockItem* item : over) {
    EndApart(dock, *item);
    FinishPoof(dock, *item);
  }
}

// Where the dragged icon's label would stand is nobody's business: it shows only over a resting
// press or a hover.
void ShowLabel(Dock& dock, const FrameFacts& facts, bool mainVisible) {
  const DockItem* hovered = facts.MouseOver ? Resolve(dock, facts.Near.Hovered) : nullptr;
  if (hovered && !facts.Dragged && !facts.MenuOpen) {
    const DockBitmap& label = hovered->LabelImage;
    const POINT at = LabelPosition(dock, *hovered, label.Width(), label.Height(), LabelBounds(dock));
    ShowTitle(dock, &label, at.x, at.y);
  } else if (mainVisible) {
    HideWindowQuietly(dock, dock.Title.get());
    dock.LastTitle = 0;
  }
}

}  // namespace

FrameFacts LayFrame(Dock& dock) {
  FrameFacts facts = FactsOf(dock);
  LayoutSlots(dock, SlotMoves::Animate);
  AdvanceMoves(dock, dock.Input);
  ComputeZoom(dock, facts);
  UpdateHover(dock);
  // A drag over the dock keeps its gap beside the hovered entry; the neighbours start moving.
  if (KeepDropGap(dock)) LayoutSlots(dock, SlotMoves::Animate);
  facts = FactsOf(dock);
  const FrameRects rects = DecideFrameRects(dock, facts);
  dock.BackgroundRect = rects.Background;
  dock.DockRect = rects.Dock;
  return facts;
}

bool RunFrame(Dock& dock, FrameOptions options) {
  HWND main = dock.MainWindow();
  if (!main) return false;
  bool force = options.Force;
  if (options.Poll && !PollPointer(dock) && !force && !options.Draw && !EffectsRun(dock)) return false;
  if (!IsWindowVisible(main)) {
    if (!dock.Frame.MainHiddenAfterFailure) return false;
    force = true;  // a dock hidden by a failed push tries again
  }
  ++dock.Frame.Stats.Frames;
  ++dock.Stats.Frames;
  StatTimer timer(dock.Stats.FrameMs);
  // Read once and again after a display change: every reading of the screen's size is a check
  // of the system's display list, three requests to the Wine server each.
  if (IsRectEmpty(&dock.Frame.Screen)) dock.Frame.Screen = VirtualScreen();
  if (force) ForgetRowPicture(dock.Frame);

  StepEffects(dock);
  const FrameFacts facts = LayFrame(dock);
  const bool mainVisible = IsWindowVisible(main) != FALSE || dock.Frame.MainHiddenAfterFailure;

  // Every item's look: in the row, or apart in a window of its own.
  std::vector<RowEntry> row;
  row.reserve(dock.Items.size());
  std::vector<std::pair<DockItem*, ItemDrawValue>> apart;
  auto decide = [&](DockItem& item) {
    // The pressed look lasts while the item is hovered.
    if (item.Pressed && !facts.Near.Hovered.Is(item)) item.Pressed = false;
    const ItemDrawValue v = DecideItemDraw(dock, item, facts, mainVisible);
    if (v.Where == Shown::InRow)
      row.push_back(RowEntry{&item, v});
    else if (v.Where == Shown::OwnWindow)
      apart.emplace_back(&item, v);
    return v.Where;
  };
  std::vector<DockItem*> ended;
  auto visit = [&](DockItem* item) {
    if (!item) return;
    if (decide(*item) != Shown::OwnWindow && item->Window() && IsWindowVisible(item->Window())) ended.push_back(item);
  };
  for (auto& item : dock.Items) visit(item.get());
  visit(dock.Held.Dragged.get());
  for (auto& item : dock.Poofing) visit(item.get());

  ShowLabel(dock, facts, mainVisible);
  // Pictures leaving the row show in their windows before the row lets them go, and pictures
  // coming back leave their windows after the row has them: never a refresh without them.
  for (auto& [item, v] : apart) DrawApart(dock, *item, v, force);
  const bool pushed = PushRow(dock, row, dock.BackgroundRect, force);
  for (DockItem* item : ended) EndApart(dock, *item);
  for (auto& item : dock.Poofing)
    if (item->Poofing && PoofOver(dock, *item)) item->Poofing = false;  // its last frame is on the screen

  ForgetUnusedPictures(dock.Frame);
  dock.Frame.LastFrameAt = dock.Input.Now;
  dock.Frame.LastFrameSet = true;
  dock.Frame.RequestedPoll = false;
  SyncHeartbeat(dock);
  return pushed;
}

void RequestFrame(Dock& dock, FrameOptions options) {
  FollowUps& pending = dock.Pending;
  pending.Redraw = true;
  pending.ForceRedraw = pending.ForceRedraw || options.Force;
  pending.PollFirst = pending.PollFirst || options.Poll;
  // Outside any message of the dock nobody would carry it out: the message loop will.
  if (dock.WindowProcDepth == 0 && dock.Ready && !dock.FollowUpsPosted && dock.MainWindow())
    dock.FollowUpsPosted = PostMessageW(dock.MainWindow(), WM_ZV_FOLLOWUPS, 0, 0) != FALSE;
}

void DrawRequestedFrame(Dock& dock) {
  FollowUps& pending = dock.Pending;
  if (!pending.Redraw && !pending.ForceRedraw) return;
  const bool force = std::exchange(pending.ForceRedraw, false);
  const bool poll = std::exchange(pending.PollFirst, false);
  pending.Redraw = false;
  RunFrame(dock, {.Poll = poll && !dock.MenuOpen, .Force = force, .Draw = true});
}

void PointerSignal(Dock& dock) {
  if (dock.MenuOpen) return;
  FrameState& frame = dock.Frame;
  dock.CaptureInput();
  const uint32_t since = dock.Input.Now - frame.LastFrameAt;
  if (Animating(dock) || (frame.LastFrameSet && since < RefreshMs(dock))) {
    // Coalesced: the heartbeat's next frame reads the pointer.
    frame.RequestedPoll = true;
    SyncHeartbeat(dock);
    return;
  }
  RunFrame(dock, {.Poll = true});
}

void Heartbeat(Dock& dock) {
  dock.Frame.RequestedPoll = false;
  if (dock.MenuOpen)
    RunFrame(dock, {.Draw = true});
  else
    RunFrame(dock, {.Poll = true});
  SyncHeartbeat(dock);
}

bool Animating(const Dock& dock) {
  return dock.ZoomFX.ZoomRunning || dock.Slide.HideRunning || dock.Moves.MoveRunning || EffectsRun(dock);
}

void SyncHeartbeat(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main) return;
  FrameState& frame = dock.Frame;
  UINT wanted = 0;
  if (Animating(dock)) {
    wanted = RefreshMs(dock);
  } else if (frame.RequestedPoll) {
    const uint32_t since = dock.Input.Now - frame.LastFrameAt;
    wanted = since < RefreshMs(dock) ? RefreshMs(dock) - since : 1;
  }
  if (wanted == 0) {
    if (frame.HeartbeatSet) KillTimer(main, TimerFrame);
    frame.HeartbeatSet = false;
    return;
  }
  // A running heartbeat keeps its beat; a waiting signal is not put off by being asked again.
  if (frame.HeartbeatSet && (frame.HeartbeatMs == wanted || frame.HeartbeatMs == RefreshMs(dock))) return;
  SetTimer(main, TimerFrame, wanted, nullptr);
  frame.HeartbeatSet = true;
  frame.HeartbeatMs = wanted;
}
