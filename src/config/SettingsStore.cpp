/*
 * Reads and writes settings values in either the registry or an INI file, chosen by whether an INI
 * path is set. Reads go straight through, with the INI file parsed once and cached until its
 * stamp, its path or the in-process write generation changes. Writes either run at once through
 * Execute or, in batch mode, queue up until Commit. Commit replays registry operations in order
 * and folds INI writes into whole-section replacements, with one load and one save per file.
 * Commit records failures in writeFailed_, while single writes through Execute do not report them.
 */
#include "config/SettingsStore.h"

#include "base/Handles.h"
#include "config/IniFile.h"

#include <algorithm>
#include <map>

namespace {

bool FileStamp(const std::wstring& path, FILETIME& time, ULONGLONG& size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  time = data.ftLastWriteTime;
  // The size joins the two halves: a high part of 1 and a low part of 16 give 4294967312 bytes.
  size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool FileExists(const std::wstring& path) {
  const DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The file as it is now, for a change. False when it exists but cannot be read: writing then
// would lose what it holds.
bool LoadForChange(const std::wstring& path, IniDocument& doc) {
  // Up to five tries, 50 ms apart, give a file that fails to load a few more chances. A file that
  // does not exist counts as an empty document.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Sleep(50);
    if (IniDocument::Load(path, doc)) return true;
    if (!FileExists(path)) {
      doc = IniDocument{};
      return true;
    }
  }
  return false;
}

void WriteRegistry(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
  HKEY raw = nullptr;
  // Failure to create the key is ignored here, and this path never sets writeFailed_.
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return;
  UniqueRegKey key(raw);
  RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void DeleteRegistry(HKEY root, const std::wstring& path, const std::wstring& name) {
  HKEY raw = nullptr;
  // The key is opened, not created, so deleting from a key that does not exist does nothing.
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS) return;
  UniqueRegKey key(raw);
  RegDeleteValueW(key.get(), name.c_str());
}

// Registry data as text, whatever its type: its characters up to the first zero.
std::wstring RegistryDataText(const BYTE* data, size_t size) {
  std::wstring text;
  // Bytes are taken in little-endian pairs: 0x41, 0x00 gives 'A'. An odd last byte is ignored, and
  // data without a zero simply ends at its last pair.
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::wstring UpperName(const std::wstring& name) {
  std::wstring upper = name;
  // Names are keyed in upper case, so "Theme" and "THEME" share one entry.
  if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

}  // namespace

void StoredValues::Add(const std::wstring& name, std::wstring value) {
  values_.try_emplace(UpperName(name), std::move(value));
}

const std::wstring* StoredValues::Find(const std::wstring& name) const {
  const auto it = values_.find(UpperName(name));
  return it == values_.end() ? nullptr : &it->second;
}

std::wstring StoredValues::ReadString(const std::wstring& name, const std::wstring& def) const {
  const std::wstring* value = Find(name);
  // An empty stored value reads as missing, matching SettingsStore::ReadString.
  return value && !value->empty() ? *value : def;
}

int StoredValues::ReadInt(const std::wstring& name, int def) const {
  const std::wstring* value = Find(name);
  return value && !value->empty() ? ParseDecimal(*value) : def;
}

bool ReadRegistryText(HKEY root, const std::wstring& path, const std::wstring& name, std::wstring& text) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  UniqueRegKey key(raw);
  // 520 bytes hold 260 characters. Longer values are handled by the retry below.
  std::vector<BYTE> data(520);
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS status = RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      // The value grew or is longer than the buffer: ask again with room for all of it.
      data.resize(std::max<size_t>(static_cast<size_t>(size) + 2, data.size() * 2));
      continue;
    }
    if (status != ERROR_SUCCESS) return false;
    data.resize(size);
    break;
  }
  // Whatever its type, the data is read as characters up to the first zero.
  if (data.size() % 2) data.push_back(0);
  text = RegistryDataText(data.data(), data.size());
  return true;
}

SettingsStore::SettingsStore(StorageLocation location) : location_(std::move(location)) {
  // root_ starts at the location's root, and SetKey may replace it later.
  root_ = location_.Root;
}

// Destruction commits anything still queued, so a batch never committed explicitly is still
// written, unless ForgetQueue emptied it.
SettingsStore::~SettingsStore() { Commit(); }

