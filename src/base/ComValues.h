// Owners for the values that travel through automation interfaces: BSTR texts and VARIANTs.
#pragma once

#include "base/Handles.h"

#include <oleauto.h>

#include <string>

namespace handle_traits {
struct Bstr { using Handle = BSTR; static Handle Invalid() { return nullptr; } static void Close(Handle h) { SysFreeString(h); } };
}  // namespace handle_traits

using UniqueBstr = Unique<handle_traits::Bstr>;

// A copy of the text as a BSTR, owned until it is handed out (release()).
inline UniqueBstr MakeBstr(const std::wstring& text) {
  return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// The text of a BSTR; a null BSTR is the empty text.
inline std::wstring BstrText(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

// A VARIANT that clears itself (VariantClear frees the BSTR or the interface it holds).
class ScopedVariant {
public:
  ScopedVariant() { VariantInit(&v_); }
  explicit ScopedVariant(long value) : ScopedVariant() {
    v_.vt = VT_I4;
    v_.lVal = value;
  }
  ~ScopedVariant() { VariantClear(&v_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;

  const VARIANT& get() const { return v_; }
  // For out-parameters: clears what is held and hands out the slot.
  VARIANT* put() {
    VariantClear(&v_);
    return &v_;
  }
  // The value when it is a VT_I4, else `otherwise`.
  long Long(long otherwise) const { return v_.vt == VT_I4 ? v_.lVal : otherwise; }

private:
  VARIANT v_;
};
