#include "appearance/Label.h"

#include "base/Handles.h"
#include "config/Settings.h"

#include <cmath>
#include <memory>

namespace {

using Gdiplus::FontFamily;

// Families tried after the one the settings name. This Wine has neither a generic sans-serif
// family nor Segoe UI; a fresh Windows may lack Tahoma.
constexpr const wchar_t* kFallbackFamilies[] = {L"Segoe UI", L"Tahoma", L"DejaVu Sans", L"Liberation Sans"};

std::unique_ptr<FontFamily> TryFamily(const wchar_t* name) {
  if (!name || !*name) return nullptr;
  auto family = std::make_unique<FontFamily>(name);
  // A family that does not exist reports FontFamilyNotFound; never draw with it.
  if (family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
  return family;
}

std::unique_ptr<FontFamily> FirstInstalledFamily() {
  Gdiplus::InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  if (count <= 0) return nullptr;
  auto families = std::make_unique<FontFamily[]>(static_cast<size_t>(count));
  INT found = 0;
  if (installed.GetFamilies(count, families.get(), &found) != Gdiplus::Ok) return nullptr;
  for (INT i = 0; i < found; ++i) {
    if (!families[i].IsAvailable()) continue;
    WCHAR name[LF_FACESIZE] = {};
    if (families[i].GetFamilyName(name) != Gdiplus::Ok) continue;
    if (auto family = TryFamily(name)) return family;
  }
  return nullptr;
}

// Percent opacity and a 0x00BBGGRR colour as ARGB; the alpha is truncate(opacity x 2.55) in
// floats, so 100 % gives 254 as the settings dialog has always shown it.
Gdiplus::Color LabelColor(COLORREF colour, int opacity) {
  if (opacity < 0) opacity = 0;
  if (opacity > 100) opacity = 100;
  const auto alpha = static_cast<BYTE>(static_cast<float>(opacity) * 2.55f);
  return Gdiplus::Color(alpha, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Em size in pixels from the stored size (a negative point size) at a display scale (1 at 96
// DPI); a positive value is read as the same size, and absurd sizes are held to what a label can
// sensibly show.
float LabelEmSize(int fontSize, float scale) {
  const int dpi = static_cast<int>(96.0f * scale + 0.5f);
  int em = -MulDiv(fontSize, dpi, 72);
  if (em < 0) em = -em;
  if (em < 1) em = 1;
  if (em > 400) em = 400;
  return static_cast<float>(em);
}

}  // namespace

DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& s, const LabelLook& look) {
  // An empty title gives the placeholder: no family is looked for.
  if (title.empty()) return RenderLabelPicture(title, s, nullptr, look);
  const std::unique_ptr<FontFamily> family = FindLabelFontFamily(s.FontName);
  return RenderLabelPicture(title, s, family.get(), look);
}

DockBitmap RenderLabelPicture(const std::wstring& title, const DockSettings& s, const FontFamily* family,
                              const LabelLook& look) {
  const std::optional<LabelContrast>& contrast = look.Contrast;
  DockBitmap label;
  label.Reset();
  if (title.empty()) return label;
  // NaN or nonsense as the scale draws at 100 %.
  const float scale = look.Scale >= 0.5f && look.Scale <= 8.0f ? look.Scale : 1.0f;
  const float em = LabelEmSize(s.FontSize, scale);
  const INT style = s.FontFlags & 15;
  const INT length = static_cast<INT>(title.size());

  Gdiplus::RectF bounds(0, 0, 0, 0);
  if (family) {
    Gdiplus::Font font(family, em, style, Gdiplus::UnitWorld);
    // Measured on a scratch surface: the display image may not hold a bitmap yet.
    Gdiplus::Bitmap scratch(1, 1, PixelFormat32bppARGB);
    Gdiplus::Graphics measure(&scratch);
    if (font.GetLastStatus() == Gdiplus::Ok && measure.GetLastStatus() == Gdiplus::Ok)
      measure.MeasureString(title.c_str(), length, &font, Gdiplus::PointF(0, 0), &bounds);
  }
  float W = bounds.Width, H = bounds.Height;
  if (!(W >= 0) || W > 16384) W = 0;  // NaN or a runaway measurement
  if (!(H >= 0) || H > 16384) H = 0;

  // The margin and the shadow's offset grow with the display scale, as the text does.
  const float margin = std::round(10.0f * scale), drop = std::round(2.0f * scale);
  auto picture = MakeGdiplusBitmap(static_cast<INT>(W + margin), static_cast<INT>(H + margin), PixelFormat32bppARGB);
  if (!picture) return label;
  if (family) {
    Gdiplus::Graphics g(picture.get());
    Gdiplus::GraphicsPath path;
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    if (g.GetLastStatus() == Gdiplus::Ok &&
        path.AddString(title.c_str(), length, family, style, em, Gdiplus::RectF(0, 0, W + margin, H + margin),
                       &format) == Gdiplus::Ok) {
      g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
      g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
      if (contrast) {
        // The scheme's text on the scheme's background, plain.
        const COLORREF b = contrast->Background, t = contrast->Text;
        g.Clear(Gdiplus::Color(255, GetRValue(b), GetGValue(b), GetBValue(b)));
        Gdiplus::SolidBrush text(Gdiplus::Color(255, GetRValue(t), GetGValue(t), GetBValue(t)));
        g.FillPath(&text, &path);
        label.Attach(picture.release());
        return label;
      }
      Gdiplus::Matrix down, up;
      down.Translate(drop, drop);
      up.Translate(-drop, -drop);
      Gdiplus::SolidBrush shadow(LabelColor(s.FontShadowColor, s.FontShadowOpacity));
      path.Transform(&down);
      g.FillPath(&shadow, &path);
      path.Transform(&up);
      Gdiplus::SolidBrush text(Gdiplus::Color(255, GetRValue(s.FontColor), GetGValue(s.FontColor),
                                              GetBValue(s.FontColor)));
      g.FillPath(&text, &path);
      Gdiplus::Pen outline(LabelColor(s.FontOutlineColor, s.FontOutlineOpacity), 1.0f);
      g.DrawPath(&outline, &path);
    }
  }
  label.Attach(picture.release());
  return label;
}

std::unique_ptr<Gdiplus::FontFamily> FindLabelFontFamily(const std::wstring& preferred) {
  if (auto family = TryFamily(preferred.c_str())) return family;
  for (const wchar_t* name : kFallbackFamilies)
    if (auto family = TryFamily(name)) return family;
  return FirstInstalledFamily();
}

