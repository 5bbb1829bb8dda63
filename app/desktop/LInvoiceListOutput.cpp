// The invoice list's document output: the invoices printed, previewed, e-mailed, faxed,
// saved as PDF and exported for EDI, and their packing slips, delivery statements and
// shipping labels, over the rows the list's walks take.
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LInvoiceExportEDI.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LInvoicePrintPreview.h"
#include "app/desktop/LListOutputWalks.h"
#include "app/desktop/LShippingDocuments.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LReportPrinterData.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LStockDialogs.h"

namespace {

// The section and key under which the save folder of each output is kept. Invoices and their EDI
// files share a section but not a key, so choosing a folder for one leaves the other's alone.
constexpr LListFolderSetting kInvoiceFolder = {"Invoice", "SaveFolder"};
constexpr LListFolderSetting kEDIFolder = {"Invoice", "ExportEDIFolder"};
constexpr LListFolderSetting kPackingSlipFolder = {"PackingSlip", "SaveFolder"};
constexpr LListFolderSetting kDeliveryFolder = {"DeliveryStatement", "SaveFolder"};
constexpr LListFolderSetting kShipLabelFolder = {"ShipLabel", "SaveFolder"};

struct PackingSlipMenuRow {
    int command;
    const char* caption;
};
const PackingSlipMenuRow kPackingSlipMenu[] = {
    {kLInvoiceListCmPackingSlipPreview, "梱包明細書のプレビューを表示"},
    {kLInvoiceListCmPackingSlipPrint, "梱包明細書を印刷(&P)"},
    {kLInvoiceListCmPackingSlipEmail, "梱包明細書をメールで送信(&E)"},
    {kLInvoiceListCmPackingSlipFax, "梱包明細書をFaxで送信(&F)"},
    {kLInvoiceListCmPackingSlipPDF, "PDFとして保存"},
};

// This test and the two below rely on the command ids of a kind being consecutive. A new command
// must fall between the bounds, or OutputCommand will not recognise it.
bool IsPackingSlip(int id) {
    return id >= kLInvoiceListCmPackingSlipPreview && id <= kLInvoiceListCmPackingSlipPDF;
}
bool IsShipLabel(int id) {
    return id >= kLInvoiceListCmShipLabelPreview && id <= kLInvoiceListCmShipLabelPDF;
}
// The upper bound is the fax command here, where the other two ranges end with PDF.
bool IsDeliveryStatement(int id) {
    return id >= kLInvoiceListCmDeliveryPreview && id <= kLInvoiceListCmDeliveryFax;
}

// Opens the invoice of the key, recorded or draft.
bool OpenInvoice(LProfile& business, const char* key, LInvoice& invoice) {
    // The recorded list comes first, so a key present in both lists gives the recorded invoice.
    for (const char* list : {"Invoices", "InvoicesDrafts"}) {
        LInvoiceList invoices(business, list);
        if (invoices.Open(invoice, key))
            return true;
    }
    return false;
}

} // namespace

// Tells the menus which commands to grey unless exactly one row is selected. Packing slips and
// shipping labels can be printed, mailed and saved for several rows, while all delivery statement
// commands count as one-row. Invoice commands give false here, preview included; the context menu
// limits those itself.
bool LInvoiceListOutputNeedsOneRow(int id) {
    switch (id) {
    case kLInvoiceListCmPackingSlipPreview:
    case kLInvoiceListCmPackingSlipFax:
    case kLInvoiceListCmShipLabelPreview:
    case kLInvoiceListCmShipLabelFax:
        return true;
    default:
        return IsDeliveryStatement(id);
    }
}

// An empty string means that there is no single selected row, and callers take it as nothing to
// do.
std::string LInvoiceListWindow::OneRowKey() {
    const int row = SingleSelectedRow();
    return row >= 0 ? RowKey(row) : std::string();
}

// Unlike OneRowKey this takes the list's current row, so it can give a key while several rows are
// selected.
std::string LInvoiceListWindow::CurrentRowKey() {
    const int row = LVGetCurSel(kLInvoiceListView);
    return row >= 0 ? RowKey(row) : std::string();
}

