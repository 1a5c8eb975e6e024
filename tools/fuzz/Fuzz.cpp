// zv_fuzz: feeds every reader of outside data a campaign of mutated inputs made from a seed
// corpus (the staged program folder's files, the test fixtures and seeds made here), checks every
// heap after each input, and stops at the first fault or hang (2 s an input), writing the input
// that caused it. Readers that reach the platform's decoders run in child processes (this
// program started again with --child), in batches; a child that dies there counts as a fault
// of the platform, apart from the program's own. scripts/fuzz.sh builds and runs it.
//
//   zv_fuzz [--seed N] [--count N] [--reader NAME] [--work DIR] [--findings DIR]
//   zv_fuzz --replay FILE --reader NAME        feeds one input (a finding) once
#include "Mutate.h"
#include "Readers.h"

#include "appearance/Gdiplus.h"
#include "base/Handles.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Exit : int {
  kExitDone = 0,
  kExitSetup = 2,
  kExitProjectCrash = 3,
  kExitProjectHang = 4,
  kExitPlatformCrash = 5,
  kExitPlatformHang = 6,
  kExitHeap = 7,
  kExitException = 8,
};

constexpr ULONGLONG kHangMs = 2000;
constexpr size_t kBatch = 1000;

std::wstring WindowsPath(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return w;
}

// What the fault handlers need to know of the input under way.
struct Running {
  std::atomic<ULONGLONG> Started{0};  // 0: no input under way
  const Bytes* Input = nullptr;
  std::wstring Reader;
  size_t Index = 0;
  std::wstring Findings;
  bool Child = false;
  HANDLE MainThread = nullptr;
};
Running g_run;

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The module holding an address and the offset in it, as "name+0x1234".
std::wstring Where(const void* address, bool* ours) {
  HMODULE module = nullptr;
  *ours = false;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return L"?";
  *ours = module == GetModuleHandleW(nullptr);
  wchar_t name[MAX_PATH] = {};
  GetModuleFileNameW(module, name, MAX_PATH);
  const wchar_t* base = wcsrchr(name, L'\\');
  wchar_t offset[32];
  swprintf(offset, 32, L"+0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address) -
                                                                   reinterpret_cast<uintptr_t>(module)));
  return std::wstring(base ? base + 1 : name) + offset;
}

// Writes the input under way as <findings>\<reader>-<kind>.bin (platform faults keep one file per
// input, since the campaign goes on past them) and says what happened.
void RecordFault(const wchar_t* kind, bool platform, const std::wstring& detail) {
  std::wstring name = g_run.Findings + L"\\" + g_run.Reader + L"-" + kind;
  if (platform) name += L"-" + std::to_wstring(g_run.Index);
  if (g_run.Input) WriteBytes(name + L".bin", *g_run.Input);
  fwprintf(stdout, L"FAULT %ls: %ls%ls in input %zu (%zu bytes): %ls -> %ls.bin\n", g_run.Reader.c_str(),
           platform ? L"platform " : L"", kind, g_run.Index, g_run.Input ? g_run.Input->size() : 0, detail.c_str(),
           name.c_str());
  fflush(stdout);
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* info) {
  bool ours = false;
  const std::wstring where = Where(info->ExceptionRecord->ExceptionAddress, &ours);
  wchar_t detail[400];
  swprintf(detail, 400, L"exception 0x%08lx at %ls", info->ExceptionRecord->ExceptionCode, where.c_str());
  // In a child only a fault in the program's own code is the program's; in the driver's own
  // process every input is the program's code feeding the program's readers.
  const bool platform = g_run.Child && !ours;
  RecordFault(L"crash", platform, detail);
  TerminateProcess(GetCurrentProcess(), platform ? kExitPlatformCrash : kExitProjectCrash);
  return EXCEPTION_EXECUTE_HANDLER;
}

// A stack overflow leaves the unhandled filter no stack of its own: catch it first.
LONG WINAPI OnStackOverflow(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  return OnUnhandled(info);
}

