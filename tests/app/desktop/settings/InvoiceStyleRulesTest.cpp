// The customised-style rule over the three pages and the text-attributes dialog, and the
// template gallery: a change renames the style at once, OK writes the style and the
// customised template only while the style is customised, a template picked after a
// change drops the edit, and the sheet's Cancel restores the template in use.
#include "app/desktop/LInvoiceCustomizePage.h"
#include "app/desktop/LInvoiceOtherPage.h"
#include "app/desktop/LInvoiceTextPage.h"
#include "app/layouts/DlgGendlgTEXTATTRIBUTES.h"
#include "llib/gen/LFile.h"
#include "tests/app/desktop/settings/InvoiceStyleTestSupport.h"

namespace tallion_test {
namespace {

// The name a style takes at its first change, and the name of the template, shared between
// businesses, that keeps the last customisation.
constexpr const char* kCustomised = "カスタム化";

// One style control changed on one page, and the field OK stores for it.
struct StyleEdit {
    // Used as the trace text, so a failure inside the loops tells which edit it belongs to.
    const char* what;
    int page;
    // Gets the kit as well as the page, because an edit may first have to register steps for a
    // dialog that it opens.
    std::function<void(DesktopKit&, UserSteps&)> change;
    const char* field;
    const char* stored;
};

// Each rule that holds for several pages is written once as a loop over Edits, so a new page is
// covered by adding one entry there. The gallery tests draw the thumbnails first, since the
// gallery has no entries without them.
class InvoiceStyleRulesTest : public InvoiceStyleTest {
protected:
    std::vector<StyleEdit> Edits();
};

// One edit for each of the three pages. The expected number must differ from what the modern
// template holds in that field, or the test for a dropped edit could not tell the two apart.
std::vector<StyleEdit> InvoiceStyleRulesTest::Edits() {
    return {
        {"header grid", kSettingsPageInvoiceOther,
         [](DesktopKit&, UserSteps& page) { page.Choose(kIdOtherTopLeft, "会社ロゴ"); },
         "TextBlockTopLeft", "4"},
        {"customise", kSettingsPageInvoiceCustomize,
         [](DesktopKit&, UserSteps& page) {
             // The default style has no page border and its list is disabled, so the border is
             // ticked before a row is chosen.
             page.Tick(kIdCustomizePageBorder);
             page.Choose(kIdCustomizePageBorderStyle, "二重線、二色");
         },
         "BorderStyle", "10"},
        {"text attributes", kSettingsPageInvoiceText,
         [this](DesktopKit& kit, UserSteps& page) {
             ClickTab(page, kIdTextTabs, 1);
             page.Tick(kIdTextPerKind);
             // Registered ahead of the press that opens the dialog. The size "標準" is stored as 12.
             kit.When(kDlgGendlgTEXTATTRIBUTESCaption, [](UserSteps& dialog) {
                 dialog.Choose(kIdAttributesSize, "標準");
                 dialog.Press(kCmOk);
             });
             page.Press(kIdTextTitleAttributes);
         },
         "InvoiceTitleFontSize", "12"},
    };
}

TEST_F(InvoiceStyleRulesTest, AChangeRenamesAtOnceAndOkWritesStyleAndTemplate) {
    for (const StyleEdit& edit : Edits()) {
        SCOPED_TRACE(edit.what);
        SetStyle({{"Name", kLDefaultStyleTemplateName}});
        // Deleted in each pass, so that opening the page has to create the template again and no
        // field from the previous edit remains in it.
        LInvoiceTemplateList().Delete(kCustomised);
        EXPECT_TRUE(OnPage(edit.page, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_EQ(Template(kCustomised, "Name"), kCustomised)
                << "the customised template is made when missing";
            EXPECT_EQ(Template(kCustomised, "Colors"), "2") << "as a copy of the default";
            // After the edit two things must hold at once: the style already has its new name, and
            // the template still lacks the field until OK.
            edit.change(Kit(), page);
            EXPECT_EQ(Style("Name"), kCustomised) << "renamed at the first change";
            EXPECT_EQ(Template(kCustomised, edit.field), "(none)") << "written only at OK";
            sheet.Press(kCmOk);
        }));
        EXPECT_EQ(Style(edit.field), edit.stored);
        EXPECT_EQ(Template(kCustomised, edit.field), edit.stored);
        EXPECT_EQ(Style("Name"), kCustomised);
    }
}

TEST_F(InvoiceStyleRulesTest, ATemplatePickedAfterAChangeDropsTheEdit) {
    DrawThumbnails();
    for (const StyleEdit& edit : Edits()) {
        SCOPED_TRACE(edit.what);
        SetStyle({{"Name", kLDefaultStyleTemplateName}});
        // Read before the edit and compared afterwards, so the test does not depend on whether the
        // template or this field exists yet.
        const std::string before = Template(kCustomised, edit.field);
        EXPECT_TRUE(OnPage(edit.page, [&](UserSteps& page, OptionsSheet& sheet, UserSteps& steps) {
            edit.change(Kit(), page);
            // The gallery is opened in the same sheet, with the edit still pending on the first
            // page.
            UserSteps gallery = ShowSettingsPage(sheet, kSettingsPageInvoiceTemplate);
            // Guards the access to index 2 below.
            ASSERT_EQ(Entries(gallery).size(), 3u);
            EXPECT_EQ(Entries(gallery)[2], kModernName);
            // A click writes the picked template to the style immediately. From here on the style
            // is no longer customised.
            ClickEntry(gallery, 2);
            EXPECT_EQ(Style("Name"), kModernName);
            // Shown again, the page reloads from the picked template.
            UserSteps again = ShowSettingsPage(sheet, edit.page);
            // The grid and the customise page each have a control that shows the modern template's
            // value. The text page is covered by the stored fields below.
            if (edit.page == kSettingsPageInvoiceOther) {
                EXPECT_EQ(again.Text(kIdOtherMiddleLeft), "請求書情報");
            } else if (edit.page == kSettingsPageInvoiceCustomize) {
                EXPECT_EQ(again.Text(kIdCustomizePageBorderStyle), "太線、色番号1");
            }
            // OK now passes over a page that was edited earlier. Because the style has an ordinary
            // template's name again, the pending edit must reach neither the style nor the
            // customised template.
            steps.Press(kCmOk);
        }));
        EXPECT_EQ(Style("Name"), kModernName);
        EXPECT_EQ(Template(kCustomised, edit.field), before) << "the template keeps its fields";
        EXPECT_NE(Style(edit.field), edit.stored);
    }
}

// The captions page's own choice renames nothing, and its sets reach the style whatever
// its name.
TEST_F(InvoiceStyleRulesTest, TheCaptionsPageWritesTheStyleAlone) {
    SetStyle({{"Name", kModernName}, {"Colors", "3"}});
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            ClickTab(page, kIdTextTabs, 1);
            // This choice is the page's own and not one of the style edits above, so the name
            // stays and with it the customised template stays untouched.
            page.Tick(kIdTextUseGlobal);
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Style("Name"), kModernName);
    EXPECT_EQ(Style("UseGlobalTextAttributes"), "1");
    // The title set was not opened, but OK writes it all the same, with 13 for "拡大".
    EXPECT_EQ(Style("InvoiceTitleFontSize"), "13");
    EXPECT_EQ(Template(kCustomised, "UseGlobalTextAttributes"), "(none)");
}

