// The layout page driven as a user drives it: what a business without settings shows,
// lengths in inches and millimetres against their limits, the envelope positions checked
// only while their box is ticked, and the paper sizes, each read back from "Options".
#include "app/data/LOptions.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <cstring>

namespace tallion_test {
namespace {

// Both values go as text into "MeasurementUnits": 1 shows lengths in inches, 0 in millimetres.
constexpr int kUnitsInches = 1;
constexpr int kUnitsMillimetres = 0;
// Part of the notice shown when a positioning box is ticked. Each tick needs its own queued
// answer; clearing a box needs none.
constexpr const char* kPositioningNotice = "住所の表示位置は「レイアウト」";

// A test writes fields with SetOptions, drives the page through OnLayoutPage and reads the record
// back with Option or Length. Fields a test does not set keep their value from the step before,
// and the margin cases build on that.
class InvoiceLayoutPageTest : public SettingsTest {
protected:
    void SetOptions(std::initializer_list<std::pair<const char*, const char*>> fields) {
        {
            // The inner braces end the record's life before Reload runs, so the profile is not
            // reloaded while this record is still open.
            LOptions options;
            LOptionRecordOpen(Profile(), options);
            for (const auto& [name, value] : fields)
                options.SetString(name, value);
        }
        Profile().Reload();
    }
    // The sheet on the layout page; the steps get the page.
    bool OnLayoutPage(std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        // The result is OpenSheet's own. steps2 drives the whole sheet (OK, Cancel), while the
        // page found below drives the controls.
        return OpenSheet(kSettingsPageLayout, [&](OptionsSheet& sheet, UserSteps& steps2) {
            EXPECT_EQ(Title(steps2), "レイアウト");
            // The page is found by its title rather than by a fixed index, so the order of the
            // pages may change. The steps run from inside this loop and need a page titled
            // "レイアウト".
            for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
                if (strcmp(sheet.pages[i]->szTitle, "レイアウト") == 0) {
                    UserSteps page = ShowPage(sheet, int(i));
                    steps(page, steps2);
                }
        });
    }
    // std::stod throws on text that is no number, so the field must already be stored. The result
    // is in inches whatever unit the page shows.
    double Length(const char* field) const { return std::stod(Option("Options", field)); }
};

// The defaults are the same lengths in both units: 0.75 in × 25.4 = 19.05 mm, 1.00 in = 25.40 mm
// and 5.50 in = 139.70 mm, shown with two decimals.
TEST_F(InvoiceLayoutPageTest, ABusinessWithoutSettingsShowsTheDefaultsInItsUnit) {
    const struct {
        int units;
        const char* margin;
        const char* billToLeft;
        const char* shipToLeft;
    } cases[] = {{kUnitsInches, "0.75", "1.00", "5.50"},
                 {kUnitsMillimetres, "19.05", "25.40", "139.70"}};
    for (const auto& c : cases) {
        // The string made by to_string lives until the end of this statement, so its c_str() stays
        // valid throughout the call.
        SetOptions({{"MeasurementUnits", std::to_string(c.units).c_str()}});
        OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
            EXPECT_EQ(page.Text(kIdLayoutPaperSize), "A4");
            EXPECT_EQ(page.Entries(kIdLayoutPaperSize),
                      (std::vector<std::string>{"A4", "レター", "リーガル"}));
            EXPECT_EQ(page.Text(kIdLayoutMarginSides), c.margin);
            EXPECT_EQ(page.Text(kIdLayoutMarginTopBottom), c.margin);
            EXPECT_EQ(page.Text(kIdLayoutCompanyTop), c.margin);
            EXPECT_EQ(page.Text(kIdLayoutBillToLeft), c.billToLeft);
            EXPECT_EQ(page.Text(kIdLayoutShipToLeft), c.shipToLeft);
            // Both boxes start clear, and one entry from each group shows that the group is
            // disabled with its box.
            EXPECT_FALSE(page.Checked(kIdLayoutAddressPositioning));
            EXPECT_FALSE(page.Checked(kIdLayoutCompanyPositioning));
            EXPECT_FALSE(page.Enabled(kIdLayoutBillToTop));
            EXPECT_FALSE(page.Enabled(kIdLayoutCompanyLeft));
            // Leaving by Cancel keeps the record without lengths, so the second unit also starts
            // from the defaults.
            sheet.Press(kCmCancel);
        });
    }
}

