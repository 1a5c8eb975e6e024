/*
 * Holds the fixed list of language keys as one static array of wide string literals and hands it
 * out as a read-only span, so callers can walk every key without copying or allocating. The groups
 * follow the dialogs and menus that use them, and the comments inside the array mark where each
 * group begins.
 */
#include "config/LanguageKeys.h"

namespace {

// Entries such as "+", "-", "0%" and "128px" are key names in their own right and are listed like
// any other. Nothing here checks for duplicates, and the span keeps the array's order.
constexpr const wchar_t* kKeys[] = {
    L"ThisLanguage",
    // Settings dialog: caption, pages and buttons
    L"DockSettings", L"General", L"Icons", L"Position", L"Style", L"Behavior", L"About",
    L"OK", L"Cancel", L"Defaults", L"Quit", L"Confirm", L"ConfirmDefaults", L"Preview",
    // General page
    L"Language", L"AutoRun", L"UseINI", L"ManageWindows", L"ShowRunning", L"OpenRunning", L"LockIcons",
    // Icons page
    L"Quality", L"QualityLow", L"QualityMedium", L"QualityHigh", L"Opacity", L"ZoomOpaque", L"Size",
    L"HoverFX", L"None", L"ZoomBubble", L"ZoomPlateau", L"ZoomFlat", L"Zoom", L"ZoomRange", L"ZoomTime",
    // Position page
    L"Monitor", L"MonitorList", L"Side", L"SideTop", L"SideBottom", L"SideLeft", L"SideRight",
    L"Z-Order", L"zTop", L"zNormal", L"zBottom", L"Offset", L"VerticalOffset",
    // Style page
    L"Theme", L"GetMore", L"HideLabels", L"SelectFont", L"FontShadowColor", L"FontOutlineColor",
    L"FontOutlineOpacity", L"FontShadowOpacity",
    // Behavior page
    L"IconActivationFX", L"LumivexFX", L"Bounce", L"AutoHide", L"AutoHideTime", L"AutoHideDelay",
    L"MouseActivate", L"MouseActivateDelay",
    // About page
    L"Version", L"MadeBy", L"ThankYou", L"Updates", L"Forums",
    // Slider end labels
    L"0%", L"50%", L"100%", L"-100%", L"1px", L"16px", L"128px", L"-15px", L"2", L"10",
    L"0ms", L"0m", L"100ms", L"500ms", L"1000ms", L"2000ms",
    // Context menu
    L"OpenWindow", L"CloseWindow", L"DeleteItem", L"IconSettings", L"AddItem", L"ItemFile", L"ItemPath",
    L"ItemBlank", L"ItemSeparator", L"ItemRecycleBin", L"ItemDockSettings",
    // Icon settings dialog
    L"Folders", L"+", L"-", L"DefaultIcon", L"Properties", L"Name", L"Target", L"FindTarget", L"StartIn",
    L"Arguments", L"Run", L"RunNormal", L"RunMinimized", L"RunMaximized", L"ContextMenu", L"PopUp",
    L"StateEmpty", L"StateFull", L"StateNormal", L"FolderTreeCut", L"HotKeyTaken",
    // Questions at start
    L"SettingsDamaged", L"SettingsDamagedNoCopy",
};

}  // namespace

// The array converts to a span of its full length, so the count is fixed when compiling. The
// literals have static storage, so the span stays valid for the whole run.
std::span<const wchar_t* const> LanguageKeys() { return kKeys; }
