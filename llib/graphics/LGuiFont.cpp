/*
 * Turns a face, size and style into a Pango font description that each font owns alone. The
 * constructors and the CreateFrom methods work out size and style, then hand them to
 * CocoaFontCreate, which picks the family and lets SetDescription build the description. Underline
 * and strikethrough stay outside it as plain flags. The functions at the end use such fonts in a
 * paint context, to measure an average character and to switch to a larger or smaller font.
 */
#include "llib/graphics/LGuiFont.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LPaintContext.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"

#include <pango/pango.h>

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kCharacterSizeSample =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Must equal the number of characters in the sample (26 + 26 + 10), as the average width is
// divided by it.
constexpr float kCharacterSizeSampleLength = 62;
constexpr float kLargeFontFactor = 1.25f;
constexpr float kSmallFontFactor = 0.85f;

bool IsSystemFace(const char* face) {
    return !face || !face[0] || strcmp(face, kLSystemFontAlias) == 0;
}

// A value that is neither "from control" nor "on" counts as off.
bool ChooseStyle(LFontStyleValue value, bool fromControl) {
    if (value == kLFontStyleFromControl)
        return fromControl;
    return value == kLFontStyleOn;
}

} // namespace

float LMacFontSizeGetRatio() {
    return kLFontSizeRatio;
}

LGuiFont::LGuiFont(float size, bool bold, bool underline, bool italic, const char* face,
                   bool strikethrough)
    : bUnderline(underline), bStrikethrough(strikethrough) {
    CocoaFontCreate(face, size / LMacFontSizeGetRatio(), bold, italic, 0);
}

// The unnamed integer is ignored. A weight of 0 ends up as regular, because bold is passed as
// false.
LGuiFont::LGuiFont(float size, int weight, int, bool underline, bool italic, const char* face,
                   bool strikethrough)
    : bUnderline(underline), bStrikethrough(strikethrough) {
    CocoaFontCreate(face, size / LMacFontSizeGetRatio(), false, italic, weight);
}

LGuiFont::~LGuiFont() {
    Release();
}

LGuiFont::LGuiFont(const LGuiFont& other)
    : bSystemFont(other.bSystemFont), bUnderline(other.bUnderline),
      bStrikethrough(other.bStrikethrough) {
    if (other.m_pDescription)
        m_pDescription = pango_font_description_copy(other.m_pDescription);
}

LGuiFont& LGuiFont::operator=(const LGuiFont& other) {
    // Without this test, assigning a font to itself would free the description before copying it.
    if (this != &other) {
        Release();
        if (other.m_pDescription)
            m_pDescription = pango_font_description_copy(other.m_pDescription);
        bSystemFont = other.bSystemFont;
        bUnderline = other.bUnderline;
        bStrikethrough = other.bStrikethrough;
    }
    return *this;
}

// Clearing the pointer lets Release run again without freeing twice, as when a font is rebuilt and
// later destroyed.
void LGuiFont::Release() {
    if (m_pDescription)
        pango_font_description_free(m_pDescription);
    m_pDescription = nullptr;
}

