// The settings dialog: one tall template of six group boxes, each a page that a list of page
// pictures on the left shows; almost every control acts on the dock at once, OK stores what is
// shown, Cancel puts back what was there at opening, Defaults takes the defaults.
#include "dialogs/SettingsDialog.h"

#include "app/Dock.h"
#include "appearance/DockBitmap.h"
#include "appearance/ImageLoader.h"
#include "appearance/Label.h"
#include "appearance/SkinLoader.h"
#include "config/Language.h"
#include "dialogs/DialogParts.h"
#include "dialogs/Dialogs.h"
#include "frame/Frame.h"
#include "frame/Setters.h"
#include "geometry/Layout.h"
#include "geometry/Placement.h"
#include "items/ItemPictures.h"
#include "output/Stacking.h"
#include "pointer/Pointer.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace settings_dialog {

namespace {

// Uses std::lround, which rounds halves away from zero, so a float setting of 47.5 puts its slider
// at 48.
int Round(float v) { return static_cast<int>(std::lround(v)); }

// OnSlider uses each entry this way: Position reads the slider's value from the settings, Store
// writes a moved position back, and Effect picks what the dock redoes. The icon-size entry has no
// Store, because OnSlider passes its value to SetIconSize. The zoom entry is relative: with
// IconMin 48 and IconMax 96 the slider sits at 48, and moving it to 60 makes IconMax 108. The
// vOffset entry shifts by 15, so vOffset -15 sits at position 0, and the -15 label shift shows
// "(-15px)".
const SliderDef kSliders[] = {
    {1000, 16, 128, 1015, L"px", 0, [](const DockSettings& s) { return Round(s.IconMin); }, nullptr, SliderEffect::IconSize},
    {1001, 1, 128, 1016, L"px", 0, [](const DockSettings& s) { return Round(s.IconMax - s.IconMin); },
     [](DockSettings& s, int v) { s.IconMax = s.IconMin + static_cast<float>(v); }, SliderEffect::ZoomSize},
    {1003, 2, 10, 1018, L"", 0, [](const DockSettings& s) { return Round(s.ZoomWidth); },
     [](DockSettings& s, int v) { s.ZoomWidth = static_cast<float>(v); }, SliderEffect::Redraw},
    {1002, 100, 500, 1017, L"ms", 0, [](const DockSettings& s) { return s.ZoomTicks; },
     [](DockSettings& s, int v) { s.ZoomTicks = v; }, SliderEffect::Redraw},
    {1033, 0, 1000, 1034, L"ms", 0, [](const DockSettings& s) { return s.PopupDelay; },
     [](DockSettings& s, int v) { s.PopupDelay = v; }, SliderEffect::None},
    {1012, 0, 1000, 1026, L"ms", 0, [](const DockSettings& s) { return s.AutoHideTicks; },
     [](DockSettings& s, int v) { s.AutoHideTicks = v; }, SliderEffect::Redraw},
    {1027, 0, 2000, 1028, L"ms", 0, [](const DockSettings& s) { return s.AutoHideDelay; },
     [](DockSettings& s, int v) { s.AutoHideDelay = v; }, SliderEffect::Redraw},
    {1005, -100, 100, 1020, L"%", 0, [](const DockSettings& s) { return s.Offset; },
     [](DockSettings& s, int v) { s.Offset = v; }, SliderEffect::Layout},
    {1029, 0, 143, 1030, L"px", -15, [](const DockSettings& s) { return s.vOffset + 15; },
     [](DockSettings& s, int v) { s.vOffset = v - 15; }, SliderEffect::Layout},
    {1004, 0, 100, 1019, L"%", 0, [](const DockSettings& s) { return s.ThemeOpacity; },
     [](DockSettings& s, int v) { s.ThemeOpacity = v; }, SliderEffect::SkinOpacity},
    {1036, 50, 100, 1039, L"%", 0, [](const DockSettings& s) { return s.IconOpacity; },
     [](DockSettings& s, int v) { s.IconOpacity = v; }, SliderEffect::Redraw},
    {1006, 0, 100, 1022, L"%", 0, [](const DockSettings& s) { return s.FontOutlineOpacity; },
     [](DockSettings& s, int v) { s.FontOutlineOpacity = v; }, SliderEffect::Labels},
    {1007, 0, 100, 1024, L"%", 0, [](const DockSettings& s) { return s.FontShadowOpacity; },
     [](DockSettings& s, int v) { s.FontShadowOpacity = v; }, SliderEffect::Labels},
};

// The control ids that each entry of kDependents enables or disables as one group.
const int kAutoHideIds[] = {1012, 1099, 1100, 1101, 1026, 1027, 1102, 1103, 1104, 1028};
const int kMouseActivateIds[] = {1033, 1105, 1106, 1107, 1034};
const int kLabelIds[] = {1046, 1049, 1050, 1006, 1091, 1092, 1093, 1022, 1007, 1094, 1095, 1096, 1024, 1021};
const int kZoomIds[] = {1001, 1082, 1083, 1084, 1016, 1003, 1085, 1086, 1087, 1018, 1002, 1088, 1089, 1090, 1017, 1059};

// Each entry enables its ids exactly when its test on the settings holds. For example, HoverFX 0,
// the first hover entry, greys out every zoom control. UpdateDependents applies all the entries
// after any change that can flip a test.
const DependentControls kDependents[] = {
    {[](const DockSettings& s) { return s.AutoHide; }, kAutoHideIds, std::size(kAutoHideIds)},
    {[](const DockSettings& s) { return s.MouseActivate; }, kMouseActivateIds, std::size(kMouseActivateIds)},
    {[](const DockSettings& s) { return !s.HideLabels; }, kLabelIds, std::size(kLabelIds)},
    {[](const DockSettings& s) { return s.HoverFX != 0; }, kZoomIds, std::size(kZoomIds)},
};

}  // namespace

