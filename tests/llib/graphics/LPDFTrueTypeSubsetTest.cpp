/*
 * Cuts font subsets with LPDFTrueTypeTables and compares them with the faces they came from.
 * HarfBuzz loads both fonts, Outline turns a glyph into a string of drawing commands and its
 * advance, and equal strings mean equal glyphs. The path runs from a face name through fontconfig
 * to a file, from sample text to glyph ids, and through the glyph map to the ids of the subset. A
 * second test asks for a glyph id beyond the face and expects a refusal.
 */
#include "llib/graphics/LPDFTrueTypeSubset.h"
#include "llib/graphics/LFontConfig.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <hb.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The file of the face the program's font rules give the name.
std::string FaceFile(const char* name) {
    LFontConfigLoadProgramFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    // The string belongs to match, so it is copied before match is destroyed; without a match the
    // path stays empty.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

void AddPoint(void* out, char op, float x, float y) {
    *static_cast<std::string*>(out) += op + std::to_string(x) + "," + std::to_string(y) + " ";
}

void MoveTo(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float x, float y, void*) {
    AddPoint(out, 'M', x, y);
}

void LineTo(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float x, float y, void*) {
    AddPoint(out, 'L', x, y);
}

void QuadraticTo(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float cx, float cy, float x,
                 float y, void*) {
    // A curve is one Q with two points, control then end. TrueType outlines have no cubic curves,
    // so no callback records one.
    AddPoint(out, 'Q', cx, cy);
    AddPoint(out, ' ', x, y);
}

void ClosePath(hb_draw_funcs_t*, void* out, hb_draw_state_t*, void*) {
    *static_cast<std::string*>(out) += "Z ";
}

// The glyph's outline as drawing commands, and its advance.
std::string Outline(hb_font_t* font, hb_codepoint_t glyph) {
    static hb_draw_funcs_t* const funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, MoveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, LineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, QuadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, ClosePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    std::string out;
    hb_font_get_glyph_shape(font, glyph, funcs, &out);
    // The advance makes the string useful for a glyph without an outline too: a space gives just A
    // and a number.
    return out + "A" + std::to_string(hb_font_get_glyph_h_advance(font, glyph));
}

struct Face {
    // The order of the members matters: the constructor makes face from the blob and then font
    // from face, and members are initialised as declared.
    hb_blob_t* blob;
    hb_face_t* face;
    hb_font_t* font;
    explicit Face(hb_blob_t* b) : blob(b), face(hb_face_create(b, 0)), font(hb_font_create(face)) {}
    ~Face() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

} // namespace

// Each glyph of a subset has the face's outline and advance where the map leads, for
// simple outlines and for composites whose components are renumbered.
TEST(LPDFTrueTypeSubset, EachGlyphKeepsItsOutlineAndAdvance) {
    struct Case {
        const char* face;
        const char* text;
    };
    const Case cases[] = {{"MS Gothic", "請求書 合計 ¥12,345 お支払い期限 Premium"},
                          {"MS Mincho", "御中 様 〒100-0005"},
                          {"Helvetica", "café crème Åçñ ŴŷŽ ǅ ½"},
                          {"Times", "naïve Øresund ĳ œ"}};
    for (const Case& c : cases) {
        Face original(hb_blob_create_from_file_or_fail(FaceFile(c.face).c_str()));
        ASSERT_GT(hb_face_get_glyph_count(original.face), 0u) << c.face;
        LPDFTrueTypeTables tables(original.face);
        ASSERT_TRUE(tables.IsUsable()) << c.face;
        // The set drops repeated glyphs and sorts the rest, so back() below is the largest id.
        std::set<uint32_t> shown;
        for (const char* p = c.text; *p;) {
            gunichar character = g_utf8_get_char(p);
            p = g_utf8_next_char(p);
            hb_codepoint_t glyph = 0;
            if (hb_font_get_nominal_glyph(original.font, character, &glyph))
                shown.insert(glyph);
        }
        std::vector<uint32_t> glyphs(shown.begin(), shown.end());
        std::string program, glyphMap;
        ASSERT_TRUE(tables.Subset(glyphs, program, glyphMap)) << c.face;
        // The map runs from glyph 0 to the largest id shown: 100 as the largest would give 101
        // entries, 202 bytes.
        ASSERT_EQ(glyphMap.size(), (size_t(glyphs.back()) + 1) * 2) << c.face;

        // The blob reads program in place, so program is declared first and outlives it.
        Face subset(hb_blob_create(program.data(), unsigned(program.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr));
        // One more than asked for, since glyph 0 is kept as well; components of composites can add
        // others.
        EXPECT_GE(hb_face_get_glyph_count(subset.face), glyphs.size() + 1) << c.face;
        EXPECT_LT(hb_face_get_glyph_count(subset.face), hb_face_get_glyph_count(original.face) / 10)
            << c.face;
        EXPECT_EQ(hb_face_get_upem(subset.face), hb_face_get_upem(original.face)) << c.face;
        EXPECT_EQ(Outline(subset.font, 0), Outline(original.font, 0)) << c.face;
        for (uint32_t glyph : glyphs) {
            // Two bytes per old glyph id, high byte first: 0x01 0x2C is 300. The casts keep bytes
            // above 0x7F from turning negative.
            unsigned renumbered =
                uint8_t(glyphMap[glyph * 2]) << 8 | uint8_t(glyphMap[glyph * 2 + 1]);
            ASSERT_NE(renumbered, 0u) << c.face << " glyph " << glyph;
            EXPECT_EQ(Outline(subset.font, renumbered), Outline(original.font, glyph))
                << c.face << " glyph " << glyph;
        }
    }
}

TEST(LPDFTrueTypeSubset, AGlyphOutsideTheFaceMakesNoSubset) {
    Face original(hb_blob_create_from_file_or_fail(FaceFile("Helvetica").c_str()));
    LPDFTrueTypeTables tables(original.face);
    ASSERT_TRUE(tables.IsUsable());
    std::string program, glyphMap;
    // Ids run from 0 to the count less one, so the count is the first id outside.
    EXPECT_FALSE(tables.Subset({3, hb_face_get_glyph_count(original.face)}, program, glyphMap));
}
