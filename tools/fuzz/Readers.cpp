/*
 * Builds the fuzz driver's table of readers, each pairing a name, a flag, a function that collects
 * seed files and a function that feeds one input into a part of the program: INI parsing, settings
 * from an INI file or the registry, languages, skins, icons and pictures, shortcuts, drop blocks
 * and the services docklets call. State that must outlive a single input lives in shared objects
 * captured by the readers' lambdas: a lazily built dock, two guarded buffers whose last page
 * faults on access, and shell items parsed once for the shortcut files. Feeds write the input
 * under the work folder or a per-process registry prefix, and choose their variants from a hash of
 * the input, so the same input always takes the same path. MakeGeneratedSeeds writes once per
 * seeds folder the seeds that only the shell or the program's own writer can make.
 */
#include "Readers.h"

#include "app/Dock.h"
#include "appearance/IconFormats.h"
#include "appearance/ImageLoader.h"
#include "appearance/SkinFormats.h"
#include "appearance/SkinLoader.h"
#include "base/DropData.h"
#include "base/Handles.h"
#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageKeys.h"
#include "config/SettingsIO.h"
#include "config/SettingsStore.h"
#include "docklets/DockletContract.h"
#include "docklets/DockletText.h"
#include "items/ItemResolution.h"
#include "items/Items.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>

// The services the program exports to docklets (src/docklets/HostServices.cpp).
extern "C" {
BOOL WINAPI DockletBrowseForImage(HWND, char*, char*);
void WINAPI DockletDefaultConfigDialog(HWND);
void WINAPI DockletDoAttentionAnimation(HWND);
int WINAPI DockletGetLabel(HWND, char*);
BOOL WINAPI DockletGetRect(HWND, RECT*);
void WINAPI DockletGetRelativeFolder(HWND, char*);
void WINAPI DockletGetRootFolder(HWND, char*);
BOOL WINAPI DockletIsVisible(HWND);
DockletImage* WINAPI DockletLoadGDIPlusImage(char*);
void WINAPI DockletLockMouseEffect(HWND, BOOL);
int WINAPI DockletQueryDockAlign(HWND);
int WINAPI DockletQueryDockEdge(HWND);
BOOL WINAPI DockletSetDockAlign(HWND, int);
BOOL WINAPI DockletSetDockEdge(HWND, int);
void WINAPI DockletSetImage(HWND, DockletImage*, BOOL);
void WINAPI DockletSetImageFile(HWND, char*);
void WINAPI DockletSetImageOverlay(HWND, DockletImage*, BOOL);
void WINAPI DockletSetLabel(HWND, char*);
BOOL WINAPI WritePrivateProfileInt(LPCSTR, LPCSTR, int, LPCSTR);
}

namespace {

// A file that cannot be created is skipped silently; an empty input leaves an empty file, since
// CREATE_ALWAYS truncates any old content.
void WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Any read failure gives empty bytes, which callers treat as no seed.
Bytes ReadFileBytes(const std::wstring& path) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  return Bytes(bytes.begin(), bytes.end());
}

// The files of `folder` (and its sub-folders) whose names end in one of `extensions`, in name
// order, read whole.
void CollectFiles(const std::wstring& folder, const std::vector<std::wstring>& extensions, std::vector<Bytes>& out,
                  int depth = 3) {
  std::vector<std::wstring> names, folders;
  WIN32_FIND_DATAW fd;
  // The handle closes when `find` leaves scope, on every path out.
  UniqueFindFile find(FindFirstFileW((folder + L"\\*").c_str(), &fd));
  if (!find) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(name);
    else if (std::any_of(extensions.begin(), extensions.end(), [&](const std::wstring& e) {
               // The name must be longer than the extension and have a dot right before it,
               // compared without case; "a.INI" matches "ini", while "ini" and "xini" do not.
               return name.size() > e.size() && name[name.size() - e.size() - 1] == L'.' &&
                      _wcsicmp(name.c_str() + name.size() - e.size(), e.c_str()) == 0;
             }))
      names.push_back(name);
  } while (FindNextFileW(find.get(), &fd));
  // Sorting makes the seed order independent of the order the file system lists entries in, so a
  // campaign sees its seeds in the same order each run.
  std::sort(names.begin(), names.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& name : names) {
    Bytes b = ReadFileBytes(folder + L"\\" + name);
    // Empty files and files over 1 MiB are left out of the corpus.
    if (!b.empty() && b.size() <= (1u << 20)) out.push_back(std::move(b));
  }
  // The depth counts down per level, so the default reaches three levels of sub-folders; a depth
  // of 0 reads only `folder` itself.
  if (depth > 0)
    for (const auto& sub : folders) CollectFiles(folder + L"\\" + sub, extensions, out, depth - 1);
}