// Hands out the table with its length through the out-parameter, so callers never hard-code the
// count.
const SliderDef* Sliders(size_t& count) {
  count = std::size(kSliders);
  return kSliders;
}

// Linear search by control id. It returns null for a control that has no table entry, and every
// caller then skips that id.
const SliderDef* FindSlider(int id) {
  for (const SliderDef& s : kSliders)
    if (s.Id == id) return &s;
  return nullptr;
}

// The label is the position plus LabelShift, then the suffix, in parentheses: position 300 on a
// "ms" slider gives "(300ms)".
std::wstring SliderLabel(const SliderDef& slider, int position) {
  return L"(" + std::to_wstring(position + slider.LabelShift) + slider.Suffix + L")";
}

// Like Sliders: the dependency table and its length through the out-parameter.
const DependentControls* Dependents(size_t& count) {
  count = std::size(kDependents);
  return kDependents;
}

}  // namespace settings_dialog

namespace {

using namespace settings_dialog;

// Window property name. Every control inside a page, and that page's group box, carries the group
// box handle under it; ShowPage compares it to decide what is shown.
constexpr const wchar_t* kPageProperty = L"pGB";
// Whether this file exists both checks the "use ini" box and becomes the flag given to
// DialogCommands.Save.
constexpr const wchar_t* kSettingsIni = L"Settings.ini";
// The maker's pages: the skins, the download page and the forum redirect.
constexpr const wchar_t* kSkinsPage = L"https://www.velmora-software.example/zelvane-skins";
// The program version is appended to this text when the updates button is pressed.
constexpr const wchar_t* kDownloadPage = L"https://www.velmora-software.example/download?project=Zelvane&ver=";
constexpr const wchar_t* kForumPage = L"https://www.velmora-software.example/goto.php?link=forums";

// What the dialog holds while it is open.
struct DialogState {
  // When this is null, SettingsProc ends the dialog with IDCANCEL before anything is built.
  Dock* Owner = nullptr;
  DockSettings Opening;       // the settings at opening: Cancel puts them back
  std::wstring OpeningTheme;
  bool Ready = false;         // opening done: notifications from here on are the user's
  UniqueGdiObject Preview;    // the preview's bitmap, while static 1021 may show it
  // The chooser's sixteen custom colours, kept across its openings while the dialog lives;
  // OpenSettingsDialog starts them all white.
  COLORREF CustomColours[16];
};

// A group box is a "Button"-class window whose low four style bits equal BS_GROUPBOX. The class
// name is compared ordinally, ignoring case, within a 16-character buffer.
bool IsGroupBox(HWND w) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, static_cast<int>(std::size(cls)));
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  return CompareStringOrdinal(cls, -1, L"Button", -1, TRUE) == CSTR_EQUAL && (style & 0xF) == BS_GROUPBOX;
}

// The boxes come back in the order Children yields them, and that order numbers the pages from 1.
std::vector<HWND> GroupBoxes(HWND dialog) {
  std::vector<HWND> boxes;
  for (HWND w : Children(dialog))
    if (IsGroupBox(w)) boxes.push_back(w);
  return boxes;
}



