/*
 * Looks up a platform image encoder by MIME type and saves pictures as PNG with it.
 */
#include "appearance/ImageFile.h"

#include <cwchar>
#include <vector>

bool FindImageEncoder(const wchar_t* mime, CLSID& clsid) {
  UINT count = 0, size = 0;
  // The first call gives the codec count and the byte size of one buffer that holds the entries
  // and the strings they point to.
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, mime) == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

bool SavePng(Gdiplus::Image& image, const std::wstring& path) {
  CLSID png{};
  return FindImageEncoder(L"image/png", png) && image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}