void SettingsStore::SetKey(HKEY root, const std::wstring& path) {
  root_ = root;
  path_ = path;
}

const IniDocument& SettingsStore::CachedIni() {
  FILETIME time{};
  ULONGLONG size = 0;
  const bool exists = FileStamp(iniFile_, time, size);
  // The cache is reused only if its last load succeeded, the path is the same, no write in this
  // process has changed IniWriteGeneration, and the file's time and size are unchanged. A missing
  // file always reloads.
  if (cacheValid_ && cachePath_ == iniFile_ && cacheGeneration_ == IniWriteGeneration() && exists &&
      CompareFileTime(&time, &cacheTime_) == 0 && size == cacheSize_)
    return cache_;
  cacheGeneration_ = IniWriteGeneration();
  cachePath_ = iniFile_;
  cacheTime_ = time;
  cacheSize_ = size;
  // The stamp is kept even when loading fails. cacheValid_ being false then forces the next call
  // to load again.
  cacheValid_ = IniDocument::Load(iniFile_, cache_);
  return cache_;
}

std::wstring SettingsStore::ReadString(const std::wstring& name, const std::wstring& def) {
  // Defaults-only returns before any storage is touched.
  if (defaultsOnly_) return def;
  if (!iniFile_.empty()) {
    const auto value = CachedIni().Find(path_, name);
    return value && !value->empty() ? *value : def;
  }
  std::wstring text;
  if (!ReadRegistryText(root_, RegistryPath(path_), name, text) || text.empty()) return def;
  return text;
}

int SettingsStore::ReadInt(const std::wstring& name, int def) {
  if (defaultsOnly_) return def;
  // This goes through ReadString, so both backends share the rule that empty means default.
  const std::wstring text = ReadString(name, L"");
  return text.empty() ? def : ParseDecimal(text);
}

StoredValues SettingsStore::ReadAll() {
  StoredValues all;
  TryReadAll(all);
  return all;
}

SettingsStore::ReadResult SettingsStore::TryReadAll(StoredValues& all) {
  all = StoredValues{};
  // Defaults-only reports Read with no values, so callers see every default rather than a missing
  // store.
  if (defaultsOnly_) return ReadResult::Read;
  if (!iniFile_.empty()) {
    if (!FileExists(iniFile_)) return ReadResult::Missing;
    const IniDocument& doc = CachedIni();
    // An existing file that fails to load is reported as Unreadable, apart from Missing.
    if (!cacheValid_) return ReadResult::Unreadable;
    for (auto& [name, value] : doc.Values(path_)) all.Add(name, std::move(value));
    return ReadResult::Read;
  }
  HKEY raw = nullptr;
  if (const LSTATUS opened = RegOpenKeyExW(root_, RegistryPath(path_).c_str(), 0, KEY_READ, &raw); opened != ERROR_SUCCESS)
    return opened == ERROR_FILE_NOT_FOUND || opened == ERROR_PATH_NOT_FOUND ? ReadResult::Missing : ReadResult::Unreadable;
  UniqueRegKey key(raw);
  DWORD longestName = 0, longestData = 0;
  // The longest name and data sizes set the buffers up front. The name length leaves out the
  // terminator, hence the extra room.
  RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                   nullptr, nullptr);
  std::vector<wchar_t> name(static_cast<size_t>(longestName) + 2);
  std::vector<BYTE> data(static_cast<size_t>(longestData) + 4);
  for (DWORD index = 0, grown = 0;;) {
    DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size());
    const LSTATUS status =
        RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, nullptr, data.data(), &size);
    // grown caps regrowth at eight rounds, so a value that keeps growing cannot loop forever.
    // After that, the listing stops with what it has.
    if (status == ERROR_MORE_DATA && grown++ < 8) {
      // A value written since the sizes were asked for: room for it, and the same index again.
      name.resize(name.size() * 2 + MAX_PATH);
      data.resize(std::max<size_t>(data.size() * 2, static_cast<size_t>(size) + 4));
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    all.Add(std::wstring(name.data(), nameLength), RegistryDataText(data.data(), size));
    ++index;
  }
  return ReadResult::Read;
}

