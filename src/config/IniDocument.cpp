/*
 * Holds an INI file as raw lines. Load reads the bytes, Decode picks an encoding from the
 * byte-order mark, and Parse splits the text into preamble lines and sections whose lines are kept
 * verbatim. The lookups and edits work on those lines through KeyValue and SameIniName, so
 * comments and unknown lines survive a change. Serialize joins everything with CR LF, and Save
 * moves a UTF-16LE temporary copy over the target while bumping a process-wide counter.
 */
#include "config/IniDocument.h"

#include "base/Handles.h"

#include <windows.h>

#include <atomic>

namespace {

// Atomic so saves and readers on different threads can use it without a lock.
std::atomic<unsigned long> g_generation{0};

// Strips only spaces and tabs, so other white space stays part of the text.
std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == L' ' || s[b] == L'\t')) ++b;
  while (e > b && (s[e - 1] == L' ' || s[e - 1] == L'\t')) --e;
  return s.substr(b, e - b);
}

bool IsBlank(const std::wstring& line) { return Trim(line).empty(); }

// A header line gives its section name.
bool HeaderName(const std::wstring& line, std::wstring& name) {
  const std::wstring t = Trim(line);
  if (t.empty() || t[0] != L'[') return false;
  // Any line whose first non-blank character is '[' is a header, even without ']'; "[Main" names
  // Main, and "[ A ] x" names A.
  const size_t close = t.find(L']');
  name = Trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  return true;
}

// A key line gives its key and value; comments and lines without '=' give nothing.
bool KeyValue(const std::wstring& line, std::wstring& key, std::wstring& value) {
  // Splits at the first '=', so "a = b=c" gives key a and value b=c.
  const size_t eq = line.find(L'=');
  if (eq == std::wstring::npos) return false;
  key = Trim(line.substr(0, eq));
  // A key starting with ';' marks a commented-out line such as ";x=1", which is kept as text but
  // never read as a key.
  if (key.empty() || key[0] == L';') return false;
  value = Trim(line.substr(eq + 1));
  return true;
}

// Parse drops trailing blanks and Serialize adds exactly one blank line before a header, so
// spacing stays stable over repeated load and save.
void DropTrailingBlanks(std::vector<std::wstring>& lines) {
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
}

std::wstring FromCodePage(UINT codePage, const char* data, int size) {
  if (size <= 0) return L"";
  // The first call only measures; a failed measure gives 0 and so an empty string.
  const int n = MultiByteToWideChar(codePage, 0, data, size, nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, data, size, w.data(), n);
  return w;
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  while (size > 0) {
    // Pieces of at most 1 MiB keep each count within a DWORD; a write reporting 0 bytes returns
    // false instead of looping forever.
    const DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool SameIniName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring IniLine(const std::wstring& key, const std::wstring& value) {
  // A line break inside a value would end the line early and turn the rest into a new key.
  std::wstring v = value;
  // For example, "a\r\nb" is stored as "a  b".
  for (auto& c : v)
    if (c == L'\r' || c == L'\n') c = L' ';
  return key + L"=" + v;
}

unsigned long IniWriteGeneration() { return g_generation.load(); }

std::wstring IniDocument::Decode(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // FF FE means UTF-16LE from index 2; an odd trailing byte is dropped, so 7 bytes give (7-2)/2 =
  // 2 units.
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    std::wstring w((n - 2) / 2, L'\0');
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<wchar_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
    return w;
  }
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    std::wstring w((n - 2) / 2, L'\0');
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<wchar_t>((b[2 + 2 * i] << 8) | b[3 + 2 * i]);
    return w;
  }
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return FromCodePage(CP_UTF8, bytes.data() + 3, static_cast<int>(n - 3));
  return FromCodePage(CP_ACP, bytes.data(), static_cast<int>(n));
}

IniDocument IniDocument::Parse(const std::wstring& text) {
  IniDocument doc;
  // Repeated section names become separate sections, and FindSection only ever reaches the first.
  std::vector<std::wstring>* target = &doc.preamble_;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of(L"\r\n", pos);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(pos, end - pos);
    pos = end;
    // CR, LF or CR LF counts as one break, so "a\r\n\r\nb" gives a, an empty line, and b.
    if (pos < text.size() && text[pos] == L'\r') ++pos;
    if (pos < text.size() && text[pos] == L'\n') ++pos;
    // Cutting at the first NUL keeps trailing zero units out of the line.
    if (!line.empty() && line.back() == L'\0') line.resize(wcslen(line.c_str()));
    std::wstring name;
    if (HeaderName(line, name)) {
      // Blanks before a header belong to the spacing rather than to the previous block.
      DropTrailingBlanks(*target);
      doc.sections_.push_back(Section{name, {}});
      target = &doc.sections_.back().Lines;
    } else {
      target->push_back(std::move(line));
    }
  }
  DropTrailingBlanks(*target);
  return doc;
}

