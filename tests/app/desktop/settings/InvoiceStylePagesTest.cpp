// The header-grid, customise and captions pages and the text-attributes dialog on their
// own: what a business without records shows, values with their item data, values a list
// does not offer kept, colours beyond the eight swatches kept, captions, sizes, alignments
// and colours appended by text attributes.
#include "app/desktop/LInvoiceCustomizePage.h"
#include "app/desktop/LInvoiceOtherPage.h"
#include "app/desktop/LInvoiceTextPage.h"
#include "app/layouts/DlgGendlgTEXTATTRIBUTES.h"
#include "tests/app/desktop/settings/InvoiceStyleTestSupport.h"

namespace tallion_test {
namespace {

// Serves both as the style's name after a change and as the name of the template that receives the
// customised fields.
constexpr const char* kCustomised = "カスタム化";

// Tests prepare the style record with SetStyle, run steps on one page through OnPage, then compare
// the business's own style (Style) with the named template (Template). A field that is absent
// reads as "(none)".
class InvoiceStylePagesTest : public InvoiceStyleTest {
protected:
    // Collects the shown text of the eleven cells, row by row: header, top and middle with three
    // each, then bottom left and bottom right. Expected vectors must follow this order, and an
    // empty string means a cell with no selection.
    static std::vector<std::string> Grid(UserSteps& page) {
        std::vector<std::string> cells;
        for (int id :
             {kIdOtherHeaderLeft, kIdOtherHeaderMiddle, kIdOtherHeaderRight, kIdOtherTopLeft,
              kIdOtherTopMiddle, kIdOtherTopRight, kIdOtherMiddleLeft, kIdOtherCenter,
              kIdOtherMiddleRight, kIdOtherBottomLeft, kIdOtherBottomRight})
            cells.push_back(page.Text(id));
        return cells;
    }
    // The dialog of the invoice-title set run over the captions page with the steps.
    void TitleDialog(UserSteps& page, std::function<void(UserSteps&)> steps) {
        // The attribute buttons are on the second tab, and the per-kind choice has to be on before
        // the title set's button is used.
        ClickTab(page, kIdTextTabs, 1);
        page.Tick(kIdTextPerKind);
        // The steps are registered before the press, because the press opens the dialog and they
        // must be waiting for it.
        Kit().When(kDlgGendlgTEXTATTRIBUTESCaption, std::move(steps));
        page.Press(kIdTextTitleAttributes);
    }
};

TEST_F(InvoiceStylePagesTest, TheHeaderGrid) {
    OnPage(kSettingsPageInvoiceOther, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
        EXPECT_EQ(Grid(page),
                  (std::vector<std::string>{"なし", "なし", "請求書の名称", "なし", "なし", "なし",
                                            "会社情報", "なし", "請求書情報", "請求先", "送付先"}));
        // Each cell offers its own blocks: the top-left list has no row for the invoice title, for
        // instance. That is why a stored number can be missing from one cell's list.
        EXPECT_EQ(page.Entries(kIdOtherTopLeft),
                  (std::vector<std::string>{"なし", "会社情報", "請求書情報", "会社ロゴ"}));
        sheet.Press(kCmCancel);
    });
    // A style named after a template shows the template's arrangement.
    SetStyle({{"Name", kModernName}, {"Colors", "3"}, {"TextBlockTopLeft", "0"}});
    // The record holds 0, which would read "なし". Seeing "会社情報" proves that the arrangement came
    // from the template of that name and not from the field.
    OnPage(kSettingsPageInvoiceOther, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdOtherTopLeft), "会社情報");
        EXPECT_EQ(page.Text(kIdOtherMiddleRight), "会社情報") << "several cells may show one";
        sheet.Press(kCmCancel);
    });
    // A block a cell's list lacks shows nothing and is kept; another cell's change is stored.
    SetStyle({{"Name", kCustomised}, {"TextBlockTopLeft", "1"}, {"TextBlockBottomLeft", "9"}});
    // The style bears the customised name here, so its own fields are shown. Neither 1 for the
    // top-left cell nor 9 for the bottom-left one has a row, and both cells appear empty.
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceOther, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_EQ(page.Text(kIdOtherTopLeft), "");
            EXPECT_EQ(page.Text(kIdOtherBottomLeft), "");
            page.Choose(kIdOtherBottomRight, "請求先");
            sheet.Press(kCmOk);
        }));
    // OK after a change in one cell must not turn the two empty selections into 0; the numbers 1
    // and 9 come back as they were.
    EXPECT_EQ(Style("TextBlockTopLeft"), "1");
    EXPECT_EQ(Style("TextBlockBottomLeft"), "9");
    // "請求先" is block 5, and OK writes it to the style as well as to the customised template.
    EXPECT_EQ(Style("TextBlockBottomRight"), "5");
    EXPECT_EQ(Template(kCustomised, "TextBlockBottomRight"), "5");
}