void SettingsStore::WriteString(const std::wstring& name, const std::wstring& value) {
  // The write captures the current root, path and INI file, so a later SetKey or SetIniFile does
  // not redirect an already queued write.
  PendingWrite w{root_, path_, name, value, false, iniFile_};
  if (batch_)
    queue_.push_back(std::move(w));
  else
    Execute(w);
}

void SettingsStore::WriteInt(const std::wstring& name, int value) { WriteString(name, std::to_wstring(value)); }

void SettingsStore::DeleteValue(const std::wstring& name) {
  PendingWrite w{root_, path_, name, L"", true, iniFile_};
  if (batch_)
    queue_.push_back(std::move(w));
  else
    Execute(w);
}

void SettingsStore::Execute(const PendingWrite& w) {
  if (w.IniFile.empty()) {
    if (w.IsDelete)
      DeleteRegistry(w.Root, RegistryPath(w.Path), w.Name);
    else
      WriteRegistry(w.Root, RegistryPath(w.Path), w.Name, w.Value);
    return;
  }
  IniDocument doc;
  if (!LoadForChange(w.IniFile, doc)) return;
  if (w.IsDelete) {
    // Deleting a name the section lacks returns before saving, so the file is not rewritten for
    // nothing.
    if (!doc.Find(w.Path, w.Name)) return;
    doc.DeleteValue(w.Path, w.Name);
  } else {
    doc.SetValue(w.Path, w.Name, w.Value);
  }
  // Save's result is not checked here. Only Commit records failures.
  doc.Save(w.IniFile);
}

void SettingsStore::Commit() {
  batch_ = false;
  // Registry operations run in queue order; INI writes are gathered per section (deletes are
  // dropped: the section is rewritten whole, so a key not written is gone anyway).
  std::map<std::wstring, std::vector<const PendingWrite*>> sections;
  // Writes in a row to one registry key go through one opening of it.
  UniqueRegKey open;
  HKEY openRoot = nullptr;
  std::wstring openPath;
  for (const auto& w : queue_) {
    // The store's current key follows each queued write, so after Commit it points at the last
    // one's.
    root_ = w.Root;
    path_ = w.Path;
    iniFile_ = w.IniFile;
    if (!w.IniFile.empty()) {
      if (!w.IsDelete) sections[w.Path].push_back(&w);
      continue;
    }
    if (w.IsDelete) {
      Execute(w);
      continue;
    }
    const std::wstring path = RegistryPath(w.Path);
    // The key stays open across consecutive writes to the same root and path. A change closes it
    // and creates the next one.
    if (!open || openRoot != w.Root || openPath != path) {
      HKEY raw = nullptr;
      open.reset();
      // If creation fails, open stays empty, and every following write to that same key is marked
      // failed without another attempt.
      if (RegCreateKeyExW(w.Root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr) == ERROR_SUCCESS)
        open.reset(raw);
      openRoot = w.Root;
      openPath = path;
    }
    if (!open || RegSetValueExW(open.get(), w.Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(w.Value.c_str()),
                                static_cast<DWORD>((w.Value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
      writeFailed_ = true;
  }
  open.reset();
  // Each file is read once, gets its sections in ascending order of name, and is replaced once.
  std::vector<std::pair<std::wstring, IniDocument>> files;
  std::vector<bool> readable;
  for (const auto& [section, writes] : sections) {
    const std::wstring& file = writes.front()->IniFile;
    size_t i = 0;
    while (i < files.size() && files[i].first != file) ++i;
    if (i == files.size()) {
      files.emplace_back(file, IniDocument{});
      // Whether the file loaded is remembered. An unreadable file is still edited in memory but
      // never saved, and the commit is marked failed.
      readable.push_back(LoadForChange(file, files.back().second));
    }
    std::vector<std::wstring> lines;
    lines.reserve(writes.size());
    for (const PendingWrite* w : writes) lines.push_back(IniLine(w->Name, w->Value));
    // Writes to one section become lines in queue order and replace the section's old content.
    files[i].second.ReplaceSection(section, std::move(lines));
  }
  for (size_t i = 0; i < files.size(); ++i)
    if (!readable[i] || !files[i].second.Save(files[i].first)) writeFailed_ = true;
  // The queue is cleared even after failures, leaving WriteFailed as the only trace.
  queue_.clear();
}
