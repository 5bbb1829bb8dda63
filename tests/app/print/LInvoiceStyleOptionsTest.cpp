/*
 * Drives an invoice style record through its public methods: palette colours, text attribute sets,
 * lookup by template name, and the pictures placed on the page. A test writes name/value fields
 * into a style in memory, or saves them as a template record, then calls a loader and compares
 * what the getters return. Writing fields does not fill the palette or the pictures; LoadColors
 * and LoadImages do that, so they have to run before the getters that depend on them. The fixture
 * clears the template and picture folders around each test, because the store outlives a single
 * test.
 */
#include "app/print/LInvoiceStyleOptions.h"

#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LCairoImageBridge.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

void SetFields(LRecord& record, const Fields& fields) {
    for (const auto& [name, value] : fields)
        record.SetString(name.c_str(), value.c_str());
}

// The style store is made once per process, so the templates of every test live in the
// run's home; each test starts with none.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::string(LStyleOptionsGetDataStoreFolder().GetStoreFolder()) + "/" +
                   kLTemplatesListName;
        // Removing the tree before making it drops whatever an interrupted run left behind. A
        // stray template would change the tests that expect no default template to exist.
        tallion_test::RemoveTree(m_folder);
        LFile::CreateFolderTree(m_folder.c_str());
        // Pictures are read from the templates folder of the current home, which differs
        // from the store's when an earlier test of this process moved the home.
        char pictures[kLFixedBufferSize];
        LFile::GetSharedDataFolderAppSubFolder(kLTemplatesListName, pictures);
        m_pictures = pictures;
        tallion_test::RemoveTree(m_pictures);
        LFile::CreateFolderTree(m_pictures.c_str());
    }
    void TearDown() override {
        tallion_test::RemoveTree(m_folder);
        tallion_test::RemoveTree(m_pictures);
    }

    // Writes one template to disk through a list of its own, so a test finds it as stored data and
    // not as an object in memory. The key matters: the template saved under "1" is the one a style
    // without colours falls back to. A failed assertion here ends only this helper, and the
    // calling test goes on.
    void SaveTemplate(const char* key, const Fields& fields) {
        LInvoiceTemplateList templates;
        LRecord record;
        templates.CreateNewRecord(record, key);
        SetFields(record, fields);
        ASSERT_TRUE(record.Flush());
    }
    // A PNG file in the templates folder: w x h pixels of one colour (straight RGBA).
    void WritePicture(const std::string& name, int width, int height, LPixelColour colour) {
        LImageBuffer buffer;
        buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, width, height, false));
        buffer.Clear(colour);
        cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
        // The name is joined to the folder as it stands, so "../outside.png" lands beside the
        // folder and "sub/two.png" needs its sub-folder made first.
        ASSERT_EQ(cairo_surface_write_to_png(surface, (m_pictures + "/" + name).c_str()),
                  CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    const std::string& Folder() const { return m_folder; }
    const std::string& Pictures() const { return m_pictures; }

private:
    std::string m_folder;
    std::string m_pictures;
};

// Finds a pixel by its byte offset: rows lie stride bytes apart and a pixel takes 4 bytes, so (1,
// 1) starts at stride + 4. The stride can be larger than 4 * width, which is why the width is not
// used. There is no range check, so x and y must lie inside a picture of 4 bytes per pixel.
LPixelColour PixelOf(const LImageBuffer& image, int x, int y) {
    LPixelColour c;
    memcpy(&c, image.GetData() + y * image.GetFormat().stride + 4 * x, sizeof c);
    return c;
}