// UTF-16LE with its mark, one wchar_t per unit, which holds on Windows, where wchar_t is 16 bits.
Bytes Utf16File(const std::wstring& text) {
  Bytes b{0xFF, 0xFE};
  for (wchar_t c : text) {
    b.push_back(static_cast<unsigned char>(c & 0xFF));
    b.push_back(static_cast<unsigned char>(c >> 8));
  }
  return b;
}

std::wstring WideOf(const Bytes& b) {
  std::wstring w;
  // Bytes are read as little-endian pairs from offset 0, so a mark becomes the unit FEFF and an
  // odd trailing byte is dropped.
  for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back(static_cast<wchar_t>(b[i] | (b[i + 1] << 8)));
  return w;
}

// Two pages, the second one inaccessible: text placed against its end is read or written by a
// service exactly up to the end of what the docklet gave it, and a step further faults.
class GuardedBuffer {
public:
  GuardedBuffer() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    page_ = si.dwPageSize;
    // The allocation holds one readable page and 64 KiB, then the guard page, which is the last
    // page of the region.
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * page_ + (1u << 16), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    // The guard sits after a few pages, so texts up to 64 KiB fit before it.
    size_ = page_ + (1u << 16);
    DWORD old = 0;
    // If the allocation failed there is no guard and `base_` stays null.
    if (base_) VirtualProtect(base_ + size_, page_, PAGE_NOACCESS, &old);
  }
  ~GuardedBuffer() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  // `bytes` (cut to what fits) ending right at the guard, with a terminator when asked.
  char* Place(const Bytes& bytes, bool terminated, size_t maxLength = static_cast<size_t>(-1)) {
    // Texts longer than the room before the guard are cut. For example 5 bytes with a terminator
    // start 6 bytes before the guard: data fills the next five bytes and the zero sits in the last
    // byte before it.
    size_t n = std::min({bytes.size(), size_ - 1, maxLength});
    char* p = base_ + size_ - n - (terminated ? 1 : 0);
    std::memcpy(p, bytes.data(), n);
    if (terminated) p[n] = 0;
    return p;
  }
  // A docklet's buffer of `size` bytes ending at the guard, holding `bytes` and no terminator:
  // what is left after them is filled with a character that is none.
  char* Unterminated(const Bytes& bytes, size_t size) {
    // `size` must not exceed `size_`, or this points before the allocation; callers pass
    // kDockletTextSize.
    char* p = base_ + size_ - size;
    const size_t n = std::min(bytes.size(), size);
    std::memcpy(p, bytes.data(), n);
    // 'x' is written so that no zero byte ends the text inside the buffer; a reader looking for
    // one runs into the guard.
    std::memset(p + n, 'x', size - n);
    return p;
  }
  // One byte is held back for a terminator, matching Place's cut.
  size_t Capacity() const { return size_ - 1; }
  // A buffer of `size` bytes ending at the guard, filled with a pattern.
  char* Room(size_t size) {
    char* p = base_ + size_ - size;
    // A write that stops short leaves the 'x' bytes behind it; one that does not stop reaches the
    // guard and faults.
    std::memset(p, 'x', size);
    return p;
  }

private:
  char* base_ = nullptr;
  size_t page_ = 4096;
  size_t size_ = 0;
};

// ---- The readers ----------------------------------------------------------------------------

void FeedIni(const Bytes& b) {
  // The bytes are decoded first, so the same input can be read as UTF-16 or as narrow text by what
  // Decode detects.
  const IniDocument doc = IniDocument::Parse(IniDocument::Decode(std::string(b.begin(), b.end())));
  // Every look-up walks the sections: a bounded number of them, so thousands of sections do
  // not make the driver itself quadratic.
  size_t looks = 0;
  // A single counter serves sections and keys: a new section starts only while it is at most 64,
  // and the keys stop past 256. A first section with 300 keys is therefore the only section looked
  // at.
  for (const auto& section : doc.Sections()) {
    if (++looks > 64) break;
    for (const auto& [key, value] : doc.Values(section.Name)) {
      if (++looks > 256) break;
      (void)doc.Find(section.Name, key);
    }
  }
  // Serialising and parsing again checks that the document's own output parses, then edits it: a
  // value set, a value deleted, and the first section replaced.
  IniDocument copy = IniDocument::Parse(doc.Serialize());
  copy.SetValue(L"Software\\Zelvane", L"IconMin", L"48");
  copy.DeleteValue(L"Software\\Zelvane\\Icons", L"count");
  if (!copy.Sections().empty()) copy.ReplaceSection(copy.Sections().front().Name, {L"a=b"});
}

