// Breaking a long word from one shaping of it.
#include "llib/graphics/LLongWordBreak.h"

#include <hb-glib.h>
#include <hb.h>
#include <pango/pango.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Pango measures a place to break by shaping the line up to it when its running width is
// within this many average character widths of the line's end.
constexpr int kPangoMarginCharacters = 3;
// Font features Pango shapes with come from the font's pattern; a font has a few at most.
constexpr unsigned kMaxFeatures = 32;

// Marks the bytes of the text where a cluster starts that HarfBuzz may shape differently
// when the text is cut there. False when HarfBuzz, asked as Pango asks it, does not give
// Pango's glyphs, clusters and advances (glyphs a font lacks, which Pango draws itself,
// or shaping Pango changes): Pango's answer cannot be told from these glyphs then.
bool FindUnsafeBytes(const char* text, int length, const PangoItem* item,
                     const PangoGlyphString* glyphs, std::vector<bool>& unsafe) {
    hb_font_t* font = pango_font_get_hb_font(item->analysis.font);
    if (!font)
        return false;
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                      hb_buffer_destroy);
    hb_buffer_t* b = buffer.get();
    hb_buffer_set_direction(b, item->analysis.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(b, hb_glib_script_to_script(GUnicodeScript(item->analysis.script)));
    hb_buffer_set_language(
        b, hb_language_from_string(pango_language_to_string(item->analysis.language), -1));
    hb_buffer_set_flags(b, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_buffer_add_utf8(b, text, length, unsigned(item->offset), item->length);
    hb_feature_t features[kMaxFeatures];
    guint featureCount = 0;
    pango_font_get_features(item->analysis.font, features, kMaxFeatures, &featureCount);
    hb_shape(font, b, features, featureCount);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(b, nullptr);
    if (int(count) != glyphs->num_glyphs)
        return false;
    unsafe.assign(size_t(length) + 1, false);
    for (unsigned i = 0; i < count; ++i) {
        const PangoGlyphInfo& glyph = glyphs->glyphs[i];
        int cluster = int(infos[i].cluster) - item->offset;
        if (infos[i].codepoint != glyph.glyph || cluster != glyphs->log_clusters[i] ||
            positions[i].x_advance != glyph.geometry.width || cluster < 0 || cluster >= length)
            return false;
        if (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK)
            unsafe[size_t(cluster)] = true;
    }
    return true;
}

// One plain item (one font, script and direction; no tabs; horizontal) shaped once, and
// the widths Pango's line breaking works with, per character: its running width (each
// cluster's width shared out over its characters) and the exact width of a line's part.
class ShapedWord {
public:
    bool Measure(PangoLayout* layout) {
        m_text = pango_layout_get_text(layout);
        m_length = int(strlen(m_text));
        if (m_length == 0 || pango_layout_get_line_count(layout) != 1)
            return false;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line->runs || line->runs->next)
            return false;
        m_run = static_cast<PangoGlyphItem*>(line->runs->data);
        const PangoItem* item = m_run->item;
        if (item->offset != 0 || item->length != m_length ||
            item->analysis.gravity != PANGO_GRAVITY_SOUTH || memchr(m_text, '\t', size_t(m_length)))
            return false;
        m_shapeFlags = pango_context_get_round_glyph_positions(pango_layout_get_context(layout))
                           ? PANGO_SHAPE_ROUND_POSITIONS
                           : PANGO_SHAPE_NONE;
        std::vector<bool> unsafe;
        if (!FindUnsafeBytes(m_text, m_length, item, m_run->glyphs, unsafe))
            return false;
        size_t characters = size_t(item->num_chars);
        std::vector<int> charOfByte(size_t(m_length) + 1, -1);
        m_byteOfChar.resize(characters + 1);
        const char* p = m_text;
        for (size_t c = 0; c <= characters; ++c) {
            m_byteOfChar[c] = int(p - m_text);
            charOfByte[size_t(p - m_text)] = int(c);
            if (c < characters)
                p = g_utf8_next_char(p);
        }
        std::vector<int64_t> clusterWidth(characters, 0);
        std::vector<bool> clusterStart(characters + 1, false);
        const PangoGlyphString* glyphs = m_run->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            int c = charOfByte[size_t(glyphs->log_clusters[i])];
            if (c < 0)
                return false;
            clusterWidth[size_t(c)] += glyphs->glyphs[i].geometry.width;
            clusterStart[size_t(c)] = true;
        }
        std::vector<int> logical(characters);
        pango_glyph_item_get_logical_widths(m_run, m_text, logical.data());
        m_exactBefore.assign(characters + 1, 0);
        m_runningBefore.assign(characters + 1, 0);
        m_safe.assign(characters + 1, true);
        for (size_t c = 0; c < characters; ++c) {
            m_exactBefore[c + 1] = m_exactBefore[c] + clusterWidth[c];
            m_runningBefore[c + 1] = m_runningBefore[c] + logical[c];
            m_safe[c] = c == 0 || (clusterStart[c] && !unsafe[size_t(m_byteOfChar[c])]);
        }
        return true;
    }

    int Characters() const { return int(m_byteOfChar.size()) - 1; }
    size_t ByteOf(int character) const { return size_t(m_byteOfChar[size_t(character)]); }
    const PangoItem* Item() const { return m_run->item; }
    int64_t RunningWidth(int from, int to) const {
        return m_runningBefore[size_t(to)] - m_runningBefore[size_t(from)];
    }
    // The width of [from, to) shaped on its own, as Pango shapes a line's part: from the
    // one shaping where HarfBuzz may cut at both ends, else shaped again.
    int64_t ExactWidth(int from, int to) const {
        if (m_safe[size_t(from)] && m_safe[size_t(to)])
            return m_exactBefore[size_t(to)] - m_exactBefore[size_t(from)];
        return Shape(from, to);
    }

