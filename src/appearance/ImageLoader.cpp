#include "appearance/ImageLoader.h"

#include "appearance/IconFormats.h"
#include "base/Handles.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <shellapi.h>
#include <vector>

namespace {

constexpr std::initializer_list<const wchar_t*> kIconExtensions = {L"ico", L"icon"};
constexpr std::initializer_list<const wchar_t*> kProgramExtensions = {L"exe", L"scr"};
constexpr std::initializer_list<const wchar_t*> kLibraryExtensions = {L"bin", L"dll", L"ocx", L"cpl"};
constexpr std::initializer_list<const wchar_t*> kImageExtensions = {L"png", L"bmp", L"gif", L"jpg", L"jpeg",
                                                                     L"tiff", L"exif", L"wmf", L"emf"};

// A resource's bytes and their size, or null when they do not lie whole in the module's own
// mapping: a damaged library's resource directory may name any address and size, and the system
// hands them on unchecked.
const BYTE* ResourceBytes(HMODULE module, HRSRC resource, size_t& size) {
  size = 0;
  HGLOBAL loaded = LoadResource(module, resource);
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return nullptr;
  const size_t claimed = SizeofResource(module, resource);
  // A module loaded as data has flags in the low bits of its handle.
  const auto* base = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(module) & ~uintptr_t(3));
  if (claimed > UINTPTR_MAX - reinterpret_cast<uintptr_t>(bytes)) return nullptr;
  constexpr DWORD kReadable =
      PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  for (const BYTE* at = bytes; at < bytes + claimed || at == bytes;) {
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT || info.AllocationBase != base ||
        !(info.Protect & kReadable) || (info.Protect & PAGE_GUARD))
      return nullptr;
    at = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
  }
  size = claimed;
  return bytes;
}

}  // namespace

bool ReadWholeFile(const std::wstring& path, std::vector<BYTE>& out) {
  UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxPictureFileBytes) return false;
  out.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return ReadFile(f.get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr) && read == out.size();
}

bool HasPictureExtension(const std::wstring& path) { return HasExtensionIn(path, kImageExtensions); }