// Reads settings and the stored items from the store as the program's load does.
void ReadStore(SettingsStore& store, Dock& dock) {
  // Settings and items live under different keys, so the store is pointed at each in turn before
  // reading.
  store.SetKey(HKEY_CURRENT_USER, kSettingsKey);
  DockSettings settings;
  ReadSettings(store, false, settings, [](const SettingDef&, int) {});
  store.SetKey(HKEY_CURRENT_USER, kItemsKey);
  const StoredValues values = store.ReadAll();
  // The count comes from the input and may be huge or negative; the loop bounds below keep the
  // work bounded either way.
  const int count = StoredItemCount(values);
  // The first slots through the whole item reading; the rest only through their values.
  for (int n = 1; n <= count && n <= 6; ++n) ReadStoredItem(dock, values, n);
  for (int n = 7; n <= count && n <= 2000; ++n) {
    (void)values.ReadString(StoredItemKey(n, L"-Title"), L"");
    (void)values.ReadInt(StoredItemKey(n, L"-ShowCmd"), 0);
  }
}

struct SettingsFuzz {
  // Built on first use and kept across inputs, so the dock is not rebuilt for every input.
  std::unique_ptr<Dock> dock;
  std::wstring prefix;
  Dock& TheDock() {
    // RecordOnly is the start mode passed for the dock the settings readers use.
    if (!dock) dock = std::make_unique<Dock>(DockOptions{}, DockStart::RecordOnly);
    return *dock;
  }
};

// Writes the sections of the input as registry keys under the driver's own prefix: values of
// every kind the registry holds (text with and without its terminator, an odd byte count, a
// number, raw bytes), picked by the value's own text so the input alone says what was written.
void WriteAsRegistry(const std::wstring& prefix, const Bytes& b) {
  // The earlier input's keys are removed first, so what the reader sees comes from this input
  // alone.
  RegDeleteTreeW(HKEY_CURRENT_USER, prefix.c_str());
  const IniDocument doc = IniDocument::Parse(IniDocument::Decode(std::string(b.begin(), b.end())));
  size_t written = 0;
  for (const auto& section : doc.Sections()) {
    HKEY raw = nullptr;
    // Section names are appended to the prefix as they stand, so a name with backslashes makes
    // nested keys; a key that cannot be created skips its section.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (prefix + section.Name).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS)
      continue;
    UniqueRegKey key(raw);
    for (const auto& [name, value] : doc.Values(section.Name)) {
      // At most 400 values over all sections; the limit ends the whole write, not only this
      // section.
      if (++written > 400) return;
      const auto* data = reinterpret_cast<const BYTE*>(value.c_str());
      // The byte count of the text without its terminator, capped at 1 MiB.
      const DWORD bytes = static_cast<DWORD>(std::min<size_t>(value.size() * 2, 1u << 20));
      // The hash of name and value picks the kind, so rewriting the same input writes the same
      // kinds.
      switch (HashText(name + value) % 8) {
        case 0: RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, data, bytes); break;  // no terminator
        case 1: RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, data, bytes + 1); break;  // an odd count
        case 2: {
          // The number is the low 32 bits of the value's hash, not the value parsed as a number.
          const DWORD number = static_cast<DWORD>(HashText(value));
          RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
          break;
        }
        case 3: RegSetValueExW(key.get(), name.c_str(), 0, REG_BINARY, data, bytes); break;
        // A text value with no data at all.
        case 4: RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, nullptr, 0); break;
        // The extra two bytes take in the terminator that c_str() keeps after the text, so these
        // values are well formed.
        default: RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, data, bytes + 2); break;
      }
    }
  }
}

void FeedLanguage(const FuzzFolders& f, const Bytes& b) {
  // The input replaces the language file at each call; Load is then called with the same number as
  // the file name.
  WriteFileBytes(f.Work + L"\\Languages\\1031.ini", b);
  const Translations texts = Translations::Load(1031);
  // Every known key is looked up, and then one that cannot exist.
  for (const wchar_t* key : LanguageKeys()) (void)texts.Text(key);
  (void)texts.Text(L"Unknown key");
  (void)ListLanguages(1031);
}

constexpr const wchar_t* kSkinFiles[] = {L"background.ini", L"separator.ini", L"bg.ini", L"theme.conf"};

// The description files of one format: which of them exist decides the format.
std::vector<const wchar_t*> FilesOfFormat(size_t format) {
  // Four file sets from the hash; which names exist is all that DetectSkinFormat is given.
  switch (format % 4) {
    case 0: return {L"background.ini"};
    case 1: return {L"background.ini", L"separator.ini"};
    case 2: return {L"bg.ini"};
    default: return {L"theme.conf"};
  }
}

void WriteSkinFolder(const std::wstring& folder, const Bytes& b) {
  const uint64_t h = HashBytes(b);
  // All description files are removed first, so files from the last input cannot change the
  // detected format.
  for (const wchar_t* name : kSkinFiles) DeleteFileW((folder + L"\\" + name).c_str());
  // Each file of the chosen set gets the same bytes.
  for (const wchar_t* name : FilesOfFormat(h)) WriteFileBytes(folder + L"\\" + name, b);
}

