#include "appearance/ImageLoader.h"

#include "app/Handles.h"

#include <cwctype>
#include <vector>

// First cut: pictures decoded from memory and the stock fallback. The icon paths follow.

namespace {

bool ReadWholeFile(const std::wstring& path, std::vector<BYTE>& out) {
  UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size) || size.QuadPart <= 0 || size.QuadPart > (256ll << 20)) return false;
  out.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return ReadFile(f.get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr) && read == out.size();
}

}  // namespace

bool HasExtensionIn(const std::wstring& path, std::initializer_list<const wchar_t*> extensions) {
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring ext = path.substr(dot + 1);
  for (auto& c : ext)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  for (const wchar_t* e : extensions)
    if (ext == e) return true;
  return false;
}

DockBitmap DockBitmapFromPngBytes(const BYTE* bytes, size_t size) {
  DockBitmap result;
  if (!bytes || size == 0) return result;
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return result;
  void* p = GlobalLock(block.get());
  if (!p) return result;
  memcpy(p, bytes, size);
  GlobalUnlock(block.get());
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.put()))) return result;
  std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream.get()));
  if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) return result;
  DockBitmap streamed;
  streamed.Attach(decoded.release());
  // The copy no longer reads from the stream, so stream and block may go.
  DockBitmap copy(streamed);
  return copy;
}

DockBitmap LoadDockImage(const std::wstring& reference, bool keepTransparent, bool shellIconForLibraries) {
  DockBitmap working;
  if (reference.empty()) return working;
  std::wstring path = reference;
  const size_t q = path.rfind(L'?');
  if (q != std::wstring::npos) path.resize(q);
  const DWORD attrs = GetFileAttributesW(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return working;
  if (HasExtensionIn(path, {L"png", L"bmp", L"gif", L"jpg", L"jpeg", L"tiff", L"exif", L"wmf", L"emf"})) {
    std::vector<BYTE> bytes;
    if (ReadWholeFile(path, bytes)) {
      working = DockBitmapFromPngBytes(bytes.data(), bytes.size());
      working.EnsureArgb();
    }
  }
  if (!working.IsValid()) {
    std::vector<BYTE> bytes;
    if (ReadWholeFile(kUnknownIconPath, bytes)) working = DockBitmapFromPngBytes(bytes.data(), bytes.size());
  }
  if (!keepTransparent) working.FillTransparent();
  return working;
}
