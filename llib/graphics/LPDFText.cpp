// Text of LPDFDocument: Pango's glyph runs as PDF text.
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPDFFont.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <cmath>
#include <vector>

namespace {

// PDF's glyph space: widths and TJ adjustments count in thousandths of the font size.
constexpr double kThousandths = 1000;
// Synthetic bold strokes the outline with this part of the font size: as much ink as
// outline emboldening gives the same text on screen and in cairo's output.
constexpr double kEmboldenPerSize = 1.0 / 26;
// Adjustments smaller than this (thousandths of the em) are left out.
constexpr double kAdjustEpsilon = 0.005;
// Fontconfig puts a variable font's named instance in the bits above these 16, so the mask leaves
// the number of the face in its file.
constexpr unsigned kFontIndexMask = 0xFFFF;

// Cairo user space units, the same as the point ShowLayout starts from.
double FromPango(int units) {
    return double(units) / PANGO_SCALE;
}

// Two-byte codes, four digits a glyph. Glyph 0x2A gives <002A>, and 0x2B after it reopens that
// string to give <002A002B>. After an adjustment the last character is a digit, so a new string is
// opened.
void AppendGlyph(std::string& tj, uint32_t glyph) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Glyphs next to each other share one string.
    if (!tj.empty() && tj.back() == '>')
        tj.pop_back();
    else
        tj += '<';
    for (int shift = 12; shift >= 0; shift -= 4)
        tj += kDigits[(glyph >> shift) & 0xF];
    tj += '>';
}

// A run of a layout where the layout puts it.
struct PlacedRun {
    // Borrowed from the layout: usable only until the layout is changed or freed.
    PangoLayoutRun* run;
    // Measured from the layout's top left corner, with the baseline growing downwards.
    double x, baseline, width;
};

// The runs of the layout, worked out once per layout as it is (a layout is drawn on many
// documents, and walking it costs more than writing its text).
const std::vector<PlacedRun>& PlacedRuns(PangoLayout* layout) {
    // Kept on the layout itself and freed with it. The serial tells whether the layout has changed
    // since the walk, which would leave the run pointers stale.
    struct Runs {
        guint serial;
        std::vector<PlacedRun> placed;
    };
    static const GQuark key = g_quark_from_static_string("tallion-pdf-placed-runs");
    guint serial = pango_layout_get_serial(layout);
    auto* runs = static_cast<Runs*>(g_object_get_qdata(G_OBJECT(layout), key));
    if (runs && runs->serial == serial)
        return runs->placed;
    runs = new Runs{serial, {}};
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        // Pango ends a line with a null run. The continue still evaluates the loop's condition, so
        // the iterator moves on.
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run)
            continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(iter, nullptr, &logical);
        runs->placed.push_back({run, FromPango(logical.x),
                                FromPango(pango_layout_iter_get_baseline(iter)),
                                FromPango(logical.width)});
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    // Setting the new data deletes the Runs stored before, so a reference returned earlier dies
    // once the layout has changed and is asked for again.
    g_object_set_qdata_full(G_OBJECT(layout), key, runs,
                            [](gpointer p) { delete static_cast<Runs*>(p); });
    return runs->placed;
}

} // namespace

// A font that cannot be embedded is remembered as well, so its failure is reported on the first
// lookup only, and ShowRun then finds no pFont to draw with.
LPDFDocument::RunFont* LPDFDocument::FontOf(PangoFont* font) {
    if (auto it = m_runFonts.find(font); it != m_runFonts.end())
        return &it->second;
    RunFont run;
    FcPattern* pattern =
        PANGO_IS_FC_FONT(font) ? pango_fc_font_get_pattern(PANGO_FC_FONT(font)) : nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
        Fail("a font without a file cannot be embedded");
    } else {
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
        std::string error;
        const LPDFFontFace* face = LPDFFontFace::Get(reinterpret_cast<const char*>(file),
                                                     int(unsigned(index) & kFontIndexMask), error);
        if (!face) {
            Fail(error);
        } else {
            // Pango fonts of different sizes can share a face. They then share one LPDFFont, and
            // so one embedded subset.
            LPDFFont*& pdfFont = m_fontsByFace[face];
            if (!pdfFont) {
                // The number is taken before the push, so the first font is /F1. m_fontObjects
                // grows in step: the object of font n is at index n - 1.
                m_fonts.push_back(std::make_unique<LPDFFont>(*face, int(m_fonts.size() + 1)));
                m_fontObjects.push_back(NewObject());
                pdfFont = m_fonts.back().get();
            }
            run.pFont = pdfFont;
            run.bEmbolden = embolden == FcTrue;
        }
    }
    // The map is keyed by address. Holding a reference keeps the font alive, so its address cannot
    // come back as another font and find this entry.
    g_object_ref(font);
    return &m_runFonts.emplace(font, run).first->second;
}