void Watchdog() {
  for (;;) {
    Sleep(50);
    const ULONGLONG started = g_run.Started.load();
    if (!started || GetTickCount64() - started <= kHangMs) continue;
    // Where the reader is stuck decides whose hang it is.
    bool ours = true;
    std::wstring where = L"?";
    if (SuspendThread(g_run.MainThread) != static_cast<DWORD>(-1)) {
      CONTEXT context{};
      context.ContextFlags = CONTEXT_FULL;
      if (GetThreadContext(g_run.MainThread, &context)) {
        where = Where(reinterpret_cast<void*>(context.Rip), &ours);
        // The program's own frame nearest to the wait, for addr2line.
        for (int frame = 0; frame < 64 && !ours && context.Rip; ++frame) {
          DWORD64 image = 0;
          RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image, nullptr);
          if (!function) break;
          void* handler = nullptr;
          DWORD64 establisher = 0;
          RtlVirtualUnwind(UNW_FLAG_NHANDLER, image, context.Rip, function, &context, &handler, &establisher, nullptr);
          bool own = false;
          const std::wstring caller = Where(reinterpret_cast<void*>(context.Rip), &own);
          if (own) {
            where += L", called from " + caller;
            break;
          }
        }
      }
    }
    const bool platform = g_run.Child && !ours;
    RecordFault(L"hang", platform, L"over " + std::to_wstring(kHangMs) + L" ms, at " + where);
    TerminateProcess(GetCurrentProcess(), platform ? kExitPlatformHang : kExitProjectHang);
  }
}

// Every heap of the process, walked whole.
bool HeapsSound() {
  HANDLE heaps[256];
  const DWORD n = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < n && i < 256; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  return true;
}

// Feeds one input; the process ends on a fault, so returning means it was sound.
void FeedOne(const FuzzReader& reader, const Bytes& input, size_t index) {
  g_run.Input = &input;
  g_run.Index = index;
  if (reader.Prepare) reader.Prepare(input);
  g_run.Started = GetTickCount64();
  try {
    reader.Feed(input);
  } catch (const std::exception& e) {
    g_run.Started = 0;
    const std::string what = e.what();
    RecordFault(L"exception", false, L"escaped: " + std::wstring(what.begin(), what.end()));
    TerminateProcess(GetCurrentProcess(), kExitException);
  } catch (...) {
    g_run.Started = 0;
    RecordFault(L"exception", false, L"escaped: not a std::exception");
    TerminateProcess(GetCurrentProcess(), kExitException);
  }
  g_run.Started = 0;
  g_run.Input = nullptr;
  if (!HeapsSound()) {
    g_run.Input = &input;
    RecordFault(L"heap", g_run.Child, L"HeapValidate failed after the input");
    TerminateProcess(GetCurrentProcess(), kExitHeap);
  }
}

Bytes MakeInput(uint64_t seed, const FuzzReader& reader, const std::vector<Bytes>& corpus, size_t index) {
  Rng rng = InputRng(seed, reader.Name, index);
  const Bytes& base = corpus[rng.Below(corpus.size())];
  return Mutate(base, corpus, rng);
}

// A mapped view of the shared progress counter.
class Progress {
public:
  explicit Progress(HANDLE mapping)
      : view_(static_cast<volatile LONG64*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG64)))) {}
  ~Progress() {
    if (view_) UnmapViewOfFile(const_cast<LONG64*>(view_));
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Set(LONG64 v) {
    if (view_) InterlockedExchange64(view_, v);
  }
  LONG64 Get() const { return view_ ? InterlockedCompareExchange64(view_, 0, 0) : -1; }

private:
  volatile LONG64* view_;
};

struct Options {
  uint64_t Seed = 1;
  size_t Count = 10000;
  std::wstring Reader;
  std::wstring Replay;
  bool Child = false;
  size_t From = 0, To = 0;
  HANDLE ProgressMapping = nullptr;
  FuzzFolders Folders;
  std::wstring Findings;
};