// Apart from the logo field the record holds just the template's name, so the two colours and the
// missing border are read from the default template.
TEST_F(InvoiceStylePagesTest, TheCustomisePageOnTheDefaultStyle) {
    SetStyle({{"Name", kLDefaultStyleTemplateName}, {"CompanyInfoIncludesLogo", "0"}});
    OnPage(kSettingsPageInvoiceCustomize, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
        // A cast to a reference throws if the page has another type, so a wrong page fails here.
        // The cast is needed to ask the page for its colour count.
        auto& customise = dynamic_cast<LInvoiceCustomizePage&>(page.Window());
        EXPECT_EQ(customise.ColourCount(), 2);
        // "No border" is the chosen kind, so the list of page border styles is disabled until the
        // page border is ticked.
        EXPECT_TRUE(page.Checked(kIdCustomizeNoBorder));
        EXPECT_FALSE(page.Enabled(kIdCustomizePageBorderStyle));
        EXPECT_EQ(page.Text(kIdCustomizeHeaderBorder), "なし");
        EXPECT_TRUE(page.Checked(kIdCustomizeHeaderAbove));
        ClickTab(page, kIdCustomizeTabs, 1);
        EXPECT_TRUE(page.Checked(kIdCustomizeGlobalHeader));
        EXPECT_EQ(page.Text(kIdCustomizeGlobalHeaderStyle), "なし");
        EXPECT_EQ(page.Text(kIdCustomizeHeadingColour), "なし");
        // One row for "なし" and one per colour: two colours make three rows.
        EXPECT_EQ(page.Entries(kIdCustomizeHeadingColour),
                  (std::vector<std::string>{"なし", "色 #1", "色 #2"}));
        EXPECT_EQ(page.Entries(kIdCustomizeTitleStyle).size(), 9u);
        // Five rows, yet the next test stores 6 from this list. The stored number is the row's
        // item data, not its position.
        EXPECT_EQ(page.Entries(kIdCustomizeRemittanceStyle).size(), 5u);
        EXPECT_FALSE(page.Checked(kIdCustomizeLogoLink)) << "the logo box from the style";
        EXPECT_FALSE(page.Checked(kIdCustomizeShade));
        ClickTab(page, kIdCustomizeTabs, 2);
        // Swatch ids follow one another from kIdCustomizeFirstColour, so +1 is the second colour,
        // shown, and +2 the third, which a style of two colours hides.
        EXPECT_TRUE(page.Visible(kIdCustomizeFirstColour + 1));
        EXPECT_FALSE(page.Visible(kIdCustomizeFirstColour + 2));
        // OK is pressed without a change. If the page wrote regardless, "BorderStyle" would hold a
        // number instead of being absent.
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Style("BorderStyle"), "(none)") << "an unchanged page writes nothing";
}

