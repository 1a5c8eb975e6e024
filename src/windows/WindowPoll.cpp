/*
 * Keeps window items current by polling when no shell hook notices come. SyncWindowPoll starts or
 * stops the timer, and each tick runs PollWindowItems over a bounded slice of the items. Gone
 * windows and changed titles are only collected during the loop; items are removed or retitled
 * after it, since removal changes the item list.
 */
#include "windows/WindowPoll.h"

#include "app/Dock.h"
#include "base/Names.h"
#include "windows/WindowItems.h"

#include <algorithm>
#include <vector>

void PollWindowItems(Dock& dock) {
  // Each question about another program's window can be a round trip to the window system: a
  // tick asks about kWindowsPerPoll window items at most, in turn.
  std::vector<DockItem*> held;
  for (const auto& item : dock.Items)
    if (item->IsWindowItem() && !item->Removing) held.push_back(item.get());
  const size_t count = held.size();
  const size_t checks = std::min(count, kWindowsPerPoll);
  std::vector<HWND> gone, retitled;
  wchar_t text[MAX_PATH];
  for (size_t i = 0; i < checks; ++i) {
    // Round robin: with count 10 and turn 6, the 8 checks visit items 6 to 9, then 0 to 3, and the
    // next turn is (6+8)%10 = 4.
    const DockItem* item = held[(dock.WindowPollTurn + i) % count];
    HWND window = item->RepresentedWindow;
    if (!IsWindow(window)) {
      gone.push_back(window);
      continue;
    }
    text[0] = 0;
    InternalGetWindowText(window, text, MAX_PATH);
    if (item->Title != text) retitled.push_back(window);
  }
  // With no items the turn resets to 0, which avoids a modulo by zero.
  dock.WindowPollTurn = count ? (dock.WindowPollTurn + checks) % count : 0;
  for (HWND window : gone) RemoveWindowItem(dock, window, Animate::Yes);  // as WM_ZV_WINDOWGONE does
  for (HWND window : retitled) RetitleWindowItems(dock, window);
}

void SyncWindowPoll(Dock& dock) {
  HWND main = dock.MainWindow();
  if (!main) return;
  bool wanted = false;
  if (!dock.ShellHook)
    for (const auto& item : dock.Items)
      if (item->IsWindowItem()) {
        wanted = true;
        break;
      }
  // WindowPollSet records whether the timer runs, so it is only set or killed when that changes.
  if (wanted == dock.WindowPollSet) return;
  if (wanted)
    SetTimer(main, TimerWindowPoll, kWindowPollMs, nullptr);
  else
    KillTimer(main, TimerWindowPoll);
  dock.WindowPollSet = wanted;
}
