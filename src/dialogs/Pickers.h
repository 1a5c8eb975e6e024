// The system's choosers the "AddItem" commands open: a file, a folder.
#pragma once

#include <windows.h>

#include <string>

// The file the user chose (an "All Files" file dialog owned by owner); empty when cancelled.
std::wstring PickFileToAdd(HWND owner);
// The folder the user chose in the system's folder browser, as a path or a shell name
// ("::{...}"); empty when cancelled.
std::wstring PickFolderToAdd();
