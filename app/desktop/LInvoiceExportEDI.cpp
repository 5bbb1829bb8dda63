/*
 * Exports one invoice in three steps that share one edi object: the user fills in the details, the
 * invoice's data is added, and the resulting text is written to path. Cancelling the details ends
 * silently, while a later failure shows a critical alert; both return false.
 */
#include "app/desktop/LInvoiceExportEDI.h"

#include "app/desktop/LEDIDetailsDlg.h"
#include "app/import/LEDIInvoiceExport.h"
#include "llib/gen/LClock.h"
#include "llib/qt/LAlert.h"

#include <string>

namespace {

constexpr const char* kCaption = "EDI用の書式に保存";

void ShowError(QWidget* view, const std::string& text) {
    LAlert alert(view, text.c_str(), kCaption);
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

} // namespace

bool InvoiceExportToEDI(LProfile& business, const char* key, QWidget* parent, const char* path) {
    LEDIInvoiceExport edi;
    if (!LEDIDetailsDlgRun(parent, edi))
        return false;
    switch (LEDIInvoiceExportFill(business, key, LClockGetTime(), edi)) {
    case LEDIFillResult::kFilled:
        break;
    case LEDIFillResult::kInvoiceMissing:
        ShowError(parent, std::string("請求書「") + key + "」を開くことができませんでした。");
        return false;
    case LEDIFillResult::kFigureTooLarge:
        ShowError(parent, std::string("請求書「") + key +
                              "」の単価または数量が大きすぎるため、書き出せません。");
        return false;
    }
    // The dialog let only identifiers through that the interchange takes.
    const std::string text = edi.Export();
    // Empty text counts as a failed export, so nothing is written for it and the same alert
    // appears.
    if (text.empty() || !LEDIWriteFile(path, text)) {
        ShowError(parent, std::string("ファイル「") + path + "」を保存できませんでした。");
        return false;
    }
    return true;
}