namespace {

// The image reference split at its last "?", with the index already turned into what the
// resource path uses: a 1-based position (first group when none was written or it was 0),
// or a negative integer identifier.
struct ImageReference {
  std::wstring path;
  int index = 1;
  bool useFirstGroup = true;
};

// Decimal text as the C runtime reads it: leading blanks, an optional sign, digits; anything
// else ends the number, and no digits give 0. Values beyond int are clamped.
int ParseIndex(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

ImageReference SplitReference(const std::wstring& reference) {
  ImageReference r;
  const size_t q = reference.rfind(L'?');
  if (q == std::wstring::npos) {
    r.path = reference;
    return r;
  }
  r.path = reference.substr(0, q);
  const int written = ParseIndex(reference.substr(q + 1));
  // Only a written 0 means "the first group": 256 or -256 are ordinary indexes.
  if (written == 0) {
    r.index = 1;
    r.useFirstGroup = true;
  } else if (written > 0) {
    r.index = written == INT_MAX ? INT_MAX : written + 1;
    r.useFirstGroup = false;
  } else {
    r.index = written;
    r.useFirstGroup = false;
  }
  return r;
}

std::wstring ResourceName(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  std::wstring s(name);
  if (s.size() >= MAX_PATH) s.resize(MAX_PATH - 1);
  return s;
}

struct NameSearch {
  int remaining;
  std::wstring name;
};

BOOL CALLBACK TakeNthName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* search = reinterpret_cast<NameSearch*>(param);
  if (--search->remaining > 0) return TRUE;
  search->name = ResourceName(name);
  return FALSE;
}

// A metafile from the stream drawn into a new ARGB bitmap of its own size; null when the
// stream holds no metafile.
std::unique_ptr<Gdiplus::Bitmap> RenderMetafile(IStream* stream) {
  void* memory = Gdiplus::DllExports::GdipAlloc(sizeof(Gdiplus::Metafile));
  if (!memory) return nullptr;
  std::unique_ptr<Gdiplus::Metafile> metafile(::new (memory) Gdiplus::Metafile(stream));
  if (metafile->GetLastStatus() != Gdiplus::Ok) return nullptr;
  const UINT w = metafile->GetWidth(), h = metafile->GetHeight();
  if (!SanePictureSize(w, h)) return nullptr;
  auto bitmap = NewArgbBitmap(static_cast<int>(w), static_cast<int>(h));
  if (!bitmap) return nullptr;
  Gdiplus::Graphics g(bitmap.get());
  if (g.GetLastStatus() != Gdiplus::Ok ||
      g.DrawImage(metafile.get(), 0, 0, static_cast<INT>(w), static_cast<INT>(h)) != Gdiplus::Ok)
    return nullptr;
  return bitmap;
}

// A copy of the pixels decoded from encoded bytes (PNG, BMP, GIF, JPEG, TIFF, WMF, EMF), and
// the pixel format the picture had. A PNG header that claims an absurd size is refused before
// the decoder tries to allocate it.
DockBitmap DecodePicture(const BYTE* bytes, size_t size, Gdiplus::PixelFormat* decodedFormat) {
  DockBitmap result;
  if (!bytes || size == 0 || size > static_cast<size_t>(kMaxPictureFileBytes)) return result;
  if (!PngSizeSane(bytes, size)) return result;
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return result;
  void* p = GlobalLock(block.get());
  if (!p) return result;
  memcpy(p, bytes, size);
  GlobalUnlock(block.get());
  // The stream does not own the block; the decoded bitmap may read from the stream until its
  // pixels are copied out, so the three are released in reverse order of creation.
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.put()))) return result;
  auto decoded = MakeGdiplusBitmap(stream.get(), FALSE);
  const bool renderedMetafile = !decoded;
  if (!decoded) {
    // Metafiles (WMF, EMF) are no bitmaps: they are drawn once at their own size.
    const LARGE_INTEGER start{};
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return result;
    decoded = RenderMetafile(stream.get());
  }
  if (!decoded || !SanePictureSize(decoded->GetWidth(), decoded->GetHeight())) return result;
  // A drawn metafile counts as another format: like any redraw it gets the transparent fill.
  if (decodedFormat) *decodedFormat = renderedMetafile ? PixelFormatUndefined : decoded->GetPixelFormat();
  // Pictures come out as 32bppARGB, whatever their own format.
  auto copy = NewArgbBitmap(static_cast<int>(decoded->GetWidth()), static_cast<int>(decoded->GetHeight()));
  if (!copy) return result;
  Gdiplus::Rect all(0, 0, static_cast<int>(decoded->GetWidth()), static_cast<int>(decoded->GetHeight()));
  Gdiplus::BitmapData from{}, to{};
  if (decoded->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &from) != Gdiplus::Ok) return result;
  if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &to) == Gdiplus::Ok) {
    for (int y = 0; y < all.Height; ++y)
      memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
             static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(y) * from.Stride,
             static_cast<size_t>(all.Width) * 4);
    copy->UnlockBits(&to);
    decoded->UnlockBits(&from);
    result.Attach(copy.release());
  } else {
    decoded->UnlockBits(&from);
  }
  return result;
}

// The largest image of one icon group of a data-only module; invalid when the group is not a
// sound icon directory or its image is missing.
DockBitmap LoadGroupIcon(HMODULE module, HRSRC group) {
  size_t size = 0;
  const BYTE* bytes = ResourceBytes(module, group, size);
  const int id = GroupIconImageId(bytes, size, 512);
  if (id <= 0) return DockBitmap();
  HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
  if (!image) return DockBitmap();
  return DockBitmapFromIconResource(module, image);
}

// The .ico file's image the system's best-match lookup picks for edge s.
DockBitmap LoadIcoImage(const std::vector<BYTE>& file, const std::vector<IcoEntry>& entries, int s) {
  const int chosen = PickIcoEntry(file.data(), file.size(), entries, s);
  if (chosen < 0) return DockBitmap();
  const IcoEntry& e = entries[static_cast<size_t>(chosen)];
  return DockBitmapFromIconBits(&file[e.offset], e.bytes);
}