TEST_F(InvoiceStylePagesTest, CustomisedBordersAndBlockStylesAreStoredByTheirNumbers) {
    // An assertion, since the steps below rely on the template's page border and on a third colour
    // to choose.
    ASSERT_TRUE(LInvoiceStyleApplyTemplate(Profile(), kModernName));
    EXPECT_TRUE(OnPage(
        kSettingsPageInvoiceCustomize, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_TRUE(page.Checked(kIdCustomizePageBorder)) << "from the template's fields";
            // Page border and header/footer border exclude each other: choosing this kind makes OK
            // store "BorderStyle" as 0, although the template came with a page border.
            page.Tick(kIdCustomizeHeaderFooter);
            page.Choose(kIdCustomizeHeaderBorder, "二重太線、二色");
            page.Choose(kIdCustomizeFooterBorder, "細線の下に太線");
            // Clearing "above" is stored the other way round, as "HeaderBorderStyleInline" 1.
            page.Tick(kIdCustomizeHeaderAbove, false);
            ClickTab(page, kIdCustomizeTabs, 1);
            // With a style per block the shared one is switched off: "UseGlobalHeaderStyle" and
            // "GlobalHeaderStyle" are both stored as 0.
            page.Tick(kIdCustomizeHeaderPerBlock);
            page.Choose(kIdCustomizeTitleStyle, "ブロックの左に色番号1で線を引く");
            page.Choose(kIdCustomizeRemittanceStyle, "ブロックの上下に色番号2で二重線");
            // Colours are stored by number counted from 1, so "色 #3" becomes 3 and 0 is left for
            // "なし".
            page.Choose(kIdCustomizeHeadingColour, "色 #3");
            sheet.Press(kCmOk);
        }));
    // Item data of the rows chosen above, such as 5 for the header border and 9 for the title.
    // Except for the name, the customised template must hold the same values as the style.
    const std::pair<const char*, const char*> stored[] = {{"Name", kCustomised},
                                                          {"BorderStyle", "0"},
                                                          {"HeaderBorderStyle", "5"},
                                                          {"FooterBorderStyle", "8"},
                                                          {"HeaderBorderStyleInline", "1"},
                                                          {"UseGlobalHeaderStyle", "0"},
                                                          {"InvoiceTitleHeaderStyle", "9"},
                                                          {"RemittanceSlipHeaderStyle", "6"},
                                                          {"TableHeadingTextColor", "3"},
                                                          {"GlobalHeaderStyle", "0"}};
    for (const auto& [field, value] : stored) {
        EXPECT_EQ(Style(field), value) << field;
        if (strcmp(field, "Name") != 0) {
            EXPECT_EQ(Template(kCustomised, field), value) << field;
        }
    }
    // One style for all blocks clears the six per-block fields whatever the lists show.
    EXPECT_TRUE(OnPage(
        kSettingsPageInvoiceCustomize, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            ClickTab(page, kIdCustomizeTabs, 1);
            // The stored 9 has to find its row again when the page opens, which checks the way
            // back from number to text.
            EXPECT_EQ(page.Text(kIdCustomizeTitleStyle), "ブロックの左に色番号1で線を引く");
            page.Tick(kIdCustomizeGlobalHeader);
            // Double lines above and below in colour 2 are number 8 in this list but 6 in the
            // remittance list. A number has meaning only together with its own field.
            page.Choose(kIdCustomizeGlobalHeaderStyle, "ヘッダの上下に色番号2で二重線");
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Style("GlobalHeaderStyle"), "8");
    // The title still showed its per-block style while the page was saved, so the zeros come from
    // the choice of one shared style and not from the lists.
    for (const char* field :
         {"InvoiceTitleHeaderStyle", "InvoiceDetailsHeaderStyle", "CompanyInfoHeaderStyle",
          "BillToShipToHeaderStyle", "TableHeadingTextColor", "RemittanceSlipHeaderStyle"})
        EXPECT_EQ(Style(field), "0") << field;
}

