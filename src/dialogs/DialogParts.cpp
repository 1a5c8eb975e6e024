/*
 * Holds the helpers the dialogs share: listing a dialog's direct children, reading a window's
 * whole text, translating each child's text and the caption, and handing a rendered picture to a
 * static control. ShowPicture keeps the bitmap the control draws in the caller's holder and
 * deletes the others, so the holder must live until the control has been cleared, as the icon
 * dialog does before it ends.
 */
#include "dialogs/DialogParts.h"

#include "appearance/DockBitmap.h"
#include "config/Language.h"

#include <algorithm>

std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  // Only direct children, in z-order; controls inside a child are not visited.
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) children.push_back(w);
  return children;
}

std::wstring WindowText(HWND w) {
  const int length = GetWindowTextLengthW(w);
  // One extra character for the terminating null; the final resize uses the count actually copied,
  // which may be shorter than the length asked for first.
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(w, text.data(), length + 1), 0)));
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

void SetItemText(HWND dialog, int id, const std::wstring& text) { SetDlgItemTextW(dialog, id, text.c_str()); }

void TranslateDialog(HWND dialog, const Translations& texts) {
  for (HWND child : Children(dialog)) {
    const std::wstring key = WindowText(child);
    if (key.empty()) continue;
    const std::wstring text = texts.Text(key);
    // The key stays when the translation is empty or equal to it.
    if (!text.empty() && text != key) SetWindowTextW(child, text.c_str());
  }
  // Unlike the children, the caption is always replaced by whatever Text returns.
  SetWindowTextW(dialog, texts.Text(WindowText(dialog)).c_str());
}

void ShowPicture(HWND dialog, int id, const DockBitmap& picture, UniqueGdiObject& held, uint32_t background) {
  HBITMAP bitmap = nullptr;
  if (picture.Get() && picture.Get()->GetHBITMAP(Gdiplus::Color(background), &bitmap) != Gdiplus::Ok) bitmap = nullptr;
  HBITMAP previous = reinterpret_cast<HBITMAP>(
      SendDlgItemMessageW(dialog, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  // Asking back shows whether the control kept our bitmap or draws from its own copy.
  HBITMAP now = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
  // What the control handed back is ours unless it is the one we hold (then `held` frees it).
  if (previous && previous != bitmap && previous != now && previous != held.get()) DeleteObject(previous);
  if (bitmap && now != bitmap) DeleteObject(bitmap);  // the control made its own copy
  // held takes the bitmap only when the control holds ours; otherwise it is emptied.
  if (held.get() != now) held.reset(now == bitmap ? bitmap : nullptr);
}

uint32_t DialogFaceColour() {
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  // Reorders the COLORREF's 0x00BBGGRR into opaque 0xFFRRGGBB: 0x00336699 becomes 0xFF996633.
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(face)) << 16) | (static_cast<uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
}
