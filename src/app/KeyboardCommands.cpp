#include "app/KeyboardCommands.h"

#include "app/AccessibleDock.h"
#include "app/Commands.h"
#include "app/Dock.h"
#include "app/MenuCommands.h"
#include "base/Edge.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "output/Stacking.h"
#include "pointer/Keyboard.h"
#include "pointer/Pointer.h"

#include <vector>

namespace {

// The entries that take the focus (items, not separators or the list's temporary entries) and
// the focused one's place among the list's entries.
std::vector<bool> Focusable(const Dock& dock) {
  std::vector<bool> focusable;
  focusable.reserve(dock.Items.size());
  for (const auto& item : dock.Items) focusable.push_back(!item->Temporary && !item->IsSeparator);
  return focusable;
}

size_t FocusPlace(const Dock& dock) {
  for (size_t i = 0; i < dock.Items.size(); ++i)
    if (dock.Keys.Focus.Is(*dock.Items[i])) return i;
  return kNoFocus;
}

void FocusOn(Dock& dock, size_t place) {
  const ItemRef before = dock.Keys.Focus;
  dock.Keys.Focus = place < dock.Items.size() ? ItemRef::To(dock.Items[place].get()) : ItemRef{};
  dock.Pointer.HoveredItem = dock.Keys.Focus;
  if (dock.Keys.Focus != before) AnnounceFocus(dock);
  RequestFrame(dock, {.Poll = true});
}

// Where the menu of the focused item opens: the middle of its icon.
POINT MenuPoint(const DockItem& item) {
  const RectF& r = item.DisplayRect;
  return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
}

}  // namespace

void ToggleKeyboardMode(Dock& dock) {
  HWND main = dock.MainWindow();
  if (dock.Keys.Active) {
    EndKeyboardMode(dock, ReturnKeyboard::Yes);
    return;
  }
  if (!main || dock.Drag.ButtonDown || dock.MenuOpen || dock.ModalCount != 0) return;
  HWND previous = GetForegroundWindow();
  BringDockOut(dock);
  // Raised before the mode holds the z-order; a "zBottom" dock too.
  ApplyZOrder(dock, zTop, Setting::ForNow, FactsOf(dock));
  dock.Keys.Active = true;
  dock.Keys.Returned = previous != main ? previous : nullptr;
  // Activated by a move first: some window systems (this one under Wine) rebuild a window's
  // frame when it first becomes active, at its next move, which would drop the keyboard focus
  // given before.
  SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  SetForegroundWindow(main);
  SetFocus(main);
  FocusOn(dock, MoveFocus(Focusable(dock), kNoFocus, KeyCommand::First));
}

void EndKeyboardMode(Dock& dock, ReturnKeyboard back) {
  if (!dock.Keys.Active) return;
  HWND returned = dock.Keys.Returned;
  dock.Keys = KeyboardState{};
  RestoreZOrder(dock);
  // The hover is the pointer's again from this message on (a click that ended the mode acts on
  // what lies under the pointer, not on the focused item).
  UpdateHover(dock);
  if (back == ReturnKeyboard::Yes && returned && IsWindow(returned)) SetForegroundWindow(returned);
  RequestFrame(dock, {.Poll = true});
}

bool KeyOnDock(Dock& dock, UINT key) {
  if (!dock.Keys.Active) return false;
  const KeyCommand command = DecideKey(key, dock.Input.Shift, Edge(dock.Settings.Side).Horizontal());
  switch (command) {
    case KeyCommand::None:
      return false;
    case KeyCommand::Leave:
      EndKeyboardMode(dock, ReturnKeyboard::Yes);
      return true;
    case KeyCommand::Click:
      if (DockItem* item = Resolve(dock, dock.Keys.Focus)) ClickItem(dock, *item);
      return true;
    case KeyCommand::Menu:
      if (DockItem* item = Resolve(dock, dock.Keys.Focus)) ShowContextMenu(dock, MenuPoint(*item));
      return true;
    default:
      FocusOn(dock, MoveFocus(Focusable(dock), FocusPlace(dock), command));
      return true;
  }
}
