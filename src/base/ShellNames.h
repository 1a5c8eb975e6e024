// Small shell-name services: special folders, display and parsing names.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

std::wstring ParsingName(LPCITEMIDLIST pidl);
std::wstring DisplayName(LPCITEMIDLIST pidl);
bool SpecialFolderExists(int csidl);
std::wstring SpecialFolderPath(int csidl);
std::wstring SpecialFolderName(int csidl);
