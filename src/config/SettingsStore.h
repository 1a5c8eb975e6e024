// The key-value store behind every load and save: the current user's registry, or the INI
// file ".\Settings.ini" when one is set. Every value is text. In batch mode writes and
// deletes are queued and committed when the store is destroyed: registry operations in queue
// order, INI sections each rewritten whole, in order of section name.
#pragma once

#include "config/IniDocument.h"
#include "config/Storage.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

// The values of one key or section read at once, found by name without regard to case. A read
// answers as the store's own would: an empty value gives the default, numbers are decimal.
class StoredValues {
public:
  void Add(const std::wstring& name, std::wstring value);  // the first value of a name stays
  const std::wstring* Find(const std::wstring& name) const;  // null when missing
  std::wstring ReadString(const std::wstring& name, const std::wstring& def) const;
  int ReadInt(const std::wstring& name, int def) const;
  // Every name, in upper case.
  template <class Fn>
  void ForEachName(Fn fn) const {
    for (const auto& [name, value] : values_) fn(name);
  }
  size_t Size() const { return values_.size(); }

private:
  std::unordered_map<std::wstring, std::wstring> values_;  // by the name in upper case
};

struct PendingWrite {
  HKEY Root = nullptr;
  std::wstring Path;
  std::wstring Name;
  std::wstring Value;
  bool IsDelete = false;
  std::wstring IniFile;  // empty: the registry
  bool operator==(const PendingWrite&) const = default;
};

class SettingsStore {
public:
  // Registry paths get location.RegistryPrefix in front; INI section names never do.
  explicit SettingsStore(StorageLocation location = {});
  ~SettingsStore();  // commits the queue
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  void SetBatch(bool on) { batch_ = on; }
  void SetKey(HKEY root, const std::wstring& path);
  void SetIniFile(const std::wstring& path) { iniFile_ = path; }
  void SetDefaultsOnly(bool on) { defaultsOnly_ = on; }
  bool DefaultsOnly() const { return defaultsOnly_; }
  const std::wstring& IniFile() const { return iniFile_; }
  const std::wstring& Path() const { return path_; }

  // Missing, unreadable or empty values give def. Values of any length are read whole.
  std::wstring ReadString(const std::wstring& name, const std::wstring& def);
  // Empty gives def; other text is parsed as decimal (no digits gives 0).
  int ReadInt(const std::wstring& name, int def);
  void WriteString(const std::wstring& name, const std::wstring& value);
  void WriteInt(const std::wstring& name, int value);
  void DeleteValue(const std::wstring& name);
  // Every value of the current key (or section) in one reading; none when it is missing, and
  // none with DefaultsOnly, so every read of them gives its default.
  StoredValues ReadAll();
  // The same reading, telling a key or file never stored apart from one that is there but
  // cannot be read (the values are then empty).
  enum class ReadResult { Read, Missing, Unreadable };
  ReadResult TryReadAll(StoredValues& values);

  // Carries out the queue now and empties it; batch mode ends.
  void Commit();
  // Whether any write so far failed (a key that could not be made, a value not set, a settings
  // file that could not be read or replaced).
  bool WriteFailed() const { return writeFailed_; }
  // The writes and deletes queued so far, in order; forgetting them writes nothing.
  const std::vector<PendingWrite>& Queue() const { return queue_; }
  void ForgetQueue() { queue_.clear(); }

private:
  std::wstring RegistryPath(const std::wstring& path) const { return location_.RegistryPrefix + path; }
  void Execute(const PendingWrite& w);
  const IniDocument& CachedIni();

  StorageLocation location_;
  HKEY root_ = HKEY_CURRENT_USER;
  std::wstring path_;
  bool defaultsOnly_ = false;
  bool batch_ = false;
  std::wstring iniFile_;
  std::vector<PendingWrite> queue_;
  bool writeFailed_ = false;

  // The INI file as last read, kept while neither this process nor another changed it.
  IniDocument cache_;
  std::wstring cachePath_;
  unsigned long cacheGeneration_ = 0;
  FILETIME cacheTime_{};
  ULONGLONG cacheSize_ = 0;
  bool cacheValid_ = false;
};

// Registry text of any length; the value type is ignored and the data read up to its first
// zero character. False when the key or value is missing.
bool ReadRegistryText(HKEY root, const std::wstring& path, const std::wstring& name, std::wstring& text);
