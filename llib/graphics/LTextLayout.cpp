// Text of LPaintSurface, laid out with Pango.
#include "llib/graphics/LTextLayout.h"

#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LLongWordBreak.h"
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintTextObserver.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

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
    ThreadLayoutContext() : m_pContext(LTextLayoutNewContext()) {}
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

// Everything a layout is made with besides its text and font.
struct LayoutSettings {
    int width = -1;
    int height = -1;
    PangoWrapMode wrap = PANGO_WRAP_WORD_CHAR;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    bool autoDirection = false;
    bool underline = false;
    bool strikethrough = false;

    bool operator==(const LayoutSettings&) const = default;
};

// The part of a layout that belongs to a text: its first lines and bytes (-1 and SIZE_MAX
// for all of them).
struct LayoutPart {
    int lines = -1;
    size_t bytes = SIZE_MAX;
};

// A layout of valid UTF-8 text in the font with the settings: underline and
// strikethrough from the settings, no hyphens where a word is broken (codes and numbers
// must read as they are).
PangoLayout* MakePlainLayout(const char* text, size_t length, const PangoFontDescription* font,
                             const LayoutSettings& settings) {
    PangoLayout* layout = pango_layout_new(GetThreadLayoutContext());
    pango_layout_set_text(layout, text, int(length));
    pango_layout_set_font_description(layout, font);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (settings.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (settings.strikethrough)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_auto_dir(layout, settings.autoDirection);
    pango_layout_set_alignment(layout, settings.alignment);
    pango_layout_set_width(layout, settings.width);
    pango_layout_set_wrap(layout, settings.wrap);
    pango_layout_set_ellipsize(layout, settings.ellipsize);
    pango_layout_set_height(layout, settings.height);
    return layout;
}

// Pango breaks a word too long for a line by scanning the whole rest of the word for
// every line, and sums the widths of a word in 32 bits, so that a long text without
// break points takes quadratic time and, past a few hundred thousand characters, is not
// broken at all. Such a word always starts a line of its own and is broken between
// characters, so its lines can be found a few lines at a time and turned into
// lines of their own, ended by line separators (a paragraph per line would cost Pango
// time in the number of paragraphs again): the layout looks the same and takes linear
// time.
constexpr int kLongWordCharacters = 256;
// The lines each piece of a long word is laid out to find: with fewer, the pieces' own
// costs add up; with more, Pango's work for each line grows with the piece.
constexpr int kPieceFinalLines = 3;
constexpr char kLineSeparator[] = "\u2028";

// The ends of the lines but the last that Pango makes of a piece of a long word broken
// between characters (byte offsets in the piece): found from one shaping of the piece
// where that tells Pango's answer for certain, else by Pango.
void BreakWordPiece(const char* piece, size_t length, const PangoFontDescription* font,
                    const LayoutSettings& charSettings, std::vector<size_t>& ends) {
    LayoutSettings unwrapped = charSettings;
    unwrapped.width = -1;
    PangoLayout* layout = MakePlainLayout(piece, length, font, unwrapped);
    bool broken = LBreakLongWord(layout, charSettings.width, ends);
    g_object_unref(layout);
    if (broken)
        return;
    layout = MakePlainLayout(piece, length, font, charSettings);
    int lines = pango_layout_get_line_count(layout);
    for (int i = 0; i + 1 < lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        ends.push_back(size_t(line->start_index + line->length));
    }
    g_object_unref(layout);
}

// Where Pango breaks the word [start, end) of text (byte offsets): the offsets of the
// line ends inside it, found on pieces of a few lines each. Pango's work on a piece grows
// with the piece's length for each line it breaks, so pieces are kept to a little more
// than the lines they are to find, sized by the lines found so far.
void FindWordLineEnds(const char* text, size_t start, size_t end, const PangoFontDescription* font,
                      const LayoutSettings& settings, std::vector<size_t>& lineEnds) {
    // Inside the word only breaks between characters are left: a piece broken so spares
    // Pango a first pass that looks for a word break through the whole piece and shapes it.
    LayoutSettings charSettings = settings;
    charSettings.wrap = PANGO_WRAP_CHAR;
    size_t pieceCharacters = kLongWordCharacters;
    std::vector<size_t> pieceEnds;
    while (start < end) {
        const char* piece = text + start;
        const char* pieceEnd = piece;
        for (size_t i = 0; i < pieceCharacters && pieceEnd < text + end; ++i)
            pieceEnd = g_utf8_next_char(pieceEnd);
        bool wholeRest = pieceEnd >= text + end;
        BreakWordPiece(piece, size_t(pieceEnd - piece), font, charSettings, pieceEnds);
        int lines = int(pieceEnds.size()) + 1;
        // The last line may go on past the piece: only the lines before it are final.
        if (wholeRest || lines >= kPieceFinalLines + 1)
            for (size_t lineEnd : pieceEnds)
                lineEnds.push_back(start + lineEnd);
        if (wholeRest)
            return;
        size_t next = pieceEnds.empty() ? start : start + pieceEnds.back();
        if (lines < kPieceFinalLines + 1 || next == start) {
            pieceCharacters += pieceCharacters / 2;
            continue;
        }
        // The next piece: the final lines' characters per line, for those lines and a
        // quarter of a line more.
        size_t lineCharacters =
            size_t(g_utf8_pointer_to_offset(piece, text + next)) / size_t(lines - 1);
        pieceCharacters = lineCharacters * kPieceFinalLines + lineCharacters / 4 + 1;
        start = next;
    }
}

// The calling thread's last text that is one long word, with its line ends. A page cut
// from such a text is fitted on a longer leading part and then drawn: when the part
// drawn ends at one of the line ends found for the longer one, its lines are those
// lines, and they are not looked for again.
class ThreadLongWordLines {
public:
    ThreadLongWordLines() = default;
    ~ThreadLongWordLines() { Forget(); }
    ThreadLongWordLines(const ThreadLongWordLines&) = delete;
    ThreadLongWordLines& operator=(const ThreadLongWordLines&) = delete;

    // The line ends of a leading part of the word kept, true when text is one and ends at
    // one of its line ends.
    bool Find(const char* text, size_t length, const PangoFontDescription* font,
              const LayoutSettings& settings, std::vector<size_t>& lineEnds) {
        if (!m_pFont || length >= m_text.size() || !(settings == m_settings) ||
            !pango_font_description_equal(font, m_pFont) ||
            !std::binary_search(m_lineEnds.begin(), m_lineEnds.end(), length) ||
            m_text.compare(0, length, text, length) != 0)
            return false;
        lineEnds.assign(m_lineEnds.begin(),
                        std::lower_bound(m_lineEnds.begin(), m_lineEnds.end(), length));
        m_served = length;
        return true;
    }
    // For a text whose first word, up to wordEnd, goes on from where the part last found
    // ended (the next page's text): appends the line ends known of it, and answers where
    // the lines not known yet start (0 when none are known).
    size_t Resume(const char* text, size_t wordEnd, const PangoFontDescription* font,
                  const LayoutSettings& settings, std::vector<size_t>& lineEnds) const {
        if (!m_pFont || m_served == 0 || !(settings == m_settings) ||
            !pango_font_description_equal(font, m_pFont))
            return 0;
        size_t rest = m_text.size() - m_served;
        if (wordEnd <= rest || m_text.compare(m_served, rest, text, rest) != 0)
            return 0;
        size_t from = 0;
        for (auto it = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), m_served);
             it != m_lineEnds.end(); ++it) {
            from = *it - m_served;
            lineEnds.push_back(from);
        }
        return from;
    }
    // The whole text kept (meaningful after Find answered true).
    const std::string& GetText() const { return m_text; }
    void Keep(const char* text, size_t length, const PangoFontDescription* font,
              const LayoutSettings& settings, const std::vector<size_t>& lineEnds) {
        Forget();
        m_text.assign(text, length);
        m_pFont = pango_font_description_copy(font);
        m_settings = settings;
        m_lineEnds = lineEnds;
        m_served = 0;
    }

