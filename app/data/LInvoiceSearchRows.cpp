/*
 * Turns the invoices of one list that belong to one customer into rows of text, appended to the
 * caller's vector. The walk compares the customer field of an invoice and builds a row on a match,
 * where the total first passes a strict number check that decides between money format and the
 * stored text.
 */
#include "app/data/LInvoiceSearchRows.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LMoneyFormat.h"

#include <charconv>
#include <cstring>

namespace {

// A stored amount is a signed whole number of minor units and nothing else.
bool ReadStoredAmount(const char* text, long long& amount) {
    const char* end = text + strlen(text);
    auto [stop, error] = std::from_chars(text, end, amount);
    // The whole text must be consumed: "1200" and "-50" are read, while "", "12.5" and "+5" fail.
    return text != end && error == std::errc() && stop == end;
}

std::string TotalText(const LProfile& profile, const LInvoice& invoice) {
    char stored[kLFixedBufferSize];
    invoice.GetString("Total", "", stored);
    long long amount = 0;
    if (!ReadStoredAmount(stored, amount))
        return stored;
    char money[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, money, "", false);
    return money;
}

std::string FieldText(const LInvoice& invoice, const char* name) {
    char text[kLFixedBufferSize];
    invoice.GetString(name, "", text);
    return text;
}

} // namespace

void LInvoiceSearchAddRows(const LProfile& profile, const LInvoiceList& list, const char* customer,
                           std::vector<LInvoiceSearchRow>& rows) {
    LForEachRecord<LInvoice>(list, [&](LInvoice& invoice) {
        if (LCustomerKeysEqual(FieldText(invoice, "Customer").c_str(), customer))
            rows.push_back({FieldText(invoice, "Date"), invoice.GetPrimaryKey(),
                            FieldText(invoice, "SalesPerson"), TotalText(profile, invoice)});
        // True keeps the walk going, so that later matches are found too.
        return true;
    });
}