struct Tally {
  size_t Inputs = 0;
  size_t ProjectFaults = 0;
  size_t PlatformFaults = 0;
  double Seconds = 0;
  bool Stopped = false;
};

// One batch in a child process; the counter says which input it has reached.
int RunChild(const Options& o, const std::wstring& reader, size_t from, size_t to, Progress& progress,
             HANDLE mapping) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --child --reader " + reader + L" --seed " +
                         std::to_wstring(o.Seed) + L" --from " + std::to_wstring(from) + L" --to " +
                         std::to_wstring(to) + L" --progress " +
                         std::to_wstring(reinterpret_cast<uintptr_t>(mapping)) + L" --work \"" + o.Folders.Work +
                         L"\" --findings \"" + o.Findings + L"\" --stage \"" + o.Folders.Stage + L"\" --source \"" +
                         o.Folders.Source + L"\" --binary \"" + o.Folders.Binary + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  progress.Set(static_cast<LONG64>(from));
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, o.Folders.Work.c_str(), &si, &pi))
    return -1;
  UniqueHandle process(pi.hProcess), thread(pi.hThread);
  // The child's own watchdog ends a hang after 2 s; this one ends a child that cannot.
  LONG64 last = progress.Get();
  ULONGLONG since = GetTickCount64();
  while (WaitForSingleObject(process.get(), 200) == WAIT_TIMEOUT) {
    const LONG64 now = progress.Get();
    if (now != last) {
      last = now;
      since = GetTickCount64();
    } else if (GetTickCount64() - since > 4 * kHangMs) {
      TerminateProcess(process.get(), kExitPlatformHang + 100);
      WaitForSingleObject(process.get(), 5000);
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

Tally RunReader(const Options& o, const FuzzReader& reader) {
  Tally t;
  const ULONGLONG started = GetTickCount64();
  g_run.Reader = reader.Name;
  g_run.Input = nullptr;
  const std::vector<Bytes> corpus = reader.Seeds();
  if (corpus.empty()) {
    fwprintf(stdout, L"%ls: no seeds found, skipped\n", reader.Name.c_str());
    t.Stopped = true;
    return t;
  }
  g_run.Reader = reader.Name;
  if (!reader.Platform) {
    for (size_t i = 0; i < o.Count; ++i) {
      const Bytes input = MakeInput(o.Seed, reader, corpus, i);
      FeedOne(reader, input, i);
      ++t.Inputs;
    }
  } else {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, sizeof(LONG64), nullptr));
    Progress progress(mapping.get());
    size_t next = 0;
    while (next < o.Count) {
      const size_t to = std::min(o.Count, next + kBatch);
      // A start can fail for a moment while the machine is busy: try again before giving up.
      int code = -1;
      for (int attempt = 0; attempt < 5 && code == -1; ++attempt) {
        if (attempt) Sleep(1000);
        code = RunChild(o, reader.Name, next, to, progress, mapping.get());
      }
      if (code == kExitDone) {
        t.Inputs += to - next;
        next = to;
        continue;
      }
      const size_t at = static_cast<size_t>(std::max<LONG64>(progress.Get(), static_cast<LONG64>(next)));
      t.Inputs += at + 1 - next;
      if (code == kExitPlatformCrash || code == kExitPlatformHang || code == kExitPlatformHang + 100 || code == kExitHeap) {
        ++t.PlatformFaults;
        if (code == kExitPlatformHang + 100) {  // the child could not write it: write it here
          const Bytes input = MakeInput(o.Seed, reader, corpus, at);
          g_run.Input = &input;
          g_run.Index = at;
          RecordFault(L"hang", true, L"the child stopped answering");
          g_run.Input = nullptr;
        }
        next = at + 1;
        continue;
      }
      // The program's own fault (or a child that could not start): the campaign stops here.
      if (code == -1) fwprintf(stdout, L"%ls: the child process could not start (error %lu)\n", reader.Name.c_str(), GetLastError());
      else ++t.ProjectFaults;
      t.Stopped = true;
      break;
    }
  }
  t.Seconds = (GetTickCount64() - started) / 1000.0;
  return t;
}

