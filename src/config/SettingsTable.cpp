/*
 * Holds the table that ties each stored setting key to a DockSettings field, its read order, its
 * rule and an optional check, setter and default, plus the helpers that move values between that
 * table and a DockSettings. Fields are reached through a variant of member pointers, so each
 * helper visits the variant and acts per field type: ints as they are, bools as 0/1, floats
 * truncated, colours as decimal, folder lists joined with '?'. Defaults come from one
 * default-constructed DockSettings unless an entry's Default derives one from settings already
 * read. IconMax's check and default read IconMin, so IconMin (read order 4) has to be stored
 * before IconMax (5) is checked.
 */
#include "config/SettingsTable.h"

#include "base/Handles.h"


#include <algorithm>

namespace {

using S = DockSettings;

// std::clamp needs lo <= hi, which the fixed Within ranges and CheckIconMax's min..min + 128 keep.
int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
// An enumeration outside its values falls back to the default.
template <int Lo, int Hi, int Fallback>
int OneOf(int v, const S&) { return v < Lo || v > Hi ? Fallback : v; }
// Out-of-range numbers are pulled to the nearer end rather than reset: Within<16, 128> turns 200
// into 128 and 3 into 16.
template <int Lo, int Hi>
int Within(int v, const S&) { return Clamp(v, Lo, Hi); }

// With IconMin 48, a stored 300 becomes 176 and a stored 20 becomes 48, so IconMax never falls
// below IconMin.
int CheckIconMax(int v, const S& s) {
  const int min = static_cast<int>(s.IconMin);
  return Clamp(v, min, min + 128);
}
// Derived instead of fixed: with IconMin 48 a missing IconMax becomes 112.
int DefaultIconMax(const S& s) { return static_cast<int>(s.IconMin) + 64; }
// FontSize holds a negative character height. Negative values may not be taller than
// SmallestFontSize: std::max of two negatives keeps the one nearer zero, so at 96 dpi -200 becomes
// -133 and -20 stays -20.
int CheckFontSize(int v, const S&) {
  if (v > 0) return -16;  // a point size stored by mistake: a readable default height
  return std::max(v, SmallestFontSize());
}
// Keeps only the 0x00BBGGRR bits, so a stored -1 becomes 0x00FFFFFF (16777215).
int CheckColor(int v, const S&) { return v & 0x00FFFFFF; }

using R = SettingRule;
using A = SettingSetter;

// Save order; the third column is the read order of LoadSettings.
const SettingDef kTable[] = {
    {L"Version", &S::Version, 1, R::Version},
    {L"CustomIconFolder", &S::CustomIconFolder, 2},
    {L"HotKey-Toggle", &S::HotKeyToggle, 3, R::HotKey},
    {L"HotKey-Focus", &S::HotKeyFocus, 41, R::HotKey},
    {L"Theme", std::monostate{}, 40, R::Skin},
    {L"ThemeOpacity", &S::ThemeOpacity, 38, R::Plain, Within<0, 100>},
    {L"IconOpacity", &S::IconOpacity, 39, R::Plain, Within<50, 100>},
    {L"FontSize", &S::FontSize, 29, R::Plain, CheckFontSize},
    {L"FontFlags", &S::FontFlags, 30},
    {L"FontName", &S::FontName, 31},
    {L"FontColor", &S::FontColor, 32, R::Plain, CheckColor},
    {L"FontCharSet", &S::FontCharSet, 33, R::NeverRead},
    {L"FontOutlineColor", &S::FontOutlineColor, 34, R::Plain, CheckColor},
    {L"FontOutlineOpacity", &S::FontOutlineOpacity, 35, R::Plain, Within<0, 100>},
    {L"FontShadowColor", &S::FontShadowColor, 36, R::Plain, CheckColor},
    {L"FontShadowOpacity", &S::FontShadowOpacity, 37, R::Plain, Within<0, 100>},
    {L"IconMin", &S::IconMin, 4, R::Plain, Within<16, 128>, A::IconSize},
    {L"IconMax", &S::IconMax, 5, R::Plain, CheckIconMax, A::None, DefaultIconMax},
    {L"ZoomWidth", &S::ZoomWidth, 6, R::Plain, Within<2, 10>},
    {L"ZoomTicks", &S::ZoomTicks, 7, R::Plain, Within<100, 500>},
    {L"AutoHideTicks", &S::AutoHideTicks, 8, R::Plain, Within<0, 1000>},
    {L"AutoHideDelay", &S::AutoHideDelay, 9, R::Plain, Within<0, 2000>},
    {L"PopupDelay", &S::PopupDelay, 10, R::Plain, Within<0, 1000>},
    {L"IconQuality", &S::IconQuality, 11, R::Plain, OneOf<0, 2, 1>},
    {L"LangID", std::monostate{}, 17, R::Language, OneOf<0, 0xFFFF, 0>},
    {L"HideLabels", &S::HideLabels, 18},
    {L"ZoomOpaque", &S::ZoomOpaque, 19},
    {L"LockIcons", &S::LockIcons, 20},
    {L"AutoHide", &S::AutoHide, 21, R::Plain, nullptr, A::AutoHide},
    {L"ManageWindows", &S::ManageWindows, 22, R::Kept},
    {L"ShowRunning", &S::ShowRunning, 23, R::Plain, nullptr, A::ShowRunning},
    {L"OpenRunning", &S::OpenRunning, 24},
    {L"HoverFX", &S::HoverFX, 25, R::Plain, OneOf<0, 3, ZoomBubble>, A::HoverFX},
    {L"zOrderMode", &S::zOrderMode, 26, R::Kept, OneOf<0, 2, zTop>},
    {L"MouseActivate", &S::MouseActivate, 27},
    {L"IconActivationFX", &S::IconActivationFX, 28, R::Plain, OneOf<0, 2, ActivationBounce>},
    {L"Monitor", &S::Monitor, 12, R::Plain, nullptr, A::Monitor},
    {L"Side", &S::Side, 13, R::Plain, OneOf<0, 3, SideTop>, A::Side},
    {L"Offset", &S::Offset, 14, R::Plain, Within<-100, 100>},
    {L"vOffset", &S::vOffset, 15, R::Plain, Within<-15, 128>},
    {L"OptionsTabIndex", &S::OptionsTabIndex, 16, R::CurrentVersionOnly, OneOf<1, 6, 1>},
};

// A function-local static, so the default DockSettings is built once, on first use.
const DockSettings& Defaults() {
  static const DockSettings defaults;
  return defaults;
}

}  // namespace

