// Owners for every system handle the dock holds, so that a frame or a load leaks nothing.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <utility>

// Move-only owner of one handle. Traits give the handle type, its invalid value and how it is
// released. Each traits type keeps a live count, so tests can check that owners balance out.
template <class Traits>
class Unique {
public:
  using Handle = typename Traits::Handle;

  Unique() = default;
  explicit Unique(Handle h) : h_(h) { if (Valid()) ++Live(); }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  Unique(Unique&& o) noexcept : h_(o.release()) { if (Valid()) ++Live(); }
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~Unique() { reset(); }

  Handle get() const { return h_; }
  explicit operator bool() const { return Valid(); }
  bool Valid() const { return h_ != Traits::Invalid(); }

  // Releases the current handle and takes h.
  void reset(Handle h = Traits::Invalid()) {
    if (Valid()) {
      Traits::Close(h_);
      --Live();
    }
    h_ = h;
    if (Valid()) ++Live();
  }
  // Gives the handle up without closing it.
  Handle release() {
    Handle h = h_;
    if (Valid()) --Live();
    h_ = Traits::Invalid();
    return h;
  }

  static std::atomic<long>& Live() {
    static std::atomic<long> count{0};
    return count;
  }

private:
  Handle h_ = Traits::Invalid();
};

template <class Traits>
long LiveCount() { return Unique<Traits>::Live().load(); }

namespace handle_traits {
// A window that its owner or parent already took along is not destroyed twice.
struct Window { using Handle = HWND; static Handle Invalid() { return nullptr; } static void Close(Handle h) { if (IsWindow(h)) DestroyWindow(h); } };
struct MemoryDC { using Handle = HDC; static Handle Invalid() { return nullptr; } static void Close(Handle h) { DeleteDC(h); } };
struct GdiObject { using Handle = HGDIOBJ; static Handle Invalid() { return nullptr; } static void Close(Handle h) { DeleteObject(h); } };
struct Icon { using Handle = HICON; static Handle Invalid() { return nullptr; } static void Close(Handle h) { DestroyIcon(h); } };
struct Module { using Handle = HMODULE; static Handle Invalid() { return nullptr; } static void Close(Handle h) { FreeLibrary(h); } };
struct RegKey { using Handle = HKEY; static Handle Invalid() { return nullptr; } static void Close(Handle h) { RegCloseKey(h); } };
struct Kernel { using Handle = HANDLE; static Handle Invalid() { return nullptr; } static void Close(Handle h) { CloseHandle(h); } };
struct File { using Handle = HANDLE; static Handle Invalid() { return INVALID_HANDLE_VALUE; } static void Close(Handle h) { CloseHandle(h); } };
struct Hook { using Handle = HHOOK; static Handle Invalid() { return nullptr; } static void Close(Handle h) { UnhookWindowsHookEx(h); } };
struct Menu { using Handle = HMENU; static Handle Invalid() { return nullptr; } static void Close(Handle h) { DestroyMenu(h); } };
struct Pidl { using Handle = LPITEMIDLIST; static Handle Invalid() { return nullptr; } static void Close(Handle h) { CoTaskMemFree(h); } };
struct Global { using Handle = HGLOBAL; static Handle Invalid() { return nullptr; } static void Close(Handle h) { GlobalFree(h); } };
struct ShellNotify { using Handle = ULONG; static Handle Invalid() { return 0; } static void Close(Handle h) { SHChangeNotifyDeregister(h); } };
struct ShellHookWindow { using Handle = HWND; static Handle Invalid() { return nullptr; } static void Close(Handle h) { DeregisterShellHookWindow(h); } };
struct FindFile { using Handle = HANDLE; static Handle Invalid() { return INVALID_HANDLE_VALUE; } static void Close(Handle h) { FindClose(h); } };
}  // namespace handle_traits

using UniqueWindow = Unique<handle_traits::Window>;
using UniqueMemoryDC = Unique<handle_traits::MemoryDC>;
using UniqueGdiObject = Unique<handle_traits::GdiObject>;
using UniqueIcon = Unique<handle_traits::Icon>;
using UniqueModule = Unique<handle_traits::Module>;
using UniqueRegKey = Unique<handle_traits::RegKey>;
using UniqueHandle = Unique<handle_traits::Kernel>;
using UniqueFile = Unique<handle_traits::File>;
using UniqueHook = Unique<handle_traits::Hook>;
using UniqueMenu = Unique<handle_traits::Menu>;
using UniquePidl = Unique<handle_traits::Pidl>;
using UniqueGlobal = Unique<handle_traits::Global>;
using UniqueFindFile = Unique<handle_traits::FindFile>;
using UniqueShellNotify = Unique<handle_traits::ShellNotify>;      // a change notification registration
using UniqueShellHookWindow = Unique<handle_traits::ShellHookWindow>;  // a window registered for shell hook messages

// A hot key registered for a window, unregistered with the owner.
class HotKeyRegistration {
public:
  HotKeyRegistration() = default;
  HotKeyRegistration(HWND window, int id, UINT modifiers, UINT key)
      : window_(RegisterHotKey(window, id, modifiers, key) ? window : nullptr), id_(id) {}
  ~HotKeyRegistration() { Reset(); }
  HotKeyRegistration(const HotKeyRegistration&) = delete;
  HotKeyRegistration& operator=(const HotKeyRegistration&) = delete;
  HotKeyRegistration& operator=(HotKeyRegistration&& o) noexcept {
    if (this != &o) {
      Reset();
      window_ = std::exchange(o.window_, nullptr);
      id_ = o.id_;
    }
    return *this;
  }
  explicit operator bool() const { return window_ != nullptr; }
  void Reset() {
    if (window_) UnregisterHotKey(window_, id_);
    window_ = nullptr;
  }

private:
  HWND window_ = nullptr;
  int id_ = 0;
};

// A window DC borrowed with GetDC and given back with ReleaseDC.
class WindowDC {
public:
  explicit WindowDC(HWND w) : w_(w), dc_(GetDC(w)) {}
  ~WindowDC() { if (dc_) ReleaseDC(w_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
private:
  HWND w_;
  HDC dc_;
};

// Selects an object into a DC for a scope and puts the previous one back.
class ScopedSelect {
public:
  ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(dc && obj ? SelectObject(dc, obj) : nullptr) {}
  ~ScopedSelect() { if (dc_ && old_) SelectObject(dc_, old_); }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;
private:
  HDC dc_;
  HGDIOBJ old_;
};

// A COM interface pointer that releases itself.
template <class T>
class ComPtr {
public:
  ComPtr() = default;
  explicit ComPtr(T* p) : p_(p) {}
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept { if (this != &o) { reset(); p_ = std::exchange(o.p_, nullptr); } return *this; }
  ~ComPtr() { reset(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held and hands out the slot.
  T** put() { reset(); return &p_; }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() { if (p_) { p_->Release(); p_ = nullptr; } }
private:
  T* p_ = nullptr;
};

// COM for the thread, for a scope, apartment-threaded as the shell wants it.
class ComApartment {
public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() { if (ok_) CoUninitialize(); }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
private:
  bool ok_;
};

// OLE for the thread, for a scope.
class OleSession {
public:
  OleSession() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() { if (ok_) OleUninitialize(); }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
private:
  bool ok_;
};