// The page list: a picture and the translated key for each group box; every control inside a
// group box belongs to its page.
void BuildPages(HWND dialog, Dock& dock) {
  // Without the page list nothing is built or hidden, so every control stays where the template
  // put it.
  HWND list = GetDlgItem(dialog, kPageList);
  if (!list) return;
  const std::vector<HWND> boxes = GroupBoxes(dialog);
  // Sized for one 32x32 image per page, with no growth.
  HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR32, static_cast<int>(boxes.size()), 0);
  RECT listRect{};
  GetWindowRect(list, &listRect);
  // Converts the list's screen rectangle to dialog client coordinates; its top is used later to
  // size the dialog.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&listRect), 2);
  int listHeight = listRect.bottom - listRect.top;
  for (size_t k = 0; k < boxes.size(); ++k) {
    RECT box{};
    GetWindowRect(boxes[k], &box);
    // The list must be at least 35 pixels taller than the tallest box: a box 400 pixels high makes
    // it at least 435.
    if (box.bottom - box.top + 35 > listHeight) listHeight = box.bottom - box.top + 35;
    // The caption is read before TranslateDialog runs in Open, so it is still the raw key. It
    // names both the picture "Data\<key>.png" and the translation text.
    const std::wstring key = WindowText(boxes[k]);
    int image = -1;
    DockBitmap picture = LoadDockImage(L"Data\\" + key + L".png");
    // A missing or unloadable picture leaves image -1, and the entry shows its text alone.
    if (picture.IsValid() && images) {
      picture.Resize(32, 32);
      HBITMAP bitmap = nullptr;
      // The bitmap is made on a transparent background. It is added to the image list and then
      // deleted here.
      if (picture.Get()->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) == Gdiplus::Ok && bitmap) {
        image = ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
      }
    }
    const std::wstring text = dock.Texts.Text(key);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // The entry's index k is page k+1, the numbering ShowPage and OptionsTabIndex use.
    item.iItem = static_cast<int>(k);
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.iImage = image;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A control belongs to this page when its centre lies inside the box's screen rectangle. It
    // gets the property and is hidden until ShowPage shows it.
    for (HWND child : Children(dialog)) {
      if (child == boxes[k] || child == list) continue;
      RECT r{};
      GetWindowRect(child, &r);
      const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      if (PtInRect(&box, centre)) {
        SetPropW(child, kPageProperty, boxes[k]);
        ShowWindow(child, SW_HIDE);
      }
    }
    ShowWindow(boxes[k], SW_HIDE);
    // The box carries its own handle, so ShowPage moves and shows it along with its controls.
    SetPropW(boxes[k], kPageProperty, boxes[k]);
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(64, 64));
  // Room for every page's entry (64 pixels each) inside the list's border: it never scrolls.
  RECT outer{}, inner{};
  GetWindowRect(list, &outer);
  GetClientRect(list, &inner);
  // The list's border is its outer height minus its client height: an outer height of 300 with a
  // client height of 296 gives 4.
  const int border = (outer.bottom - outer.top) - inner.bottom;
  // Six pages need at least 6*64 + border + 4 pixels, so every entry fits without scrolling.
  listHeight = std::max(listHeight, static_cast<int>(boxes.size()) * 64 + border + 4);
  SetWindowPos(list, nullptr, 0, 0, listRect.right - listRect.left, listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The dialog ends 12 pixels below the list, centred on the dock's monitor; the buttons move
  // up with its bottom.
  RECT window{}, client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  // change is how much the client area must shrink. A client bottom of 900 with the list at top 10
  // and height 450 wants 472, so change is 428. A taller list makes change negative, and the
  // dialog grows instead.
  const int wantedClient = listRect.top + listHeight + 12;
  const int change = client.bottom - wantedClient;
  const int width = window.right - window.left, height = window.bottom - window.top - change;
  const RECT& m = dock.MonitorRect;
  SetWindowPos(dialog, nullptr, m.left + (m.right - m.left - width) / 2, m.top + (m.bottom - m.top - height) / 2, width,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Each button moves up by the same change, keeping its distance from the new bottom edge.
  for (int id : {IDCANCEL, IDOK, kQuit, kDefaults}) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    RECT r{};
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(button, nullptr, r.left, r.top - change, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Pages count from 1. A page of 0 or beyond the box count does nothing and leaves OptionsTabIndex
// unchanged.
void ShowPage(HWND dialog, Dock& dock, int page) {
  const std::vector<HWND> boxes = GroupBoxes(dialog);
  if (page < 1 || page > static_cast<int>(boxes.size())) return;
  HWND list = GetDlgItem(dialog, kPageList);
  HWND shown = boxes[static_cast<size_t>(page) - 1];
  RECT box{};
  GetWindowRect(shown, &box);
  // box.top becomes the box's offset below the list's client top. If the box is at screen y 800
  // and the list's client top at 100, every page control moves up 700, so the box's top lands
  // level with the list. After that move the offset is 0, so showing the page again moves nothing.
  MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&box), 2);
  for (HWND child : Children(dialog)) {
    if (child == list) continue;
    // Controls without the property are never hidden by page changes: the buttons, and any control
    // outside every group box.
    HANDLE owner = GetPropW(child, kPageProperty);
    if (!owner) continue;
    if (owner == shown) {
      RECT r{};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(child, nullptr, r.left, r.top - box.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(child, SW_SHOW);
    } else {
      ShowWindow(child, SW_HIDE);
    }
  }
  // Stored in the settings, so the next opening starts on this page.
  dock.Settings.OptionsTabIndex = page;
}


// The entries are added in the given order, because Open passes setting values as indexes. A
// selected index of -1 leaves the box with no selection.
void FillCombo(HWND dialog, int id, const std::vector<std::wstring>& entries, int selected) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& e : entries) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Returns the translations in the order of the keys.
std::vector<std::wstring> Translated(const Translations& texts, std::initializer_list<const wchar_t*> keys) {
  std::vector<std::wstring> out;
  for (const wchar_t* key : keys) out.push_back(texts.Text(key));
  return out;
}

// The folders of "Skins", in the order the listing gives them.
std::vector<std::wstring> SkinNames() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  // Lists the "Skins" folder under the current directory; if it cannot be listed, the combo gets
  // no skins.
  UniqueFindFile find(FindFirstFileW(L"Skins\\*", &fd));
  if (!find) return names;
  do {
    const std::wstring name = fd.cFileName;
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.get(), &fd));
  return names;
}