// The limits are inclusive; a top/bottom margin near the edge warns and is saved; a
// refusal stores nothing, not even the margins checked before it.
TEST_F(InvoiceLayoutPageTest, MarginsAreCheckedInTheBusinessUnit) {
    // The order of the rows matters: a refused row expects what the last saved row left. After
    // "1"/"0.4" is saved, 2.01 in is over the 2.00 limit and 1/0.4 stays; next 1.5 is a valid side
    // margin, but 3.01 beside it is refused, so the sides stay 1 and do not become 1.5.
    const struct {
        int units;
        const char* sides;
        const char* topBottom;
        const char* bubble; // empty: saved
        // Inches even for the millimetre rows: 50.8 / 25.4 = 2 and 76.2 / 25.4 = 3, exactly on the
        // limits and therefore saved.
        double storedSides;
        double storedTopBottom;
    } cases[] = {
        {kUnitsInches, "2", "3", "", 2, 3},
        {kUnitsInches, "1", "0.4", "", 1, 0.4},
        {kUnitsInches, "2.01", "1", "左右の余白は2.00インチ以下なければなりません。", 1, 0.4},
        {kUnitsInches, "1.5", "3.01", "上下の余白は3.00インチ以下なければなりません。", 1, 0.4},
        {kUnitsMillimetres, "50.8", "76.2", "", 2, 3},
        {kUnitsMillimetres, "51", "10", "左右の余白は50.80ミリ以下なければなりません。", 2, 3},
        {kUnitsInches, "-1", "1", "正数を入力してください。", 2, 3},
        {kUnitsInches, "1", "1.2.3", "正数を入力してください。", 2, 3},
        {kUnitsInches, "abc", "1", "正数を入力してください。", 2, 3},
    };
    for (const auto& c : cases) {
        SetOptions({{"MeasurementUnits", std::to_string(c.units).c_str()}});
        // Just the 0.4 row brings up the edge warning, so just that row queues an answer. The
        // std::string makes this a comparison of text, not of pointers.
        if (std::string(c.topBottom) == "0.4")
            Kit().Answer("余白の位置が用紙の端に近すぎる", "OK");
        OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
            page.Type(kIdLayoutMarginSides, c.sides);
            page.Type(kIdLayoutMarginTopBottom, c.topBottom);
            sheet.Press(kCmOk);
            // An empty string has its terminator at index 0 and counts as false. A refused OK
            // leaves the sheet open, so Cancel has to close it before the stored values are read.
            if (c.bubble[0]) {
                EXPECT_TRUE(sheet.IsOpen()) << c.sides << " " << c.topBottom;
                EXPECT_EQ(page.BubbleText(), c.bubble) << c.sides << " " << c.topBottom;
                sheet.Press(kCmCancel);
            }
        });
        // A tolerance is used because millimetres are converted to inches and the quotient need
        // not be exact in a double.
        EXPECT_NEAR(Length("MarginSides"), c.storedSides, 1e-6) << c.sides;
        EXPECT_NEAR(Length("MarginTopBottom"), c.storedTopBottom, 1e-6) << c.topBottom;
    }
}

