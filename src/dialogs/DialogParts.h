// What the dock's two dialogs share: their children, texts read whole, translation on opening
// and a picture shown in a static control without deleting what the control still draws.
#pragma once

#include "base/Handles.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class DockBitmap;
class Translations;

std::vector<HWND> Children(HWND dialog);
// The whole text, however long.
std::wstring WindowText(HWND w);
std::wstring ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::wstring& text);
// Every child's key becomes its translation where there is one, then the caption.
void TranslateDialog(HWND dialog, const Translations& texts);
// Shows the picture, over `background` (0xAARRGGBB; transparent black by default), in the
// static control `id`. The control may copy a
// bitmap or hold it: a bitmap is deleted only once the control no longer holds it, and the one
// it holds stays in `held` until the next call or the dialog's end.
void ShowPicture(HWND dialog, int id, const DockBitmap& picture, UniqueGdiObject& held, uint32_t background = 0);
// The dialogs' face colour as 0xAARRGGBB, opaque.
uint32_t DialogFaceColour();
