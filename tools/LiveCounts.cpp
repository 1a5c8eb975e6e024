// Prints what the running dock holds, one "name value" line each: its live objects by kind (as
// the dock counts its owners), the frames drawn since its start, and its main window's rectangle.
// The campaign scripts sample it to see that nothing grows while the dock runs for long.
// Exit code 1 when no dock runs.
#include "base/Names.h"

#include <cstdio>
#include <iterator>

namespace {

struct KindName {
  LiveKind Kind;
  const wchar_t* Name;
};

constexpr KindName kKinds[] = {
    {LiveKind::Items, L"Items"},
    {LiveKind::Windows, L"Windows"},
    {LiveKind::MemoryDCs, L"MemoryDCs"},
    {LiveKind::GdiObjects, L"GdiObjects"},
    {LiveKind::Icons, L"Icons"},
    {LiveKind::Modules, L"Modules"},
    {LiveKind::Kernel, L"Kernel"},
    {LiveKind::Globals, L"Globals"},
    {LiveKind::ItemLists, L"ItemLists"},
    {LiveKind::HostImages, L"HostImages"},
    {LiveKind::DockletLibraries, L"DockletLibraries"},
    {LiveKind::DropTargets, L"DropTargets"},
    {LiveKind::FramesDrawn, L"FramesDrawn"},
};

}  // namespace

int wmain() {
  HWND main = FindWindowW(kMainClass, kMainTitle);
  if (!main) return 1;
  for (const KindName& kind : kKinds) {
    DWORD_PTR answer = 0;
    // A dock that hangs must not hang the script that samples it.
    if (!SendMessageTimeoutW(main, WM_ZV_LIVECOUNT, static_cast<WPARAM>(kind.Kind), 0, SMTO_ABORTIFHUNG, 2000, &answer))
      return 1;
    std::wprintf(L"%ls %ld\n", kind.Name, static_cast<long>(answer));
  }
  RECT r{};
  GetWindowRect(main, &r);
  std::wprintf(L"MainWindow %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
  return 0;
}
