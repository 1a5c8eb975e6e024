// Keyboard mode: the focus hot key gives the dock the keyboard. The dock comes out and rises
// above other windows for the while, the focused item is magnified as if the pointer were over
// it, and the keys along the row move the focus, click and open the menu; Escape, a click with
// the pointer or another window taking the keyboard ends it.
#pragma once

#include <windows.h>

struct Dock;

enum class ReturnKeyboard : bool { No, Yes };

// The focus hot key: keyboard mode starts (on the first item), or ends when it is on.
void ToggleKeyboardMode(Dock& dock);
// Ends keyboard mode: the z-order and the hover as they were; with ReturnKeyboard::Yes the keyboard
// goes back to the window that had it.
void EndKeyboardMode(Dock& dock, ReturnKeyboard back);
// A key pressed while the dock has the keyboard; true when the key was the dock's.
bool KeyOnDock(Dock& dock, UINT key);
