// Text of LPaintSurface, laid out with Pango.
#include "llib/graphics/LTextLayout.h"

#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LPaintSurface.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

using namespace LCairoSupport;

namespace {

// Points per inch: one point is one drawing unit.
constexpr double kLayoutResolution = 72;
// Extents at or beyond this are unbounded (a layout holds at most 2^31 / 1024 units).
constexpr double kMaxLayoutExtent = 1000000;
// Lines are shown when they fit the height to within this.
constexpr double kFitTolerance = 0.01;
// Outlined text strokes this percentage of the point size per unit of outline width.
constexpr double kOutlinePercent = 100;
constexpr double kVerticalCentre = 0.5;

double FromPango(int units) {
    return double(units) / PANGO_SCALE;
}

int ToPango(double value) {
    return int(std::lround(value * PANGO_SCALE));
}

// The calling thread's layout context, made on first use and freed when the thread ends.
class ThreadLayoutContext {
public:
    ThreadLayoutContext() {
        LFontConfigLoadProgramFonts();
        m_pContext = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(m_pContext, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(m_pContext, kLayoutResolution);
        pango_context_set_round_glyph_positions(m_pContext, FALSE);
    }
    ~ThreadLayoutContext() { g_object_unref(m_pContext); }
    ThreadLayoutContext(const ThreadLayoutContext&) = delete;
    ThreadLayoutContext& operator=(const ThreadLayoutContext&) = delete;

    PangoContext* Get() const { return m_pContext; }

private:
    PangoContext* m_pContext;
};

PangoContext* GetThreadLayoutContext() {
    thread_local ThreadLayoutContext context;
    return context.Get();
}

PangoAlignment ToPangoAlignment(int alignmentX) {
    switch (alignmentX) {
    case kLAlignCentreX:
        return PANGO_ALIGN_CENTER;
    case kLAlignRight:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

bool IsKnownAlignment(int alignmentX) {
    return alignmentX == kLAlignLeft || alignmentX == kLAlignCentreX || alignmentX == kLAlignRight;
}

} // namespace

LTextLayout::LTextLayout(const LPaintContext& context)
    : m_context(context), m_pLayout(pango_layout_new(GetThreadLayoutContext())) {}

LTextLayout::~LTextLayout() {
    g_object_unref(m_pLayout);
}

void LTextLayout::SetText(const char* text) {
    gchar* valid = g_utf8_make_valid(text ? text : "", -1);
    pango_layout_set_text(m_pLayout, valid, -1);
    g_free(valid);
}

void LTextLayout::SetBoundingRect(double x, double y, double width, double height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_boundedWidth = width > 0 && width < kMaxLayoutExtent;
    m_boundedHeight = height > 0 && height < kMaxLayoutExtent;
}

void LTextLayout::ApplyFont() {
    // The context's font, or the system font at the system size; underline and
    // strikethrough from its flags; no hyphens where a word is broken (codes and
    // numbers must read as they are). Colours are the source of the drawing.
    const LGuiFont& font = m_context.font;
    LGuiFont system;
    if (!font.HasPlatformFont())
        system.CocoaFontCreate(nullptr, kLSystemFontPointSize, false, false, 0);
    const LGuiFont& used = font.HasPlatformFont() ? font : system;
    pango_layout_set_font_description(m_pLayout, used.GetPlatformFont());
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (font.bUnderline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.bStrikethrough)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(m_pLayout, attributes);
    pango_attr_list_unref(attributes);
}

void LTextLayout::SetFormat(const LDrawTextFormat& format) {
    ApplyFont();
    // 1. Horizontal alignment; other values follow the script's own direction.
    m_alignmentX = format.alignmentX;
    pango_layout_set_auto_dir(m_pLayout, !IsKnownAlignment(format.alignmentX));
    pango_layout_set_alignment(m_pLayout, ToPangoAlignment(format.alignmentX));
    // 2. Line breaking: wrapped text breaks at the width (between characters for
    // character trimming, else between words and inside words too long for a line) and
    // ends in an ellipsis where the height cuts it; unwrapped text is one line per
    // paragraph, ended with an ellipsis at the width when trimming asks for one.
    bool ellipsis = format.trimming == kLTextTrimEllipsis;
    m_layoutHasWidth = m_boundedWidth && (format.wrapping != kLTextNoWrapping || ellipsis);
    pango_layout_set_width(m_pLayout, m_layoutHasWidth ? ToPango(m_width) : -1);
    pango_layout_set_wrap(m_pLayout, format.trimming == kLTextTrimCharacter ? PANGO_WRAP_CHAR
                                                                            : PANGO_WRAP_WORD_CHAR);
    if (format.wrapping != kLTextNoWrapping) {
        bool cut = ellipsis && m_boundedWidth && m_boundedHeight;
        pango_layout_set_ellipsize(m_pLayout, cut ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(m_pLayout, cut ? ToPango(m_height) : -1);
    } else {
        pango_layout_set_ellipsize(m_pLayout,
                                   m_layoutHasWidth ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(m_pLayout, -1);
    }
    // 3. Vertical alignment moves the text by the room left in the rectangle.
    double measuredWidth, measuredHeight;
    Measure(measuredWidth, measuredHeight);
    double room = m_boundedHeight ? m_height - measuredHeight : 0;
    m_originOffset = format.alignmentY == kLAlignBottom    ? room
                     : format.alignmentY == kLAlignCentreY ? room * kVerticalCentre
                                                           : 0;
}

void LTextLayout::CountShownLines() {
    // Whole lines that fit the height, and always the first.
    m_shownLines = 0;
    m_shownWidth = m_shownHeight = 0;
    PangoLayoutIter* it = pango_layout_get_iter(m_pLayout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        double bottom = FromPango(line.y + line.height);
        if (m_shownLines > 0 && m_boundedHeight && bottom > m_height + kFitTolerance)
            break;
        ++m_shownLines;
        m_shownWidth = std::max(m_shownWidth, FromPango(line.width));
        m_shownHeight = bottom;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

void LTextLayout::Measure(double& width, double& height) {
    CountShownLines();
    width = m_shownWidth;
    height = m_shownHeight;
    // Fonts below a point: lines of the point size with a third of it between them.
    double points = m_context.font.GetPointSize();
    if (height < 1 && points < 1 && m_shownLines > 0)
        height = m_shownLines * points + (m_shownLines + 1) * std::floor(points / 3);
}

void LTextLayout::Draw(cairo_t* cr) {
    if (!cr)
        return;
    CountShownLines();
    cairo_save(cr);
    // Text that does not fit stays inside its rectangle; lines past the height are not
    // shown.
    if (m_shownWidth > m_width + kFitTolerance || m_shownHeight > m_height + kFitTolerance) {
        cairo_rectangle(cr, m_x, m_y, m_width, m_height);
        cairo_clip(cr);
    }
    if (m_shownLines < GetLineCount()) {
        cairo_rectangle(cr, m_x - kMaxLayoutExtent, m_y + m_originOffset, 2 * kMaxLayoutExtent,
                        m_shownHeight);
        cairo_clip(cr);
    }
    // Unwrapped text has no width of its own to align in: it is placed in the rectangle.
    double shift = 0;
    if (!m_layoutHasWidth) {
        PangoRectangle logical;
        pango_layout_get_extents(m_pLayout, nullptr, &logical);
        double room = m_width - FromPango(logical.width);
        shift = m_alignmentX == kLAlignRight     ? room
                : m_alignmentX == kLAlignCentreX ? room * kVerticalCentre
                                                 : 0;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, m_x + shift, m_y + m_originOffset);
    SetSourceColour(m_context, m_context.textColor);
    if (m_context.bOutline) {
        pango_cairo_layout_path(cr, m_pLayout);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, m_context.outlineWidth / kOutlinePercent *
                                     m_context.font.GetPointSize());
        cairo_set_dash(cr, nullptr, 0, 0);
        SetSourceColour(m_context, m_context.outlineColor);
        cairo_stroke(cr);
    } else {
        pango_cairo_show_layout(cr, m_pLayout);
    }
    cairo_restore(cr);
}

int LTextLayout::GetLineCount() const {
    return pango_layout_get_line_count(m_pLayout);
}

bool LTextLayout::IsEllipsized() const {
    return pango_layout_is_ellipsized(m_pLayout);
}

void LPaintSurface::_DrawText(LPaintContext& context, const char* text, float x, float y,
                              float width, float height, int alignmentX, int alignmentY,
                              int wrapping, int trimming, bool) {
    // 1. Nothing for an empty text or a rectangle without area.
    if (!text || !text[0] || width <= 0 || height <= 0 || !context.pPlatformContext)
        return;
    // 2, 3, 4. A layout of this call, the format, the rectangle.
    LTextLayout layout(context);
    layout.SetText(text);
    layout.SetBoundingRect(x, y, width, height);
    layout.SetFormat(LDrawTextFormat(alignmentX, alignmentY, wrapping, trimming));
    layout.Draw(context.pPlatformContext);
}

void LPaintSurface::DrawText(LPaintContext& context, const char* text, int x, int y, int width,
                             int height, int alignmentX, int alignmentY, int wrapping,
                             int trimming) {
    _DrawText(context, text, float(x), float(y), float(width), float(height), alignmentX,
              alignmentY, wrapping, trimming, false);
}

void LPaintSurface::DrawTextVertHorzCenter(LPaintContext& context, const char* text, int x, int y,
                                           int width, int height) {
    _DrawText(context, text, float(x), float(y), float(width), float(height), kLAlignCentreX,
              kLAlignCentreY, kLTextWrap, kLTextTrimCharacter, false);
}

void LPaintSurface::MeasureText(const LPaintContext& context, float& width, float& height,
                                const char* text, const LBoundingBox2T<float>& rectangle,
                                const LDrawTextFormat& format) {
    width = height = 0;
    if (!text || !text[0])
        return;
    LTextLayout layout(context);
    layout.SetText(text);
    double w = rectangle.GetWidth(), h = rectangle.GetHeight();
    if (w > 0 && h > 0)
        layout.SetBoundingRect(rectangle.left, rectangle.top, w, h);
    else
        layout.SetBoundingRect(0, 0, 0, 0);
    layout.SetFormat(format);
    double measuredWidth, measuredHeight;
    layout.Measure(measuredWidth, measuredHeight);
    width = float(measuredWidth);
    height = float(measuredHeight);
}