bool ParseOptions(int argc, wchar_t** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    auto value = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
    if (a == L"--seed") o.Seed = std::wcstoull(value().c_str(), nullptr, 10);
    else if (a == L"--count") o.Count = std::wcstoull(value().c_str(), nullptr, 10);
    else if (a == L"--reader") o.Reader = value();
    else if (a == L"--replay") o.Replay = value();
    else if (a == L"--child") o.Child = true;
    else if (a == L"--from") o.From = std::wcstoull(value().c_str(), nullptr, 10);
    else if (a == L"--to") o.To = std::wcstoull(value().c_str(), nullptr, 10);
    else if (a == L"--progress") o.ProgressMapping = reinterpret_cast<HANDLE>(std::wcstoull(value().c_str(), nullptr, 10));
    else if (a == L"--work") o.Folders.Work = value();
    else if (a == L"--findings") o.Findings = value();
    else if (a == L"--stage") o.Folders.Stage = value();
    else if (a == L"--source") o.Folders.Source = value();
    else if (a == L"--binary") o.Folders.Binary = value();
    else {
      fwprintf(stderr, L"unknown option %ls\n", a.c_str());
      return false;
    }
  }
  return true;
}

// A copy of a folder's files and sub-folders, for the skin reader's program folder.
void CopyTree(const std::wstring& from, const std::wstring& to) {
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW fd;
  UniqueFindFile find(FindFirstFileW((from + L"\\*").c_str(), &fd));
  if (!find) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(from + L"\\" + name, to + L"\\" + name);
    else CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), TRUE);
  } while (FindNextFileW(find.get(), &fd));
}

