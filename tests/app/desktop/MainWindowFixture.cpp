// Writes the business of the main window's end-to-end run into the home folder it is
// given: a named company with one recorded invoice, past its first start.
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "tests/app/desktop/FixtureSettings.h"

#include <cstdio>

int main() {
    LProfile business;
    {
        LRecord company;
        LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
        company.SetString("Name", "山田商店");
        company.SetBool("LogoImage", true);
    }
    LFileStoreListBase invoices(business.GetDataStore(), kLListInvoices, kLListKeyField);
    LRecord invoice;
    invoices.CreateNewRecord(invoice, "1001");
    invoice.SetString("Customer", "田中工業");
    invoice.SetString("Total", "11000");
    if (!invoice.Flush()) {
        fprintf(stderr, "the invoice was not written\n");
        return 1;
    }
    WritePastFirstStart("TALLIONWebacctbbtnonTALLIONInfobarRunRecurringon");
    return 0;
}
