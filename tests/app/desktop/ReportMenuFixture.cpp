// Writes the business of the report run from the main window's menu into the home folder
// it is given: a named company in yen, one customer with one invoice dated today; past its
// first start.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/desktop/FixtureSettings.h"

#include <cstdio>

int main() {
    LProfile business;
    {
        LRecord company;
        LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
        company.SetString("Name", "山田商店");
    }
    {
        LRecord options;
        LOptionRecordOpen(business, options, "Options");
        options.SetString("CurrencySymbol", "￥");
        options.SetString("CurrencyDigits", "0");
        options.SetString("ThousandsSymbol", ",");
    }
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    LRecord customer;
    customers.CreateNewRecord(customer, "田中工業");
    customer.SetString("Name", "田中工業");
    LRecord invoice;
    business.GetInvoices().CreateNewRecord(invoice, "2001");
    invoice.SetString("Customer", "田中工業");
    invoice.SetString("Date", today);
    invoice.SetString("Total", "3300");
    invoice.SetString("TaxAmountCount", "1");
    invoice.SetString("TaxAmount1", "300");
    invoice.SetString("TaxAmountName1", "消費税");
    if (!customer.Flush() || !invoice.Flush()) {
        fprintf(stderr, "the business was not written\n");
        return 1;
    }
    WritePastFirstStart("TALLIONWebacctbbtnonTALLIONInfobarRunRecurringon"
                        "TALLIONShowPreviewV2offTALLIONShowPreviewOnceoff");
    return 0;
}