// The work folder as a small program folder: the default skin and pictures, US English, and every
// shipped skin's pictures in the skin folder the skin reader writes its descriptions into.
void PrepareWork(const FuzzFolders& f) {
  CreateDirectoryW(f.Work.c_str(), nullptr);
  CopyTree(f.Stage + L"\\Defaults", f.Work + L"\\Defaults");
  CreateDirectoryW((f.Work + L"\\Languages").c_str(), nullptr);
  CopyFileW((f.Stage + L"\\Languages\\1033.ini").c_str(), (f.Work + L"\\Languages\\1033.ini").c_str(), TRUE);
  CreateDirectoryW((f.Work + L"\\Skins").c_str(), nullptr);
  CreateDirectoryW((f.Work + L"\\Skins\\Fuzz").c_str(), nullptr);
  WIN32_FIND_DATAW fd;
  UniqueFindFile skins(FindFirstFileW((f.Stage + L"\\Skins\\*").c_str(), &fd));
  if (!skins) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L".." || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    WIN32_FIND_DATAW pd;
    UniqueFindFile pictures(FindFirstFileW((f.Stage + L"\\Skins\\" + name + L"\\*.png").c_str(), &pd));
    if (!pictures) continue;
    do {
      CopyFileW((f.Stage + L"\\Skins\\" + name + L"\\" + pd.cFileName).c_str(),
                (f.Work + L"\\Skins\\Fuzz\\" + pd.cFileName).c_str(), TRUE);
    } while (FindNextFileW(pictures.get(), &pd));
  } while (FindNextFileW(skins.get(), &fd));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  Options o;
  o.Folders.Stage = WindowsPath(ZV_STAGE_DIR);
  o.Folders.Source = WindowsPath(ZV_SOURCE_DIR);
  o.Folders.Binary = WindowsPath(ZV_BINARY_DIR);
  o.Folders.Work = o.Folders.Binary + L"\\fuzz-work";
  o.Findings = o.Folders.Binary + L"\\fuzz-findings";
  if (!ParseOptions(argc, argv, o)) return kExitSetup;
  o.Folders.Seeds = o.Folders.Work + L"\\seeds";
  CreateDirectoryW(o.Findings.c_str(), nullptr);
  if (!o.Child) PrepareWork(o.Folders);
  if (!SetCurrentDirectoryW(o.Folders.Work.c_str())) {
    fwprintf(stderr, L"no work folder %ls\n", o.Folders.Work.c_str());
    return kExitSetup;
  }

  ComApartment com;
  GdiplusSession gdiplus;
  if (!gdiplus.Ok()) return kExitSetup;
  if (!o.Child) MakeGeneratedSeeds(o.Folders);

  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS);
  UniqueHandle mainThread(self);
  g_run.MainThread = mainThread.get();
  g_run.Findings = o.Findings;
  g_run.Child = o.Child;
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
  SetUnhandledExceptionFilter(OnUnhandled);
  AddVectoredExceptionHandler(1, OnStackOverflow);
  std::thread(Watchdog).detach();  // lives as long as the process; it only ever ends it

  const std::vector<FuzzReader> readers = MakeReaders(o.Folders);
  const FuzzReader* only = nullptr;
  for (const auto& r : readers)
    if (r.Name == o.Reader) only = &r;
  if (!o.Reader.empty() && !only) {
    fwprintf(stderr, L"no reader %ls; the readers:", o.Reader.c_str());
    for (const auto& r : readers) fwprintf(stderr, L" %ls", r.Name.c_str());
    fwprintf(stderr, L"\n");
    return kExitSetup;
  }

  if (!o.Replay.empty()) {
    if (!only) return kExitSetup;
    std::vector<BYTE> bytes;
    UniqueFile file(CreateFileW(o.Replay.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) return kExitSetup;
    Bytes input(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!input.empty()) ReadFile(file.get(), input.data(), static_cast<DWORD>(input.size()), &read, nullptr);
    g_run.Reader = only->Name + L"-replay";
    const ULONGLONG started = GetTickCount64();
    FeedOne(*only, input, 0);
    fwprintf(stdout, L"%ls: the input was read without a fault in %llu ms\n", only->Name.c_str(),
             GetTickCount64() - started);
    return kExitDone;
  }

  if (o.Child) {
    if (!only) return kExitSetup;
    const std::vector<Bytes> corpus = only->Seeds();
    if (corpus.empty()) return kExitSetup;
    Progress progress(o.ProgressMapping);
    g_run.Reader = only->Name;
    for (size_t i = o.From; i < o.To; ++i) {
      progress.Set(static_cast<LONG64>(i));
      const Bytes input = MakeInput(o.Seed, *only, corpus, i);
      FeedOne(*only, input, i);
    }
    return kExitDone;
  }

  fwprintf(stdout, L"%-18ls %8ls %15ls %16ls %8ls\n", L"reader", L"inputs", L"project-faults", L"platform-faults",
           L"seconds");
  fflush(stdout);
  int result = kExitDone;
  Tally total;
  for (const auto& r : readers) {
    if (only && &r != only) continue;
    const Tally t = RunReader(o, r);
    fwprintf(stdout, L"%-18ls %8zu %15zu %16zu %8.1f\n", r.Name.c_str(), t.Inputs, t.ProjectFaults, t.PlatformFaults,
             t.Seconds);
    fflush(stdout);
    total.Inputs += t.Inputs;
    total.ProjectFaults += t.ProjectFaults;
    total.PlatformFaults += t.PlatformFaults;
    total.Seconds += t.Seconds;
    if (t.ProjectFaults) {
      result = kExitProjectCrash;
      break;
    }
  }
  fwprintf(stdout, L"%-18ls %8zu %15zu %16zu %8.1f\n", L"total", total.Inputs, total.ProjectFaults,
           total.PlatformFaults, total.Seconds);
  RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\ZelvaneFuzz\\" + std::to_wstring(GetCurrentProcessId())).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZelvaneFuzz");  // only when no other run's key is left in it
  return result;
}
