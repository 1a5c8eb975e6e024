/*
 * Converts between the dock's wide strings and the 8-bit text docklets use, one byte per character
 * code. A path with characters beyond 255 falls back to its short form. Two copiers fit text into
 * docklet buffers of kDockletTextSize bytes: one cuts it, the other refuses it.
 */
#include "docklets/DockletText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool EveryCharacterHasAByte(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c <= 0xFF; });
}

}  // namespace

std::string ToDockletText(const std::wstring& text) {
  std::string out(text.size(), '\0');
  std::transform(text.begin(), text.end(), out.begin(),
                 [](wchar_t c) { return c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?'; });
  return out;
}

std::wstring FromDockletText(const char* text, size_t max) {
  if (!text) return {};
  // Stops at max even without a terminator, so an unterminated docklet buffer is never read past
  // its end.
  const size_t length = strnlen(text, max);
  std::wstring out(length, L'\0');
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  return out;
}

std::string ToDockletPath(const std::wstring& path) {
  if (EveryCharacterHasAByte(path)) return ToDockletText(path);
  // This first call only asks for the size, terminator included; zero means the path has no short
  // form, for instance because it does not exist.
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::vector<wchar_t> shortForm(needed + 1, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
  // A length at or past the buffer size means the call failed or needed more room.
  if (length == 0 || length >= shortForm.size()) return {};
  const std::wstring text(shortForm.data(), length);
  return EveryCharacterHasAByte(text) ? ToDockletText(text) : std::string();
}

void CopyCutToBuffer(const std::string& text, char* buffer) {
  if (!buffer) return;
  const size_t length = std::min(text.size(), kDockletTextSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

bool CopyWholeOrEmpty(const std::string& text, char* buffer) {
  if (!buffer) return false;
  if (text.size() >= kDockletTextSize) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::wstring DockletProgramFolder() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring folder(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, folder.data());
  // A length not below needed means the folder changed between the two calls, so the result is
  // emptied.
  folder.resize(length < needed ? length : 0);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}
