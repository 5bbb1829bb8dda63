#include "llib/graphics/LLongWordBreak.h"
#include "llib/gen/LClock.h"
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPDFWriter.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LTextLayout.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace {

// Layouts in a context as the program's text uses.
class PlainContext {
public:
    PlainContext() : m_pContext(LTextLayoutNewContext()) {}
    ~PlainContext() { g_object_unref(m_pContext); }
    PlainContext(const PlainContext&) = delete;
    PlainContext& operator=(const PlainContext&) = delete;

    // The text in the font, without hyphens where a word is broken; wrapped between
    // characters at width, or unwrapped for a width of -1.
    PangoLayout* Layout(const std::string& text, const char* font, int width,
                        PangoWrapMode wrap = PANGO_WRAP_CHAR) const {
        PangoFontDescription* description = pango_font_description_from_string(font);
        PangoLayout* layout = Layout(text, description, width, wrap);
        pango_font_description_free(description);
        return layout;
    }
    PangoLayout* Layout(const std::string& text, const PangoFontDescription* font, int width,
                        PangoWrapMode wrap) const {
        PangoLayout* layout = pango_layout_new(m_pContext);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        pango_layout_set_font_description(layout, font);
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        pango_layout_set_wrap(layout, wrap);
        // Left-aligned text is laid out left to right, whatever its script.
        pango_layout_set_auto_dir(layout, FALSE);
        pango_layout_set_width(layout, width);
        return layout;
    }

private:
    PangoContext* m_pContext;
};

// Pango's own line ends for the text at width.
std::vector<size_t> PangoLineEnds(const PlainContext& context, const std::string& text,
                                  const char* font, int width) {
    PangoLayout* layout = context.Layout(text, font, width);
    std::vector<size_t> ends;
    int lines = pango_layout_get_line_count(layout);
    for (int i = 0; i + 1 < lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        ends.push_back(size_t(line->start_index + line->length));
    }
    g_object_unref(layout);
    return ends;
}

// Characters picked from the list by a fixed pseudo-random sequence, no two runs alike.
std::string Scrambled(const std::vector<std::string>& characters, size_t count, unsigned seed) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345;
        text += characters[(seed >> 16) % characters.size()];
    }
    return text;
}

std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

// Wherever the one shaping answers, it answers as Pango does, at widths from none at all to
// many characters: always for one font and script in either direction, kerned, joined or
// with marks; more fonts or scripts, tabs and spaces are left to Pango.
TEST(LLongWordBreak, BreaksAsPangoOrLeavesTheTextToIt) {
    const std::vector<std::string> latin = {
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
        "s", "t", "u", "v", "w", "x", "y", "z", "W", "é", "ü", "1", "7", "Ä", "f", "f", "i", "l"};
    struct Case {
        const char* name;
        std::string text;
        const char* font;
        bool alwaysAnswered;
    } cases[] = {
        {"Latin", Scrambled(latin, 700, 1), "IPAPGothic 11", true},
        {"Latin serif", Scrambled(latin, 700, 2), "Liberation Serif 9.5", true},
        {"Latin sans", Scrambled(latin, 700, 3), "DejaVu Sans 14", true},
        {"kerning pairs and ligatures", Repeated("AVATAWToYoVaLTffiffly", 30), "DejaVu Serif 12",
         true},
        {"Japanese", Scrambled({"あ", "い", "ゃ", "っ", "を", "ぱ"}, 400, 4), "IPAGothic 10.5",
         true},
        {"Japanese in three scripts", Scrambled({"請", "求", "書", "あ", "ー", "ッ", "ア"}, 400, 5),
         "IPAGothic 10.5", false},
        {"combining marks", Repeated("e\u0301a\u0308o\u0323\u0302", 150), "DejaVu Sans 11", true},
        {"emoji with joiners", Repeated("\U0001F469\u200D\U0001F4BBx\u2764\uFE0F", 120),
         "DejaVu Sans 11", false},
        {"Arabic", Repeated("\u0645\u0631\u062D\u0628\u0627\u0628\u0643\u0645", 90),
         "DejaVu Sans 11", true},
        {"tabs", Repeated("abc\tdefg", 90), "DejaVu Sans 11", false},
        {"fallback glyphs", Repeated("abc\u8ACB\u6C42xyz\u0416", 80), "Liberation Sans 11", false},
        {"no-break spaces", Repeated("abcd\u00A0efg", 90), "DejaVu Sans 11", false},
    };
    PlainContext context;
    for (const Case& c : cases) {
        // Less than a character, one, and a sweep over a few to many.
        std::vector<double> widths = {0.001, 1.0, 3.0, 2000.0};
        for (double points = 0.7; points < 160; points = points * 1.13 + 0.29)
            widths.push_back(points);
        for (double points : widths) {
            int width = int(points * PANGO_SCALE);
            PangoLayout* unwrapped = context.Layout(c.text, c.font, -1);
            std::vector<size_t> ends;
            bool answers = LBreakLongWord(unwrapped, width, ends);
            g_object_unref(unwrapped);
            if (!answers) {
                EXPECT_TRUE(ends.empty()) << c.name;
                EXPECT_FALSE(c.alwaysAnswered) << c.name << " at " << points;
                continue;
            }
            EXPECT_EQ(ends, PangoLineEnds(context, c.text, c.font, width))
                << c.name << " at " << points << " points";
        }
    }
}

