// The context menu of the dock and its items: opened by a right click, its choice carried out
// with the follow-ups every command has (a save and a frame, a cancelled menu included).
#pragma once

#include "menu/MenuModel.h"

struct Dock;
struct DockItem;

// What the menu depends on, as the dock is now (the docklet names listed from "Docklets").
MenuFacts MenuFactsOf(const Dock& dock, const DockItem* item);
// Opens the menu for the hovered item (or the dock alone) and carries out the choice.
void ShowContextMenu(Dock& dock);
// The same with the menu at `at` (screen pixels): keyboard mode opens it at the focused item.
void ShowContextMenu(Dock& dock, POINT at);
