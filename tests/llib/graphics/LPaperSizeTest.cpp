/*
 * Checks paper lookups along two routes: by paper id, giving millimetres or pixels and reached
 * from names too, and by the older LPrint codes, which also settle orientation and resolution. The
 * tests walk tables of cases whose expected sizes are written out as literals, so an altered paper
 * size shows up as a failure. They share no state and can run in any order.
 */
#include "llib/graphics/LPaperSize.h"

#include <gtest/gtest.h>

#include <cmath>

// Indexing the array by id finds the right paper only while row n holds id n, so a row inserted
// without renumbering the rest fails here.
TEST(LPaperSize, TableRowsCarryTheirOwnIds) {
    for (int id = 0; id < kLPaperSizeRowCount; ++id)
        EXPECT_EQ(LPaperSizeArray[id].id, id);
}

TEST(LPaperSize, MillimetresOnlyForIdsOneToTwentySix) {
    struct Case {
        LPaperSizeID id;
        bool sized;
        double width, height;
    } cases[] = {
        {0, false, 0, 0},           {1, true, 841, 1189}, {5, true, 210, 297},
        {8, true, 74, 105}, // ISO A7
        {22, true, 127.54, 178.54}, {26, true, 80, 5000}, {27, false, 0, 0},
        {28, false, 0, 0},          {-1, false, 0, 0},    {1000, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused id, such as 27, still sets both outputs to 0
        // instead of leaving the caller's values.
        double w = -1, h = -1;
        EXPECT_EQ(LPaperSizeGetPhysicalDimensionsMm(c.id, w, h), c.sized) << c.id;
        EXPECT_EQ(w, c.width) << c.id;
        EXPECT_EQ(h, c.height) << c.id;
    }
}

// Pixels are millimetres / 25.4 * ppi with the fraction dropped: A4's height at 72 is 297 / 25.4 *
// 72 = 841.89, giving 841, while the print surface tests expect 842 points.
TEST(LPaperSize, PixelsAreTruncated) {
    struct Case {
        LPaperSizeID id;
        uint64_t ppi, width, height;
    } cases[] = {
        {5, 72, 595, 841},                  // 595.28 x 841.89
        {5, 96, 793, 1122},                 // 793.70 x 1122.52
        {6, 96, 559, 793},                  // A5
        {23, 96, 211, 18897},               // 211.65 x 18897.6
        {27, 72, 0, 0},       {5, 0, 0, 0}, // a side of 0 gives no size
    };
    for (const Case& c : cases) {
        uint64_t w = 7, h = 7;
        LPaperSizeGetPhysicalDimensionsInPixels(c.id, c.ppi, w, h);
        EXPECT_EQ(w, c.width) << c.id << " at " << c.ppi;
        EXPECT_EQ(h, c.height) << c.id << " at " << c.ppi;
    }
}

// A display name, with or without its US prefix, and a standard media name lead to the same id.
// Case and trailing spaces count, so "a4" and "Letter " give 28, the answer for a name that is not
// found.
TEST(LPaperSize, NamesAreMatchedExactly) {
    struct Case {
        const char* name;
        LPaperSizeID id;
    } cases[] = {
        {"Statement", 17},
        {"US Statement", 17},
        {"Letter", 18},
        {"US Letter", 18},
        {"Tabloid", 21},
        {"US Tabloid", 21},
        {"Ledger", 20},
        {"US Ledger", 20},
        {"Legal", 19},
        {"US Legal", 19},
        {"A0", 1},
        {"A7", 8},
        {"B0", 9},
        {"B7", 16},
        {"letter", 28},
        {"a4", 28},
        {"A8", 28},
        {"", 28},
        {"Letter ", 28},
        {"iso_a4_210x297mm", 5},
        {"na_letter_8.5x11in", 18},
        {"iso_b5_176x250mm", 14},
        {"ISO_A4_210x297mm", 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LPaperSizeGetIDFromName(c.name), c.id) << c.name;
    EXPECT_EQ(LPaperSizeGetIDFromName(nullptr), 28);
}

// A code fixes size, orientation and resolution together, so one paper has several: A4 is 0 at 72,
// 9 at 96 and 12 when turned to 297 x 210.
TEST(LPaperSize, OlderCodesGiveTheirPaperOrientationAndResolution) {
    struct Case {
        int code;
        double width, height;
        int ppi;
    } cases[] = {
        {0, 210, 297, 72},       {1, 216, 279, 72},   {2, 216, 356, 72},  {3, 216, 279, 150},
        {4, 279, 216, 150},      {5, 216, 279, 600},  {6, 279, 216, 600}, {7, 125, 176, 72},
        {8, 127.54, 178.54, 72}, {9, 210, 297, 96},   {10, 216, 279, 96}, {11, 216, 356, 96},
        {12, 297, 210, 72},      {13, 279, 216, 72},  {14, 356, 216, 72}, {15, 74, 105, 72},
        {16, 841, 1189, 72},     {17, 1189, 841, 72}, {18, 594, 841, 72}, {19, 841, 594, 72},
        {20, 420, 594, 72},      {21, 594, 420, 72},  {22, 297, 420, 72}, {23, 420, 297, 72},
        {24, 148, 210, 72},      {25, 105, 148, 72},  {26, 56, 5000, 96}, {27, 57, 5000, 96},
        {28, 58, 5000, 96},      {29, 80, 5000, 96},
    };
    for (const Case& c : cases) {
        auto code = static_cast<LPrint::PaperSize>(c.code);
        double w = 0, h = 0;
        EXPECT_TRUE(LPrint::PaperSizeGetDimensionsMillimetres(code, w, h)) << c.code;
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
        EXPECT_EQ(LPrint::PaperSizeGetPixelsPerInch(code), c.ppi) << c.code;
    }
}

TEST(LPaperSize, CodesOutsideTheTableHaveNoSize) {
    // Codes 0 to 29 have a size, so 30 is the first one past the end. The resolution still answers
    // 72 here, so it cannot tell whether a code is known.
    for (int code : {-1, 30, 1000}) {
        double w = 1, h = 1;
        EXPECT_FALSE(
            LPrint::PaperSizeGetDimensionsMillimetres(static_cast<LPrint::PaperSize>(code), w, h));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(LPrint::PaperSizeGetPixelsPerInch(static_cast<LPrint::PaperSize>(code)), 72);
    }
}