DockBitmap LoadFromResources(const std::wstring& path, const ImageReference& ref) {
  // Data only: no code of the file runs and none of its imports is resolved.
  UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) return DockBitmap();
  const LPCWSTR groupType = MAKEINTRESOURCEW(14);
  std::wstring name;
  if (ref.useFirstGroup)
    name = GetFirstResourceName(module.get(), groupType);
  else if (ref.index < 0)
    name = L"#" + std::to_wstring(-static_cast<long long>(ref.index));
  else
    name = GetResourceNameByIndex(module.get(), groupType, ref.index);
  HRSRC group = name.empty() ? nullptr : FindResourceW(module.get(), name.c_str(), groupType);
  if (!group) {
    name = GetFirstResourceName(module.get(), groupType);
    group = name.empty() ? nullptr : FindResourceW(module.get(), name.c_str(), groupType);
  }
  if (!group) return DockBitmap();
  return LoadGroupIcon(module.get(), group);
}

DockBitmap ShellIcon(const std::wstring& path) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON)) return DockBitmap();
  UniqueIcon icon(info.hIcon);
  return DockBitmapFromIcon(icon.get());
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

int BestIcoEntrySize(const std::wstring& path) {
  std::vector<BYTE> file;
  std::vector<IcoEntry> entries;
  if (!ReadWholeFile(path, file) || !ReadIcoDirectory(file.data(), file.size(), entries)) return 0;
  return BestIcoEntrySizeIn(entries);
}

std::wstring GetResourceNameByIndex(HMODULE module, LPCWSTR type, int n) {
  if (!module || n <= 0) return {};
  NameSearch search{n, {}};
  EnumResourceNamesW(module, type, TakeNthName, reinterpret_cast<LONG_PTR>(&search));
  return search.name;
}

// The whole integer identifier is kept: cutting it to its low 12 bits names another group, or
// none, in files whose first group has an identifier of 4096 or more.
std::wstring GetFirstResourceName(HMODULE module, LPCWSTR type) { return GetResourceNameByIndex(module, type, 1); }

DockBitmap DockBitmapFromPngBytes(const BYTE* bytes, size_t size) { return DecodePicture(bytes, size, nullptr); }

DockBitmap DockBitmapFromIconBits(const BYTE* bytes, size_t size) {
  if (!bytes || size < 4) return DockBitmap();
  if (!IsClassicIconImage(bytes, size)) return DockBitmapFromPngBytes(bytes, size);
  // The header is checked against the byte count first: the system call trusts it.
  const size_t needed = ClassicIconImageBytes(bytes, size);
  if (needed == 0 || needed > size || size > MAXDWORD) return DockBitmap();
  UniqueIcon icon(CreateIconFromResourceEx(const_cast<BYTE*>(bytes), static_cast<DWORD>(size), TRUE, 0x00030000, 0, 0,
                                           LR_DEFAULTCOLOR));
  return DockBitmapFromIcon(icon.get());
}

DockBitmap DockBitmapFromIconResource(HMODULE module, HRSRC resource) {
  if (!module || !resource) return DockBitmap();
  size_t size = 0;
  const BYTE* bytes = ResourceBytes(module, resource, size);
  return DockBitmapFromIconBits(bytes, size);
}

