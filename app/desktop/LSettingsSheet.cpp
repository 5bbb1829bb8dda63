/*
 * Shows a business's settings as one sheet of pages, saves them together and runs the sample
 * previews. OpenSettingsDialog makes the pages, merges the communication pages into a table by
 * page index, adds the rows to the sheet and returns what Open answers. Saving goes through
 * OptionsSheet::CmOk, which takes a snapshot first and puts it back when the save fails. A preview
 * command saves the same way before it draws, because the samples read the stored options and not
 * the controls. LInvoiceSettingsPromptSave asks the user beforehand whether such a save may go
 * ahead.
 */
#include "app/desktop/LSettingsSheet.h"

#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LBusinessPages.h"
#include "app/desktop/LCommunicationPages.h"
#include "app/desktop/LDocumentPages.h"
#include "app/desktop/LInvoiceContentPage.h"
#include "app/desktop/LInvoiceCustomizePage.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LInvoiceOtherPage.h"
#include "app/desktop/LInvoiceTemplatePage.h"
#include "app/desktop/LInvoiceTextPage.h"
#include "app/desktop/LRegionalPages.h"
#include "app/desktop/LSettingsPreviews.h"
#include "app/desktop/LSettingsSheetSnapshot.h"
#include "app/desktop/LTaxPage.h"
#include "app/desktop/LWebRoutingPage.h"
#include "app/desktop/MainDialog.h"
#include "app/layouts/DlgGendlgCOMPANY.h"
#include "app/layouts/DlgGendlgCREDITNOTEOPTIONS.h"
#include "app/layouts/DlgGendlgCURRENCY.h"
#include "app/layouts/DlgGendlgINVOICECONTENT.h"
#include "app/layouts/DlgGendlgINVOICECUSTOMIZE.h"
#include "app/layouts/DlgGendlgINVOICELAYOUT.h"
#include "app/layouts/DlgGendlgINVOICEPOSITIONING.h"
#include "app/layouts/DlgGendlgINVOICESTYLE.h"
#include "app/layouts/DlgGendlgINVOICETEXT.h"
#include "app/layouts/DlgGendlgLOGO.h"
#include "app/layouts/DlgGendlgQUOTE.h"
#include "app/layouts/DlgGendlgRECEIPT.h"
#include "app/layouts/DlgGendlgREGIONAL.h"
#include "app/layouts/DlgGendlgTAX.h"
#include "app/layouts/DlgGendlgWEBACCESS.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kSheetSettingsName = "EmbeddedSheet";
// Initial and least size, in dialog units.
constexpr int kSheetWidth = 126;
constexpr int kSheetHeight = 40;
constexpr const char* kLogoPageTitle = "会社ロゴ";

// Ties a preview command to the function that shows its sample, and tells whether the logo page is
// refreshed once that function has returned.
struct SamplePreview {
    int command;
    void (*show)(LProfile&, QWidget*);
    bool refreshesLogo;
};
constexpr SamplePreview kSamplePreviews[] = {
    {kCmSettingsPreview, LSettingsPreviewInvoice, true},
    {kCmSettingsPreviewCreditNote, LSettingsPreviewCreditNote, true},
    {kCmSettingsPreviewPackingSlip, LSettingsPreviewPackingSlip, false},
    {kCmSettingsPreviewOrder, LSettingsPreviewOrder, true},
    {kCmSettingsPreviewQuote, LSettingsPreviewQuote, true},
    {kCmSettingsPreviewReceipt, LSettingsPreviewReceipt, false},
    {kCmSettingsPreviewStatement, LSettingsPreviewStatement, false},
};

// The first argument stays empty because the page's title goes to the sheet separately, in AddPage
// or AddPageAsChild.
LDialog::OpenGenData PageLayout(int width, int height, LDialogGenData::Builder builder) {
    return LDialog::OpenGenData("", width, height, builder, true);
}

} // namespace

OptionsSheet::OptionsSheet(LProfile& business) : business(business) {}

OptionsSheet::~OptionsSheet() = default;

