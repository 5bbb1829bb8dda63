#include "app/data/LInvoicePrintLog.h"

#include "app/data/LDocuments.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

namespace {

void AppendLine(LInvoice& invoice, const char* line, bool printed) {
    if (!invoice.IsBound() || !invoice.GetPrimaryKey()[0])
        return;
    // The line goes after the log as stored now: a line another window or the service
    // wrote since this copy was read stays.
    invoice.UpdateStored([&](LRecord& stored) {
        // A record deleted meanwhile is not made again for its log.
        if (!stored.GetFields().GetFirst())
            return false;
        LStringLongTemplate<char> log;
        stored.GetString("InvLog", "", log);
        log.Append(line);
        stored.SetString("InvLog", log.c_str());
        if (printed)
            stored.SetString("InvoiceWasPrinted", "1");
        return true;
    });
}

} // namespace

void LInvoicePrintLog(LInvoice& invoice, bool printed) {
    char date[kLFixedBufferSize], time[kLFixedBufferSize];
    LDateTime::GetDateTime(LClockGetTime(), date, time);
    LStringLongTemplate<char> line;
    line.tsprintfappend(printed ? "%s %s 請求書%sが印刷されました。\r\n"
                                : "%s %s 請求書%sの印刷に失敗しました。\r\n",
                        date, time, invoice.GetPrimaryKey());
    AppendLine(invoice, line.c_str(), printed);
}

void LInvoicePrintLogLine(LInvoice& invoice, const char* line) {
    AppendLine(invoice, line, true);
}