namespace {

// Words too long for a line in scripts, fonts and forms that break them differently.
std::vector<std::string> LongWords() {
    const std::vector<std::string> latin = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                            "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
                                            "u", "v", "w", "x", "y", "z", "W", "é", "1", "f"};
    return {Scrambled(latin, 900, 9),
            Repeated("AVATAWToYoVaLTffiffly", 40),
            Repeated("e\u0301a\u0308o\u0323\u0302", 150),
            Repeated("\U0001F469\u200D\U0001F4BBx\u2764\uFE0F", 100),
            Repeated("abc\u8ACB\u6C42xyz\u0416", 80),
            Scrambled({"あ", "い", "ゃ", "っ", "を", "ぱ"}, 300, 4)};
}

constexpr int kBoxX = 10, kBoxY = 10, kBoxWidth = 150, kBoxHeight = 900;

// Draws the text wrapped in the box as Pango lays it out on its own.
void DrawAsPango(LPaintContext& context, const PlainContext& plain, const std::string& text) {
    PangoLayout* layout = plain.Layout(text, context.font.GetPlatformFont(),
                                       kBoxWidth * PANGO_SCALE, PANGO_WRAP_WORD_CHAR);
    cairo_t* cr = context.pPlatformContext;
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_move_to(cr, kBoxX, kBoxY);
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->ShowLayout(cr, layout);
    else
        pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void DrawAsText(LPaintContext& context, const std::string& text) {
    LPaintSurface::DrawText(context, text.c_str(), kBoxX, kBoxY, kBoxWidth, kBoxHeight, kLAlignLeft,
                            kLAlignTop, kLTextWrap, kLTextTrimClip);
}

std::string Pixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return std::string(reinterpret_cast<const char*>(data),
                       size_t(cairo_image_surface_get_stride(surface)) *
                           size_t(cairo_image_surface_get_height(surface)));
}

} // namespace

// A long word drawn as text shows on an image the pixels of Pango's own layout of it.
TEST(LLongWordBreak, LongWordsDrawOnImagesAsPangoLaysThemOut) {
    PlainContext plain;
    for (const std::string& word : LongWords()) {
        paint_test::ImageTarget text(kBoxX + kBoxWidth + 10, kBoxY + kBoxHeight),
            pango(kBoxX + kBoxWidth + 10, kBoxY + kBoxHeight);
        for (paint_test::ImageTarget* target : {&text, &pango})
            target->context.font =
                LGuiFont(11 * kLFontSizeRatio, false, false, false, "Helvetica", false);
        DrawAsText(text.context, word);
        DrawAsPango(pango.context, plain, word);
        int first = 0, end = 0;
        text.InkRows(first, end);
        EXPECT_GT(end - first, 40) << word.substr(0, 30);
        EXPECT_TRUE(Pixels(text.Surface()) == Pixels(pango.Surface())) << word.substr(0, 30);
    }
}

// In a PDF, read back by poppler, a long word drawn as text has the words, places and
// pixels of Pango's own layout of it.
TEST(LLongWordBreak, LongWordsDrawInPdfAsPangoLaysThemOut) {
    PlainContext plain;
    LClockSetFixedTime(1715299200);
    int n = 0;
    for (const std::string& word : LongWords()) {
        std::string paths[2];
        for (int asPango = 0; asPango < 2; ++asPango) {
            paths[asPango] = image_test::TempPath("word" + std::to_string(n) + "-" +
                                                  std::to_string(asPango) + ".pdf");
            LPDFWriter writer(paths[asPango].c_str(), LPrint::kPaperA4At96);
            writer.StartPage();
            writer.context.font =
                LGuiFont(11 * kLFontSizeRatio, false, false, false, "Helvetica", false);
            if (asPango)
                DrawAsPango(writer.context, plain, word);
            else
                DrawAsText(writer.context, word);
            writer.EndPage();
            ASSERT_TRUE(writer.Finish()) << writer.GetError();
        }
        ++n;
        auto words = [](const std::string& path) {
            return paint_test::ToolOutput({"pdftotext", "-bbox", "-enc", "UTF-8", path, "-"});
        };
        auto render = [](const std::string& path) {
            image_test::RunTool({"pdftoppm", "-r", "60", "-singlefile", path, path});
            return image_test::ReadFileBytes(path + ".ppm");
        };
        EXPECT_EQ(words(paths[0]), words(paths[1])) << word.substr(0, 30);
        EXPECT_TRUE(render(paths[0]) == render(paths[1])) << word.substr(0, 30);
    }
    LClockUseSystemTime();
}