// Enables or disables each dependent group from the given settings; Open and the change handlers
// call it after settings change.
void UpdateDependents(HWND dialog, const DockSettings& s) {
  size_t count = 0;
  const DependentControls* all = Dependents(count);
  for (size_t i = 0; i < count; ++i) {
    const bool on = all[i].Enabled(s);
    for (size_t k = 0; k < all[i].Count; ++k) EnableWindow(GetDlgItem(dialog, all[i].Ids[k]), on);
  }
}

// Renders the word "Preview" with the current label settings and skin. ShowPicture keeps the
// bitmap alive in state.Preview.
void RefreshPreview(HWND dialog, Dock& dock, DialogState& state) {
  ShowPicture(dialog, kPreview, RenderLabelPicture(dock.Texts.Text(L"Preview"), dock.Settings, dock.Look()), state.Preview);
}

// Sets the range before the position. The position is clamped, so an IconMin of 200 shows 128 with
// label "(128px)", while the setting itself is left unchanged.
void SetSliders(HWND dialog, const DockSettings& s, std::initializer_list<int> ids) {
  for (int id : ids) {
    const SliderDef* slider = FindSlider(id);
    if (!slider) continue;
    HWND w = GetDlgItem(dialog, id);
    SendMessageW(w, TBM_SETRANGEMIN, FALSE, slider->Min);
    SendMessageW(w, TBM_SETRANGEMAX, FALSE, slider->Max);
    const int position = std::clamp(slider->Position(s), slider->Min, slider->Max);
    SendMessageW(w, TBM_SETPOS, TRUE, position);
    SetItemText(dialog, slider->LabelId, SliderLabel(*slider, position));
  }
}