private:
    void Forget() {
        if (m_pFont)
            pango_font_description_free(m_pFont);
        m_pFont = nullptr;
    }

    std::string m_text;
    PangoFontDescription* m_pFont = nullptr;
    LayoutSettings m_settings;
    std::vector<size_t> m_lineEnds;
    // The length of the part last answered by Find.
    size_t m_served = 0;
};

ThreadLongWordLines& GetThreadLongWordLines() {
    thread_local ThreadLongWordLines lines;
    return lines;
}

// The line ends of the long words of the text.
void FindLongWordLineEnds(const char* text, size_t length, const PangoFontDescription* font,
                          const LayoutSettings& settings, std::vector<size_t>& lineEnds) {
    // A word runs from one break opportunity to the next.
    glong characters = g_utf8_strlen(text, gssize(length));
    if (characters <= kLongWordCharacters)
        return;
    ThreadLongWordLines& kept = GetThreadLongWordLines();
    if (kept.Find(text, length, font, settings, lineEnds))
        return;
    std::vector<PangoLogAttr> attributes(size_t(characters) + 1);
    pango_get_log_attrs(text, int(length), -1, pango_language_get_default(), attributes.data(),
                        int(attributes.size()));
    const char* wordStart = text;
    glong wordCharacters = 0;
    const char* p = text;
    for (glong i = 0; i <= characters; ++i) {
        if (i == characters || attributes[size_t(i)].is_line_break ||
            attributes[size_t(i)].is_mandatory_break) {
            if (wordCharacters > kLongWordCharacters) {
                size_t from = size_t(wordStart - text);
                if (from == 0)
                    from = kept.Resume(text, size_t(p - text), font, settings, lineEnds);
                FindWordLineEnds(text, from, size_t(p - text), font, settings, lineEnds);
            }
            if (i == characters && wordStart == text)
                kept.Keep(text, length, font, settings, lineEnds);
            wordStart = p;
            wordCharacters = 0;
        }
        if (i < characters) {
            p = g_utf8_next_char(p);
            ++wordCharacters;
        }
    }
}