TEST_F(InvoiceStyleRulesTest, TheDialogRenamesEvenWhenTheSheetIsCancelled) {
    EXPECT_FALSE(OnPage(kSettingsPageInvoiceText, [&](UserSteps& page, OptionsSheet&,
                                                      UserSteps& sheet) {
        ClickTab(page, kIdTextTabs, 1);
        page.Tick(kIdTextUseGlobal);
        // Steps are registered for one opening at a time: the first dialog is cancelled, the
        // second confirmed, and the name is checked after each.
        Kit().When(kDlgGendlgTEXTATTRIBUTESCaption,
                   [](UserSteps& dialog) { dialog.Press(kCmCancel); });
        page.Press(kIdTextGlobalAttributes);
        EXPECT_EQ(Style("Name"), "(none)") << "a cancelled dialog changes nothing";
        Kit().When(kDlgGendlgTEXTATTRIBUTESCaption, [](UserSteps& dialog) { dialog.Press(kCmOk); });
        page.Press(kIdTextGlobalAttributes);
        EXPECT_EQ(Style("Name"), kCustomised) << "OK without a change still renames";
        // Cancelling the sheet discards the attribute sets but leaves the new name, which the
        // dialog's OK had already put into the record.
        sheet.Press(kCmCancel);
    }));
    EXPECT_EQ(Style("Name"), kCustomised);
    EXPECT_EQ(Style("GlobalFontSize"), "(none)")
        << "the sets reach the style only at the page's OK";
}