// Overwrites the pointer without freeing the old description, so Release must come first, as in
// CocoaFontCreate.
void LGuiFont::SetDescription(const char* family, float pointSize, int weight, bool italic) {
    m_pDescription = pango_font_description_new();
    pango_font_description_set_family(m_pDescription, family);
    pango_font_description_set_weight(m_pDescription, PangoWeight(weight));
    pango_font_description_set_style(m_pDescription,
                                     italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango counts sizes in 1/1024 point: 9.5 points become 9728.
    pango_font_description_set_size(m_pDescription,
                                    int(std::lround(double(pointSize) * PANGO_SCALE)));
}

// A non-zero weight wins over bold. The face must not point into this font's own description,
// which is freed before the face is read.
void LGuiFont::CocoaFontCreate(const char* face, float pointSize, bool bold, bool italic,
                               int weight) {
    // Release the current platform font.
    Release();
    // The rules have to be loaded before the look-ups below, since they decide which names count
    // as families.
    LFontConfigLoadProgramFonts();
    int chosenWeight = weight != 0 ? weight : (bold ? kLFontWeightBold : kLFontWeightRegular);
    // The system font.
    if (IsSystemFace(face)) {
        bSystemFont = true;
        SetDescription(kLSystemFontFamily, pointSize, chosenWeight, italic);
        return;
    }
    // The face as a family, else as the name of one font, else the system font.
    bSystemFont = false;
    if (LFontConfigIsFamily(face)) {
        SetDescription(face, pointSize, chosenWeight, italic);
        return;
    }
    char family[kLFixedBufferSize];
    int fontWeight = kLFontWeightRegular;
    bool fontItalic = false;
    // A name that stands for one font brings its own weight and slant, so the requested ones are
    // dropped here.
    if (LFontConfigFindFontByName(face, family, fontWeight, fontItalic)) {
        SetDescription(family, pointSize, fontWeight, fontItalic);
        return;
    }
    // Last resort for an unknown face; bSystemFont stays false although the system family is used.
    SetDescription(kLSystemFontFamily, pointSize, chosenWeight, italic);
}

// Scales the control's size: 12 points with relative 1.25 give 15. Without a usable control font
// the system size is the base and "from control" styles turn off. Only size and styles are
// inherited: a null face gives the system font, not the control's family.
void LGuiFont::CreateFromControl(const LPaintView* view, float relative, const char* face,
                                 LFontStyleValue bold, LFontStyleValue italic,
                                 LFontStyleValue underline, LFontStyleValue strikethrough) {
    LGuiFont control;
    bool haveControl = view && view->GetControlFont(control) && control.HasPlatformFont();
    bUnderline = ChooseStyle(underline, haveControl && control.bUnderline);
    bStrikethrough = ChooseStyle(strikethrough, haveControl && control.bStrikethrough);
    float base = haveControl ? control.GetPointSize() : kLSystemFontPointSize;
    CocoaFontCreate(face, base * relative, ChooseStyle(bold, haveControl && control.IsBold()),
                    ChooseStyle(italic, haveControl && control.IsItalic()), 0);
}

// Adds to the control's size instead of scaling it, and keeps its family. The change is in the
// constructors' size unit, hence the division by the ratio. Italic is always off, and
// bStrikethrough keeps its earlier value.
void LGuiFont::CreateFromControl(const LPaintView* view, float change, bool bold, bool underline) {
    LGuiFont control;
    bool haveControl = view && view->GetControlFont(control) && control.HasPlatformFont();
    bUnderline = underline;
    float base = haveControl ? control.GetPointSize() : kLSystemFontPointSize;
    // Stays empty without a control font, which CocoaFontCreate takes as the system font.
    char face[kLFixedBufferSize] = "";
    if (haveControl)
        control.GetFamilyName(face);
    CocoaFontCreate(face, change / LMacFontSizeGetRatio() + base, bold, false, 0);
}

void LGuiFont::CreateFromDialog(const LPaintView* view, float change, bool bold, bool underline) {
    bUnderline = underline;
    float scale = float(LPaintViewGetBackingScaleFactor(view));
    // The backing scale multiplies only the system size; the change is added unscaled.
    CocoaFontCreate(nullptr, change / LMacFontSizeGetRatio() + scale * kLSystemFontPointSize, bold,
                    false, 0);
}

void LGuiFont::CreateFromDialog(const LPaintView* view, float relative, const char* face,
                                LFontStyleValue bold, LFontStyleValue italic,
                                LFontStyleValue underline, LFontStyleValue strikethrough) {
    float scale = float(LPaintViewGetBackingScaleFactor(view));
    // The null view leaves no control to inherit from, so the base is the system size. Relative
    // 1.5 at scale 2 gives three times that size.
    CreateFromControl(nullptr, relative * scale, face, bold, italic, underline, strikethrough);
}

// A weight already on the wanted side of kLFontWeightBoldFrom is kept, so a heavier one is not
// pulled back to Pango's bold.
void LGuiFont::SetBold(bool bold) {
    if (!m_pDescription || IsBold() == bold)
        return;
    pango_font_description_set_weight(m_pDescription,
                                      bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
}

float LGuiFont::GetPointSize() const {
    if (!m_pDescription)
        return kLSystemFontPointSize;
    return float(pango_font_description_get_size(m_pDescription)) / PANGO_SCALE;
}

int LGuiFont::GetWeight() const {
    return m_pDescription ? int(pango_font_description_get_weight(m_pDescription))
                          : kLFontWeightRegular;
}

bool LGuiFont::IsBold() const {
    return GetWeight() >= kLFontWeightBoldFrom;
}

// Oblique counts as italic too, being a style other than normal.
bool LGuiFont::IsItalic() const {
    return m_pDescription && pango_font_description_get_style(m_pDescription) != PANGO_STYLE_NORMAL;
}

// The buffer must hold kLFixedBufferSize bytes; it gets an empty string when no family is set.
void LGuiFont::GetFamilyName(char* out) const {
    const char* family =
        m_pDescription ? pango_font_description_get_family(m_pDescription) : nullptr;
    utf8strlcpy(out, family ? family : "", kLFixedBufferSize);
}

LCharacterSize LMacCharacterSize() {
    LPaintContext context;
    float width = 0, height = 0;
    LPaintSurface::MeasureText(context, width, height, kCharacterSizeSample,
                               LBoundingBox2T<float>(), LDrawTextFormat());
    LCharacterSize size;
    size.width = width / kCharacterSizeSampleLength;
    size.height = height;
    return size;
}

// Starts from the font of the context's view, not from context.font, so repeated calls do not
// compound: 12 points give 15 or 10.2 each time.
void SetFontSize(LPaintContext& context, bool large) {
    LGuiFont font;
    font.CreateFromControl(context.pView, large ? kLargeFontFactor : kSmallFontFactor, nullptr,
                           kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl,
                           kLFontStyleFromControl);
    // Must precede the assignment below. There is one slot, so a second call replaces the font
    // saved by the first.
    context.previousFont = context.font;
    context.font = font;
}
