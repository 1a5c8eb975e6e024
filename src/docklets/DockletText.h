// Texts between the dock and docklets: docklets speak 8-bit text in which each byte is the
// character of the same code, and take buffers of kDockletTextSize bytes.
#pragma once

#include "docklets/DockletContract.h"

#include <cstddef>
#include <string>

inline constexpr size_t kDockletTextSize = ZV_DOCKLET_TEXT_SIZE;

// Each character of code 0..255 becomes the byte of that code; any other becomes '?'.
std::string ToDockletText(const std::wstring& text);
// Each byte becomes the character of the same code; reads at most max bytes, up to the first 0.
std::wstring FromDockletText(const char* text, size_t max = static_cast<size_t>(-1));
// A path as docklets can read it: as it is when every character has a byte of its own, else
// its short form when that has; empty when neither has (a volume without short names).
std::string ToDockletPath(const std::wstring& path);
// Copies text and its terminator into a docklet's buffer of kDockletTextSize bytes, cut to fit.
void CopyCutToBuffer(const std::string& text, char* buffer);
// Copies text and its terminator when they fit in kDockletTextSize bytes; else writes an empty
// string (the docklet's sign that the text did not fit). False when it did not fit.
bool CopyWholeOrEmpty(const std::string& text, char* buffer);
// The program folder (the current folder, which the dock's start sets to its program's folder),
// without a trailing backslash.
std::wstring DockletProgramFolder();
