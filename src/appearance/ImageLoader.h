// The one picture loader: image references (a path, optionally "?" and an icon index) become
// DockBitmaps from pictures, .ico files, programs' and libraries' icon groups or the shell,
// with the stock picture as the last resort.
#pragma once

#include "appearance/DockBitmap.h"

#include <initializer_list>
#include <string>

inline constexpr const wchar_t* kUnknownIconPath = L"Defaults\\DefaultIcons\\Unknown.png";

DockBitmap LoadDockImage(const std::wstring& reference, bool keepTransparent = false,
                         bool shellIconForLibraries = false);
DockBitmap DockBitmapFromIcon(HICON icon);  // the caller keeps the icon
DockBitmap DockBitmapFromIconResource(HMODULE module, HRSRC resource);
DockBitmap DockBitmapFromIconBits(const BYTE* bytes, size_t size);
DockBitmap DockBitmapFromPngBytes(const BYTE* bytes, size_t size);
int BestIcoEntrySize(const std::wstring& path);  // pixels; 0 when there is none
std::wstring GetResourceNameByIndex(HMODULE module, LPCWSTR type, int n);  // n is 1-based
std::wstring GetFirstResourceName(HMODULE module, LPCWSTR type);
bool HasExtensionIn(const std::wstring& path, std::initializer_list<const wchar_t*> extensions);
// A new 32bppARGB bitmap, top row first, from bottom-up 32-bit pixels; null on failure.
Gdiplus::Bitmap* BitmapFromBottomUpDib(const BITMAPINFOHEADER& header, const void* pixels);