// The text with a line separator at each place where Pango would break a long word.
std::string BreakLongWords(const char* text, size_t length, const PangoFontDescription* font,
                           const LayoutSettings& settings) {
    std::string broken;
    if (length < size_t(kLongWordCharacters))
        return broken;
    std::vector<size_t> lineEnds;
    FindLongWordLineEnds(text, length, font, settings, lineEnds);
    if (lineEnds.empty())
        return broken;
    broken.reserve(length + lineEnds.size() * (sizeof kLineSeparator - 1));
    size_t copied = 0;
    for (size_t end : lineEnds) {
        broken.append(text + copied, end - copied);
        broken.append(kLineSeparator);
        copied = end;
    }
    broken.append(text + copied, length - copied);
    return broken;
}

// Whether the text's long words are broken with line separators in its layout.
bool BreaksLongWords(const LayoutSettings& settings) {
    return settings.width > 0 && settings.wrap == PANGO_WRAP_WORD_CHAR &&
           settings.ellipsize == PANGO_ELLIPSIZE_NONE;
}

// A layout of the text, shown with replacement characters where it is not valid UTF-8.
PangoLayout* MakeLayout(const std::string& text, const PangoFontDescription* font,
                        const LayoutSettings& settings) {
    gchar* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
    size_t length = strlen(valid);
    std::string broken;
    if (BreaksLongWords(settings))
        broken = BreakLongWords(valid, length, font, settings);
    PangoLayout* layout = broken.empty()
                              ? MakePlainLayout(valid, length, font, settings)
                              : MakePlainLayout(broken.data(), broken.size(), font, settings);
    g_free(valid);
    return layout;
}

// A line of a layout as measures see it (Pango units): its bottom, its width and whether
// it is wider than Pango can sum, and where it ends in the layout's text.
struct LineBox {
    int bottom;
    int width;
    bool overflowed;
    int end;
};

// The lines of the layout, worked out once per layout: a layout never changes once made,
// and one is measured, fitted and drawn many times.
const std::vector<LineBox>& GetLineBoxes(PangoLayout* layout) {
    static const GQuark key = g_quark_from_static_string("tallion-line-boxes");
    using Boxes = std::vector<LineBox>;
    if (auto* boxes = static_cast<Boxes*>(g_object_get_qdata(G_OBJECT(layout), key)))
        return *boxes;
    auto* boxes = new Boxes;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        // A line wider than Pango can sum has no width, or a negative one (with ink that
        // has none, or a negative one): it is wider than any box.
        bool overflowed = line.width < 0;
        if (line.width == 0) {
            PangoRectangle ink;
            pango_layout_iter_get_line_extents(it, &ink, nullptr);
            overflowed = ink.width < 0;
        }
        PangoLayoutLine* shown = pango_layout_iter_get_line_readonly(it);
        boxes->push_back(
            {line.y + line.height, line.width, overflowed, shown->start_index + shown->length});
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    g_object_set_qdata_full(G_OBJECT(layout), key, boxes,
                            [](gpointer p) { delete static_cast<Boxes*>(p); });
    return *boxes;
}

