/*
 * Checks the print panel settings that a paper code gives, and which code a business's options may
 * keep after a print. The first is a plain mapping that touches no files. The second goes through
 * the stored record: the fixture writes a code, the function under test runs, and the value is
 * read back through a newly opened record.
 */
#include "app/print/LPrintPaperSettings.h"

#include "app/data/LOptions.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::ReadFileBytes;

// Each code's paper and orientation in the print panel; only A7 brings a size of its
// own, and every job starts with one copy of every page.
TEST(LPrintSettingsForPaperSize, PaperIdAndOrientationOfEveryCode) {
    struct Row {
        int code;
        LPaperSizeID id;
        int orientation;
    };
    // The last two codes, -1 and 30, show the fallback: they give A4 upright, the same as code 0.
    const Row kRows[] = {
        {0, kLPaperSizeA4, kLPaperPortrait},      {1, kLPaperSizeUSLetter, kLPaperPortrait},
        {2, kLPaperSizeUSLegal, kLPaperPortrait}, {3, kLPaperSizeA4, kLPaperPortrait},
        {4, kLPaperSizeA4, kLPaperLandscape},     {6, kLPaperSizeA4, kLPaperLandscape},
        {9, kLPaperSizeA4, kLPaperPortrait},      {12, kLPaperSizeA4, kLPaperLandscape},
        {13, kLPaperSizeA4, kLPaperLandscape},    {14, kLPaperSizeA4, kLPaperLandscape},
        {15, kLPaperSizeA7, kLPaperPortrait},     {16, kLPaperSizeA4, kLPaperPortrait},
        {17, kLPaperSizeA4, kLPaperLandscape},    {19, kLPaperSizeA4, kLPaperLandscape},
        {21, kLPaperSizeA4, kLPaperLandscape},    {22, kLPaperSizeA4, kLPaperPortrait},
        {23, kLPaperSizeA4, kLPaperLandscape},    {24, kLPaperSizeA5, kLPaperPortrait},
        {25, kLPaperSizeA6, kLPaperPortrait},     {29, kLPaperSizeA4, kLPaperPortrait},
        {-1, kLPaperSizeA4, kLPaperPortrait},     {30, kLPaperSizeA4, kLPaperPortrait},
    };
    for (const Row& row : kRows) {
        LPrintSettings settings = LPrintSettingsForPaperSize(LPrint::PaperSize(row.code));
        EXPECT_EQ(settings.paperSizeID, row.id) << row.code;
        EXPECT_EQ(settings.orientation, row.orientation) << row.code;
        // Code 15 is A7. Its paper size flag stays false like the others, so its own size is
        // carried by the printable width and height checked below.
        EXPECT_EQ(settings.printableAreaKnown, row.code == 15) << row.code;
        EXPECT_FALSE(settings.paperSizeKnown) << row.code;
        EXPECT_EQ(settings.copies, 1) << row.code;
        EXPECT_EQ(settings.firstPage, 1) << row.code;
        EXPECT_EQ(settings.lastPage, 65535) << row.code;
    }
    LPrintSettings a7 = LPrintSettingsForPaperSize(LPrint::kPaperA7);
    EXPECT_FLOAT_EQ(a7.printableWidth, 74);
    EXPECT_FLOAT_EQ(a7.printableHeight, 105);
}

class LPrintKeepBusinessPaperSizeTest : public print_test::BusinessTest {
protected:
    void StorePaperSize(const char* value) {
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        // Null removes the field, which is a different case from an empty value; both must end as
        // 0.
        if (value)
            options.SetString("PaperSize", value);
        else
            options.DeleteField("PaperSize");
    }
    std::string StoredPaperSize() {
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        char value[kLFixedBufferSize];
        // The default tells a missing field from an empty one.
        options.GetString("PaperSize", "(none)", value);
        return value;
    }
};

// After a print the option holds what it may keep: a printout's landscape or A7 code and
// anything unknown become A4; a kept value leaves the file as it was.
TEST_F(LPrintKeepBusinessPaperSizeTest, TheOptionKeepsOnlyItsOwnCodes) {
    struct Row {
        const char* stored;
        const char* after;
    };
    const Row kRows[] = {
        {"0", "0"},  {"1", "1"}, {"2", "2"},  {"24", "24"},    {"25", "25"}, {"13", "0"},
        {"15", "0"}, {"7", "0"}, {"-3", "0"}, {"Letter", "0"}, {"", "0"},    {nullptr, "0"},
    };
    for (const Row& row : kRows) {
        StorePaperSize(row.stored);
        // Taken after storing and before the call, so it holds what the function finds.
        std::string before = ReadFileBytes(MiscFile("Options"));
        LPrintKeepBusinessPaperSize(Profile());
        EXPECT_EQ(StoredPaperSize(), row.after) << (row.stored ? row.stored : "(none)");
        // The null test comes first because a std::string cannot be built from null. Making one
        // side a string compares the characters, where == on two pointers would compare addresses.
        // A stored 24 must leave the file the same byte for byte; a stored 13 becomes 0, so its
        // file is not compared.
        if (row.stored && row.after == std::string(row.stored)) {
            EXPECT_EQ(ReadFileBytes(MiscFile("Options")), before) << row.stored;
        }
    }
}

} // namespace