// The cairo context gives the position, the matrix and the colour; the text goes to m_content.
// shownBytes is an offset in the layout's UTF-8 text, not a count of characters.
void LPDFDocument::ShowLayout(cairo_t* cr, PangoLayout* layout, size_t shownBytes) {
    if (!m_bInPage || !layout)
        return;
    double originX = 0, originY = 0;
    if (cairo_has_current_point(cr))
        cairo_get_current_point(cr, &originX, &originY);
    // Points go through this matrix before they are written, so no cm operator is needed here.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // A source that is not a plain colour leaves these as they are, and the text comes out opaque
    // black.
    double colour[3] = {0, 0, 0}, alpha = 1;
    cairo_pattern_get_rgba(cairo_get_source(cr), &colour[0], &colour[1], &colour[2], &alpha);
    const char* text = pango_layout_get_text(layout);

    // q and Q are not allowed inside BT and ET, so they go around them. The closing Q takes back
    // the colour, font, render mode and line width set on the way.
    m_content += "q\n";
    SetAlpha(alpha);
    m_content += "BT\n";
    LPDFAppendNumber(m_content, colour[0]), m_content += ' ';
    LPDFAppendNumber(m_content, colour[1]), m_content += ' ';
    LPDFAppendNumber(m_content, colour[2]), m_content += " rg\n";
    // What the content has set so far, carried from run to run. It starts afresh for each layout
    // because the last Q undid what the previous one set.
    TextState state;
    std::vector<Band> lines;
    for (const PlacedRun& placed : PlacedRuns(layout)) {
        // Runs past the part shown (a line separator ends the last line shown, in a run of
        // its own) are left out.
        PangoLayoutRun* run = placed.run;
        // The test is on where a run starts: with shownBytes 10, runs at 0 and 6 are shown whole
        // and one at 10 is not.
        if (size_t(run->item->offset) >= shownBytes)
            continue;
        double x = originX + placed.x;
        double y = originY + placed.baseline;
        ShowRun(run, text, ctm, x, y, colour, state);
        AddRunLines(run, x, y, placed.width, lines);
    }
    // Path operators may not stand in a text object, so the bands were collected during the loop
    // and are drawn after it.
    m_content += "ET\n";
    // Underlines and strike-throughs, as bands in the text colour.
    if (!lines.empty()) {
        m_content += "q\n";
        LPDFAppendNumber(m_content, colour[0]), m_content += ' ';
        LPDFAppendNumber(m_content, colour[1]), m_content += ' ';
        LPDFAppendNumber(m_content, colour[2]), m_content += " rg\n";
        for (const Band& band : lines) {
            double corners[4][2] = {{band.x, band.y},
                                    {band.x + band.width, band.y},
                                    {band.x + band.width, band.y + band.height},
                                    {band.x, band.y + band.height}};
            // The corners are transformed one by one, so under a rotation or a shear the band
            // becomes the right parallelogram, which a PDF rectangle could not express.
            for (int i = 0; i < 4; ++i) {
                cairo_matrix_transform_point(&ctm, &corners[i][0], &corners[i][1]);
                LPDFAppendNumber(m_content, corners[i][0]), m_content += ' ';
                LPDFAppendNumber(m_content, corners[i][1]);
                m_content += i == 0 ? " m\n" : " l\n";
            }
            m_content += "h f\n";
        }
        m_content += "Q\n";
    }
    m_content += "Q\n";
    // Also drops the current point, so without a new one the next layout starts at 0, 0.
    cairo_new_path(cr);
}