void FeedSkinText(const FuzzFolders& f, const Bytes& b) {
  const std::wstring folder = f.Work + L"\\SkinText";
  WriteSkinFolder(folder, b);
  // The format is decided only by which files exist, as the callback reports.
  const SkinFormat format = DetectSkinFormat([&](const std::wstring& file) {
    return GetFileAttributesW((folder + L"\\" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
  });
  // Each read opens the file anew, and a file that fails to open reads as empty text.
  const SkinText text = [&](const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    IniFile ini;
    if (!ini.Open(folder + L"\\" + file)) return std::wstring();
    ini.SetSection(section);
    return ini.GetString(key, L"");
  };
  (void)ReadSkinDescription(format, static_cast<int>((HashBytes(b) >> 8) % 4), text);
}

void FeedSkin(const FuzzFolders& f, const Bytes& b) {
  // The input becomes the skin named "Fuzz" in the work folder's Skins tree, which MakeReaders
  // creates.
  WriteSkinFolder(f.Work + L"\\Skins\\Fuzz", b);
  const uint64_t h = HashBytes(b);
  DockSettings settings;
  // Distinct bit ranges of the hash pick the side and the scale, so they vary independently of
  // each other.
  settings.Side = static_cast<int>((h >> 8) % 4);
  static constexpr float kScales[] = {1.0f, 1.5f, 2.0f};
  SkinState skin;
  LoadSkin(skin, settings, L"Fuzz", kScales[(h >> 16) % 3]);
  RenderSeparator(skin, settings);
}

void FeedIconBytes(const Bytes& b) {
  const BYTE* p = b.data();
  const size_t n = b.size();
  (void)PngSizeSane(p, n);
  (void)IsClassicIconImage(p, n);
  (void)ClassicIconImageBytes(p, n);
  // Sizes include 0, -1 and a value near the int limit, beyond any real icon size.
  for (int s : {16, 32, 48, 256, 0, -1, 1 << 30}) (void)GroupIconImageId(p, n, s);
  std::vector<IcoEntry> entries;
  if (ReadIcoDirectory(p, n, entries)) {
    (void)BestIcoEntrySizeIn(entries);
    for (int s : {0, 16, 48, 256, 1 << 20}) {
      (void)IcoEntrySizeFor(entries, s);
      (void)PickIcoEntry(p, n, entries, s);
    }
    for (const IcoEntry& e : entries) {
      // The bound is checked as bytes <= n - offset after offset < n, so offset + bytes cannot
      // overflow.
      if (e.offset < n && e.bytes <= n - e.offset) {
        (void)IsClassicIconImage(p + e.offset, e.bytes);
        (void)ClassicIconImageBytes(p + e.offset, e.bytes);
        (void)PngSizeSane(p + e.offset, e.bytes);
      }
    }
  }
}

const wchar_t* PictureExtension(const Bytes& b) {
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return L"bmp";
  // The ICO and cursor directory header: two zero bytes, type 1 or 2, then a zero byte.
  if (b.size() >= 4 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0) return L"ico";
  if (b.size() >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return L"gif";
  // Anything unrecognised is written as PNG, so the loader's PNG path sees most of the broken
  // inputs.
  return L"png";
}

void FeedPicture(const FuzzFolders& f, const Bytes& b) {
  const uint64_t h = HashBytes(b);
  (void)DockBitmapFromPngBytes(b.data(), b.size());
  (void)DockBitmapFromIconBits(b.data(), b.size());
  std::vector<IcoEntry> entries;
  if (ReadIcoDirectory(b.data(), b.size(), entries))
    for (const IcoEntry& e : entries)
      if (e.offset < b.size() && e.bytes <= b.size() - e.offset) (void)DockBitmapFromIconBits(b.data() + e.offset, e.bytes);
  // The extension comes from the first bytes, so the path-based loaders pick their decoder as they
  // would for a real file.
  const std::wstring path = f.Work + L"\\picture." + PictureExtension(b);
  WriteFileBytes(path, b);
  // The hash picks the transparency mode from bit 0 and the wanted size from bits 1 and 2.
  static constexpr int kWanted[] = {0, 16, 48, 256};
  (void)LoadDockImage(path, (h & 1) ? Transparent::Kept : Transparent::Filled, LibraryIcon::OwnGroups, kWanted[(h >> 1) % 4]);
  (void)LoadSkinPicture(path, Transparent::Kept);
}

void FeedIconModule(const FuzzFolders& f, const Bytes& b) {
  const uint64_t h = HashBytes(b);
  // A library stays mapped while anything holds it: each input gets a name of its own among a few.
  const std::wstring path = f.Work + L"\\module" + std::to_wstring(h % 4) + L".dll";
  WriteFileBytes(path, b);
  // Index suffixes cover no index, small positive ones, negative ones and one past any real icon.
  static constexpr const wchar_t* kIndex[] = {L"", L"?0", L"?1", L"?3", L"?-1", L"?-2", L"?-16", L"?-256", L"?99"};
  (void)LoadDockImage(path + kIndex[(h >> 4) % std::size(kIndex)], Transparent::Filled, LibraryIcon::OwnGroups,
                      static_cast<int>((h >> 12) % 3) * 48);
  (void)BestIcoEntrySize(path);
}

// The shell item of a file of the work folder, parsed once: the file's bytes change under it.
UniquePidl ItemOfFile(const std::wstring& path) {
  // The file must exist before the shell can parse its name; later inputs overwrite it.
  WriteFileBytes(path, Bytes{'x'});
  LPITEMIDLIST pidl = nullptr;
  // A failed parse gives an empty handle, and FeedShortcut then only writes the file.
  if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &pidl, 0, nullptr))) return UniquePidl();
  return UniquePidl(pidl);
}