// True means that the id was an output command, even if nothing came of it, such as a preview
// without a selected row or a cancelled dialog. False leaves the id to the caller. Invoice
// commands are handled in the switch, the other documents by their id ranges below it.
bool LInvoiceListWindow::OutputCommand(int id) {
    LListOutputRows rows{*this, kLInvoiceListView, kLInvoiceListKeyColumn};
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    switch (id) {
    case kLInvoiceListCmPrint:
        LListPrintWalk(rows, [&](const char* key) { LInvoicePrint(business, key, view); });
        return true;
    case kLInvoiceListCmPreview:
        CmPreview();
        return true;
    case kLInvoiceListCmEmail:
        // The walk supplies the address, the flags and the error buffer; the lambda only adds the
        // business and the view and passes the result back.
        LListEmailWalk(rows, [&](const char* key, const char* address, bool useGiven, bool always,
                                 bool ifInvalid, char* errorText) {
            return LInvoiceEmail(business, key, address, useGiven, always, ifInvalid, view,
                                 errorText);
        });
        return true;
    case kLInvoiceListCmFax:
        CmFax();
        return true;
    case kLInvoiceListCmSavePDF:
        // Two ways of saving are handed over: the first gets a writable folder buffer and can give
        // back another folder, the second saves into a folder that is already settled.
        LListPDFWalk(business, rows,
                     {kInvoiceFolder, "請求書",
                      "選択した請求書のうち1通がフォルダ内に既に存在します。既存のファイルを上書き"
                      "しますか？",
                      "請求書を上書きする",
                      [&](const char* key, char* folder) {
                          return LInvoiceSaveToPDF(business, key, view, folder);
                      },
                      [&](const char* key, const char* folder) {
                          return LInvoiceSaveToPDFInFolder(business, key, view, folder);
                      }});
        return true;
    case kLInvoiceListCmSaveEDI:
        CmSaveEDI();
        return true;
    case kLInvoiceListCmPackingSlip:
        CmPackingSlipMenu();
        return true;
    default:
        break;
    }
    // The invoice commands have returned by now, so an id outside the three ranges is not an
    // output command.
    if (!IsPackingSlip(id) && !IsDeliveryStatement(id) && !IsShipLabel(id))
        return false;
    if (IsPackingSlip(id))
        CmPackingSlip(id);
    else if (IsDeliveryStatement(id))
        CmDeliveryStatement(id);
    else
        CmShipLabel(id);
    return true;
}

void LInvoiceListWindow::CmPreview() {
    const std::string key = OneRowKey();
    if (key.empty())
        return;
    // Only a true result is logged. The invoice is opened by its key after the preview has closed,
    // from whichever list holds it.
    if (LInvoicePrintPreview(hWindow, m_profile, key.c_str(), "請求書")) {
        LInvoice invoice;
        if (OpenInvoice(m_profile, key.c_str(), invoice))
            LInvoicePrintLog(invoice, true);
    }
    // The preview may have changed what the list shows, printed or not.
    TimerSet(kFillTimer, 0);
}

// Faxes the current row alone, even when more rows are selected, and does nothing without one.
void LInvoiceListWindow::CmFax() {
    const std::string key = CurrentRowKey();
    char errorText[kLFixedBufferSize] = {};
    if (!key.empty())
        LInvoiceFax(m_profile, key.c_str(), hWindow, errorText);
}

void LInvoiceListWindow::CmSaveEDI() {
    LListOutputRows rows{*this, kLInvoiceListView, kLInvoiceListKeyColumn};
    // The walk provides the path for each key. The callback's false, after a cancelled dialog or a
    // failed export, tells it that the invoice was not written.
    LListEDIWalk(m_profile, rows, kEDIFolder, [&](const char* key, const char* path) {
        return InvoiceExportToEDI(m_profile, key, hWindow, path);
    });
}

void LInvoiceListWindow::CmPackingSlipMenu() {
    const int selected = LVGetSelCount(kLInvoiceListView);
    LPopupMenu menu;
    menu.Create(this, "");
    for (const PackingSlipMenuRow& row : kPackingSlipMenu) {
        menu.AppendMenuItem(row.command, row.caption);
        // Follows the same rule as the context menu: with no row selected everything is grey, with
        // one everything is usable, and with three only print, e-mail and PDF remain.
        menu.EnableMenuItem(row.command, LInvoiceListOutputNeedsOneRow(row.command) ? selected == 1
                                                                                    : selected > 0);
    }
    DisplayPopupMenu(menu, false);
}

// Preview and fax take the key of the single selected row and do nothing without one. Print,
// e-mail and PDF go through the walks, which supply the keys themselves.
void LInvoiceListWindow::CmPackingSlip(int id) {
    LListOutputRows rows{*this, kLInvoiceListView, kLInvoiceListKeyColumn};
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    char errorText[kLFixedBufferSize] = {};
    switch (id) {
    case kLInvoiceListCmPackingSlipPreview:
        if (const std::string key = OneRowKey(); !key.empty())
            LPackingSlipPrintPreview(business, key.c_str(), view, false);
        break;
    case kLInvoiceListCmPackingSlipPrint:
        LListPrintWalk(rows, [&](const char* key) {
            // Built afresh for each key, so one slip's data does not carry over into the next.
            LPackingSlipPrinterData data(business, key);
            LQVPrintToPrinterCopySettings(business, view, data);
        });
        break;
    case kLInvoiceListCmPackingSlipEmail:
        LListEmailWalk(rows, [&](const char* key, const char* address, bool useGiven, bool always,
                                 bool ifInvalid, char* error) {
            return LPackingSlipEmail(business, key, address, useGiven, always, ifInvalid, view,
                                     error);
        });
        break;
    case kLInvoiceListCmPackingSlipFax:
        if (const std::string key = OneRowKey(); !key.empty())
            LPackingSlipFax(business, key.c_str(), view, errorText);
        break;
    case kLInvoiceListCmPackingSlipPDF:
        // The in-folder save asks itself before it replaces a file.
        LListPDFWalk(business, rows,
                     {kPackingSlipFolder, nullptr, nullptr, nullptr,
                      [&](const char* key, char* folder) {
                          return LPackingSlipSaveToPDF(business, key, view, folder);
                      },
                      [&](const char* key, const char* folder) {
                          return LPackingSlipSaveToPDFInFolder(business, key, view, folder);
                      }});
        break;
    default:
        break;
    }
}

