// The desktop window manager's thumbnails, with dwmapi bound on the first use: systems and
// sessions without it run without previews, and the program never depends on it at load time.
#pragma once

#include "base/Handles.h"

#include <dwmapi.h>

namespace dwm {
// False when dwmapi is missing or the call failed; the thumbnail is then none.
bool RegisterThumbnail(HWND destination, HWND source, HTHUMBNAIL* thumbnail);
bool UpdateThumbnail(HTHUMBNAIL thumbnail, const DWM_THUMBNAIL_PROPERTIES& properties);
void UnregisterThumbnail(HTHUMBNAIL thumbnail);
}  // namespace dwm

namespace handle_traits {
struct Thumbnail { using Handle = HTHUMBNAIL; static Handle Invalid() { return 0; } static void Close(Handle h) { dwm::UnregisterThumbnail(h); } };
}  // namespace handle_traits
using UniqueThumbnail = Unique<handle_traits::Thumbnail>;  // a registered window thumbnail