TEST_F(StyleTest, PaletteIsCountedOrGivenAndHeldInSixteenBits) {
    LInvoiceStyleOptions counted;
    // With no "Colors" field the length is found by counting up from colour 1 until a number is
    // missing. Colour 4 is absent, so counting stops at 3 and colour 5 is never reached. A single
    // channel is enough for a colour to exist; its missing channels read as 0.
    SetFields(counted, {{"Color1Red", "255"},
                        {"Color1Green", "128"},
                        {"Color1Blue", "0"},
                        {"Color2Red", "1"},
                        {"Color3Red", "2"},
                        {"Color5Red", "9"}});
    counted.LoadColors();
    EXPECT_EQ(counted.GetColorCount(), 3) << "colours 1 to 3 follow one another";
    // A channel is held as its 0-255 value times 256: 255 becomes 65280 and 128 becomes 32768.
    // LGuiColor(2, 0, 0) takes the small values and still compares equal to a loaded colour.
    EXPECT_EQ(counted.GetColor(1).red, 65280);
    EXPECT_EQ(counted.GetColor(1).green, 32768);
    EXPECT_EQ(counted.GetColor(1).blue, 0);
    EXPECT_EQ(counted.GetColor(3), LGuiColor(2, 0, 0));

    LInvoiceStyleOptions given;
    // A stored count wins over the fields present: the third colour has a field but lies beyond
    // the count of 2.
    SetFields(given, {{"Colors", "2"}, {"Color1Red", "1"}, {"Color2Red", "2"}, {"Color3Red", "3"}});
    given.LoadColors();
    EXPECT_EQ(given.GetColorCount(), 2);
    LGuiColor colour;
    // Palette numbers start at 1, so with two colours both 0 and 3 are out of range. This overload
    // reports that by returning false, and the colour is black afterwards.
    for (int outside : {0, 3, -1}) {
        EXPECT_FALSE(given.GetColor(outside, colour)) << outside;
        EXPECT_EQ(colour, LGuiColor(0, 0, 0)) << outside;
    }
    EXPECT_TRUE(given.GetColor(2, colour));
    EXPECT_EQ(colour, LGuiColor(2, 0, 0));

    // Written back as 0-255 values; the palette in memory stays as loaded.
    counted.SetColor(4, counted.GetColor(1));
    EXPECT_EQ(counted.GetInt("Color4Red", -1), 255);
    EXPECT_EQ(counted.GetInt("Color4Green", -1), 128);
    EXPECT_EQ(counted.GetInt("Color4Blue", -1), 0);
    EXPECT_EQ(counted.GetColorCount(), 3);
    // Zero is no palette number, so the call writes no field at all.
    counted.SetColor(0, LGuiColor(1, 1, 1));
    EXPECT_FALSE(counted.TestFieldExists("Color0Red"));
}

// A colour field holds a palette number and not the channels. Setting it first looks for an equal
// colour in the loaded palette: (0, 20, 0) is already colour 2, so 2 is stored and the palette
// does not grow.
TEST_F(StyleTest, ColourFieldNamesAPaletteNumberAddingNewColours) {
    LInvoiceStyleOptions style;
    SetFields(style, {{"Colors", "2"}, {"Color1Red", "10"}, {"Color2Green", "20"}});
    style.LoadColors();
    style.SetColor("GlobalColor", LGuiColor(0, 20, 0));
    EXPECT_EQ(style.GetInt("GlobalColor", 0), 2);
    EXPECT_EQ(style.GetInt("Colors", 0), 2);
    EXPECT_EQ(style.GetColorCount(), 2);

    // No loaded colour matches, so this one is appended as number 3. The stored count and the
    // palette in memory grow together, unlike with the numbered SetColor, which leaves the loaded
    // palette alone.
    style.SetColor("HeaderTextColor", LGuiColor(1, 2, 3));
    EXPECT_EQ(style.GetInt("HeaderTextColor", 0), 3);
    EXPECT_EQ(style.GetInt("Colors", 0), 3);
    EXPECT_EQ(style.GetColorCount(), 3);
    EXPECT_EQ(style.GetColor(3), LGuiColor(1, 2, 3));
}

TEST_F(StyleTest, StyleWithoutColoursTakesTheDefaultTemplatesFields) {
    SaveTemplate("1", {{"Color1Red", "40"}, {"Color2Red", "50"}, {"BorderStyle", "3"}});
    LInvoiceStyleOptions style;
    // The first load finds no colours and copies the template's fields into the style, which marks
    // it as changed. The palette itself is still empty, so a caller who needs the colours has to
    // load twice.
    style.LoadColors();
    EXPECT_EQ(style.GetColorCount(), 0) << "the palette comes with the next load";
    EXPECT_TRUE(style.HasUnsavedChanges());
    EXPECT_EQ(style.GetInt("BorderStyle", 0), 3);
    style.LoadColors();
    EXPECT_EQ(style.GetColorCount(), 2);
    EXPECT_EQ(style.GetColor(2), LGuiColor(50, 0, 0));

    tallion_test::RemoveTree(Folder());
    LFile::CreateFolderTree(Folder().c_str());
    LInvoiceStyleOptions alone;
    // A stored count of 0 is treated like no colours at all, so the fallback runs here too. It
    // replaces the style's own fields, and with no template to copy from even "Colors" is gone.
    alone.SetString("Colors", "0");
    alone.LoadColors();
    EXPECT_EQ(alone.GetColorCount(), 0);
    EXPECT_FALSE(alone.TestFieldExists("Colors")) << "without the template no fields are left";
}