void FeedShortcut(const std::wstring& path, LPCITEMIDLIST item, const Bytes& b) {
  WriteFileBytes(path, b);
  // What an item made from the file is given: the shortcut resolved, the internet shortcut read.
  if (item) (void)FactsOfShellItem(item);
}

void FeedDrop(const Bytes& b) {
  (void)ValidIdListArray(b.data(), b.size());
  (void)ValidIdListArray(nullptr, b.size());
  const auto items = IdListArrayItems(b.data(), b.size());
  (void)PathsOf(items);
}

void FeedDockletText(GuardedBuffer& guard, GuardedBuffer& room, const Bytes& b) {
  const uint64_t h = HashBytes(b);
  // The unterminated copy is read with the length it was placed with, which Place may have cut to
  // the buffer's capacity.
  const char* unterminated = guard.Place(b, false);
  (void)FromDockletText(unterminated, std::min(b.size(), guard.Capacity()));
  (void)FromDockletText(guard.Place(b, true));
  const std::wstring wide = WideOf(b);
  // The input is read as little-endian UTF-16 pairs, whether or not it carries a mark.
  const std::string text = ToDockletText(wide);
  // Each copy gets a fresh room of kDockletTextSize bytes ending at the guard, so a write past
  // that size faults.
  CopyCutToBuffer(text, room.Room(kDockletTextSize));
  CopyWholeOrEmpty(text, room.Room(kDockletTextSize));
  // One input in eight, and no more than 2048 units, goes through path conversion.
  if (h % 8 == 0) (void)ToDockletPath(wide.substr(0, 2048));
}

// Every service with windows that are no item of a dock (null, made up, the desktop's), texts
// that end right at inaccessible memory with and without their terminator, null pointers.
void FeedDockletServices(const FuzzFolders& f, GuardedBuffer& guard, GuardedBuffer& room, const Bytes& b) {
  const uint64_t h = HashBytes(b);
  // Each window is picked by the hash modulo five; none of them is an item of a dock.
  static const HWND kWindows[] = {nullptr, reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(0xDEADBEEF),
                                  reinterpret_cast<HWND>(~uintptr_t(0)), GetDesktopWindow()};
  const HWND window = kWindows[h % std::size(kWindows)];
  // Bit 4 of the hash decides whether the text has a terminator.
  const bool terminated = (h >> 4) & 1;
  // Docklets hand over texts in buffers of kDockletTextSize bytes, which a bad one fills without
  // a terminator.
  char* text = terminated ? guard.Place(b, true, kDockletTextSize - 1) : guard.Unterminated(b, kDockletTextSize);
  DockletSetLabel(window, text);
  DockletSetImageFile(window, text);
  // Each service that takes a pointer is also called with null where it can be.
  DockletSetLabel(window, nullptr);
  (void)DockletGetLabel(window, room.Room(kDockletTextSize));
  (void)DockletGetLabel(window, nullptr);
  RECT r;
  (void)DockletGetRect(window, &r);
  (void)DockletGetRect(window, nullptr);
  DockletGetRelativeFolder(window, room.Room(kDockletTextSize));
  DockletGetRootFolder(window, room.Room(kDockletTextSize));
  DockletGetRootFolder(window, nullptr);
  (void)DockletIsVisible(window);
  DockletLockMouseEffect(window, static_cast<BOOL>(h >> 8));
  (void)DockletQueryDockAlign(window);
  (void)DockletQueryDockEdge(window);
  (void)DockletSetDockAlign(window, static_cast<int>(h >> 16));
  (void)DockletSetDockEdge(window, static_cast<int>(h >> 24));
  // A picture that is no picture: garbage where the table and the native image should be.
  DockletImage bogus{reinterpret_cast<const DockletImageTable*>(text), text, 0};
  DockletSetImage(window, &bogus, TRUE);
  DockletSetImageOverlay(window, &bogus, FALSE);
  DockletSetImage(window, nullptr, TRUE);
  DockletDefaultConfigDialog(window);
  DockletDoAttentionAnimation(window);
  (void)DockletBrowseForImage(window, text, text);
  (void)DockletBrowseForImage(window, nullptr, nullptr);
  if (DockletImage* image = DockletLoadGDIPlusImage(text)) DockletReleaseImage(image);
  (void)DockletLoadGDIPlusImage(nullptr);
  // One input in sixteen writes an INI file through the exported writer, with the text as section
  // and key.
  if (h % 16 == 0) {
    // Each wchar_t of the work path is narrowed to one char, so the path must be ASCII to come
    // through.
    const std::string ini = std::string(f.Work.begin(), f.Work.end()) + "\\docklet.ini";
    WritePrivateProfileInt(text, text, static_cast<int>(h), ini.c_str());
    WritePrivateProfileInt(nullptr, nullptr, 0, ini.c_str());
  }
}

}  // namespace

