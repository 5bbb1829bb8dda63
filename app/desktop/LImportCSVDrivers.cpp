/*
 * Runs the CSV import wizard for items, customers, invoices, orders and quotes, and follows it
 * with whatever the user still has to be told. Each driver builds a processor with its own
 * settings section and field table, hands it to the wizard and then passes it to the check for
 * missing information. Invoices and orders go one step further: they warn about stock and can
 * delete the documents that ran short. What a driver returns is the wizard's own result, whatever
 * is answered afterwards.
 */
#include "app/desktop/LImportCSVDrivers.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/desktop/LItemListWindow.h"
#include "app/desktop/LWizardImportCSV.h"
#include "app/import/ProcessImportMasterRecords.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "llib/qt/LAlert.h"

#include <string>

namespace {

constexpr const char* kMissingCaption = "必要な情報が不足してます";

// A finished wizard that imported nothing, without a reason in its log, names what a row
// needs; a run that failed (a row too long, say), or found no rows, has its reason in the
// log.
void ShowMissingInformation(const LProcessImportBusiness& processor, bool finished,
                            const char* text, QWidget* parent) {
    // Each test rules out a run that needs no hint: one that was not finished, one that imported
    // something, one that kept nothing, or one whose failures or log lines already give the
    // reason.
    if (!finished || processor.GetImported() >= 1 || processor.KeptNothing() ||
        processor.GetFailed() > 0 || processor.GetResultLog().GetCount() > 0)
        return;
    LAlert alert(parent, text, kMissingCaption);
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

// The items that ran low and the documents that ran short, with the offer to delete the
// documents; true when "削除" was chosen.
bool AskStockWarning(const LStringListTemplate<char>& lowStock,
                     const LStringListTemplate<char>& shortDocuments, bool invoices,
                     QWidget* parent) {
    std::string text;
    // Names are joined by "、" with a line break before every tenth: item 0 follows the heading and
    // a break, items 1 to 9 share its line, and item 10 starts the next one.
    for (size_t i = 0; i < lowStock.GetCount(); ++i) {
        text += i == 0 ? "以下の在庫品目の数量が少なくなってきています：" : "、";
        if (i % 10 == 0)
            text += "\n";
        text += lowStock[i];
    }
    // The heading already ends in a line break, so the first number adds none; from then on number
    // 10, 20 and so on start a new line.
    for (size_t i = 0; i < shortDocuments.GetCount(); ++i) {
        if (i == 0)
            text += invoices ? "\n\n以下の請求書に在庫数が不足している品目が記載されています。\n"
                               "品目数が0に設定されています。\n\nこれらの請求書を削除しますか？\n"
                             : "\n\n以下の注文書に在庫数が不足している品目が記載されています。\n"
                               "品目数が0に設定されています。\n\nこれらの注文書を削除しますか？\n";
        else
            text += i % 10 == 0 ? "、\n" : "、";
        text += shortDocuments[i];
    }
    // With both lists empty no alert appears and the callers delete nothing. Low stock alone still
    // brings up the alert, but the callers' loops then have no documents to go through.
    if (text.empty())
        return false;
    LAlertWithButtonTextAndCheckBox alert(parent, text.c_str(), "CSVインポートの警告");
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "いいえ");
    return alert._Run() == 1;
}

} // namespace

// Items have no stock lists to report, so the driver ends after the hint about the item code.
bool LItemListWindow::ImportItemsFromCSV(LProfile& business, QWidget* parentView) {
    ProcessImportItems processor(business, kLItemsCSVImportSection, kLItemImportFields);
    const bool finished = LRunImportCSVWizard(processor, "品目欄", parentView);
    ShowMissingInformation(processor, finished, "以下の情報が必要です：\n\n1.品目コード",
                           parentView);
    return finished;
}

bool ImportCustomersFromCSV(LProfile& business, QWidget* parent) {
    ProcessImportCustomers processor(business, kLCustomerCSVImportSection, kLCustomerImportFields);
    const bool finished = LRunImportCSVWizard(processor, "取引先欄", parent);
    ShowMissingInformation(processor, finished, "以下の情報が必要です：\n\n1.取引先名", parent);
    return finished;
}

bool ImportInvoicesFromCSV(LProfile& business, QWidget* parent) {
    // The processor is given these lists when it is built and they are read after the wizard, so
    // they must be declared before it and outlive it.
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(business, customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    const bool finished = LRunImportCSVWizard(processor, "請求書の領域", parent);
    ShowMissingInformation(processor, finished, "以下の情報が必要です：\n\n1.請求先\n2.品名",
                           parent);
    // The warning is about what was kept.
    if (processor.KeptNothing() || !AskStockWarning(lowStock, shortDocuments, true, parent))
        return finished;
    // Only documents named in shortDocuments are deleted; those without a number are passed over
    // because there is nothing to find them by.
    for (size_t i = 0; i < shortDocuments.GetCount(); ++i)
        if (shortDocuments[i][0])
            LQVDeleteInvoice(shortDocuments[i], business);
    return finished;
}

bool ImportOrdersFromCSV(LProfile& business, QWidget* parent) {
    // As for invoices, but without a list of customers.
    LStringListTemplate<char> lowStock, shortDocuments;
    ProcessImportOrders processor(business, lowStock, shortDocuments, kLOrdersCSVImportSection,
                                  kLOrderImportFields);
    const bool finished = LRunImportCSVWizard(processor, "注文欄", parent);
    ShowMissingInformation(processor, finished, "以下の情報が必要です：\n\n1.発注元\n2.品名",
                           parent);
    if (processor.KeptNothing() || !AskStockWarning(lowStock, shortDocuments, false, parent))
        return finished;
    // Same rule as for invoices; note that the business is the first argument here and the second
    // in LQVDeleteInvoice.
    for (size_t i = 0; i < shortDocuments.GetCount(); ++i)
        if (shortDocuments[i][0])
            LOrderDelete(business, shortDocuments[i]);
    return finished;
}

bool ImportQuotesFromCSV(LProfile& business, QWidget* parent) {
    // Quotes take no stock lists, so no warning or deletion follows the wizard.
    ProcessImportQuotes processor(business, kLQuotesCSVImportSection, kLQuoteImportFields);
    const bool finished = LRunImportCSVWizard(processor, "見積書の領域", parent);
    ShowMissingInformation(processor, finished, "以下の情報が必要です：\n\n1.見積先\n2.品名",
                           parent);
    return finished;
}