void SetCheck(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// -1 when the combo has no selection; callers treat that as "leave the setting alone" or fall back
// to 0.
int Selected(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }

void Open(HWND dialog, DialogState& state) {
  Dock& dock = *state.Owner;
  const Translations& texts = dock.Texts;
  const DockSettings& s = dock.Settings;
  // 1., 2. The dialog is the dock's; the state at opening is what Cancel returns to.
  dock.DialogWindow = dialog;
  state.Opening = dock.Settings;
  state.OpeningTheme = dock.Skin.ThemeName;
  // Saves the settings as they stand at opening, to the ini only when Settings.ini already exists.
  if (dock.DialogCommands.Save) dock.DialogCommands.Save(dock, GetFileAttributesW(kSettingsIni) != INVALID_FILE_ATTRIBUTES);
  // 3., 4.
  BuildPages(dialog, dock);
  TranslateDialog(dialog, texts);
  // 5. The languages, each with its id.
  const LanguageChoices languages = ListLanguages(texts.Chosen());
  HWND language = GetDlgItem(dialog, kLanguage);
  for (const LanguageChoice& choice : languages.Entries) {
    const LRESULT at = SendMessageW(language, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.Name.c_str()));
    // Each entry's item data holds the language id that OK loads. A failed add (negative index)
    // gets no data.
    if (at >= 0) SendMessageW(language, CB_SETITEMDATA, static_cast<WPARAM>(at), choice.Id);
  }
  SendMessageW(language, CB_SETCURSEL, static_cast<WPARAM>(languages.Selected), 0);
  // 6.
  SetItemText(dialog, kVersion, kProgramVersion);
  // Every control is filled while Ready is still false, so the notifications this causes are
  // dropped by SettingsProc.
  SetSliders(dialog, s, {1000, 1001, 1003, 1002, 1033, 1012, 1027});
  RefreshPreview(dialog, dock, state);
  // 7.
  FillCombo(dialog, kQuality, Translated(texts, {L"QualityLow", L"QualityMedium", L"QualityHigh"}), s.IconQuality);
  SetCheck(dialog, kHideLabels, s.HideLabels);
  SetCheck(dialog, kLockIcons, s.LockIcons);
  SetCheck(dialog, kAutoHide, s.AutoHide);
  SetCheck(dialog, kMouseActivate, s.MouseActivate);
  SetCheck(dialog, kZoomOpaque, s.ZoomOpaque);
  SetCheck(dialog, kAutoRun, s.AutoRun);
  SetCheck(dialog, kManageWindows, s.ManageWindows);
  SetCheck(dialog, kUseIni, GetFileAttributesW(kSettingsIni) != INVALID_FILE_ATTRIBUTES);
  SetCheck(dialog, kShowRunning, s.ShowRunning);
  SetCheck(dialog, kOpenRunning, s.OpenRunning);
  FillCombo(dialog, kActivationFX, Translated(texts, {L"None", L"LumivexFX", L"Bounce"}), s.IconActivationFX);
  FillCombo(dialog, kHoverFX, Translated(texts, {L"None", L"ZoomBubble", L"ZoomPlateau", L"ZoomFlat"}), s.HoverFX);
  // The monitor combo lists "*" first, then 1..n. The selection is CurrentMonitor+1, so a
  // CurrentMonitor of -1 selects "*", and OnComboChange subtracts the 1 again.
  const int monitors = MonitorCount();
  std::vector<std::wstring> monitorEntries;
  for (int i = -1; i < monitors; ++i)
    monitorEntries.push_back(texts.Text(L"MonitorList") + L" " + (i < 0 ? std::wstring(L"*") : std::to_wstring(i + 1)));
  FillCombo(dialog, kMonitor, monitorEntries, dock.CurrentMonitor + 1);
  // With a single monitor there is nothing to choose, so the combo is disabled.
  EnableWindow(GetDlgItem(dialog, kMonitor), monitors > 1);
  FillCombo(dialog, kSide, Translated(texts, {L"SideTop", L"SideBottom", L"SideLeft", L"SideRight"}), s.Side);
  FillCombo(dialog, kZOrder, Translated(texts, {L"zTop", L"zNormal", L"zBottom"}), s.zOrderMode);
  // 8.
  SetSliders(dialog, s, {1005, 1029});
  const std::vector<std::wstring> skins = SkinNames();
  int skin = -1;
  // The last skin whose name matches the current theme is selected; if none matches, the combo has
  // no selection.
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i] == dock.Skin.ThemeName) skin = static_cast<int>(i);
  FillCombo(dialog, kTheme, skins, skin);
  SetSliders(dialog, s, {1004, 1036, 1006, 1007});
  // 9. The dependent controls, through the setters.
  SetHoverFX(dock, s.HoverFX, Redraw::Yes);
  SetHideLabels(dock, s.HideLabels);
  SetAutoHide(dock, s.AutoHide, Redraw::Yes);
  SetMouseActivate(dock, s.MouseActivate);
  UpdateDependents(dialog, dock.Settings);
  // The page list last: its selection shows the page.
  ShowPage(dialog, dock, dock.Settings.OptionsTabIndex);
  HWND list = GetDlgItem(dialog, kPageList);
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Selecting page-1 in the list fires LVN_ITEMCHANGED, which is ignored because Ready is still
  // false; ShowPage above has already shown the page.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(dock.Settings.OptionsTabIndex - 1), reinterpret_cast<LPARAM>(&select));
  // From here on, notifications reach the handlers as user actions.
  state.Ready = true;
}