// Nine colours against eight swatches, and a border number without a row: two kinds of values that
// the page cannot show but must hand back unchanged.
TEST_F(InvoiceStylePagesTest, AColourBeyondTheSwatchesIsKept) {
    SetStyle({{"Name", kModernName},
              {"Colors", "9"},
              {"Color8Red", "1"},
              {"Color9Red", "99"},
              {"Color9Green", "98"},
              {"Color9Blue", "97"},
              {"BorderStyle", "300"}});
    EXPECT_TRUE(OnPage(
        kSettingsPageInvoiceCustomize, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_EQ(page.Text(kIdCustomizePageBorderStyle), "") << "an index the list lacks";
            ClickTab(page, kIdCustomizeTabs, 2);
            // Offset 7 is the eighth and last swatch. The ninth colour has none.
            EXPECT_TRUE(page.Visible(kIdCustomizeFirstColour + 7));
            // The answer for the colour picker is queued first, because pressing the swatch opens
            // the picker.
            Kit().AnswerColour(10, 200, 30);
            page.Press(kIdCustomizeFirstColour + 7);
            // The new name is in the record while the sheet is still open; the colour itself is
            // checked after OK.
            EXPECT_EQ(Style("Name"), kCustomised);
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Style("Color8Red"), "10");
    EXPECT_EQ(Style("Color8Green"), "200");
    EXPECT_EQ(Style("Color8Blue"), "30");
    // Saving the eighth colour must not shorten the table: the ninth colour and the count of nine
    // stay.
    EXPECT_EQ(Style("Color9Red"), "99");
    EXPECT_EQ(Style("Colors"), "9");
    EXPECT_EQ(Style("BorderStyle"), "300") << "kept when its list shows nothing";
    EXPECT_EQ(Template(kCustomised, "Color8Green"), "200");
}

// "Colors" beyond the colour fields present gives black colours; components outside
// 0-255 read as the nearest limit and are stored so.
TEST_F(InvoiceStylePagesTest, BadColourFieldsAreReadSoundly) {
    // The count says three, but only the first colour has fields. Its components lie above, below
    // and inside the range.
    SetStyle({{"Name", kCustomised},
              {"Colors", "3"},
              {"Color1Red", "300"},
              {"Color1Green", "-5"},
              {"Color1Blue", "128"}});
    EXPECT_TRUE(OnPage(kSettingsPageInvoiceCustomize,
                       [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
                           auto& customise = dynamic_cast<LInvoiceCustomizePage&>(page.Window());
                           ASSERT_EQ(customise.ColourCount(), 3);
                           // Components carry the 0-255 value in their upper byte, hence the shift
                           // by 8: 300 is limited to 255, -5 to 0, and 128 passes as it is.
                           EXPECT_EQ(customise.Colour(0).red >> 8, 255);
                           EXPECT_EQ(customise.Colour(0).green >> 8, 0);
                           EXPECT_EQ(customise.Colour(0).blue >> 8, 128);
                           EXPECT_EQ(customise.Colour(2).red, 0);
                           // An unchanged page writes nothing, so a harmless tick is needed to
                           // make OK store the corrected colours.
                           page.Tick(kIdCustomizeShade);
                           sheet.Press(kCmOk);
                       }));
    EXPECT_EQ(Style("Color1Red"), "255");
    EXPECT_EQ(Style("Color1Green"), "0");
    // The third colour had no fields before. After OK its black is written out, so the count and
    // the fields agree.
    EXPECT_EQ(Style("Color3Blue"), "0");
    EXPECT_EQ(Style("ShadeAlternateLines"), "1");
}

TEST_F(InvoiceStylePagesTest, TheCaptions) {
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            // One row per caption: column 0 names the caption and column 1 holds the text that the
            // user edits.
            EXPECT_EQ(page.Rows(kIdTextCaptions), kInvoiceCaptionCount);
            EXPECT_EQ(page.Cell(kIdTextCaptions, 0, 1), "請求書");
            EXPECT_EQ(page.Cell(kIdTextCaptions, 12, 1), "税金%");
            EXPECT_EQ(page.Cell(kIdTextCaptions, 22, 0), "合計欄の名称");
            // The box belongs to another tab and may be hidden when the page opens, so either
            // state is accepted here.
            EXPECT_TRUE(page.Checked(kIdTextPerKind) || !page.Visible(kIdTextPerKind));
            // Row 22 is "TotalTitle" and row 0 is "Title". One gets new text and the other is
            // emptied.
            page.EditCell(kIdTextCaptions, 22, 1, "ご請求金額");
            page.EditCell(kIdTextCaptions, 0, 1, "");
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Option("Invoice", "TotalTitle"), "ご請求金額");
    // This caption was not edited, yet its default text is written too. Captions go to the
    // "Invoice" record and not to the style.
    EXPECT_EQ(Option("Invoice", "TotalColumnTitle"), "合計");
    EXPECT_EQ(Option("Invoice", "Title"), "") << "an empty caption is stored as such";
    // The per-kind choice is what a business without a style starts with, and OK stores it as 0.
    EXPECT_EQ(Style("UseGlobalTextAttributes"), "0");
}

