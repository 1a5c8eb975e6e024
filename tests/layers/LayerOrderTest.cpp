// The layer order of src/: a folder includes only headers of its own layer and those below it,
// and the Dock record, which every folder of the dock may read. The order is the README's
// "Building blocks".
#include "appearance/ImageLoader.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

// From the bottom up.
const std::vector<std::string> kOrder = {"base",   "config",  "appearance", "items",    "effects", "geometry",
                                         "output", "pointer", "frame",      "windows",  "dialogs", "docklets",
                                         "launch", "menu",    "dragdrop",   "app"};
// The other deliverables share the basics only (the clock also the docklet contract header).
const std::vector<std::string> kSeparate = {"hook", "clock"};
constexpr const char* kDockRecord = "app/Dock.h";
// Only clock gets this exception. For any other folder, this header follows the normal rank rule.
constexpr const char* kDockletContract = "docklets/DockletContract.h";

// Gives the position of folder in kOrder, counting from base at 0 up to app at 15, or -1 for a
// folder not listed. For example, geometry is 5 and pointer is 7.
int Rank(const std::string& folder) {
  const auto it = std::find(kOrder.begin(), kOrder.end(), folder);
  return it == kOrder.end() ? -1 : static_cast<int>(it - kOrder.begin());
}

bool IsSeparate(const std::string& folder) {
  return std::find(kSeparate.begin(), kSeparate.end(), folder) != kSeparate.end();
}

// Whether a file of `folder` may include the header `included` ("folder/Header.h").
bool MayInclude(const std::string& folder, const std::string& included) {
  // Takes the folder part of the header path, up to the first slash. Includes only yields paths
  // that contain a slash.
  const std::string target = included.substr(0, included.find('/'));
  if (target == folder) return true;
  // Separate folders return here, before the Dock record check. So hook may include only base and
  // its own headers, and clock may also include just the docklet contract.
  if (IsSeparate(folder)) return target == "base" || (folder == "clock" && included == kDockletContract);
  // Any folder outside kSeparate may include the Dock record, whatever its rank.
  if (included == kDockRecord) return true;
  // Ranks are compared downward. Geometry (5) including items/ItemList.h (3) passes,
  // pointer/Pointer.h (7) does not, and an unlisted folder on either side (-1) fails this check.
  const int from = Rank(folder), to = Rank(target);
  return from >= 0 && to >= 0 && to <= from;
}

// Builds a backslash path to src under drive Z: from ZV_SOURCE_DIR, in the form the Win32 find
// calls below take.
std::wstring SourceRoot() {
  std::wstring root = L"Z:" + zvtest::Widen(ZV_SOURCE_DIR) + L"/src";
  std::replace(root.begin(), root.end(), L'/', L'\\');
  return root;
}

// Returns the sorted names of entries matching pattern, keeping folders when folders is true and
// plain files otherwise. The dot entries are dropped, and a pattern that finds nothing yields an
// empty list.
std::vector<std::string> Names(const std::wstring& pattern, bool folders) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folders) out.push_back(zvtest::Narrow(name));
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  // Sorting makes the order of the folders walked, and of the violations reported, independent of
  // the order the system enumerates them.
  std::sort(out.begin(), out.end());
  return out;
}