void OnSlider(HWND dialog, Dock& dock, DialogState& state, HWND control) {
  const SliderDef* slider = FindSlider(GetDlgCtrlID(control));
  if (!slider) return;
  const int v = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
  SetItemText(dialog, slider->LabelId, SliderLabel(*slider, v));
  DockSettings& s = dock.Settings;
  // Remembered so the ZoomSize case can tell whether the stored value actually changed IconMax.
  const float before = s.IconMax;
  if (slider->Store) slider->Store(s, v);
  switch (slider->Effect) {
    case SliderEffect::None: break;
    case SliderEffect::Redraw: RequestFrame(dock, {}); break;
    // Re-sets the zoom slider afterwards, because its position is IconMax - IconMin and depends on
    // the new minimum.
    case SliderEffect::IconSize:
      SetIconSize(dock, static_cast<float>(v));
      SetSliders(dialog, s, {1001});
      break;
    case SliderEffect::ZoomSize:
      // A notification that leaves IconMax unchanged, such as a repeat at the same position,
      // redraws nothing.
      if (s.IconMax != before) {
        dock.Zoom.ZoomSize = dock.Zoom.BaseIconSize;
        RenderAllLabels(dock);
        RequestFrame(dock, {.Force = true});
      }
      break;
    case SliderEffect::Layout:
      LayoutSlots(dock, SlotMoves::Jump);
      RequestFrame(dock, {.Force = true});
      break;
    case SliderEffect::SkinOpacity:
      ReloadSkin(dock);
      RequestFrame(dock, {.Force = true});
      break;
    case SliderEffect::Labels:
      RenderAllLabels(dock);
      RequestFrame(dock, {.Force = true});
      RefreshPreview(dialog, dock, state);
      break;
  }
}

void OnComboChange(HWND dialog, Dock& dock, int id) {
  const int index = Selected(dialog, id);
  // A combo with no selection changes nothing.
  if (index < 0) return;
  switch (id) {
    case kQuality:
      dock.Settings.IconQuality = index;
      RequestFrame(dock, {.Force = true});
      break;
    case kHoverFX:
      SetHoverFX(dock, index, Redraw::Yes);
      UpdateDependents(dialog, dock.Settings);
      break;
    // Subtracts the 1 that the "*" entry adds: index 0 becomes -1 and index 1 becomes monitor 0.
    case kMonitor: SetMonitor(dock, index - 1, Setting::Store, Redraw::Yes); break;
    case kSide: SetSide(dock, index, Redraw::Yes); break;
    case kZOrder: ApplyZOrder(dock, index, Setting::Store, FactsOf(dock)); break;
    case kTheme: {
      wchar_t name[MAX_PATH] = {};
      // A name of MAX_PATH characters or more would not fit the buffer with its terminator, so the
      // change is skipped.
      if (SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= MAX_PATH) break;
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
      LoadSkin(dock.Skin, SkinSettings(dock), name, dock.Zoom.Scale);
      LayoutSlots(dock, SlotMoves::Jump);
      RequestFrame(dock, {.Force = true});
      break;
    }
    default: break;
  }
}

void OnCheck(HWND dialog, Dock& dock, int id) {
  const bool on = Checked(dialog, id);
  switch (id) {
    case kAutoHide: SetAutoHide(dock, on, Redraw::Yes); break;
    case kHideLabels: SetHideLabels(dock, on); break;
    case kMouseActivate: SetMouseActivate(dock, on); break;
    case kZoomOpaque: dock.Settings.ZoomOpaque = on; break;
    case kShowRunning:
      dock.Settings.ShowRunning = on;
      RequestFrame(dock, {.Force = true});
      break;
    case kManageWindows: dock.Settings.ManageWindows = on; break;
    // Returns before UpdateDependents: these boxes, and buttons not listed here, take effect only
    // on OK.
    default: return;  // read on OK
  }
  UpdateDependents(dialog, dock.Settings);
}