private:
    int64_t Shape(int from, int to) const {
        if (from >= to)
            return 0;
        PangoGlyphString* glyphs = pango_glyph_string_new();
        int start = m_byteOfChar[size_t(from)];
        pango_shape_with_flags(m_text + start, m_byteOfChar[size_t(to)] - start, m_text, m_length,
                               &m_run->item->analysis, glyphs, m_shapeFlags);
        int64_t width = pango_glyph_string_get_width(glyphs);
        pango_glyph_string_free(glyphs);
        return width;
    }

    const char* m_text = nullptr;
    int m_length = 0;
    PangoGlyphItem* m_run = nullptr;
    PangoShapeFlags m_shapeFlags = PANGO_SHAPE_NONE;
    std::vector<int> m_byteOfChar;
    std::vector<int64_t> m_exactBefore;
    std::vector<int64_t> m_runningBefore;
    // Where HarfBuzz may cut: the word's ends, and cluster starts it does not mark.
    std::vector<bool> m_safe;
};

} // namespace

bool LBreakLongWord(PangoLayout* unwrapped, int width, std::vector<size_t>& lineEnds) {
    lineEnds.clear();
    ShapedWord word;
    if (width <= 0 || !word.Measure(unwrapped))
        return false;
    int characters = word.Characters();
    int attributeCount = 0;
    const PangoLogAttr* attributes =
        pango_layout_get_log_attrs_readonly(unwrapped, &attributeCount);
    if (attributeCount != characters + 1)
        return false;
    // White space changes a line's width where it ends one, and a break may add a hyphen.
    for (int c = 0; c <= characters; ++c)
        if ((c < characters && attributes[c].is_white) || attributes[c].break_inserts_hyphen ||
            attributes[c].break_removes_preceding)
            return false;
    PangoFontMetrics* metrics =
        pango_font_get_metrics(word.Item()->analysis.font, word.Item()->analysis.language);
    int64_t margin =
        int64_t(pango_font_metrics_get_approximate_char_width(metrics)) * kPangoMarginCharacters;
    pango_font_metrics_unref(metrics);

    // Pango's choice for each line: the rest of the word when it fits; else, of the places
    // to break, the last one whose width, shaped when it is near the line's end and on the
    // running width before that, fits, and at least the first.
    std::vector<size_t> ends;
    for (int start = 0;;) {
        if (word.RunningWidth(start, characters) <= width &&
            word.ExactWidth(start, characters) <= width)
            break;
        if (characters - start == 1)
            break;
        int chosen = characters;
        int64_t chosenWidth = 0;
        for (int c = start + 1; c <= characters; ++c) {
            int64_t running = word.RunningWidth(start, c);
            if (running > width + margin && chosen < characters)
                break;
            if (c < characters && !attributes[c].is_char_break)
                continue;
            if (running < width - margin) {
                chosen = c;
                chosenWidth = running;
                continue;
            }
            int64_t exact = word.ExactWidth(start, c);
            if (chosen == characters || exact <= width || exact < chosenWidth) {
                chosen = c;
                chosenWidth = exact;
            }
        }
        if (chosen == characters)
            break;
        ends.push_back(word.ByteOf(chosen));
        start = chosen;
    }
    lineEnds.swap(ends);
    return true;
}