// Only collects, in user space; ShowLayout transforms and fills the bands. Any underline style
// other than none gives the same single band.
void LPDFDocument::AddRunLines(PangoGlyphItem* run, double x, double y, double width,
                               std::vector<Band>& lines) {
    bool underline = false, strikethrough = false;
    for (GSList* l = run->item->analysis.extra_attrs; l; l = l->next) {
        const PangoAttribute* attribute = static_cast<const PangoAttribute*>(l->data);
        if (attribute->klass->type == PANGO_ATTR_UNDERLINE)
            underline =
                reinterpret_cast<const PangoAttrInt*>(attribute)->value != PANGO_UNDERLINE_NONE;
        else if (attribute->klass->type == PANGO_ATTR_STRIKETHROUGH)
            strikethrough = reinterpret_cast<const PangoAttrInt*>(attribute)->value != 0;
    }
    if (!underline && !strikethrough)
        return;
    PangoFontMetrics* metrics = pango_font_get_metrics(run->item->analysis.font, nullptr);
    // Pango measures positions upwards from the baseline while y grows downwards, hence the
    // subtraction: with y 100, an underline at -1.5 starts at 101.5 and a strike-through at 4
    // starts at 96.
    if (underline)
        lines.push_back({x, y - FromPango(pango_font_metrics_get_underline_position(metrics)),
                         width, FromPango(pango_font_metrics_get_underline_thickness(metrics))});
    if (strikethrough)
        lines.push_back({x, y - FromPango(pango_font_metrics_get_strikethrough_position(metrics)),
                         width,
                         FromPango(pango_font_metrics_get_strikethrough_thickness(metrics))});
    pango_font_metrics_unref(metrics);
}