void ChooseFont(HWND dialog, Dock& dock, DialogState& state) {
  DockSettings& s = dock.Settings;
  LOGFONTW font{};
  font.lfHeight = s.FontSize;
  // FontFlags bits: 1 bold, 2 italic, 4 underline, 8 strike-out. For example, 5 is bold and
  // underlined.
  font.lfWeight = (s.FontFlags & 1) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (s.FontFlags & 2) ? TRUE : FALSE;
  font.lfUnderline = (s.FontFlags & 4) ? TRUE : FALSE;
  font.lfStrikeOut = (s.FontFlags & 8) ? TRUE : FALSE;
  font.lfCharSet = static_cast<BYTE>(s.FontCharSet);
  lstrcpynW(font.lfFaceName, s.FontName.c_str(), LF_FACESIZE);
  CHOOSEFONTW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.lpLogFont = &font;
  choose.rgbColors = s.FontColor;
  // CF_LIMITSIZE with nSizeMin and nSizeMax limits the choice to sizes 1 through 100 points.
  // CF_INITTOLOGFONTSTRUCT opens on the current font.
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_TTONLY | CF_NOSCRIPTSEL | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT;
  choose.nSizeMin = 1;
  choose.nSizeMax = 100;
  // Cancelling the chooser changes no setting.
  if (!ChooseFontW(&choose)) return;
  s.FontName = font.lfFaceName;
  s.FontSize = font.lfHeight;
  // Only a weight of exactly FW_BOLD stores bit 1; any other weight stores no bold bit.
  s.FontFlags = (font.lfWeight == FW_BOLD ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0) |
                (font.lfStrikeOut ? 8 : 0);
  s.FontCharSet = font.lfCharSet;
  s.FontColor = choose.rgbColors;
  RefreshPreview(dialog, dock, state);
  RenderAllLabels(dock);
  RequestFrame(dock, {.Force = true});
}

// colour refers into dock.Settings and is written only when the user accepts a colour. The custom
// colours chosen persist in state across calls.
void ChooseColour(HWND dialog, Dock& dock, DialogState& state, COLORREF& colour) {
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = colour;
  choose.lpCustColors = state.CustomColours;
  choose.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  // Cancelling the colour chooser leaves the colour and the dock as they were.
  if (!ChooseColorW(&choose)) return;
  colour = choose.rgbResult;
  RenderAllLabels(dock);
  RequestFrame(dock, {.Force = true});
  RefreshPreview(dialog, dock, state);
}