TEST_F(InvoiceStyleRulesTest, TheGalleryAppliesAClickAndCancelRestores) {
    DrawThumbnails();
    EXPECT_FALSE(OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&,
                                                          UserSteps& sheet) {
        EXPECT_EQ(Entries(page),
                  (std::vector<std::string>{kLDefaultStyleTemplateName, kCustomised, kModernName}));
        // Merely opening the gallery gives a business without a style the default one, and entry 0
        // is selected to match.
        EXPECT_EQ(page.Window().ISLGetCurSel(kIdTemplateGallery), 0);
        EXPECT_EQ(Style("Name"), kLDefaultStyleTemplateName) << "a new business gets the default";
        EXPECT_EQ(Style("Colors"), "2");
        // The modern template brings "BorderStyle" 3 into the record before OK is pressed.
        ClickEntry(page, 2);
        EXPECT_EQ(Style("Name"), kModernName);
        EXPECT_EQ(Style("BorderStyle"), "3");
        sheet.Press(kCmCancel);
    }));
    EXPECT_EQ(Style("Name"), kLDefaultStyleTemplateName);
    // The default template has no such field. Its absence shows that restoring replaces the whole
    // record and does not lay the old fields over the 3.
    EXPECT_EQ(Style("BorderStyle"), "(none)");

    // A style named after an ordinary template opens on its entry and Cancel brings it back.
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            ClickEntry(page, 2);
            sheet.Press(kCmOk);
        }));
    EXPECT_FALSE(
        OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_EQ(page.Window().ISLGetCurSel(kIdTemplateGallery), 2);
            // The same check in the other direction: the style in use at opening is the modern
            // one, so Cancel must bring back its name and its border 3.
            ClickEntry(page, 0);
            EXPECT_EQ(Style("Name"), kLDefaultStyleTemplateName);
            sheet.Press(kCmCancel);
        }));
    EXPECT_EQ(Style("Name"), kModernName);
    EXPECT_EQ(Style("BorderStyle"), "3");
}

TEST_F(InvoiceStyleRulesTest, EntryOneBringsBackTheLastCustomisationAlsoToAnotherBusiness) {
    DrawThumbnails();
    // Customised here; then a template picked.
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceOther, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            // "なし" is stored as 0, a field the modern template lacks. The clicks below use this to
            // tell the two templates apart.
            page.Choose(kIdOtherBottomRight, "なし");
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Template(kCustomised, "TextBlockBottomRight"), "0");
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            // A customised style opens on entry 1, and the selection alone must not apply the
            // template again.
            EXPECT_EQ(page.Window().ISLGetCurSel(kIdTemplateGallery), 1);
            EXPECT_EQ(Style("TextBlockBottomRight"), "0") << "the customised style is not touched";
            ClickEntry(page, 2);
            EXPECT_EQ(Style("TextBlockBottomRight"), "(none)");
            // The click on entry 2 had removed the field, so the 0 seen now can only come from the
            // customised template.
            ClickEntry(page, 1);
            EXPECT_EQ(Style("Name"), kCustomised);
            EXPECT_EQ(Style("TextBlockBottomRight"), "0");
            sheet.Press(kCmOk);
        }));

    // Another business shares the templates.
    LProfile other;
    other.SetDatabaseName(Home().Path("other").c_str());
    // The style of the second business is kept under its "Misc" folder, which is created before
    // the dialog opens.
    LFile::CreateFolderTree(Home().Path("other/Misc").c_str());
    // OnPage takes no profile, so the sheet for the second business is driven by hand: steps
    // first, then the dialog that triggers them.
    Kit().When(kSheetCaption, [&](UserSteps& sheetSteps) {
        auto& sheet = dynamic_cast<OptionsSheet&>(sheetSteps.Window());
        UserSteps page = ShowSettingsPage(sheet, kSettingsPageInvoiceTemplate);
        ClickEntry(page, 1);
        sheetSteps.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] {
        return OpenSettingsDialog(other, Kit().HostView(), kSettingsPageInvoiceTemplate, nullptr);
    }));
    // Read directly from the second business's folder, since the 0 must have arrived there through
    // the shared template.
    const StoredRecord style = StoredRecord::Read(Home().Path("other"), "Misc", "InvoiceStyle");
    EXPECT_EQ(style.Get("Name"), kCustomised);
    EXPECT_EQ(style.Get("TextBlockBottomRight"), "0");
}

