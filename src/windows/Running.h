// Which items' programs run, and the one normal form in which paths are compared.
#pragma once

#include <windows.h>

#include <string>

struct Dock;
struct DockItem;

std::wstring NormalizePath(const std::wstring& path, bool keepCase);
bool SamePath(const std::wstring& a, const std::wstring& b);
void RefreshRunning(Dock& dock, bool redraw);
void SetShowRunning(Dock& dock, bool on, bool redraw);
bool IsProgramRunning(Dock& dock, DockItem& item);
bool ActivateRunningWindow(Dock& dock, DockItem& item);