TEST_F(StyleTest, TemplatesAreOpenedByNameIgnoringCase) {
    SaveTemplate("1", {{"Name", "Classic"}, {"BorderStyle", "1"}});
    // This template has no "Name" field and is found as "デフォルト", the name a nameless template goes
    // by. An empty search name does not match it.
    SaveTemplate("2", {{"BorderStyle", "2"}});
    LInvoiceTemplateList templates;
    struct Case {
        const char* name;
        bool found;
        int border;
    };
    const Case cases[] = {
        {"classic", true, 1}, {"CLASSIC", true, 1}, {"デフォルト", true, 2},
        {"Modern", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        EXPECT_EQ(templates.OpenByName(style, c.name), c.found) << c.name;
        // After a miss the style has no fields and stays unbound, so BorderStyle falls back to the
        // 0 passed here.
        EXPECT_EQ(style.GetInt("BorderStyle", 0), c.border) << c.name;
        EXPECT_EQ(style.IsBound(), c.found) << c.name;
    }
}

TEST_F(StyleTest, TextAttributeSetsHaveTheirDefaults) {
    struct Case {
        // A pointer to a member function lets one loop run all six getters, which share this
        // signature.
        void (LInvoiceStyleOptions::*get)(stTextAttributeSettings&) const;
        int size;
        int weight;
        const char* face;
    };
    const Case cases[] = {
        {&LInvoiceStyleOptions::GetGlobalTextAttributes, 12, 400, "MS Gothic"},
        {&LInvoiceStyleOptions::GetCompanyNameTextAttributes, 13, 700, "MS Gothic"},
        {&LInvoiceStyleOptions::GetInvoiceTitleTextAttributes, 13, 700, "MS Gothic"},
        {&LInvoiceStyleOptions::GetHeaderTextAttributes, 11, 700, "MS Gothic"},
        {&LInvoiceStyleOptions::GetTableHeadingTextAttributes, 12, 700, "Helvetica"},
        {&LInvoiceStyleOptions::GetOtherTextAttributes, 12, 400, "MS Gothic"},
    };
    LInvoiceStyleOptions style;
    for (const Case& c : cases) {
        stTextAttributeSettings attributes;
        (style.*c.get)(attributes);
        EXPECT_EQ(attributes.fontSize, c.size) << c.face;
        EXPECT_EQ(attributes.fontWeight, c.weight);
        EXPECT_STREQ(attributes.fontFace, c.face);
        EXPECT_FALSE(attributes.italic);
        EXPECT_EQ(attributes.alignment, kLTextAlignLeft);
        EXPECT_EQ(attributes.colour, LGuiColor(0, 0, 0));
    }
}

TEST_F(StyleTest, OutOfRangeAttributesAreRepairedExceptInTheTableHeading) {
    LInvoiceStyleOptions style;
    // The fields exist but hold bad values, which is different from missing fields. A missing
    // header size, weight and face give 11, 700 and "MS Gothic", while bad ones are repaired to
    // the common 12, 400 and "Helvetica".
    SetFields(style, {{"HeaderTextFontSize", "0"},
                      {"HeaderTextFontWeight", "50"},
                      {"HeaderTextFontFace", ""},
                      {"HeaderTextAlign", "3"},
                      {"TableHeadingTextFontSize", "0"},
                      {"TableHeadingTextFontWeight", "50"},
                      {"TableHeadingTextFontFace", ""},
                      {"TableHeadingTextAlign", "3"}});
    stTextAttributeSettings header, heading;
    style.GetHeaderTextAttributes(header);
    EXPECT_EQ(header.fontSize, 12);
    EXPECT_EQ(header.fontWeight, 400);
    EXPECT_STREQ(header.fontFace, "Helvetica");
    EXPECT_EQ(header.alignment, kLTextAlignLeft);
    // The table heading gets the same bad input, but its size, weight and face come back as
    // stored. Only the alignment is corrected, from 3 to left.
    style.GetTableHeadingTextAttributes(heading);
    EXPECT_EQ(heading.fontSize, 0);
    EXPECT_EQ(heading.fontWeight, 50);
    EXPECT_STREQ(heading.fontFace, "");
    EXPECT_EQ(heading.alignment, kLTextAlignLeft);

    stTextAttributeSettings odd;
    odd.fontSize = -3;
    // One above the highest weight: the repair does not clamp to the limit but goes back to 400.
    // Each member is judged by itself, so the valid face survives among the bad values.
    odd.fontWeight = 901;
    odd.alignment = 3;
    strcpy(odd.fontFace, "IPAMincho");
    LInvoiceStyleOptions::SanitizeTextAttributes(odd);
    EXPECT_EQ(odd.fontSize, 12);
    EXPECT_EQ(odd.fontWeight, 400);
    EXPECT_STREQ(odd.fontFace, "IPAMincho");
    EXPECT_EQ(odd.alignment, kLTextAlignLeft);
}

TEST_F(StyleTest, AttributesWrittenAreReadBack) {
    struct Case {
        int alignment;
        const char* stored;
    };
    const Case cases[] = {
        {kLTextAlignLeft, "0"}, {kLTextAlignRight, "1"}, {kLTextAlignCentre, "2"}, {7, "0"}};
    // A new style for each case keeps the palette empty at the start, so the colour written below
    // always becomes number 1 and the count becomes 1. An alignment of 7 has no stored form and is
    // written as "0", which reads back as left.
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        stTextAttributeSettings written;
        written.fontSize = 15;
        written.fontWeight = 600;
        strcpy(written.fontFace, "IPAGothic");
        written.italic = true;
        written.alignment = c.alignment;
        written.colour = LGuiColor(0, 128, 255);
        style.SetCompanyNameTextAttributes(written);
        char stored[kLFixedBufferSize];
        style.GetString("CompanyNameTextAlign", "", stored);
        EXPECT_STREQ(stored, c.stored);
        style.GetString("CompanyNameItalic", "", stored);
        EXPECT_STREQ(stored, "1");
        EXPECT_EQ(style.GetInt("CompanyNameColor", 0), 1);
        EXPECT_EQ(style.GetInt("Colors", 0), 1);

        stTextAttributeSettings read;
        // No LoadColors is needed in between, because writing the set has already added its colour
        // to the palette in memory.
        style.GetCompanyNameTextAttributes(read);
        EXPECT_EQ(read.fontSize, 15);
        EXPECT_EQ(read.fontWeight, 600);
        EXPECT_STREQ(read.fontFace, "IPAGothic");
        EXPECT_TRUE(read.italic);
        EXPECT_EQ(read.alignment, c.alignment == 7 ? kLTextAlignLeft : c.alignment);
        EXPECT_EQ(read.colour, LGuiColor(0, 128, 255));
    }
}