// The calling thread's recent layouts. Shaping is most of the cost of text, and a
// document measures its texts, often more than once, before it draws them. A layout is
// only ever read once made, so one layout serves every call that asks for the same. A
// full cache lets go of the layouts used longest ago.
class ThreadLayoutCache {
public:
    ThreadLayoutCache() = default;
    ~ThreadLayoutCache() {
        for (Entry& entry : m_recent)
            Release(entry);
    }
    ThreadLayoutCache(const ThreadLayoutCache&) = delete;
    ThreadLayoutCache& operator=(const ThreadLayoutCache&) = delete;

    // The layout, with a reference for the caller. With leadingLines, a text that is the
    // leading lines of the long word laid out last (a page's part cut from the part
    // measured) is answered with that word's layout, whose first part.lines lines and
    // part.bytes bytes are the text's: they are the lines its own layout would have.
    // Without, the text's own layout.
    PangoLayout* Get(const std::string& text, const PangoFontDescription* font,
                     const LayoutSettings& settings, bool leadingLines, LayoutPart& part) {
        part = LayoutPart();
        size_t hash = Hash(text, font, settings);
        if (PangoLayout* layout = Find(hash, text, font, settings, leadingLines, part))
            return layout;
        PangoLayout* layout = leadingLines ? FindLeadingLines(text, font, settings, part) : nullptr;
        if (!layout)
            layout = FindOneLineAtOtherWidth(text, font, settings);
        if (!layout)
            layout = MakeLayout(text, font, settings);
        size_t cost = kEntryBytes + text.size() * kBytesPerTextByte;
        while (!m_recent.empty() && m_totalCost + cost > kMaxBytes)
            EvictOldest();
        m_totalCost += cost;
        size_t anyWidthHash = Hash(text, font, AnyWidth(settings));
        m_recent.push_front(Entry{hash, anyWidthHash, text, pango_font_description_copy(font),
                                  settings, layout, cost, part});
        m_index.emplace(hash, m_recent.begin());
        m_indexAnyWidth.emplace(anyWidthHash, m_recent.begin());
        return PANGO_LAYOUT(g_object_ref(layout));
    }

private:
    PangoLayout* Find(size_t hash, const std::string& text, const PangoFontDescription* font,
                      const LayoutSettings& settings, bool leadingLines, LayoutPart& part) {
        auto [first, last] = m_index.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            const Entry& entry = *it->second;
            if (entry.settings == settings && entry.text == text &&
                (leadingLines || entry.part.lines < 0) &&
                pango_font_description_equal(entry.pFont, font)) {
                m_recent.splice(m_recent.begin(), m_recent, it->second);
                part = entry.part;
                return PANGO_LAYOUT(g_object_ref(entry.pLayout));
            }
        }
        return nullptr;
    }

    PangoLayout* FindLeadingLines(const std::string& text, const PangoFontDescription* font,
                                  const LayoutSettings& settings, LayoutPart& part) {
        // Only where MakeLayout would break the text's long words.
        if (!BreaksLongWords(settings) || text.size() < size_t(kLongWordCharacters) ||
            g_utf8_strlen(text.data(), gssize(text.size())) <= kLongWordCharacters)
            return nullptr;
        ThreadLongWordLines& kept = GetThreadLongWordLines();
        std::vector<size_t> lineEnds;
        if (!kept.Find(text.data(), text.size(), font, settings, lineEnds))
            return nullptr;
        const std::string& word = kept.GetText();
        LayoutPart whole;
        PangoLayout* layout = Find(Hash(word, font, settings), word, font, settings, false, whole);
        if (layout) {
            part.lines = int(lineEnds.size()) + 1;
            part.bytes = text.size() + lineEnds.size() * (sizeof kLineSeparator - 1);
        }
        return layout;
    }

    // A text of one line, left-aligned and not cut, is laid out alike at every width it
    // fits: a layout of it at another width serves (texts are measured unbounded and drawn
    // in their cells, and one text is drawn in cells of several widths).
    static bool LaysOutAlikeAtAnyWidth(const LayoutSettings& settings) {
        return settings.alignment == PANGO_ALIGN_LEFT && !settings.autoDirection &&
               settings.ellipsize == PANGO_ELLIPSIZE_NONE && settings.height < 0;
    }
    static LayoutSettings AnyWidth(LayoutSettings settings) {
        settings.width = -1;
        return settings;
    }

    // A layout of the text that is one line no wider than the settings' width (with
    // room to spare: Pango decides a line that fills it exactly), made at another width.
    PangoLayout* FindOneLineAtOtherWidth(const std::string& text, const PangoFontDescription* font,
                                         const LayoutSettings& settings) {
        // Texts whose long words could be broken into lines of their own are left alone.
        if (!LaysOutAlikeAtAnyWidth(settings) || text.size() >= size_t(kLongWordCharacters))
            return nullptr;
        LayoutSettings anyWidth = AnyWidth(settings);
        auto [first, last] = m_indexAnyWidth.equal_range(Hash(text, font, anyWidth));
        for (auto it = first; it != last; ++it) {
            const Entry& entry = *it->second;
            if (entry.part.lines >= 0 || !(AnyWidth(entry.settings) == anyWidth) ||
                entry.text != text || !pango_font_description_equal(entry.pFont, font))
                continue;
            const std::vector<LineBox>& lines = GetLineBoxes(entry.pLayout);
            if (lines.size() != 1 || lines[0].overflowed ||
                (settings.width >= 0 && lines[0].width >= settings.width))
                continue;
            return PANGO_LAYOUT(g_object_ref(entry.pLayout));
        }
        return nullptr;
    }

    // A bound in bytes rather than layouts, so that a long document's texts (a 300-line
    // invoice lays out about 1,800) are still there when it is drawn again. What an
    // entry holds, roughly: the text, Pango's items, glyphs and clusters for it, and
    // some fixed objects.
    static constexpr size_t kMaxBytes = size_t(8) << 20;
    static constexpr size_t kEntryBytes = 1024;
    static constexpr size_t kBytesPerTextByte = 24;

    struct Entry {
        size_t hash;
        size_t anyWidthHash;
        std::string text;
        PangoFontDescription* pFont;
        LayoutSettings settings;
        PangoLayout* pLayout;
        size_t cost;
        // The text's lines in a longer text's layout, or the text's own layout.
        LayoutPart part;
    };
    using Recent = std::list<Entry>;

    static size_t Hash(const std::string& text, const PangoFontDescription* font,
                       const LayoutSettings& settings) {
        size_t hash = std::hash<std::string>()(text);
        for (size_t part :
             {size_t(pango_font_description_hash(font)), size_t(settings.width),
              size_t(settings.height), size_t(settings.wrap), size_t(settings.ellipsize),
              size_t(settings.alignment), size_t(settings.autoDirection),
              size_t(settings.underline), size_t(settings.strikethrough)})
            hash = hash * kHashMultiplier + part;
        return hash;
    }
    static constexpr size_t kHashMultiplier = 1000003;

    static void Release(Entry& entry) {
        g_object_unref(entry.pLayout);
        pango_font_description_free(entry.pFont);
    }

    using Index = std::unordered_multimap<size_t, Recent::iterator>;
    static void Unindex(Index& index, size_t hash, Recent::iterator entry) {
        auto [first, last] = index.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (it->second == entry) {
                index.erase(it);
                return;
            }
    }

    void EvictOldest() {
        auto oldest = std::prev(m_recent.end());
        Unindex(m_index, oldest->hash, oldest);
        Unindex(m_indexAnyWidth, oldest->anyWidthHash, oldest);
        m_totalCost -= oldest->cost;
        Release(*oldest);
        m_recent.erase(oldest);
    }

    // Most recently used first.
    Recent m_recent;
    Index m_index;
    // The same entries by all but their width.
    Index m_indexAnyWidth;
    size_t m_totalCost = 0;
};