// Every `#include "folder/Header.h"` of the file.
std::vector<std::string> Includes(const std::wstring& path) {
  std::vector<BYTE> bytes;
  ReadWholeFile(path, bytes);
  const std::string text(bytes.begin(), bytes.end());
  // Only quoted includes whose path begins with letters and a slash match, anywhere in the text.
  // Angle-bracket includes and includes without a folder are never checked. Group 1 holds the
  // path.
  static const std::regex include(R"re(#\s*include\s*"([A-Za-z]+/[^"]+)")re");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

// Pins MayInclude on single cases before the scans below rely on it: same folder, downward,
// upward, the Dock record, both separate folders and an unlisted folder.
TEST(LayerOrder, TheRuleAllowsDownwardIncludesAndTheDockRecordOnly) {
  struct Case {
    const char* folder;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"items", "items/ItemList.h", true},
      {"geometry", "items/ItemList.h", true},
      {"geometry", "pointer/Pointer.h", false},
      {"config", "appearance/Skin.h", false},
      {"items", "app/Dock.h", true},
      {"items", "app/Commands.h", false},
      {"app", "menu/ContextMenu.h", true},
      {"hook", "base/Names.h", true},
      {"hook", "app/Dock.h", false},
      {"clock", "docklets/DockletContract.h", true},
      {"clock", "docklets/DockletHost.h", false},
      {"nowhere", "base/Names.h", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MayInclude(c.folder, c.included), c.allowed) << c.folder << " -> " << c.included;
}

TEST(LayerOrder, EveryFolderOfTheSourcesHasItsPlace) {
  // A folder under src with no place in kOrder or kSeparate fails here. In the scan below, most of
  // its includes would be rejected anyway.
  const std::vector<std::string> folders = Names(SourceRoot() + L"\\*", true);
  // An empty listing means the root was not found. Stopping here keeps the loop from passing with
  // nothing checked.
  ASSERT_FALSE(folders.empty()) << zvtest::Narrow(SourceRoot());
  for (const std::string& folder : folders) {
    if (folder == "resources") continue;  // no code
    EXPECT_TRUE(Rank(folder) >= 0 || IsSeparate(folder)) << "src/" << folder << " is missing from the layer order";
  }
}

// Walks each .h and .cpp directly inside each src folder (deeper folders are not entered). It
// collects every include MayInclude rejects and reports them all in one failure.
TEST(LayerOrder, NoFolderIncludesOneAboveIt) {
  std::vector<std::string> upward;
  size_t files = 0;
  for (const std::string& folder : Names(SourceRoot() + L"\\*", true)) {
    const std::wstring dir = SourceRoot() + L"\\" + zvtest::Widen(folder);
    for (const std::string& file : Names(dir + L"\\*", false)) {
      if (!file.ends_with(".h") && !file.ends_with(".cpp")) continue;
      ++files;
      for (const std::string& included : Includes(dir + L"\\" + zvtest::Widen(file)))
        if (!MayInclude(folder, included)) upward.push_back(folder + "/" + file + " includes " + included);
    }
  }
  // More than 50 files shows the walk reached the sources. A wrong root or filter would find none,
  // and the empty violation list would pass.
  EXPECT_GT(files, 50u);
  std::string list;
  for (const std::string& line : upward) list += "\n  " + line;
  EXPECT_TRUE(upward.empty()) << "includes that run up the layer order:" << list;
}

// Below the pointer layer, code decides on the facts handed to it (FrameFacts: the hovered item
// and side, the pressed and dragged item, the pointer position, the slide offset, an open menu
// or dialog) and never reads the pointer, drag, slide, menu or dialog state of the dock record.
constexpr const char* kPointerLayer = "pointer";

// Returns each text that reads the dock record's pointer, drag, slide, menu-open or modal state.
// The read must go through a receiver named dock, Owner, g_Dock or dock_, with . or ->.
std::vector<std::string> PointerStateReads(const std::wstring& path) {
  std::vector<BYTE> bytes;
  ReadWholeFile(path, bytes);
  const std::string text(bytes.begin(), bytes.end());
  // The word boundary before the receiver rejects names that merely end in it, such as mydock. The
  // one after the member rejects longer names such as PointerPos. Input.Pointer is matched on its
  // own, so dock.Input.Now passes.
  static const std::regex read(
      R"re(\b(?:dock|Owner|g_Dock|dock_)\s*(?:\.|->)\s*(?:(?:Pointer|Drag|Slide)\b|MenuOpen\b|ModalCount\b|Input\s*\.\s*Pointer\b))re");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), read); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

// Checks the pattern on one line at a time, since PointerStateReads reads from a path. Reads
// through facts or other dock members must not match.
TEST(LayerOrder, TheRuleForPointerStateCatchesItsReads) {
  struct Case {
    const char* line;
    bool read;
  };
  const Case cases[] = {
      {"if (dock.Pointer.MouseOver) {", true},   {"dock->Drag.ButtonDown", true},
      {"Owner->Slide.HideOffset", true},        {"if (dock.MenuOpen)", true},
      {"dock.ModalCount != 0", true},           {"NearestItem(dock, dock.Input.Pointer, after)", true},
      {"facts.MenuOpen", false},                {"dock.Input.Now", false},
      {"dock.Settings.AutoHide", false},        {"item.Pressed", false},
  };
  const std::wstring file = zvtest::TempDir() + L"\\zv_layer_case.cpp";
  for (const Case& c : cases) {
    // CREATE_ALWAYS truncates the file, so each case is checked on its own line alone.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, c.line, static_cast<DWORD>(strlen(c.line)), &written, nullptr);
    CloseHandle(h);
    EXPECT_EQ(!PointerStateReads(file).empty(), c.read) << c.line;
  }
  DeleteFileW(file.c_str());
}

TEST(LayerOrder, NoFolderBelowThePointerReadsThePointersState) {
  std::vector<std::string> reads;
  for (const std::string& folder : Names(SourceRoot() + L"\\*", true)) {
    // Only folders ranked below pointer are scanned, base through output. Unlisted folders, and
    // pointer and above, are skipped.
    if (Rank(folder) < 0 || Rank(folder) >= Rank(kPointerLayer)) continue;
    const std::wstring dir = SourceRoot() + L"\\" + zvtest::Widen(folder);
    for (const std::string& file : Names(dir + L"\\*", false)) {
      if (!file.ends_with(".h") && !file.ends_with(".cpp")) continue;
      for (const std::string& read : PointerStateReads(dir + L"\\" + zvtest::Widen(file)))
        reads.push_back(folder + "/" + file + ": " + read);
    }
  }
  std::string list;
  for (const std::string& line : reads) list += "\n  " + line;
  EXPECT_TRUE(reads.empty()) << "state of the pointer layer read below it (hand it down as FrameFacts):" << list;
}

}  // namespace
