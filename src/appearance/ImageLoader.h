// The one picture loader: image references (a path, optionally "?" and an icon index) become
// DockBitmaps from pictures, .ico files, programs' and libraries' icon groups or the shell,
// with the stock picture as the last resort.
#pragma once

#include "appearance/DockBitmap.h"

#include <initializer_list>
#include <string>
#include <vector>

// What a picture keeps of its transparency: fully transparent pixels filled (black with alpha 1,
// so layered windows still take the pointer there), or kept as they are.
enum class Transparent : bool { Filled, Kept };
// Where a library's picture comes from when no icon index is written: its own first icon group,
// or the shell's icon for the file.
enum class LibraryIcon : bool { OwnGroups, Shell };

inline constexpr const wchar_t* kUnknownIconPath = L"Defaults\\DefaultIcons\\Unknown.png";

// reference: a path, optionally followed by "?" and an icon index (split at the last "?"):
// none or 0 gives a program's or library's first icon group, n > 0 the (n+1)-th group in
// enumeration order, n < 0 the group whose identifier is -n. Files are read into memory and
// decoded there, so none stays open. Empty references, missing files and folders give the
// invalid 1x1 placeholder; anything else unloadable gives the shell's icon, then the stock
// picture. With Transparent::Filled no pixel of the result has alpha 0. `wanted` is the largest
// edge the picture is shown at: an .ico file gives the image nearest to it and not below it (0:
// the largest image of its deepest colour depth, 256-pixel images left out).
DockBitmap LoadDockImage(const std::wstring& reference, Transparent transparent = Transparent::Filled,
                         LibraryIcon library = LibraryIcon::OwnGroups, int wanted = 0);
DockBitmap DockBitmapFromIcon(HICON icon);  // the caller keeps the icon
DockBitmap DockBitmapFromIconResource(HMODULE module, HRSRC resource);
// One icon image: a classic one (checked against `size` before the system reads it) or an
// encoded picture such as the PNG-compressed large images.
DockBitmap DockBitmapFromIconBits(const BYTE* bytes, size_t size);
// Any encoded picture GDI+ reads, metafiles included, as a 32bppARGB copy that no longer
// needs the bytes.
DockBitmap DockBitmapFromPngBytes(const BYTE* bytes, size_t size);
int BestIcoEntrySize(const std::wstring& path);  // pixels; 0 when there is none
std::wstring GetResourceNameByIndex(HMODULE module, LPCWSTR type, int n);  // n is 1-based
// The first name of that type; an integer identifier keeps all its bits ("#32512").
std::wstring GetFirstResourceName(HMODULE module, LPCWSTR type);
// The whole file in memory, read through a handle that is closed again at once, so no picture
// keeps its file open or locked; false for missing, empty or oversized files.
bool ReadWholeFile(const std::wstring& path, std::vector<BYTE>& out);
// A picture file GDI+ decodes: png, bmp, gif, jpg, jpeg, tiff, exif, wmf, emf (any case).
bool HasPictureExtension(const std::wstring& path);
bool HasExtensionIn(const std::wstring& path, std::initializer_list<const wchar_t*> extensions);
// A new 32bppARGB bitmap, top row first, from bottom-up 32-bit pixels; null on failure.
Gdiplus::Bitmap* BitmapFromBottomUpDib(const BITMAPINFOHEADER& header, const void* pixels);
