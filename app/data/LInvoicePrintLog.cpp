#include "app/data/LInvoicePrintLog.h"

#include "app/data/LDocuments.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

void LInvoicePrintLog(LInvoice& invoice, bool printed) {
    const char* key = invoice.GetPrimaryKey();
    if (!invoice.IsBound() || !key[0])
        return;
    char date[kLFixedBufferSize], time[kLFixedBufferSize];
    LDateTime::GetDateTime(LClockGetTime(), date, time);
    LStringLongTemplate<char> log;
    invoice.GetString("InvLog", "", log);
    log.tsprintfappend(printed ? "%s %s 請求書%sが印刷されました。\r\n"
                               : "%s %s 請求書%sの印刷に失敗しました。\r\n",
                       date, time, key);
    invoice.SetString("InvLog", log.c_str());
    if (printed)
        invoice.SetString("InvoiceWasPrinted", "1");
    invoice.Flush();
}