// A business without a style: each kind's set as its dialog shows it, left-aligned.
TEST_F(InvoiceStylePagesTest, ANewBusinessReadsTheDefaultTextAttributes) {
    const struct {
        int button;
        const char* size;
        bool bold;
    } kinds[] = {{kIdTextGlobalAttributes, "標準", false},
                 {kIdTextTitleAttributes, "拡大", true},
                 {kIdTextCompanyAttributes, "拡大", true},
                 {kIdTextHeaderAttributes, "縮小", true},
                 {kIdTextOtherAttributes, "標準", false}};
    OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
        ClickTab(page, kIdTextTabs, 1);
        EXPECT_TRUE(page.Checked(kIdTextPerKind));
        for (const auto& kind : kinds) {
            // The shared set goes with "use global" and the four others with "per kind", so the
            // matching choice is ticked before the button is pressed.
            page.Tick(kind.button == kIdTextGlobalAttributes ? kIdTextUseGlobal : kIdTextPerKind);
            // Capturing kind by reference is sound because the press below runs the dialog within
            // the same pass of the loop.
            Kit().When(kDlgGendlgTEXTATTRIBUTESCaption, [&](UserSteps& dialog) {
                EXPECT_EQ(dialog.Text(kIdAttributesSize), kind.size) << kind.button;
                EXPECT_EQ(dialog.Checked(kIdAttributesBold), kind.bold) << kind.button;
                EXPECT_EQ(dialog.Text(kIdAttributesFont), "MS Gothic") << kind.button;
                EXPECT_TRUE(dialog.Checked(kIdAttributesLeft)) << kind.button;
                EXPECT_FALSE(dialog.Checked(kIdAttributesItalic)) << kind.button;
                // Cancel changes nothing, so each set is read from the same untouched business.
                dialog.Press(kCmCancel);
            });
            page.Press(kind.button);
        }
        sheet.Press(kCmCancel);
    });
}