// ---- Seeds the driver makes ------------------------------------------------------------------

void MakeGeneratedSeeds(const FuzzFolders& f) {
  // Made once per work folder: shortcuts and item lists hold file times, and a campaign is
  // the same campaign only over the same seeds.
  const std::wstring made = f.Seeds + L"\\made";
  // The marker file is written last, so a run stopped partway makes all the seeds again next time.
  if (GetFileAttributesW(made.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  CreateDirectoryW(f.Seeds.c_str(), nullptr);
  // Settings.ini as the program writes it, with a few items (one of each kind of slot).
  const std::wstring ini = f.Seeds + L"\\Settings.ini";
  {
    {
      SettingsStore store;
      store.SetIniFile(ini);
      store.SetBatch(true);
      store.SetKey(HKEY_CURRENT_USER, kSettingsKey);
      WriteSettings(store, DockSettings{}, kDefaultTheme, 1033);
      store.SetKey(HKEY_CURRENT_USER, kItemsKey);
      // Four slots, one of each kind: a program with an icon index, a separator with no title, a
      // picture, and a web address.
      const wchar_t* titles[] = {L"Notepad", L"", L"Documents", L"Web"};
      for (int n = 1; n <= 4; ++n) {
        store.WriteString(StoredItemKey(n, L"-FileName"), n == 3 ? L"Icons\\My Documents.png" : L"C:\\windows\\notepad.exe?0");
        store.WriteString(StoredItemKey(n, L"-FileName2"), L"");
        store.WriteString(StoredItemKey(n, L"-Title"), titles[n - 1]);
        store.WriteString(StoredItemKey(n, L"-Command"), n == 4 ? L"https://example.org/" : L"C:\\windows\\notepad.exe");
        store.WriteString(StoredItemKey(n, L"-Arguments"), L"\"a b\" c");
        store.WriteString(StoredItemKey(n, L"-WorkingDirectory"), L"C:\\windows");
        store.WriteInt(StoredItemKey(n, L"-ShowCmd"), n % 3);
        store.WriteInt(StoredItemKey(n, L"-IsSeparator"), n == 2);
        store.WriteInt(StoredItemKey(n, L"-UseContext"), 0);
        store.WriteString(StoredItemKey(n, L"-DockletFile"), L"");
      }
      // The count must match the slots written, or reading stops early or looks for slots that are
      // not there.
      store.WriteInt(L"count", 4);
    }
  }
  // Internet shortcuts.
  WriteFileBytes(f.Seeds + L"\\web.url", Utf16File(L"[InternetShortcut]\r\nURL=https://example.org/page?x=1\r\nIconIndex=0\r\n"));
  const std::string ansi = "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n[InternetShortcut]\r\nURL=file:///C:/windows/\r\nIconFile=C:\\windows\\notepad.exe\r\n";
  WriteFileBytes(f.Seeds + L"\\file.url", Bytes(ansi.begin(), ansi.end()));
  // Shortcuts made through the shell: to a program with everything set, and to a folder.
  const std::wstring target = f.Seeds + L"\\target.exe";
  // A two-byte file is enough for the shell link to point at a program path that exists.
  WriteFileBytes(target, Bytes{'M', 'Z'});
  struct LinkSeed {
    const wchar_t* Name;
    std::wstring Target;
    const wchar_t* Arguments;
    int Show;
  } links[] = {{L"program.lnk", target, L"--flag \"two words\"", SW_SHOWMAXIMIZED},
               {L"folder.lnk", f.Seeds, L"", SW_SHOWMINNOACTIVE}};
  for (const LinkSeed& seed : links) {
    ComPtr<IShellLinkW> link;
    // A shortcut whose shell object cannot be created is skipped; the others are still made.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()))) continue;
    link->SetPath(seed.Target.c_str());
    link->SetArguments(seed.Arguments);
    link->SetWorkingDirectory(f.Seeds.c_str());
    link->SetDescription(L"A shortcut for the fuzz driver");
    link->SetIconLocation(L"C:\\windows\\system32\\shell32.dll", 3);
    link->SetShowCmd(seed.Show);
    ComPtr<IPersistFile> file;
    // The shell link writes the shortcut file itself, so these seeds hold real links as the shell
    // makes them.
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())))
      file->Save((f.Seeds + L"\\" + seed.Name).c_str(), TRUE);
  }
  // Drop blocks ("Shell IDList Array") of one and of two files, as a drag from a folder gives.
  const std::wstring second = f.Seeds + L"\\second.txt";
  // A second small file, so the drop block can name two children.
  WriteFileBytes(second, Bytes{'x'});
  for (int children = 1; children <= 2; ++children) {
    LPITEMIDLIST folder = nullptr, a = nullptr, b = nullptr;
    // Any parse failure skips that block; the handles made so far are freed as the loop goes on.
    if (FAILED(SHParseDisplayName(f.Seeds.c_str(), nullptr, &folder, 0, nullptr))) continue;
    UniquePidl folderOwned(folder);
    if (FAILED(SHParseDisplayName(target.c_str(), nullptr, &a, 0, nullptr))) continue;
    UniquePidl aOwned(a);
    if (FAILED(SHParseDisplayName(second.c_str(), nullptr, &b, 0, nullptr))) continue;
    UniquePidl bOwned(b);
    // The folder comes as a full item list, the children only as their last item.
    const LPCITEMIDLIST lists[] = {folder, ILFindLastID(a), ILFindLastID(b)};
    const UINT count = static_cast<UINT>(children);
    // The header holds the child count and then one offset per list, folder included: children + 2
    // UINTs. For one child that is 12 bytes, and the first offset is 12.
    Bytes block(sizeof(UINT) * (count + 2));
    std::memcpy(block.data(), &count, sizeof count);
    for (UINT i = 0; i <= count; ++i) {
      // Each offset is the block's size before the list is appended, so it points at where that
      // list starts.
      const UINT offset = static_cast<UINT>(block.size());
      std::memcpy(block.data() + sizeof(UINT) * (i + 1), &offset, sizeof offset);
      const UINT bytes = ILGetSize(lists[i]);
      const auto* p = reinterpret_cast<const unsigned char*>(lists[i]);
      block.insert(block.end(), p, p + bytes);
    }
    WriteFileBytes(f.Seeds + L"\\drop" + std::to_wstring(children) + L".bin", block);
  }
  // Written only after everything above, as the marker the check at the top looks for.
  WriteFileBytes(made, Bytes{'1'});
}

