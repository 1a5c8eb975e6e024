// The docklet contract from the host's side: listing docklet libraries, loading one for an
// item, creating, saving, feeding it clicks, drops and its window's messages, and unloading it.
#pragma once

#include "base/Handles.h"
#include "docklets/DockletContract.h"

#include <windows.h>

#include <string>
#include <vector>

struct Dock;
struct DockItem;

// The exports of one docklet library, looked up once when it is loaded; a missing one is null.
struct DockletExports {
  OnCreateProc OnCreate = nullptr;
  OnSaveProc OnSave = nullptr;
  OnDestroyProc OnDestroy = nullptr;
  OnMouseProc OnLeftButtonClick = nullptr;
  OnMouseProc OnDoubleClick = nullptr;
  OnMouseProc OnLeftButtonHeld = nullptr;
  OnMouseProc OnRightButtonClick = nullptr;
  OnConfigureProc OnConfigure = nullptr;
  OnAcceptDropFilesProc OnAcceptDropFiles = nullptr;
  OnDropFilesProc OnDropFiles = nullptr;
  OnProcessMessageProc OnProcessMessage = nullptr;
};

// A docklet's library as an item holds it: the module, its exports, and what "OnCreate"
// returned (handed back in every call, never touched).
struct DockletLibrary {
  UniqueModule Module;
  DockletExports Calls;
  void* Data = nullptr;
  HWND Window = nullptr;  // the item's window, handed to "OnCreate"
  std::wstring Folder;    // the library's folder, in full, with a trailing backslash

  // Libraries loaded for items, alive in the process (for checks that removal frees them).
  static long LiveCount();
};

// A docklet library found in the folder "Docklets" and the name it gives itself.
struct DockletListing {
  std::wstring Name;
  std::wstring File;  // "Docklets\" + its folder + "\" + its file
};
// Every "*.dll" in every folder of "Docklets" (at most max of them) that answers
// "OnGetInformation", in the folders' order; each library is loaded only for the question.
std::vector<DockletListing> ListDocklets(size_t max);

// Loads the item's docklet library (its DockletFile, relative to the program folder) and calls
// "OnCreate" with the settings place the moment calls for. A library that does not load leaves
// the item with the unknown picture and keeps its DockletFile and stored settings, so that the
// docklet comes back with its library. Nothing for an item without a DockletFile or one loaded.
void LoadDocklet(Dock& dock, DockItem& item);
// "OnDestroy", then the item's window goes (with the docklet's timers and any tick on its way),
// then the library: nothing of the docklet is called again. An item without one: nothing.
void UnloadDocklet(DockItem& item);
// At every save, for every item written (in the order written): empties the item's section of
// the docklet settings file, then lets a docklet save its own settings there (a docklet whose
// library did not load gets back the settings it had).
void SaveDocklets(Dock& dock, const std::vector<DockItem*>& written);

// The mouse exports, with the pointer relative to the item and the item's size; false when the
// item hosts no docklet or the export is missing.
bool DockletLeftClick(Dock& dock, DockItem& item);
bool DockletDoubleClick(Dock& dock, DockItem& item);
bool DockletLeftHeld(Dock& dock, DockItem& item);
// "OnRightButtonClick", else "OnConfigure": true when the docklet handled the click (the dock's
// menu does not follow).
bool DockletRightClick(Dock& dock, DockItem& item);
// The clock docklet, which always gets the dock's menu and whose icon settings are its own.
bool IsClockDocklet(const DockItem& item);

// The item's icon settings: the dialog, or for the clock docklet its own "OnConfigure".
void OpenItemIconSettings(Dock& dock, DockItem& item);

// Whether a drag entering the item may drop there: ordinary items yes, docklets as they answer,
// temporary items and separators never (their docklet is not asked).
bool ItemAcceptsDrop(DockItem& item);
// Hands files dropped on a docklet that accepts them over as a dropped-file list (8-bit names,
// a name beyond that range in its short form; empty paths and those without one skipped). True when the docklet took a list; the docklet owns it then.
bool DropFilesOnDocklet(DockItem& item, const std::vector<std::wstring>& paths);

// A message of the item's window, after the dock's own handling: "OnProcessMessage".
void DockletMessage(DockItem& item, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