TEST_F(InvoiceStyleRulesTest, AnEntryWhoseTemplateIsGoneLeavesTheStyle) {
    DrawThumbnails();
    // "Marker" belongs to no template, so it would disappear if a template were applied over the
    // record.
    SetStyle({{"Name", kLDefaultStyleTemplateName}, {"Colors", "2"}, {"Marker", "kept"}});
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            ClickEntry(page, 0);
            // The gallery was filled while the template existed, so its entry can still be clicked
            // after the deletion.
            ASSERT_TRUE(LInvoiceTemplateList().Delete(kModernKey));
            // Written again because the click on entry 0 may have replaced the record. What counts
            // is that the next click leaves it alone.
            SetStyle({{"Marker", "kept"}});
            ClickEntry(page, 2);
            EXPECT_EQ(Style("Name"), kLDefaultStyleTemplateName);
            EXPECT_EQ(Style("Marker"), "kept");
            sheet.Press(kCmOk);
        }));
}

TEST_F(InvoiceStyleRulesTest, WithoutThumbnailsTheGalleryIsEmptyAndTheStyleKept) {
    // The modern template has border 3. The 7 makes it visible if OK applied that template again.
    SetStyle({{"Name", kModernName}, {"Colors", "3"}, {"BorderStyle", "7"}});
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceTemplate, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            EXPECT_TRUE(Entries(page).empty());
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Style("Name"), kModernName);
    EXPECT_EQ(Style("BorderStyle"), "7");
}

// A user puts the logo in the top-left cell, looks at the sample invoice and saves.
TEST_F(InvoiceStyleRulesTest, TheLogoInTheTopLeftCellEndToEnd) {
    // Counts the openings, so that a preview that did not appear, or appeared twice, fails the
    // test.
    int previews = 0;
    Kit().When("プレビュー", [&](UserSteps& preview) {
        ++previews;
        // Escape closes the preview, and the steps on the page can go on.
        preview.Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(
        OnPage(kSettingsPageInvoiceOther, [&](UserSteps& page, OptionsSheet&, UserSteps& sheet) {
            page.Choose(kIdOtherTopLeft, "会社ロゴ");
            // Queued before the press: the preview first asks for permission to save, and "続行する"
            // agrees.
            Kit().Answer("プレビューするには、設定を保存する必要があります", "続行する");
            page.Press(kIdOtherPreview);
            Kit().AfterStep();
            // An exception to writing at OK: the preview has already stored the edit while the
            // sheet is open.
            EXPECT_EQ(Style("TextBlockTopLeft"), "4") << "saved for the preview";
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(previews, 1);
    // After the final OK the style and its template agree on the name and on block 4 for the logo.
    for (const std::string& value : {Style("Name"), Template(kCustomised, "Name")})
        EXPECT_EQ(value, kCustomised);
    EXPECT_EQ(Style("TextBlockTopLeft"), "4");
    EXPECT_EQ(Template(kCustomised, "TextBlockTopLeft"), "4");
}

} // namespace
} // namespace tallion_test
