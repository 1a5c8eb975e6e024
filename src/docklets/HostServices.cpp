#include "docklets/HostServices.h"

#include "app/Dock.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"

void SetDockAlign(Dock& dock, int align) {
  static constexpr int kOffsets[] = {-100, 0, 100};
  if (align < 0 || align > 2) return;
  dock.Settings.Offset = kOffsets[align];
  LayoutSlots(dock, SlotMoves::Jump);
  RequestFrame(dock, {});
}

void SetDockSide(Dock& dock, int side) { SetSide(dock, side, Redraw::Yes); }