void OptionsSheet::InitDialog() {
    LEmbeddedSheet::InitDialog();
    // Set after the base has initialised, so that nothing the base does replaces the text.
    SetButtonText(kCmOk, "保存");
}

void OptionsSheet::Command(int id, int detail) {
    for (const SamplePreview& preview : kSamplePreviews) {
        if (preview.command != id)
            continue;
        // A failed save ends the command, since the sample would otherwise be drawn with the old
        // stored settings and not with what the pages show.
        if (!CmSaveForPreview())
            return;
        preview.show(business, hWindow);
        if (preview.refreshesLogo)
            CmUpdateLogoField();
        return;
    }
    // Reached only by ids outside the preview table.
    LEmbeddedSheet::Command(id, detail);
}

bool OptionsSheet::CmOk() {
    // Has to be taken before the base lets the pages write; taken after a failure it would hold
    // the half-saved state. After a successful save it is simply dropped.
    const LSettingsSheetSnapshot before(business);
    if (LEmbeddedSheet::CmOk())
        return true;
    // A page that could not write, or a conversion that did not finish: what the pages
    // before it wrote goes back, and the stamp boxes show what the user chose again.
    const bool restored = before.Restore();
    // The list holds pages by their base type, so the cast picks out the content page. For a null
    // entry the cast gives null, and the && stops before page is read. A page that was not
    // initialised is left alone.
    for (LEmbeddedPage* page : PageList())
        if (auto* content = dynamic_cast<LInvoiceContentPage*>(page); content && page->bInitialised)
            content->CmStampFieldsPutBack();
    // Only an incomplete restore is reported here; when everything went back, the sheet just
    // answers false.
    if (!restored) {
        LAlert alert(hWindow, "設定の一部を元に戻せませんでした。設定を確認してください。",
                     "設定の保存");
        alert.iStyle = kLAlertStyleCritical;
        alert.SetButtonText(1, "OK");
        alert._Run();
    }
    // Has to follow Restore: reloading earlier would read the values of the failed save.
    business.Reload();
    return false;
}

// Uses the same CmOk as the button, so a save that fails before a preview is rolled back too.
bool OptionsSheet::CmSaveForPreview() {
    return CmOk();
}

void OptionsSheet::CmUpdateLogoField() {
    // OpenSettingsDialog titles the logo page with the same kLogoPageTitle, so the two must go on
    // sharing it or the page is no longer found. Its title and type are looked at only once the
    // page is initialised.
    for (LEmbeddedPage* page : PageList())
        if (page && page->bInitialised && strcmp(page->szTitle, kLogoPageTitle) == 0)
            if (auto* logo = dynamic_cast<LLogoPage*>(page))
                logo->CmUpdateLogoField();
}