DockBitmap DockBitmapFromIcon(HICON icon) {
  const DockBitmap placeholder;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return DockBitmap(placeholder);
  UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bm{};
  if (!colour || !GetObjectW(colour.get(), sizeof bm, &bm) || bm.bmBitsPixel != 32 ||
      !SanePictureSize(bm.bmWidth, bm.bmHeight)) {
    // Not 32-bit: GDI+ converts the icon itself and applies the mask.
    colour.reset();
    mask.reset();
    DockBitmap result;
    if (auto converted = MakeGdiplusBitmap(icon)) {
      auto copy = CopyBitmapPixels(converted.get());
      if (copy) result.Attach(copy.release());
    }
    return result.IsValid() ? result : DockBitmap(placeholder);
  }
  const int w = bm.bmWidth, h = bm.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> colourPixels(static_cast<size_t>(w) * h), maskPixels(static_cast<size_t>(w) * h);
  UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
  if (!dc || GetDIBits(dc.get(), static_cast<HBITMAP>(colour.get()), 0, h, colourPixels.data(), &bi, DIB_RGB_COLORS) != h)
    return DockBitmap(placeholder);
  bool ownAlpha = false;
  for (uint32_t p : colourPixels)
    if (p >> 24) {
      ownAlpha = true;
      break;
    }
  // Without alpha of its own the mask decides: a black (0) mask pixel is opaque. A mask that
  // cannot be read leaves the icon opaque.
  BITMAPINFO mi = bi;
  const bool haveMask = !ownAlpha && mask &&
                        GetDIBits(dc.get(), static_cast<HBITMAP>(mask.get()), 0, h, maskPixels.data(), &mi, DIB_RGB_COLORS) == h;
  auto argb = NewArgbBitmap(w, h);
  if (!argb) return DockBitmap(placeholder);
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (argb->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return DockBitmap(placeholder);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      uint32_t alpha;
      if (ownAlpha)
        alpha = colourPixels[i] >> 24;
      else if (haveMask)
        alpha = (maskPixels[i] & 0xFF) == 0 ? 255 : 0;
      else
        alpha = 255;
      row[x] = (colourPixels[i] & 0x00FFFFFF) | (alpha << 24);
    }
  }
  argb->UnlockBits(&data);
  DockBitmap result;
  result.Attach(argb.release());
  return result;
}

Gdiplus::Bitmap* BitmapFromBottomUpDib(const BITMAPINFOHEADER& header, const void* pixels) {
  const int w = header.biWidth, h = header.biHeight;
  if (!pixels || header.biBitCount != 32 || !SanePictureSize(w, h)) return nullptr;
  auto bitmap = NewArgbBitmap(w, h);
  if (!bitmap) return nullptr;
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
  const auto* source = static_cast<const BYTE*>(pixels);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
           source + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
  bitmap->UnlockBits(&data);
  return bitmap.release();
}

DockBitmap LoadDockImage(const std::wstring& reference, Transparent transparent, LibraryIcon library, int wanted) {
  DockBitmap working;
  if (reference.empty()) return DockBitmap(working);
  const ImageReference ref = SplitReference(reference);
  // Missing files and folders get the placeholder: no shell icon, no stock picture.
  const DWORD attributes = GetFileAttributesW(ref.path.c_str());
  if (ref.path.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return DockBitmap(working);

  const bool isProgram = HasExtensionIn(ref.path, kProgramExtensions);
  const bool isLibrary = HasExtensionIn(ref.path, kLibraryExtensions);
  const bool noIndexWritten = reference.rfind(L'?') == std::wstring::npos;
  if (HasExtensionIn(ref.path, kIconExtensions)) {
    std::vector<BYTE> file;
    std::vector<IcoEntry> entries;
    if (ReadWholeFile(ref.path, file) && ReadIcoDirectory(file.data(), file.size(), entries)) {
      const int s = wanted > 0 ? IcoEntrySizeFor(entries, wanted) : BestIcoEntrySizeIn(entries);
      if (s > 0) working = LoadIcoImage(file, entries, s);
    }
  } else if (isProgram || (isLibrary && !(library == LibraryIcon::Shell && noIndexWritten))) {
    working = LoadFromResources(ref.path, ref);
  } else if (HasExtensionIn(ref.path, kImageExtensions)) {
    std::vector<BYTE> file;
    if (ReadWholeFile(ref.path, file)) {
      Gdiplus::PixelFormat format = PixelFormat32bppARGB;
      working = DecodePicture(file.data(), file.size(), &format);
      // A picture in another format is redrawn to ARGB, which fills its transparent pixels
      // whatever the caller asks of transparency.
      if (format != PixelFormat32bppARGB) working.FillTransparent();
    }
  }

  if (!working.IsValid()) {
    working = ShellIcon(ref.path);
    if (!working.IsValid()) {
      std::vector<BYTE> stock;
      working = ReadWholeFile(kUnknownIconPath, stock) ? DockBitmapFromPngBytes(stock.data(), stock.size()) : DockBitmap();
    }
  }
  if (transparent == Transparent::Filled) working.FillTransparent();
  return working;
}