TEST_F(StyleTest, BodyTextTakesTheGlobalOrTheOtherSet) {
    stTextAttributeSettings none;
    // Without a style the fallback is a fixed set, size 11 in "Helvetica". That differs from an
    // empty style, whose body text is size 12 in "MS Gothic".
    LInvoiceStyleOptions::GetTextAttributes(none, nullptr);
    EXPECT_EQ(none.fontSize, 11);
    EXPECT_EQ(none.fontWeight, 400);
    EXPECT_STREQ(none.fontFace, "Helvetica");
    EXPECT_FALSE(none.italic);
    EXPECT_EQ(none.alignment, kLTextAlignLeft);
    EXPECT_EQ(none.colour, LGuiColor(0, 0, 0));

    LInvoiceStyleOptions style;
    // The two sizes differ so that the result shows which set was read: 9 from the other set while
    // the flag is unset, 20 from the global set once it is on.
    SetFields(style, {{"GlobalFontSize", "20"}, {"OtherTextFontSize", "9"}});
    stTextAttributeSettings body;
    LInvoiceStyleOptions::GetTextAttributes(body, &style);
    EXPECT_EQ(body.fontSize, 9);
    style.SetBool("UseGlobalTextAttributes", true);
    LInvoiceStyleOptions::GetTextAttributes(body, &style);
    EXPECT_EQ(body.fontSize, 20);
}

