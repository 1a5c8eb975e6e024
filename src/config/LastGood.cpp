/*
 * Builds, keeps and restores the last good copy of registry settings. WrittenCopy gathers the
 * registry writes of a save queue into one document, with one section per key. WriteRegistryCopy
 * stores that document serialized as a single string value, and ReadRegistryCopy parses it back.
 * RestoreRegistryCopy clears each named key and refills it from its section.
 */
#include "config/LastGood.h"

#include "base/Handles.h"

#include <map>

namespace {

// Creates the key if it is absent. An empty handle means failure, which callers turn into a failed
// copy or restore.
UniqueRegKey CreateKey(HKEY root, const std::wstring& path) {
  HKEY raw = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return UniqueRegKey();
  return UniqueRegKey(raw);
}

// The names of the key's values or subkeys, read before any of them changes.
std::vector<std::wstring> Names(HKEY key, bool subkeys) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> name(256);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(name.size());
    const LSTATUS status = subkeys ? RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                                   : RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    // A name longer than 256 characters gives ERROR_MORE_DATA. The buffer then grows once to 32768
    // and the same index is asked again. Any other status, including the end of the list, stops
    // the loop.
    if (status == ERROR_MORE_DATA && name.size() < 32768) {
      name.resize(32768);
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), length);
    ++index;
  }
  return names;
}

}  // namespace

IniDocument WrittenCopy(const std::vector<PendingWrite>& queue, const std::vector<std::wstring>& keys) {
  std::map<std::wstring, std::vector<std::wstring>> lines;
  for (const PendingWrite& w : queue) {
    // Deletes and writes aimed at an INI file are skipped, so only registry values reach the copy.
    if (w.IsDelete || !w.IniFile.empty()) continue;
    for (const std::wstring& key : keys)
      if (SameIniName(w.Path, key)) lines[key].push_back(IniLine(w.Name, w.Value));
  }
  IniDocument copy;
  for (const std::wstring& key : keys)
    if (auto found = lines.find(key); found != lines.end()) copy.ReplaceSection(key, std::move(found->second));
  return copy;
}

bool WriteRegistryCopy(HKEY root, const std::wstring& path, const IniDocument& copy) {
  UniqueRegKey key = CreateKey(root, path);
  if (!key) return false;
  const std::wstring text = copy.Serialize();
  // The size includes the terminating zero. For the three characters "a=1", this is 4 × 2 = 8
  // bytes.
  return RegSetValueExW(key.get(), kLastGoodValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool ReadRegistryCopy(HKEY root, const std::wstring& path, IniDocument& copy) {
  std::wstring text;
  // An empty stored value counts as no copy, so blank text is never parsed into a document.
  if (!ReadRegistryText(root, path, kLastGoodValue, text) || text.empty()) return false;
  copy = IniDocument::Parse(text);
  return true;
}

bool RestoreRegistryCopy(HKEY root, const std::wstring& prefix, const IniDocument& copy,
                         const std::vector<std::wstring>& keys, const std::wstring& keep) {
  bool ok = true;
  for (const std::wstring& path : keys) {
    UniqueRegKey key = CreateKey(root, prefix + path);
    // A key that cannot be opened stops the restore at once, leaving earlier keys already
    // replaced. A value that fails to set only makes the result false, and the loop goes on.
    if (!key) return false;
    for (const std::wstring& name : Names(key.get(), false)) RegDeleteValueW(key.get(), name.c_str());
    for (const std::wstring& name : Names(key.get(), true))
      if (CompareStringOrdinal(name.c_str(), -1, keep.c_str(), -1, TRUE) != CSTR_EQUAL)
        RegDeleteTreeW(key.get(), name.c_str());
    for (const auto& [name, value] : copy.Values(path))
      if (RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        ok = false;
  }
  return ok;
}