// Closing: OK stores what the dialog shows; Cancel, Quit and Defaults read the settings back.
bool Close(HWND dialog, Dock& dock, DialogState& state, int command) {
  // Defaults asks first. Declining returns false, and the dialog stays open with nothing changed.
  if (command == kDefaults &&
      dock.Ask(dock.Texts.Text(L"ConfirmDefaults"), dock.Texts.Text(L"Confirm"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  dock.DialogWindow = nullptr;
  DockSettings& s = dock.Settings;
  const DialogCommands& commands = dock.DialogCommands;
  if (command == IDOK) {
    const int language = Selected(dialog, kLanguage);
    if (language >= 0)
      dock.Texts = Translations::Load(static_cast<uint16_t>(SendDlgItemMessageW(dialog, kLanguage, CB_GETITEMDATA, static_cast<WPARAM>(language), 0)));
    s.LockIcons = Checked(dialog, kLockIcons);
    s.AutoRun = Checked(dialog, kAutoRun);
    // With no selection, activation FX falls back to 0.
    s.IconActivationFX = std::max(Selected(dialog, kActivationFX), 0);
    s.OpenRunning = Checked(dialog, kOpenRunning);
    RenderAllLabels(dock);
    RequestFrame(dock, {.Force = true});
    const bool ini = Checked(dialog, kUseIni);
    // An unchecked box deletes Settings.ini before saving, so Save gets false and does not write
    // the ini.
    if (!ini) DeleteFileW(kSettingsIni);
    if (commands.Save) commands.Save(dock, ini);
  } else {
    // What was there at opening comes back, whatever was saved meanwhile; the page stays.
    const int page = s.OptionsTabIndex;
    const bool useDefaults = command == kDefaults;
    if (!useDefaults) {
      // Keeps the current Loading flag rather than the one copied at opening.
      DockSettings restored = state.Opening;
      restored.Loading = s.Loading;
      s = restored;
      dock.Skin.ThemeName = state.OpeningTheme;
      // Writes the opening settings back first, so Load (useDefaults false) reads them in again.
      if (commands.Save) commands.Save(dock, GetFileAttributesW(kSettingsIni) != INVALID_FILE_ATTRIBUTES);
    }
    if (commands.Load) commands.Load(dock, useDefaults);
    // Restored after Load, so neither Cancel nor Defaults moves the remembered page.
    s.OptionsTabIndex = page;
    // With Defaults, the freshly loaded defaults are saved as well.
    if (useDefaults && commands.Save) commands.Save(dock, GetFileAttributesW(kSettingsIni) != INVALID_FILE_ATTRIBUTES);
  }
  // Detaches the bitmap from the static control before state.Preview deletes it.
  SendDlgItemMessageW(dialog, kPreview, STM_SETIMAGE, IMAGE_BITMAP, 0);
  state.Preview.reset();
  EndDialog(dialog, command);
  if (command == kQuit && commands.Quit) commands.Quit(dock);
  return true;
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Keeps the DialogState pointer from DialogBoxParamW in DWLP_USER; every later message reads
    // it back from there.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* state = reinterpret_cast<DialogState*>(lParam);
    if (!state || !state->Owner) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    Open(dialog, *state);
    return TRUE;
  }
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Drops messages with no state, and every message that arrives before Open has finished.
  if (!state || !state->Owner || !state->Ready) return FALSE;
  Dock& dock = *state->Owner;
  switch (message) {
    case WM_HSCROLL:
      // For a trackbar, lParam is its handle. A null lParam is the dialog's own scroll bar, which
      // has no slider.
      if (lParam) OnSlider(dialog, dock, *state, reinterpret_cast<HWND>(lParam));
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == static_cast<UINT_PTR>(kPageList) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Reacts only to an item that becomes selected, so the old page losing its selection never
        // triggers ShowPage.
        if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
          ShowPage(dialog, dock, change->iItem + 1);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDOK: case IDCANCEL: case kQuit: case kDefaults:
          // TRUE marks the command handled. A declined Defaults returns FALSE and the dialog stays
          // open.
          return Close(dialog, dock, *state, id) ? TRUE : FALSE;
        case kSelectFont: ChooseFont(dialog, dock, *state); return FALSE;
        case kShadowColor: ChooseColour(dialog, dock, *state, dock.Settings.FontShadowColor); return FALSE;
        case kOutlineColor: ChooseColour(dialog, dock, *state, dock.Settings.FontOutlineColor); return FALSE;
        case kGetMore:
          if (dock.DialogCommands.OpenPage) dock.DialogCommands.OpenPage(dock, kSkinsPage, dialog);
          return FALSE;
        case kUpdates:
          if (dock.DialogCommands.OpenPage) dock.DialogCommands.OpenPage(dock, std::wstring(kDownloadPage) + kProgramVersion, dialog);
          return FALSE;
        case kForums:
          if (dock.DialogCommands.OpenPage) dock.DialogCommands.OpenPage(dock, kForumPage, dialog);
          return FALSE;
        default: break;
      }
      // Any other control is dispatched on its notification code: a combo on selection change, a
      // button on click.
      if (code == CBN_SELCHANGE) OnComboChange(dialog, dock, id);
      else if (code == BN_CLICKED) OnCheck(dialog, dock, id);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

bool OpenSettingsDialog(Dock& dock, int page) {
  // 1. The dock's windows to the top for the moment; no press or menu survives.
  ApplyZOrder(dock, zTop, Setting::ForNow, FactsOf(dock));
  // The modal count is raised while the dialog is open, and lowered after it closes.
  ++dock.ModalCount;
  dock.MenuOpen = false;
  dock.Drag.ButtonDown = false;
  RequestFrame(dock, {.Poll = true});
  // 2.
  if (page != 0) dock.Settings.OptionsTabIndex = page;
  // 3.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  DialogState state;
  state.Owner = &dock;
  std::fill(std::begin(state.CustomColours), std::end(state.CustomColours), RGB(255, 255, 255));
  // Blocks until Close calls EndDialog. The state lives on this stack frame for the dialog's whole
  // life.
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTemplate), dock.MainWindow(),
                                         SettingsProc, reinterpret_cast<LPARAM>(&state));
  // Cleared here as well, for when the dialog ended before Close ran or never opened.
  dock.DialogWindow = nullptr;
  // 4.
  --dock.ModalCount;
  ReleaseAllItemPictures(dock);
  dock.Slide.HideOffset = 0;
  ResyncHover(dock);
  // Puts back the stacking mode from the settings, after the temporary topmost order set at
  // opening.
  ApplyZOrder(dock, dock.Settings.zOrderMode, Setting::ForNow, FactsOf(dock));
  RequestFrame(dock, {.Force = true});
  // True for every command that closed the dialog, including Cancel. False when DialogBoxParamW
  // fails (-1) or returns 0.
  return result > 0;
}