// Sizes, alignments and colours as the dialog shows and stores them (alignment 1 left,
// 2 centre, 4 right in the dialog; stored 0, 2, 1).
TEST_F(InvoiceStylePagesTest, TheTextAttributesDialog) {
    ASSERT_TRUE(LInvoiceStyleApplyTemplate(Profile(), kModernName));
    // Black is the style's first colour, so only a new colour is appended.
    SetStyle({{"Color1Red", "0"},
              {"Color1Green", "0"},
              {"Color1Blue", "0"},
              {"InvoiceTitleFontSize", "16"},
              {"InvoiceTitleTextAlign", "1"},
              {"InvoiceTitleFontFace", "Futura Nowhere"},
              {"OtherTextFontSize", "16"}});
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            TitleDialog(page, [&](UserSteps& dialog) {
                // The dialog shows sizes by name: the stored 16 appears as "拡大", whose own number
                // is 13.
                EXPECT_EQ(dialog.Text(kIdAttributesSize), "拡大");
                // The stored 1 means right in the record, although the dialog itself uses 1 for
                // left. The two numberings must not be mixed.
                EXPECT_TRUE(dialog.Checked(kIdAttributesRight));
                EXPECT_FALSE(dialog.Checked(kIdAttributesLeft));
                EXPECT_TRUE(dialog.Checked(kIdAttributesBold));
                EXPECT_EQ(dialog.Text(kIdAttributesFont), "Futura Nowhere");
                const std::vector<std::string> faces = dialog.Entries(kIdAttributesFont);
                // The assertion guards the iterators below, which reach up to begin() + 4. The
                // first entry is left out of the comparison.
                ASSERT_GE(faces.size(), 4u);
                EXPECT_EQ(std::vector<std::string>(faces.begin() + 1, faces.begin() + 4),
                          (std::vector<std::string>{"Arial", "Helvetica", "Times New Roman"}));
                EXPECT_EQ(dialog.Text(kCmOk), "保存");
                EXPECT_EQ(dialog.Text(kCmCancel), "戻る");
                dialog.Press(kIdAttributesCentre);
                EXPECT_FALSE(dialog.Checked(kIdAttributesRight)) << "one alignment at a time";
                // 12, 34, 56 matches no colour of the style, so it has to be added to the table.
                Kit().AnswerColour(12, 34, 56);
                // This click goes straight to the widget instead of through Press, so AfterStep is
                // called explicitly.
                QTest::mouseClick(dialog.Control(kIdAttributesColour), Qt::LeftButton);
                Kit().AfterStep();
                dialog.Press(kCmOk);
            });
            sheet.Press(kCmOk);
        }));
    // Opening and confirming the dialog turns 16 into the number of the shown name, 13. The
    // "other" set was not opened and keeps its 16.
    EXPECT_EQ(Style("InvoiceTitleFontSize"), "13") << "拡大 saved as 13 after OK";
    EXPECT_EQ(Style("OtherTextFontSize"), "16") << "a set never opened keeps its size";
    EXPECT_EQ(Style("InvoiceTitleTextAlign"), "2");
    EXPECT_EQ(Style("InvoiceTitleFontFace"), "Futura Nowhere") << "a face not installed is kept";
    // The style had three colours, so the new one is number 4, and the title refers to it by that
    // number.
    EXPECT_EQ(Style("Colors"), "4") << "a new colour is appended";
    EXPECT_EQ(Style("Color4Red"), "12");
    EXPECT_EQ(Style("Color4Blue"), "56");
    EXPECT_EQ(Style("InvoiceTitleColor"), "4");
    // The customised template appends the colour to its own table.
    EXPECT_EQ(Template(kCustomised, "InvoiceTitleColor"), "3");
    // The template's table had two colours, which makes the same colour number 3 there. Copying
    // the style's 4 would point past the end of that table.
    EXPECT_EQ(Template(kCustomised, "Color3Green"), "34");

    // Left and right as stored.
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            TitleDialog(page, [&](UserSteps& dialog) {
                // The stored 2 from the first round opens as centre, and the round then covers
                // right and the small size.
                EXPECT_TRUE(dialog.Checked(kIdAttributesCentre));
                dialog.Press(kIdAttributesRight);
                dialog.Choose(kIdAttributesSize, "縮小");
                dialog.Press(kCmOk);
            });
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Style("InvoiceTitleTextAlign"), "1");
    // "縮小" is stored as 11, next to 12 for "標準" and 13 for "拡大".
    EXPECT_EQ(Style("InvoiceTitleFontSize"), "11");
}

} // namespace
} // namespace tallion_test