// Needs the text object ShowLayout opened. Glyphs gather in a TJ array for as long as the baseline
// holds, and state spares repeating the font and render mode of the run before.
void LPDFDocument::ShowRun(PangoGlyphItem* run, const char* text, const cairo_matrix_t& ctm,
                           double x, double y, const double colour[3], TextState& state) {
    PangoItem* item = run->item;
    PangoGlyphString* glyphs = run->glyphs;
    RunFont* runFont = FontOf(item->analysis.font);
    // The run's glyphs are left out, but ShowLayout still adds its underline.
    if (!runFont || !runFont->pFont)
        return;
    LPDFFont& font = *runFont->pFont;
    cairo_scaled_font_t* scaled =
        pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (!scaled)
        return;
    cairo_matrix_t fontMatrix;
    cairo_scaled_font_get_font_matrix(scaled, &fontMatrix);
    // The horizontal scale divides the adjustments below; written this way the test refuses NaN
    // too.
    if (!(fontMatrix.xx > 0))
        return;

    // Font and render mode.
    if (state.font != font.GetNumber()) {
        state.font = font.GetNumber();
        // Size 1, because the real size is in the text matrix.
        m_content += "/F" + std::to_string(state.font) + " 1 Tf\n";
    }
    if (runFont->bEmbolden != state.bStroked) {
        state.bStroked = runFont->bEmbolden;
        if (state.bStroked) {
            // The text matrix does not scale the line width, so the size is brought to page units
            // here: size 13 under a scale of 0.75 is 9.75, which gives a stroke of 0.375. Mode 2
            // fills and strokes.
            double deviceSize =
                fontMatrix.yy * std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
            LPDFAppendNumber(m_content, colour[0]), m_content += ' ';
            LPDFAppendNumber(m_content, colour[1]), m_content += ' ';
            LPDFAppendNumber(m_content, colour[2]), m_content += " RG ";
            LPDFAppendNumber(m_content, deviceSize * kEmboldenPerSize);
            m_content += " w 2 Tr\n";
        } else {
            m_content += "0 Tr\n";
        }
    }

    // The glyphs, cluster by cluster, positioned where Pango put them.
    auto setTextMatrix = [&](double gx, double gy) {
        // Cairo applies the left factor first: glyphs are turned from y up to y down, sized,
        // moved, then taken to the page. Size 12 at 50, 100 under an identity matrix gives 12 0 0
        // -12 50 100.
        cairo_matrix_t flip, m, at;
        cairo_matrix_init_scale(&flip, 1, -1);
        cairo_matrix_multiply(&m, &flip, &fontMatrix);
        cairo_matrix_init_translate(&at, gx, gy);
        cairo_matrix_multiply(&m, &m, &at);
        cairo_matrix_multiply(&m, &m, &ctm);
        AppendMatrix(m, "Tm");
    };
    std::string tj;
    // Must run before any other operator is written, or the glyphs still waiting would land after
    // it.
    auto flush = [&] {
        if (tj.empty())
            return;
        m_content += '[';
        m_content += tj;
        m_content += "]TJ\n";
        tj.clear();
    };
    bool rightToLeft = item->analysis.level & 1;
    int count = glyphs->num_glyphs;
    // pen follows Pango's advances, pdfPen where a viewer stands after the font's own widths and
    // the adjustments written.
    double pen = x, pdfPen = 0;
    bool positioned = false, offsetBefore = false;
    for (int i = 0; i < count;) {
        int cluster = glyphs->log_clusters[i];
        int next = i;
        while (next < count && glyphs->log_clusters[next] == cluster)
            ++next;
        // A cluster's text ends where the next one in reading order starts. Right to left that is
        // the glyph before: in an item of 6 bytes with clusters 4, 2, 0 the ends are 6, 4, 2.
        int end = rightToLeft ? (i > 0 ? glyphs->log_clusters[i - 1] : item->length)
                              : (next < count ? glyphs->log_clusters[next] : item->length);
        if (end <= cluster || end > item->length)
            end = item->length;
        std::u16string clusterText =
            LPDFUtf16FromUtf8(text + item->offset + cluster, size_t(end - cluster));
        // A cluster of one glyph of its own carries its text in the ToUnicode map; any
        // other (several glyphs, a missing glyph, a glyph already standing for other
        // text) is marked with its actual text.
        uint32_t first = glyphs->glyphs[i].glyph;
        // Use comes last because it records the glyph with this text, which must not happen for a
        // cluster that fails the other tests.
        bool own = next - i == 1 && first != PANGO_GLYPH_EMPTY &&
                   !(first & PANGO_GLYPH_UNKNOWN_FLAG) && first != 0 &&
                   font.Use(first, clusterText);
        if (!own && !clusterText.empty()) {
            // Keeps the earlier glyphs out of the span. FEFF marks the string as UTF-16, so "A" is
            // written as FEFF0041.
            flush();
            m_content += "/Span<</ActualText<FEFF";
            LPDFAppendUtf16Hex(m_content, clusterText);
            m_content += ">>>BDC\n";
        }
        for (int k = i; k < next; ++k) {
            const PangoGlyphInfo& info = glyphs->glyphs[k];
            double advance = FromPango(info.geometry.width);
            if (info.glyph == PANGO_GLYPH_EMPTY) {
                // Draws nothing; the gap shows up in the next glyph's adjustment.
                pen += advance;
                continue;
            }
            // A missing glyph is the face's .notdef.
            uint32_t glyph = info.glyph & PANGO_GLYPH_UNKNOWN_FLAG ? 0 : info.glyph;
            // Records the glyph so that the subset contains it. The answer does not matter, as the
            // span carries the text.
            if (!own)
                font.Use(glyph, std::u16string());
            double gx = pen + FromPango(info.geometry.x_offset);
            double gy = y + FromPango(info.geometry.y_offset);
            // TJ moves along the baseline only. A raised glyph needs a matrix of its own, and so
            // does the one after it, to come back down.
            bool offset = info.geometry.y_offset != 0;
            if (!positioned || offset || offsetBefore) {
                flush();
                setTextMatrix(gx, gy);
                pdfPen = gx;
                positioned = true;
            } else {
                // TJ subtracts its numbers. A glyph 556 wide at size 12 moves pdfPen by 6.672; if
                // Pango advanced 7, the next glyph gets -27.33, which moves it right.
                double adjust = (pdfPen - gx) / fontMatrix.xx * kThousandths;
                if (std::fabs(adjust) > kAdjustEpsilon) {
                    LPDFAppendNumber(tj, adjust, 2);
                    // Moves by the rounded number, so that rounding errors do not add up along the
                    // run.
                    pdfPen -= std::round(adjust * 100) / 100 / kThousandths * fontMatrix.xx;
                }
            }
            AppendGlyph(tj, glyph);
            pdfPen += font.GetWidth(glyph) / kThousandths * fontMatrix.xx;
            offsetBefore = offset;
            pen += advance;
        }
        // The same condition as for BDC, so the two stay paired; the flush keeps the glyphs inside
        // the span.
        if (!own && !clusterText.empty()) {
            flush();
            m_content += "EMC\n";
        }
        i = next;
    }
    flush();
}