PangoLayout* GetThreadLayout(const std::string& text, const PangoFontDescription* font,
                             const LayoutSettings& settings, bool leadingLines, LayoutPart& part) {
    thread_local ThreadLayoutCache cache;
    return cache.Get(text, font, settings, leadingLines, part);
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

PangoContext* LTextLayoutNewContext() {
    LFontConfigLoadProgramFonts();
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, kLayoutResolution);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

LTextLayout::LTextLayout(const LPaintContext& context) : m_context(context) {}

LTextLayout::~LTextLayout() {
    ReleaseLayout();
}

void LTextLayout::ReleaseLayout() {
    if (m_pLayout)
        g_object_unref(m_pLayout);
    m_pLayout = nullptr;
    m_partLines = -1;
    m_partBytes = SIZE_MAX;
    m_linesCounted = false;
}

void LTextLayout::SetText(const char* text) {
    m_text = text ? text : "";
    ReleaseLayout();
}

void LTextLayout::SetBoundingRect(double x, double y, double width, double height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_boundedWidth = width > 0 && width < kMaxLayoutExtent;
    m_boundedHeight = height > 0 && height < kMaxLayoutExtent;
    ReleaseLayout();
}

PangoLayout* LTextLayout::GetLayout() {
    if (m_pLayout)
        return m_pLayout;
    LayoutSettings settings;
    // The context's font, or the system font at the system size; underline and
    // strikethrough from its flags. Colours are the source of the drawing.
    const LGuiFont& font = m_context.font;
    LGuiFont system;
    if (!font.HasPlatformFont())
        system.CocoaFontCreate(nullptr, kLSystemFontPointSize, false, false, 0);
    const LGuiFont& used = font.HasPlatformFont() ? font : system;
    settings.underline = font.bUnderline;
    settings.strikethrough = font.bStrikethrough;
    // Horizontal alignment; other values follow the script's own direction.
    settings.autoDirection = !IsKnownAlignment(m_format.alignmentX);
    settings.alignment = ToPangoAlignment(m_format.alignmentX);
    // Line breaking: wrapped text breaks at the width (between characters for
    // character trimming, else between words and inside words too long for a line) and
    // ends in an ellipsis where the height cuts it; unwrapped text is one line per
    // paragraph, ended with an ellipsis at the width when trimming asks for one.
    bool ellipsis = m_format.trimming == kLTextTrimEllipsis;
    m_layoutHasWidth = m_boundedWidth && (m_format.wrapping != kLTextNoWrapping || ellipsis);
    settings.width = m_layoutHasWidth ? ToPango(m_width) : -1;
    settings.wrap =
        m_format.trimming == kLTextTrimCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
    if (m_format.wrapping != kLTextNoWrapping) {
        bool cut = ellipsis && m_boundedWidth && m_boundedHeight;
        settings.ellipsize = cut ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE;
        settings.height = cut ? ToPango(m_height) : -1;
    } else {
        settings.ellipsize = m_layoutHasWidth ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE;
        settings.height = -1;
    }
    LayoutPart part;
    m_pLayout = GetThreadLayout(m_text, used.GetPlatformFont(), settings, !m_ownLayout, part);
    m_partLines = part.lines;
    m_partBytes = part.bytes;
    return m_pLayout;
}

void LTextLayout::SetFormat(const LDrawTextFormat& format) {
    // Alignment and line breaking make the layout.
    m_format = format;
    ReleaseLayout();
    // Vertical alignment moves the text by the room left in the rectangle.
    double measuredWidth, measuredHeight;
    Measure(measuredWidth, measuredHeight);
    double room = m_boundedHeight ? m_height - measuredHeight : 0;
    m_originOffset = format.alignmentY == kLAlignBottom    ? room
                     : format.alignmentY == kLAlignCentreY ? room * kVerticalCentre
                                                           : 0;
}

void LTextLayout::CountShownLines() {
    // Once per layout: formatting, measuring and drawing all ask.
    if (m_linesCounted)
        return;
    m_linesCounted = true;
    // Whole lines that fit the height, and always the first.
    m_shownLines = 0;
    m_shownWidth = m_shownHeight = 0;
    for (const LineBox& line : GetLineBoxes(GetLayout())) {
        if (m_shownLines == m_partLines)
            break;
        double bottom = FromPango(line.bottom);
        if (m_shownLines > 0 && m_boundedHeight && bottom > m_height + kFitTolerance)
            break;
        ++m_shownLines;
        m_shownWidth =
            std::max(m_shownWidth, line.overflowed ? kMaxLayoutExtent : FromPango(line.width));
        m_shownHeight = bottom;
    }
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
    // Only the PDF writer draws part of a longer layout; elsewhere the text's own.
    LPDFDocument* document = m_context.bOutline ? nullptr : LPDFDocument::Of(cr);
    if (!document && m_partLines >= 0) {
        m_ownLayout = true;
        ReleaseLayout();
    }
    CountShownLines();
    LCairoSupport::Save(cr);
    // Text that does not fit stays inside its rectangle; lines past the height are not
    // shown.
    if (m_shownWidth > m_width + kFitTolerance || m_shownHeight > m_height + kFitTolerance) {
        cairo_rectangle(cr, m_x, m_y, m_width, m_height);
        LCairoSupport::Clip(cr);
    }
    if (m_shownLines < GetLineCount()) {
        cairo_rectangle(cr, m_x - kMaxLayoutExtent, m_y + m_originOffset, 2 * kMaxLayoutExtent,
                        m_shownHeight);
        LCairoSupport::Clip(cr);
    }
    // Unwrapped text has no width of its own to align in: it is placed in the rectangle.
    double shift = 0;
    if (!m_layoutHasWidth) {
        PangoRectangle logical;
        pango_layout_get_extents(GetLayout(), nullptr, &logical);
        double room = m_width - FromPango(logical.width);
        shift = m_format.alignmentX == kLAlignRight     ? room
                : m_format.alignmentX == kLAlignCentreX ? room * kVerticalCentre
                                                        : 0;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, m_x + shift, m_y + m_originOffset);
    SetSourceColour(m_context, m_context.textColor);
    if (m_context.bOutline) {
        pango_cairo_layout_path(cr, GetLayout());
        LCairoSupport::FillPreserve(cr);
        cairo_set_line_width(cr, m_context.outlineWidth / kOutlinePercent *
                                     m_context.font.GetPointSize());
        cairo_set_dash(cr, nullptr, 0, 0);
        SetSourceColour(m_context, m_context.outlineColor);
        LCairoSupport::Stroke(cr);
    } else if (document) {
        document->ShowLayout(cr, GetLayout(), m_partBytes);
    } else {
        pango_cairo_show_layout(cr, GetLayout());
    }
    LCairoSupport::Restore(cr);
}

int LTextLayout::GetLineCount() {
    int lines = pango_layout_get_line_count(GetLayout());
    return m_partLines >= 0 ? std::min(lines, m_partLines) : lines;
}

size_t LTextLayout::GetFittingLength(double height) {
    PangoLayout* layout = GetLayout();
    // The end of the last line that fits, in the layout's text.
    int fitEnd = 0;
    bool all = true;
    int lines = 0;
    for (const LineBox& line : GetLineBoxes(layout)) {
        if (lines++ == m_partLines)
            break;
        if (std::ceil(float(FromPango(line.bottom))) > height) {
            all = false;
            break;
        }
        fitEnd = line.end;
    }
    if (all)
        return m_text.size();
    // The layout's text is ours with line separators put into long words.
    const char* shown = pango_layout_get_text(layout);
    const size_t separator = sizeof kLineSeparator - 1;
    size_t j = 0;
    for (size_t i = 0; i < size_t(fitEnd);) {
        bool inserted = strncmp(shown + i, kLineSeparator, separator) == 0 &&
                        m_text.compare(j, separator, kLineSeparator) != 0;
        if (inserted) {
            i += separator;
            continue;
        }
        if (j >= m_text.size() || shown[i] != m_text[j])
            return SIZE_MAX;
        ++i;
        ++j;
    }
    return j;
}

bool LTextLayout::IsEllipsized() {
    return pango_layout_is_ellipsized(GetLayout());
}

void LPaintSurface::_DrawText(LPaintContext& context, const char* text, float x, float y,
                              float width, float height, int alignmentX, int alignmentY,
                              int wrapping, int trimming, bool) {
    // Nothing for an empty text or a rectangle without area.
    if (!text || !text[0] || width <= 0 || height <= 0 || !context.pPlatformContext)
        return;
    LDrawTextFormat format(alignmentX, alignmentY, wrapping, trimming);
    if (LPaintTextObserver* observer = LPaintTextObserver::Of(context.pPlatformContext))
        observer->WillDrawText(context, text, x, y, width, height, format);
    // A layout of this call, the format, the rectangle.
    LTextLayout layout(context);
    layout.SetText(text);
    layout.SetBoundingRect(x, y, width, height);
    layout.SetFormat(format);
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

size_t LPaintSurface::MeasureFittingLength(const LPaintContext& context, const char* text,
                                           float width, float height) {
    if (!text || !text[0])
        return 0;
    LTextLayout layout(context);
    layout.SetText(text);
    layout.SetBoundingRect(0, 0, width, FLT_MAX);
    layout.SetFormat(LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    return layout.GetFittingLength(height);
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
