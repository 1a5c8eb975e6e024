// The contract between the dock and a docklet library: the exports the dock looks for. Texts a
// docklet writes go into buffers of kDockletTextSize bytes that the dock zeroes first.
#pragma once

#include <windows.h>

inline constexpr int kDockletTextSize = 260;

// "OnGetInformation": the docklet's name, author, version and notes.
using OnGetInformationProc = void(__stdcall*)(char* name, char* author, int* version, char* notes);