// The entries come in save order; LoadOrder, not position, carries the read order.
std::span<const SettingDef> SettingsTable() { return kTable; }

// Linear search with an exact, case-sensitive comparison; null when no entry has the key. The
// first match wins, so a duplicated key would hide the later entry.
const SettingDef* FindSetting(const std::wstring& key) {
  for (const auto& def : kTable)
    if (key == def.Key) return &def;
  return nullptr;
}

// A Default function takes precedence; otherwise the default field is turned into an int the same
// way StoreNumber turns it back. Monostate and text fields give 0.
int NumericDefault(const SettingDef& def, const DockSettings& loaded) {
  if (def.Default) return def.Default(loaded);
  const DockSettings& d = Defaults();
  return std::visit(
      [&](auto field) -> int {
        using F = decltype(field);
        if constexpr (std::is_same_v<F, int S::*>) return d.*field;
        else if constexpr (std::is_same_v<F, bool S::*>) return d.*field ? 1 : 0;
        else if constexpr (std::is_same_v<F, float S::*>) return static_cast<int>(d.*field);
        else if constexpr (std::is_same_v<F, COLORREF S::*>) return static_cast<int>(d.*field);
        else return 0;
      },
      def.Field);
}

// Float fields are truncated toward zero, so 47.9 is saved as "47". Monostate entries such as
// Theme and LangID give an empty string.
std::wstring FieldText(const SettingDef& def, const DockSettings& s) {
  return std::visit(
      [&](auto field) -> std::wstring {
        using F = decltype(field);
        if constexpr (std::is_same_v<F, std::wstring S::*>) return s.*field;
        else if constexpr (std::is_same_v<F, std::vector<std::wstring> S::*>) return JoinFolders(s.*field);
        else if constexpr (std::is_same_v<F, int S::*>) return std::to_wstring(s.*field);
        else if constexpr (std::is_same_v<F, bool S::*>) return s.*field ? L"1" : L"0";
        else if constexpr (std::is_same_v<F, float S::*>) return std::to_wstring(static_cast<int>(s.*field));
        else if constexpr (std::is_same_v<F, COLORREF S::*>) return std::to_wstring(static_cast<int>(s.*field));
        else return L"";
      },
      def.Field);
}

// Numeric settings give an empty string here; NumericDefault supplies theirs.
std::wstring TextDefault(const SettingDef& def) { return IsTextSetting(def) ? FieldText(def, Defaults()) : L""; }

bool IsTextSetting(const SettingDef& def) {
  return std::holds_alternative<std::wstring S::*>(def.Field) ||
         std::holds_alternative<std::vector<std::wstring> S::*>(def.Field);
}

// Any non-zero value makes a bool true. Monostate and text fields are left unchanged.
void StoreNumber(const SettingDef& def, DockSettings& s, int value) {
  std::visit(
      [&](auto field) {
        using F = decltype(field);
        if constexpr (std::is_same_v<F, int S::*>) s.*field = value;
        else if constexpr (std::is_same_v<F, bool S::*>) s.*field = value != 0;
        else if constexpr (std::is_same_v<F, float S::*>) s.*field = static_cast<float>(value);
        else if constexpr (std::is_same_v<F, COLORREF S::*>) s.*field = static_cast<COLORREF>(value);
      },
      def.Field);
}

// Numeric and monostate fields are left unchanged.
void StoreText(const SettingDef& def, DockSettings& s, const std::wstring& text) {
  std::visit(
      [&](auto field) {
        using F = decltype(field);
        if constexpr (std::is_same_v<F, std::wstring S::*>) s.*field = text;
        else if constexpr (std::is_same_v<F, std::vector<std::wstring> S::*>) s.*field = SplitFolders(text);
      },
      def.Field);
}

std::vector<std::wstring> SplitFolders(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(L'?', start);
    pieces.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
    if (at == std::wstring::npos) return pieces;
    start = at + 1;
  }
}

// An empty vector and a vector holding one empty string both give "".
std::wstring JoinFolders(const std::vector<std::wstring>& folders) {
  std::wstring text;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (i) text += L'?';
    text += folders[i];
  }
  return text;
}

// Gives the height of a 100-point font in pixels, negated: at 96 dpi MulDiv(100, 96, 72) rounds
// 133.3 to 133, giving -133. If no screen DC is got or it reports a non-positive resolution, 96 is
// used.
int SmallestFontSize() {
  int dpi = 96;
  if (WindowDC screen(nullptr); screen) dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return -MulDiv(100, dpi > 0 ? dpi : 96, 72);
}