TEST_F(InvoiceLayoutPageTest, EnvelopePositionsAreCheckedAndStoredOnlyWhileTicked) {
    // 2.5 differs from the default of 1 that a business without settings would get, so a value
    // lost or reset on saving would show.
    SetOptions({{"MeasurementUnits", "1"}, {"CustomerAddressMarginTop", "2.5"}});
    // Cleared again: text that is no number does not stop saving, the positions stay.
    Kit().Answer(kPositioningNotice, "OK");
    OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdLayoutAddressPositioning);
        // "x" would be no valid length, but the box is cleared again before OK and the entry is
        // then not checked.
        page.Type(kIdLayoutBillToTop, "x");
        page.Tick(kIdLayoutAddressPositioning, false);
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Options", "AddressPositioningEnabled"), "0");
    EXPECT_DOUBLE_EQ(Length("CustomerAddressMarginTop"), 2.5);

    // Two answers for the two ticks below. Clearing the company box in between uses up neither.
    Kit().Answer(kPositioningNotice, "OK");
    Kit().Answer(kPositioningNotice, "OK");
    OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdLayoutAddressPositioning);
        page.Tick(kIdLayoutCompanyPositioning);
        EXPECT_TRUE(page.Enabled(kIdLayoutShipToLeft));
        EXPECT_TRUE(page.Enabled(kIdLayoutCompanyTop));
        page.Tick(kIdLayoutCompanyPositioning, false);
        EXPECT_FALSE(page.Enabled(kIdLayoutCompanyTop)) << "clearing asks nothing";
        // With the address box ticked this entry is checked: the bubble sits on it, the sheet
        // stays open, and the stored flag is still "0" from the first part.
        page.Type(kIdLayoutShipToTop, "-2");
        sheet.Press(kCmOk);
        EXPECT_EQ(page.BubbleText(), "正数を入力してください。");
        EXPECT_EQ(page.BubbleId(), kIdLayoutShipToTop);
        EXPECT_EQ(Option("Options", "AddressPositioningEnabled"), "0");
        page.Type(kIdLayoutBillToTop, "3");
        page.Type(kIdLayoutShipToTop, "3.25");
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Options", "AddressPositioningEnabled"), "1");
    EXPECT_EQ(Option("Options", "CompanyInfoPositioningEnabled"), "0");
    EXPECT_DOUBLE_EQ(Length("CustomerAddressMarginTop"), 3);
    EXPECT_DOUBLE_EQ(Length("CustomerShippingMarginTop"), 3.25);
    // Nobody typed this one. The default of 5.5 shown in the entry is stored along with the typed
    // positions once the box is ticked.
    EXPECT_DOUBLE_EQ(Length("CustomerShippingMarginLeft"), 5.5);
    // Opening with the flag stored as 1 ticks the box and enables its entries without the notice,
    // so no answer is queued here.
    OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_TRUE(page.Checked(kIdLayoutAddressPositioning));
        EXPECT_TRUE(page.Enabled(kIdLayoutBillToLeft));
        sheet.Press(kCmCancel);
    });
}

TEST_F(InvoiceLayoutPageTest, LayoutPageScreens) {
    // The stored flag makes the picture show the address entries enabled, with lengths in
    // millimetres.
    SetOptions({{"MeasurementUnits", "0"}, {"AddressPositioningEnabled", "1"}});
    OnLayoutPage([&](UserSteps&, UserSteps& sheet) {
        Grab(sheet, "settings-layout-page");
        sheet.Press(kCmCancel);
    });
}

// A5 and A6 have no row: they show no selection and are kept.
TEST_F(InvoiceLayoutPageTest, PaperSizeStoresTheChosenCodeAndKeepsOnesTheListLacks) {
    // A4 is 0, レター 1 and リーガル 2. Codes 24 and 25 show an empty selection and survive OK, while 7
    // is shown as A4 and becomes 0 although nothing was chosen.
    const struct {
        const char* stored;
        const char* chosen; // empty: left as shown
        const char* shown;
        const char* saved;
    } cases[] = {{"0", "レター", "A4", "1"},   {"1", "リーガル", "レター", "2"},
                 {"2", "A4", "リーガル", "0"}, {"24", "", "", "24"},
                 {"25", "", "", "25"},         {"7", "", "A4", "0"}};
    for (const auto& c : cases) {
        // Each row stores its own starting code, so unlike the margin rows these do not depend on
        // their order.
        SetOptions({{"PaperSize", c.stored}});
        OnLayoutPage([&](UserSteps& page, UserSteps& sheet) {
            EXPECT_EQ(page.Text(kIdLayoutPaperSize), c.shown) << c.stored;
            if (c.chosen[0])
                page.Choose(kIdLayoutPaperSize, c.chosen);
            sheet.Press(kCmOk);
        });
        EXPECT_EQ(Option("Options", "PaperSize"), c.saved) << c.stored;
    }
}

} // namespace
} // namespace tallion_test
