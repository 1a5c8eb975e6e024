#include "config/LastGood.h"

#include "base/Handles.h"

#include <vector>

namespace {

using UniqueKey = UniqueRegKey;

// The value that marks a finished copy; never copied back.
constexpr const wchar_t* kWholeMark = L"LastGood-Whole";

UniqueKey OpenKey(HKEY root, const std::wstring& path, REGSAM access) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, access, &raw) != ERROR_SUCCESS) return UniqueKey();
  return UniqueKey(raw);
}

UniqueKey CreateKey(HKEY root, const std::wstring& path) {
  HKEY raw = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return UniqueKey();
  return UniqueKey(raw);
}

// The names of the key's values or subkeys, read before any of them changes.
std::vector<std::wstring> Names(HKEY key, bool subkeys) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> name(256);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(name.size());
    const LSTATUS status = subkeys ? RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                                   : RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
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

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Copies every value (but `leaveOut`) and every subkey (but `skip`) of from into to.
bool CopyInto(HKEY from, HKEY to, const std::wstring& skip, const std::wstring& leaveOut) {
  bool ok = true;
  for (const std::wstring& name : Names(from, false)) {
    if (!leaveOut.empty() && SameName(name, leaveOut)) continue;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(from, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    std::vector<BYTE> data(static_cast<size_t>(size) + 2);
    DWORD got = size;
    if (RegQueryValueExW(from, name.c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS ||
        RegSetValueExW(to, name.c_str(), 0, type, data.data(), got) != ERROR_SUCCESS)
      ok = false;
  }
  for (const std::wstring& name : Names(from, true)) {
    if (!skip.empty() && SameName(name, skip)) continue;
    UniqueKey source = OpenKey(from, name, KEY_READ);
    UniqueKey target = CreateKey(to, name);
    if (!source || !target || !CopyInto(source.get(), target.get(), L"", L"")) ok = false;
  }
  return ok;
}

}  // namespace

bool CopyRegistrySettings(HKEY root, const std::wstring& from, const std::wstring& to, const std::wstring& skip) {
  UniqueKey source = OpenKey(root, from, KEY_READ);
  if (!source) return false;
  const LSTATUS cleared = RegDeleteTreeW(root, to.c_str());
  if (cleared != ERROR_SUCCESS && cleared != ERROR_FILE_NOT_FOUND) return false;
  UniqueKey target = CreateKey(root, to);
  if (!target || !CopyInto(source.get(), target.get(), skip, kWholeMark)) return false;
  const DWORD whole = 1;
  return RegSetValueExW(target.get(), kWholeMark, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&whole), sizeof whole) ==
         ERROR_SUCCESS;
}

bool RegistryCopyWhole(HKEY root, const std::wstring& path) {
  UniqueKey key = OpenKey(root, path, KEY_READ);
  DWORD whole = 0, size = sizeof whole, type = 0;
  return key && RegQueryValueExW(key.get(), kWholeMark, nullptr, &type, reinterpret_cast<BYTE*>(&whole), &size) ==
                    ERROR_SUCCESS &&
         type == REG_DWORD && whole == 1;
}

bool RestoreRegistrySettings(HKEY root, const std::wstring& from, const std::wstring& to, const std::wstring& keep) {
  if (!RegistryCopyWhole(root, from)) return false;
  UniqueKey source = OpenKey(root, from, KEY_READ);
  UniqueKey target = CreateKey(root, to);
  if (!source || !target) return false;
  for (const std::wstring& name : Names(target.get(), false)) RegDeleteValueW(target.get(), name.c_str());
  for (const std::wstring& name : Names(target.get(), true))
    if (!SameName(name, keep)) RegDeleteTreeW(target.get(), name.c_str());
  return CopyInto(source.get(), target.get(), L"", kWholeMark);
}