bool IniDocument::Load(const std::wstring& path, IniDocument& doc) {
  // Cleared first so that every false return leaves an empty document.
  doc = IniDocument{};
  // Share everything: a reader must never keep a writer from replacing the file.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  // Larger files are refused because FromCodePage takes an int length.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    DWORD n = 0;
    if (!ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr) || n == 0)
      break;
    got += n;
  }
  bytes.resize(got);
  // The handle is closed before parsing so it blocks a concurrent Save's move only for the read.
  file.reset();
  doc = Parse(Decode(bytes));
  return true;
}

IniDocument::Section* IniDocument::FindSection(const std::wstring& name) {
  for (auto& s : sections_)
    if (SameIniName(s.Name, name)) return &s;
  return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(const std::wstring& name) const {
  for (const auto& s : sections_)
    if (SameIniName(s.Name, name)) return &s;
  return nullptr;
}

std::optional<std::wstring> IniDocument::Find(const std::wstring& section, const std::wstring& key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  std::wstring k, v;
  for (const auto& line : s->Lines)
    if (KeyValue(line, k, v) && SameIniName(k, key)) return v;
  return std::nullopt;
}

std::vector<std::pair<std::wstring, std::wstring>> IniDocument::Values(const std::wstring& section) const {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  const Section* s = FindSection(section);
  if (!s) return values;
  std::wstring k, v;
  for (const auto& line : s->Lines)
    if (KeyValue(line, k, v)) values.emplace_back(k, v);
  return values;
}

void IniDocument::SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{section, {}});
    s = &sections_.back();
  }
  std::wstring k, v;
  for (auto& line : s->Lines)
    if (KeyValue(line, k, v) && SameIniName(k, key)) {
      // Only the first matching line is rewritten, using the caller's spelling of the key; later
      // duplicates stay.
      line = IniLine(key, value);
      return;
    }
  s->Lines.push_back(IniLine(key, value));
}

void IniDocument::DeleteValue(const std::wstring& section, const std::wstring& key) {
  Section* s = FindSection(section);
  if (!s) return;
  std::wstring k, v;
  // Removes every line of that key, but only in the first matching section.
  std::erase_if(s->Lines, [&](const std::wstring& line) { return KeyValue(line, k, v) && SameIniName(k, key); });
}

void IniDocument::ReplaceSection(const std::wstring& section, std::vector<std::wstring> lines) {
  DropTrailingBlanks(lines);
  bool placed = false;
  for (auto it = sections_.begin(); it != sections_.end();) {
    // The first match keeps its place and takes the new lines, and each later match is erased.
    if (SameIniName(it->Name, section)) {
      if (placed) {
        it = sections_.erase(it);
        continue;
      }
      it->Lines = std::move(lines);
      placed = true;
    }
    ++it;
  }
  if (!placed) sections_.push_back(Section{section, std::move(lines)});
}

std::wstring IniDocument::Serialize() const {
  std::wstring out;
  for (const auto& line : preamble_) out += line + L"\r\n";
  bool first = true;
  for (const auto& s : sections_) {
    // A blank line goes before every header except the first when there is no preamble.
    if (!first || !preamble_.empty()) out += L"\r\n";
    first = false;
    out += L"[" + s.Name + L"]\r\n";
    for (const auto& line : s.Lines) out += line + L"\r\n";
  }
  return out;
}

bool IniDocument::Save(const std::wstring& path) const {
  const std::wstring text = Serialize();
  std::string bytes;
  bytes.reserve(2 + text.size() * 2);
  bytes.push_back(static_cast<char>(0xFF));
  bytes.push_back(static_cast<char>(0xFE));
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  const std::wstring temp = path + L".tmp";
  // Bumped before writing and again after a successful move, so a reader that noted the counter
  // before loading sees a change even if the save overlapped its load.
  ++g_generation;
  // MoveFileEx refuses to replace a file while any handle is open on it, even one shared for
  // deletion; readers keep it open only for a moment, so try again a few times.
  constexpr int kAttempts = 10;
  // Up to 10 tries with a 50 ms pause between them.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) Sleep(50);
    {
      // Opened without sharing and closed by the inner scope before the move, which cannot move a
      // file that is still open.
      UniqueFile file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
      if (!file) continue;
      if (!WriteAll(file.get(), bytes.data(), bytes.size()) || !FlushFileBuffers(file.get())) {
        file.reset();
        DeleteFileW(temp.c_str());
        continue;
      }
    }
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ++g_generation;
      return true;
    }
  }
  // After the last failed try the copy is removed, and the old file stays as it was.
  DeleteFileW(temp.c_str());
  return false;
}
