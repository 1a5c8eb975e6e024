// Writing pictures to files with the platform's encoders (tools, tests, contact sheets).
#pragma once

#include "appearance/Gdiplus.h"

#include <string>

// The encoder for a MIME type such as "image/png"; false when the platform has none.
bool FindImageEncoder(const wchar_t* mime, CLSID& clsid);
bool SavePng(Gdiplus::Image& image, const std::wstring& path);
