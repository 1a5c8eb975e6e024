// Time from a right click to the shown context menu: everything the dock does before the menu
// is tracked (the docklet listing, the shell's verbs, the popups, the forced frame), with 20
// docklet folders in "Docklets" and with none, on empty space, on a program and on a shell item.
#include "app/Commands.h"
#include "app/Dock.h"
#include "BenchSupport.h"
#include "app/DockWindows.h"
#include "app/MenuCommands.h"
#include "appearance/Gdiplus.h"
#include "frame/Frame.h"
#include "items/ItemList.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The docklet folder count for the second run, also named in the printed target.
constexpr int kDockletFolders = 20;

// Prefixes the fixture's build path with Z: and turns forward slashes into backslashes, so /a/b
// becomes Z:\a\b.
std::wstring DockletFixture() {
  std::wstring path = L"Z:" + zvtest::Widen(ZV_DOCKLET_FIXTURE);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// The count goes into the tag, so the two runs use separate folders. Each docklet gets
// Docklets\Dnn holding a copy of the fixture as Dnn.dll; n = 0 gives D01\D01.dll.
void Measure(int docklets, int repetitions) {
  const BenchDockFolder place(L"zvbenchm" + std::to_wstring(docklets) + L"_");
  for (int n = 0; n < docklets; ++n) {
    wchar_t name[16];
    std::swprintf(name, 16, L"D%02d", n + 1);
    const std::wstring sub = place.path + L"\\Docklets\\" + name;
    CreateDirectoryW(sub.c_str(), nullptr);
    CopyFileW(DockletFixture().c_str(), (sub + L"\\" + name + L".dll").c_str(), FALSE);
  }
  {
    FrameInput input;
    input.Pointer = POINT{800, 880};
    double opened = 0;
    int listed = 0;
    DockOptions options = place.Options(input);
    // Instead of showing the menu, this records the moment it would appear and its entry count,
    // then returns 0 at once, so no run waits for a choice.
    options.TrackMenu = [&](HMENU menu, POINT) {
      opened = NowMs();
      listed = GetMenuItemCount(menu);
      return 0u;
    };
    Dock dock(std::move(options));
    // A forced frame first lays out the items before any click is measured.
    RunFrame(dock, {.Force = true});
    DockItem* program = nullptr;
    DockItem* shell = nullptr;
    // Takes the first real item with UseContext as the shell item and the first without it as the
    // program; either stays null if the dock has no such item.
    for (auto& item : dock.Items) {
      if (item->Temporary || item->IsSeparator) continue;
      if (item->UseContext && !shell) shell = item.get();
      if (!item->UseContext && !program) program = item.get();
    }
    const struct {
      const char* name;
      DockItem* item;
    } targets[] = {{"empty space", nullptr}, {"a program", program}, {"a shell item", shell}};
    for (const auto& target : targets) {
      std::vector<double> toShown, whole;
      for (int i = 0; i < repetitions; ++i) {
        // The click target is set as the hovered item directly, with no pointer movement.
        dock.Pointer.HoveredItem = ItemRef::To(target.item);
        const double t0 = NowMs();
        ShowContextMenu(dock);
        const double t1 = NowMs();
        // toShown ends when TrackMenu is reached; whole also covers what ShowContextMenu does
        // after the menu returns.
        toShown.push_back(opened - t0);
        whole.push_back(t1 - t0);
      }
      const Spread shown = SpreadOf(toShown), all = SpreadOf(whole);
      // listed holds the entry count of the last menu tracked for this target.
      std::printf("%9d | %-13s | %7.2fms %7.2fms %7.2fms | %7.2fms %7.2fms | %d\n", docklets, target.name, shown.median,
                  shown.p95, shown.worst, all.median, all.p95, listed);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // At least 5 repetitions, 50 by default.
  const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 50;
  OleSession ole;
  GdiplusSession gdiplus;
  RegisterDockClasses(GetModuleHandleW(nullptr));
  std::printf("Right click to shown menu (%d repetitions; the menu answered at once; the whole menu with its save "
              "and frame)\n",
              repetitions);
  std::printf("%9s | %-13s | %9s %9s %9s | %9s %9s | %s\n", "docklets", "clicked on", "median", "p95", "worst",
              "whole med", "whole p95", "entries");
  // Each run builds its own folder and dock, first with no docklet folders and then with
  // kDockletFolders.
  for (int docklets : {0, kDockletFolders}) Measure(docklets, repetitions);
  std::printf("target: below 100 ms from the right click to the shown menu with %d docklet folders\n", kDockletFolders);
  return 0;
}