TEST_F(StyleTest, ImagesAreLoadedAllOrNone) {
    WritePicture("one.png", 4, 2, LPixelColour(0, 0, 255, 255));
    WritePicture("two.png", 2, 2, LPixelColour(255, 0, 0, 0));
    WritePicture("three.png", 3, 3, LPixelColour(0, 255, 0, 255));
    // Fields number the pictures from 1 but GetImage counts from 0, so GetImage(1) is "Image2".
    // The layers 1, 3, 2 are out of order on purpose of the check below: the pictures keep their
    // field order and are not sorted by layer.
    const Fields images = {
        {"Images", "3"},  {"Image1", "one.png"},   {"Image1x", "0.5"}, {"Image1y", "1.25"},
        {"Image1w", "2"}, {"Image1h", "1"},        {"Image1z", "1"},   {"Image2", "two.png"},
        {"Image2z", "3"}, {"Image3", "three.png"}, {"Image3z", "2"},
    };
    LInvoiceStyleOptions style;
    SetFields(style, images);
    style.LoadImages();
    ASSERT_EQ(style.GetImageCount(), 3);
    const LInvoiceStyleImage& first = style.GetImage(0);
    EXPECT_EQ(first.image.GetFormat().width, 4);
    EXPECT_EQ(first.x, 0.5);
    EXPECT_EQ(first.y, 1.25);
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.height, 1);
    EXPECT_EQ(first.layer, 1);
    EXPECT_EQ(PixelOf(first.image, 0, 0), LPixelColour(0, 0, 255, 255));
    EXPECT_EQ(PixelOf(style.GetImage(1).image, 1, 1), LPixelColour(255, 255, 255, 255))
        << "transparent parts are painted onto white";
    EXPECT_EQ(style.GetImage(1).x, 0) << "a missing position is 0";
    EXPECT_EQ(style.GetImage(2).layer, 2);

    struct Case {
        const char* name;
        std::string second;
    };
    WritePicture("../outside.png", 2, 2, LPixelColour(0, 0, 0, 255));
    // Each case replaces only the second name and leaves two good pictures around it, so a count
    // of 0 shows that those are dropped as well. The files outside the folder and in the
    // sub-folder do exist when the loop runs, so those names are refused for where they point.
    const Case broken[] = {
        {"missing file", "gone.png"},
        {"not a picture", "Templates.txt"},
        {"outside the folder", "../outside.png"},
        {"absolute path", Pictures() + "/two.png"},
        {"in a sub-folder", "sub/two.png"},
        {"the folder itself", "."},
    };
    FILE* text = fopen((Pictures() + "/Templates.txt").c_str(), "w");
    fputs("not a picture", text);
    fclose(text);
    LFile::CreateFolderTree((Pictures() + "/sub").c_str());
    WritePicture("sub/two.png", 2, 2, LPixelColour(0, 0, 0, 255));
    for (const Case& c : broken) {
        LInvoiceStyleOptions style;
        SetFields(style, images);
        style.SetString("Image2", c.second.c_str());
        style.LoadImages();
        EXPECT_EQ(style.GetImageCount(), 0) << c.name;
    }
    // A count beyond the names loads none either; no count loads none.
    LInvoiceStyleOptions more;
    SetFields(more, images);
    more.SetInt("Images", 4);
    more.LoadImages();
    EXPECT_EQ(more.GetImageCount(), 0);
    LInvoiceStyleOptions empty;
    empty.LoadImages();
    EXPECT_EQ(empty.GetImageCount(), 0);
    // This file lies beside the pictures folder, where TearDown does not reach.
    unlink((Pictures() + "/../outside.png").c_str());
}

TEST_F(StyleTest, ImagesAreFittedToThePaper) {
    WritePicture("one.png", 2, 2, LPixelColour(0, 0, 255, 255));
    struct Case {
        LPrint::PaperSize code;
        double scaleX;
        double scaleY;
    };
    // Positions and sizes are laid out for A4 portrait, 210 x 297 mm. Each axis is scaled by
    // itself, so proportions can change: on Letter a width of 3 becomes 3 * 216 / 210, about 3.09,
    // while a height of 4 becomes 4 * 279 / 297, about 3.76.
    const Case cases[] = {
        {LPrint::kPaperA4, 1, 1},
        {LPrint::kPaperA4At96, 1, 1},
        {LPrint::kPaperLetter, 216 / 210.0, 279 / 297.0},
        {LPrint::kPaperA4Landscape, 297 / 210.0, 210 / 297.0},
        {LPrint::kPaperA5, 148 / 210.0, 210 / 297.0},
    };
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        SetFields(style, {{"Images", "1"},
                          {"Image1", "one.png"},
                          {"Image1x", "1"},
                          {"Image1y", "2"},
                          {"Image1w", "3"},
                          {"Image1h", "4"}});
        style.LoadImages();
        ASSERT_EQ(style.GetImageCount(), 1);
        // Comes after LoadImages because it rescales the position and size of the pictures already
        // loaded.
        style.CorrectForPaperSize(c.code);
        const LInvoiceStyleImage& image = style.GetImage(0);
        EXPECT_DOUBLE_EQ(style.GetScaleX(), c.scaleX) << c.code;
        EXPECT_DOUBLE_EQ(style.GetScaleY(), c.scaleY) << c.code;
        EXPECT_DOUBLE_EQ(image.x, 1 * c.scaleX) << c.code;
        EXPECT_DOUBLE_EQ(image.width, 3 * c.scaleX) << c.code;
        EXPECT_DOUBLE_EQ(image.y, 2 * c.scaleY) << c.code;
        EXPECT_DOUBLE_EQ(image.height, 4 * c.scaleY) << c.code;
    }
}

} // namespace