// Preview and fax insist on a single selected row, while print, PDF and e-mail take the current
// one, so a call makes one statement at most. The details dialog comes before any output, and
// cancelling it ends the command.
void LInvoiceListWindow::CmDeliveryStatement(int id) {
    const bool oneRow = id == kLInvoiceListCmDeliveryPreview || id == kLInvoiceListCmDeliveryFax;
    const std::string key = oneRow ? OneRowKey() : CurrentRowKey();
    if (key.empty() || !LOpenDeliveryStatementDlg(hWindow, m_profile, key.c_str()))
        return;
    switch (id) {
    case kLInvoiceListCmDeliveryPreview:
        LDeliveryStatementPrintPreview(m_profile, key.c_str(), hWindow, false);
        break;
    case kLInvoiceListCmDeliveryPrint: {
        LDeliveryStatementPrinterData data(m_profile, key.c_str());
        LQVPrintToPrinterCopySettings(m_profile, hWindow, data);
        break;
    }
    case kLInvoiceListCmDeliveryPDF: {
        char folder[kLFixedBufferSize], documents[kLFixedBufferSize];
        LFile::GetUserDocumentsFolder(documents);
        // The user's documents folder is passed as the default for when no folder has been stored
        // yet.
        _LUserSettingGetString(kDeliveryFolder.section, kDeliveryFolder.key, documents, folder);
        // The folder buffer is writable, so it may come back changed. It is stored only after a
        // successful save, which keeps a cancelled or failed one from replacing the remembered
        // folder.
        if (LDeliveryStatementSaveToPDF(m_profile, key.c_str(), hWindow, folder))
            LUserSettingSetString(kDeliveryFolder.section, kDeliveryFolder.key, folder);
        break;
    }
    case kLInvoiceListCmDeliveryEmail:
        LDeliveryStatementEmail(m_profile, key.c_str(), hWindow);
        break;
    case kLInvoiceListCmDeliveryFax:
        LDeliveryStatementFax(m_profile, key.c_str(), hWindow);
        break;
    default:
        break;
    }
}

// Gives preview and fax the key found here, while print, e-mail and PDF run over the rows of the
// walks. The instructions are asked for before any output.
void LInvoiceListWindow::CmShipLabel(int id) {
    const bool oneRow = LInvoiceListOutputNeedsOneRow(id);
    const std::string key = oneRow ? OneRowKey() : CurrentRowKey();
    // The one-row commands need the key itself. For the others a current row is enough, because
    // the walks bring their own keys.
    if (oneRow ? key.empty() : LVGetCurSel(kLInvoiceListView) < 0)
        return;
    char notes[kLFixedBufferSize] = {};
    // Asked once for the whole command, so every label of a run over several rows carries the same
    // text. Cancelling ends the command with nothing sent or saved.
    if (!LTextEdit(notes, "出荷ラベル", hWindow, "発送上の指示事項をご記入ください：", "shiplabel",
                   nullptr, "OK"))
        return;
    LListOutputRows rows{*this, kLInvoiceListView, kLInvoiceListKeyColumn};
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    char errorText[kLFixedBufferSize] = {};
    switch (id) {
    case kLInvoiceListCmShipLabelPreview:
        LShipLabelPrintPreview(business, key.c_str(), notes, view, false);
        break;
    case kLInvoiceListCmShipLabelPrint:
        // The walk's key parameter hides the outer key, so each label is made for its own row and
        // not for the current one.
        LListPrintWalk(rows, [&](const char* key) { LShipLabelPrint(business, key, notes, view); });
        break;
    case kLInvoiceListCmShipLabelEmail:
        LListEmailWalk(rows, [&](const char* key, const char* address, bool useGiven, bool always,
                                 bool ifInvalid, char* error) {
            return LShipLabelEmail(business, key, notes, address, useGiven, always, ifInvalid, view,
                                   error);
        });
        break;
    case kLInvoiceListCmShipLabelFax:
        // The key cannot be empty here: fax is a one-row command, and the test above has already
        // turned an empty key away.
        LShipLabelFax(business, key.c_str(), notes, view, errorText);
        break;
    case kLInvoiceListCmShipLabelPDF:
        // Passes its own overwrite question and button text, unlike the packing slips, whose null
        // texts leave the asking to the save itself.
        LListPDFWalk(business, rows,
                     {kShipLabelFolder, "出荷ラベル",
                      "選択した請求書のうち1通の出荷ラベルが既にフォルダに存在します。既存のラベル"
                      "を上書きしますか？",
                      "出荷ラベルを上書き",
                      [&](const char* key, char* folder) {
                          return LShipLabelSaveToPDF(business, key, notes, view, folder);
                      },
                      [&](const char* key, const char* folder) {
                          return LShipLabelSaveToPDFInFolder(business, key, notes, view, folder);
                      }});
        break;
    default:
        break;
    }
}
