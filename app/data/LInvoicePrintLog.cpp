#include "app/data/LInvoicePrintLog.h"

#include "app/data/LDocuments.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <string>

namespace {

// The offset after which at most kLInvoiceLogMaxLines lines (ending in "\n") remain.
size_t NewestLinesStart(const char* log, size_t length) {
    size_t lines = 0;
    for (size_t at = length; at > 0; --at) {
        if (log[at - 1] != '\n' || at == length)
            continue;
        if (++lines == kLInvoiceLogMaxLines)
            return at;
    }
    return 0;
}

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
        LInvoiceLogAppend(log, line);
        stored.SetString("InvLog", log.c_str());
        if (printed)
            stored.SetString("InvoiceWasPrinted", "1");
        return true;
    });
}

} // namespace

void LInvoiceLogAppend(LStringLongTemplate<char>& log, const char* line) {
    log.Append(line);
    const size_t start = NewestLinesStart(log.c_str(), log.GetLength());
    if (start > 0) {
        const std::string newest(log.c_str() + start, log.GetLength() - start);
        log = newest.c_str();
    }
}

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