// ---- The table ------------------------------------------------------------------------------

std::vector<FuzzReader> MakeReaders(const FuzzFolders& f) {
  const std::wstring& stage = f.Stage;
  // The lambdas below capture by value and are run later, so these strings are copied into them.
  const std::wstring fixtures = f.Source + L"\\tests\\fixtures";
  auto textSeeds = [=] {
    std::vector<Bytes> seeds;
    CollectFiles(stage + L"\\Languages", {L"ini"}, seeds);
    CollectFiles(stage + L"\\Skins", {L"ini", L"conf"}, seeds);
    CollectFiles(stage + L"\\Defaults", {L"ini", L"conf"}, seeds);
    CollectFiles(f.Seeds, {L"ini", L"url"}, seeds);
    return seeds;
  };
  auto settingsSeeds = [=] {
    std::vector<Bytes> seeds;
    CollectFiles(f.Seeds, {L"ini"}, seeds);
    return seeds;
  };
  auto skinSeeds = [=] {
    std::vector<Bytes> seeds;
    CollectFiles(stage + L"\\Skins", {L"ini", L"conf"}, seeds);
    CollectFiles(stage + L"\\Defaults\\DefaultSkin", {L"ini", L"conf"}, seeds);
    return seeds;
  };
  auto pictureSeeds = [=] {
    std::vector<Bytes> seeds;
    CollectFiles(stage + L"\\Icons", {L"png"}, seeds);
    CollectFiles(stage + L"\\Skins", {L"png"}, seeds);
    CollectFiles(stage + L"\\Defaults", {L"png", L"bmp", L"ico"}, seeds);
    CollectFiles(fixtures + L"\\icondll", {L"ico", L"bin"}, seeds);
    // A small bottom-up 32-bit BMP, written here: the shipped pictures are all PNG.
    Bytes bmp(54 + 4 * 4 * 4, 0x80);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(bmp.size()), 0, 0, 54};
    // A positive height makes the rows bottom-up, and the image size is 64, matching the 4 by 4 by
    // 4 bytes of pixels.
    BITMAPINFOHEADER ih{sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 64, 2835, 2835, 0, 0};
    std::memcpy(bmp.data(), &fh, sizeof fh);
    std::memcpy(bmp.data() + sizeof fh, &ih, sizeof ih);
    seeds.push_back(bmp);
    return seeds;
  };
  auto iconSeeds = [=] {
    std::vector<Bytes> seeds;
    CollectFiles(fixtures + L"\\icondll", {L"ico", L"grp", L"bin"}, seeds);
    // Depth 0: only the PNGs directly in Icons.
    CollectFiles(stage + L"\\Icons", {L"png"}, seeds, 0);
    return seeds;
  };
  auto moduleSeeds = [=] {
    std::vector<Bytes> seeds;
    seeds.push_back(ReadFileBytes(f.Binary + L"\\fixtures\\zv_icondll.dll"));
    // A missing fixture reads as empty and is dropped, leaving no seed.
    if (seeds.back().empty()) seeds.pop_back();
    return seeds;
  };
  auto fileSeeds = [=](std::vector<std::wstring> extensions) {
    return [=] {
      std::vector<Bytes> seeds;
      // Only the seeds folder itself is searched, no sub-folders.
      CollectFiles(f.Seeds, extensions, seeds, 0);
      return seeds;
    };
  };

  auto settings = std::make_shared<SettingsFuzz>();
  // The process id in the prefix keeps parallel processes from writing each other's keys.
  settings->prefix = L"Software\\ZelvaneFuzz\\" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  // Both buffers are shared by the two docklet readers: `guard` holds the texts handed to
  // services, `room` holds the buffers they write into.
  auto guard = std::make_shared<GuardedBuffer>();
  auto room = std::make_shared<GuardedBuffer>();
  // Filled on a reader's first input and kept, so each shortcut file is parsed only once.
  auto link = std::make_shared<UniquePidl>();
  auto url = std::make_shared<UniquePidl>();
  // The work sub-folders that the feeds write into must exist before any reader runs.
  CreateDirectoryW((f.Work + L"\\Languages").c_str(), nullptr);
  CreateDirectoryW((f.Work + L"\\SkinText").c_str(), nullptr);
  CreateDirectoryW((f.Work + L"\\Skins").c_str(), nullptr);
  CreateDirectoryW((f.Work + L"\\Skins\\Fuzz").c_str(), nullptr);

  std::vector<FuzzReader> readers;
  readers.push_back({L"ini", false, textSeeds, FeedIni});
  readers.push_back({L"settings-ini", false, settingsSeeds, [=](const Bytes& b) {
                       WriteFileBytes(f.Work + L"\\Settings.ini", b);
                       SettingsStore store;
                       store.SetIniFile(f.Work + L"\\Settings.ini");
                       ReadStore(store, settings->TheDock());
                       // The queue the store built up is forgotten, so nothing from the read is
                       // written back.
                       store.ForgetQueue();
                     }});
  readers.push_back({L"settings-registry", false, settingsSeeds,
                     [=](const Bytes&) {
                       SettingsStore store(StorageLocation{HKEY_CURRENT_USER, settings->prefix});
                       ReadStore(store, settings->TheDock());
                       store.ForgetQueue();
                     },
                     [=](const Bytes& b) { WriteAsRegistry(settings->prefix, b); }});
  readers.push_back({L"language", false, [=] {
                       std::vector<Bytes> seeds;
                       CollectFiles(stage + L"\\Languages", {L"ini"}, seeds);
                       return seeds;
                     },
                     [=](const Bytes& b) { FeedLanguage(f, b); }});
  readers.push_back({L"skin-text", false, skinSeeds, [=](const Bytes& b) { FeedSkinText(f, b); }});
  readers.push_back({L"icon-bytes", false, iconSeeds, FeedIconBytes});
  readers.push_back({L"url", false, fileSeeds({L"url"}), [=](const Bytes& b) {
                       const std::wstring path = f.Work + L"\\shortcut.url";
                       // The shell item is made on the first input and reused for every later one.
                       if (!*url) *url = ItemOfFile(path);
                       FeedShortcut(path, url->get(), b);
                     }});
  readers.push_back({L"drop", false, fileSeeds({L"bin"}), FeedDrop});
  // Both docklet readers draw on the text seeds.
  readers.push_back({L"docklet-text", false, textSeeds, [=](const Bytes& b) { FeedDockletText(*guard, *room, b); }});
  readers.push_back({L"docklet-services", false, textSeeds,
                     [=](const Bytes& b) { FeedDockletServices(f, *guard, *room, b); }});
  readers.push_back({L"lnk", true, fileSeeds({L"lnk"}), [=](const Bytes& b) {
                       const std::wstring path = f.Work + L"\\shortcut.lnk";
                       if (!*link) *link = ItemOfFile(path);
                       FeedShortcut(path, link->get(), b);
                     }});
  readers.push_back({L"pictures", true, pictureSeeds, [=](const Bytes& b) { FeedPicture(f, b); }});
  readers.push_back({L"skin", true, skinSeeds, [=](const Bytes& b) { FeedSkin(f, b); }});
  readers.push_back({L"icon-module", true, moduleSeeds, [=](const Bytes& b) { FeedIconModule(f, b); }});
  return readers;
}