bool OpenSettingsDialog(LProfile& business, QWidget* parentView, SETTINGS_PAGE first,
                        MainDialog* mainWindow) {
    // The sheet gets the pages as pointers to objects that live in this function, so they have to
    // last until sheet.Open has returned. Moving a page into a narrower scope would leave its
    // pointer dangling.
    OptionsSheet sheet(business);
    LCompanyPage company(business);
    LLogoPage logo(business);
    LRegionalPage regional(business);
    LCurrencyPage currency(business);
    LInvoiceLayoutPage layout(business);
    LInvoiceContentPage content(business);
    LInvoiceOtherPage invoiceOther(business);
    LInvoiceCustomizePage invoiceCustomize(business);
    LInvoiceTextPage invoiceText(business, mainWindow);
    LInvoiceTemplatePage invoiceTemplate(business, mainWindow);
    LCommunicationPages communication(business);
    LWebRoutingPage webAccess;
    LTaxPage tax(business);
    // The tax page is titled with the business's own tax label. The buffer stands outside the
    // block because Row keeps only a pointer to it, while the options record is gone before the
    // sheet opens.
    char taxTitle[kLFixedBufferSize];
    {
        LOptions options;
        LOptionRecordOpen(business, options);
        options.GetOptionText("SalesTaxLabel", taxTitle);
    }
    LQuotePage quote(business);
    LOrderSettingsDialog order(business);
    LCreditNoteSettingsDialog creditNote(business);
    LPackingSlipPage packingSlip(business);
    LDeliveryStatementPage deliveryStatement(business);
    LReceiptPage receipt(business);
    LStatementSettingsDialog statement(business);
    // The rows of the page table that have their page; a row without one is left out of
    // the tree, and the indices of the others stay what they are.
    struct Row {
        SETTINGS_PAGE index;
        LEmbeddedPage* page;
        // Null for a top-level page. Each parent named below stands earlier in the table than its
        // children, so it is already in the sheet when they are added.
        LEmbeddedPage* parent;
        const char* title;
        LDialog::OpenGenData layout;
    };
    const Row rows[] = {
        {kSettingsPageBusiness, &company, nullptr, "ビジネス",
         PageLayout(kDlgGendlgCOMPANYWidth, kDlgGendlgCOMPANYHeight, DlgGendlgCOMPANY<LDialog>)},
        {kSettingsPageLogo, &logo, &company, kLogoPageTitle,
         PageLayout(kDlgGendlgLOGOWidth, kDlgGendlgLOGOHeight, DlgGendlgLOGO<LDialog>)},
        {kSettingsPageRegional, &regional, nullptr, "地域",
         PageLayout(kDlgGendlgREGIONALWidth, kDlgGendlgREGIONALHeight, DlgGendlgREGIONAL<LDialog>)},
        {kSettingsPageCurrency, &currency, &regional, "通貨",
         PageLayout(kDlgGendlgCURRENCYWidth, kDlgGendlgCURRENCYHeight, DlgGendlgCURRENCY<LDialog>)},
        {kSettingsPageTax, &tax, nullptr, taxTitle,
         PageLayout(kDlgGendlgTAXWidth, kDlgGendlgTAXHeight, DlgGendlgTAX<LDialog>)},
        {kSettingsPageLayout, &layout, nullptr, "レイアウト",
         PageLayout(kDlgGendlgINVOICELAYOUTWidth, kDlgGendlgINVOICELAYOUTHeight,
                    DlgGendlgINVOICELAYOUT<LDialog>)},
        {kSettingsPageInvoice, &content, nullptr, "請求書",
         PageLayout(kDlgGendlgINVOICECONTENTWidth, kDlgGendlgINVOICECONTENTHeight,
                    DlgGendlgINVOICECONTENT<LDialog>)},
        {kSettingsPageInvoiceOther, &invoiceOther, &content, "環境設定",
         PageLayout(kDlgGendlgINVOICEPOSITIONINGWidth, kDlgGendlgINVOICEPOSITIONINGHeight,
                    DlgGendlgINVOICEPOSITIONING<LDialog>)},
        {kSettingsPageInvoiceCustomize, &invoiceCustomize, &content, "カスタム化",
         PageLayout(kDlgGendlgINVOICECUSTOMIZEWidth, kDlgGendlgINVOICECUSTOMIZEHeight,
                    DlgGendlgINVOICECUSTOMIZE<LDialog>)},
        {kSettingsPageInvoiceText, &invoiceText, &content, "名称",
         PageLayout(kDlgGendlgINVOICETEXTWidth, kDlgGendlgINVOICETEXTHeight,
                    DlgGendlgINVOICETEXT<LDialog>)},
        {kSettingsPageInvoiceTemplate, &invoiceTemplate, &content, "テンプレート",
         PageLayout(kDlgGendlgINVOICESTYLEWidth, kDlgGendlgINVOICESTYLEHeight,
                    DlgGendlgINVOICESTYLE<LDialog>)},
        {kSettingsPageQuote, &quote, nullptr, "見積書",
         PageLayout(kDlgGendlgQUOTEWidth, kDlgGendlgQUOTEHeight, DlgGendlgQUOTE<LDialog>)},
        {kSettingsPageOrder, &order, nullptr, "注文書",
         PageLayout(kDlgGendlgORDERWidth, kDlgGendlgORDERHeight, DlgGendlgORDER<LDialog>)},
        {kSettingsPageCreditNote, &creditNote, nullptr, "貸方票",
         PageLayout(kDlgGendlgCREDITNOTEOPTIONSWidth, kDlgGendlgCREDITNOTEOPTIONSHeight,
                    DlgGendlgCREDITNOTEOPTIONS<LDialog>)},
        {kSettingsPagePackingSlip, &packingSlip, nullptr, "梱包明細書",
         PageLayout(kDlgGendlgPACKINGSLIPWidth, kDlgGendlgPACKINGSLIPHeight,
                    DlgGendlgPACKINGSLIP<LDialog>)},
        {kSettingsPageDeliveryStatement, &deliveryStatement, nullptr, "納品書",
         PageLayout(kDlgGendlgDELIVERYSTATEMENTPAGEWidth, kDlgGendlgDELIVERYSTATEMENTPAGEHeight,
                    DlgGendlgDELIVERYSTATEMENTPAGE<LDialog>)},
        {kSettingsPageReceipt, &receipt, nullptr, "領収書",
         PageLayout(kDlgGendlgRECEIPTWidth, kDlgGendlgRECEIPTHeight, DlgGendlgRECEIPT<LDialog>)},
        {kSettingsPageStatement, &statement, nullptr, "明細書",
         PageLayout(kDlgGendlgSTATEMENTWidth, kDlgGendlgSTATEMENTHeight,
                    DlgGendlgSTATEMENT<LDialog>)},
        {kSettingsPageWebAccess, &webAccess, nullptr, "Webアクセス",
         PageLayout(kDlgGendlgWEBACCESSWidth, kDlgGendlgWEBACCESSHeight,
                    DlgGendlgWEBACCESS<LDialog>)},
    };
    // The communication pages go in their places among the rows above.
    std::vector<Row> table(std::begin(rows), std::end(rows));
    // Each row goes before the first one with a greater index, or at the end when there is none:
    // among 3, 5 and 8, a row of 6 lands before 8. This relies on the rows above standing in
    // ascending order, so a new page has to be entered at its place.
    for (const LCommunicationPages::Row& row : communication.Rows())
        table.insert(std::find_if(table.begin(), table.end(),
                                  [&](const Row& other) { return other.index > row.index; }),
                     Row{row.index, row.page, nullptr, row.title,
                         PageLayout(row.width, row.height, row.builder)});
    for (const Row& row : table) {
        // The size before the add is the position this page is about to take: after four pages the
        // fifth gets 4. The table index would not do, as it may have gaps. If first is not in the
        // table, initialPage keeps its value.
        if (row.index == first)
            sheet.initialPage = int(sheet.pages.GetSize());
        if (row.parent)
            sheet.AddPageAsChild(row.parent, row.page, row.layout, row.title);
        else
            sheet.AddPage(row.page, row.layout, row.title);
    }
    return sheet.Open(parentView, kSheetSettingsName, kSheetWidth, kSheetHeight, kSheetWidth,
                      kSheetHeight);
}

bool LInvoiceSettingsPromptSave(LProfile& business, QWidget* parentView) {
    {
        // The block lets this record go before the alert waits for the user; the option is opened
        // afresh below for writing.
        LOptions options;
        LOptionRecordOpen(business, options);
        if (!options.GetOptionBool("PromptSaveOnPreview"))
            return true;
    }
    LAlertWithButtonTextAndCheckBox alert(
        parentView, "プレビューするには、設定を保存する必要があります。続行しますか？",
        "保存を確認");
    alert.SetButtonText(1, "続行する");
    alert.SetButtonText(2, "キャンセル");
    alert.bCheckBoxShown = true;
    LAlert::SetField(alert.szCheckBoxText, "このメッセージを今後表示しない。");
    // Any answer but the first button leaves the option as it was, even with the box ticked, so
    // the question comes again next time.
    if (alert._Run() != 1)
        return false;
    LOptions options;
    LOptionRecordOpen(business, options);
    // A ticked box stores "0", and the test at the top then answers true without asking. An
    // unticked one stores "1", which keeps the question.
    options.SetString("PromptSaveOnPreview", alert.bCheckBoxState ? "0" : "1");
    return true;
}
