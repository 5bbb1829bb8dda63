/*
 * Builds the rows in two steps. Each payment file is first reduced to a PaymentFacts of plain
 * texts, which LKeptRecordFacts keeps; the loop then filters those facts by kind, customer and
 * day, and only for the rows that remain parses the amount, adds it to the total and fills the
 * column texts.
 */
#include "app/data/LPaymentListRows.h"

#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"

namespace {

// What the list needs of one payment, kept per payment file.
struct PaymentFacts {
    bool refund = false;
    std::string date;
    std::string customer;
    std::string method;
    // The stored text, not a number, so that an amount that cannot be read can still be shown as
    // it stands.
    std::string amount;
    std::string reference;
    std::string invoices;
    // The invoice list of the older form follows the invoices' totals: read when listed.
    bool derivedInvoices = false;
};

} // namespace

LSalesListRows LPaymentListQueryRows(LProfile& profile, const LPaymentListQuery& query) {
    LSalesListRows result;
    std::string firstDay, lastDay;
    const bool dateFiltered = LListFilterGetDays(query.filter, firstDay, lastDay);
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    // What the lambda returns is kept per payment file, so it may hold only what follows from that
    // file; anything that depends on other records belongs in the loop below.
    const auto kept = LKeptRecordFacts<PaymentFacts, LPayment>(
        payments, "payment list", "", [&profile](LPayment& payment) {
            PaymentFacts facts;
            facts.refund = payment.GetBool("IsRefund", false);
            facts.date = LListFieldText(payment, "Date");
            facts.customer = LListFieldText(payment, "Customer");
            facts.method = LListFieldText(payment, "PaymentMethod");
            facts.amount = LListFieldText(payment, "Amount");
            facts.reference = LListFieldText(payment, "PayRefNumber");
            // A payment with an "InvoiceNumber" but no "InvoiceAmounts" is of the older form; one
            // with neither is not, and its list is read here.
            facts.derivedInvoices = !payment.TestFieldExists("InvoiceAmounts") &&
                                    !LListFieldText(payment, "InvoiceNumber").empty();
            if (!facts.derivedInvoices) {
                LStringLongTemplate<char> invoices;
                payment.GetAppliedToInvoices(invoices, profile);
                facts.invoices = invoices.c_str();
            }
            return facts;
        });
    for (const auto& record : *kept) {
        const PaymentFacts& payment = record->facts;
        if (payment.refund != query.refund)
            continue;
        // An exact comparison: a name that differs only in case does not match.
        if (!query.customer.empty() && query.customer != payment.customer)
            continue;
        if (dateFiltered && !LListFilterDayInRange(payment.date.c_str(), firstDay, lastDay))
            continue;
        LSalesListRow row;
        row.key = record->key;
        row.hasAmount = LListReadStoredAmount(payment.amount.c_str(), row.amount);
        // A row whose amount cannot be added to the total loses hasAmount too, and its column then
        // shows the stored text.
        if (row.hasAmount && !LMoneyAdd(result.total, row.amount))
            row.hasAmount = false;
        row.texts.resize(kLPaymentListColCount);
        row.texts[kLPaymentListColDate] = payment.date;
        row.texts[kLPaymentListColNumber] = row.key;
        row.texts[kLPaymentListColCustomer] = payment.customer;
        row.texts[kLPaymentListColMethod] = payment.method;
        row.texts[kLPaymentListColAmount] =
            (row.hasAmount ? LListMoneyText(profile, row.amount) : payment.amount) + " ";
        row.texts[kLPaymentListColInvoices] = payment.invoices;
        LPayment stored;
        // Opened again only for rows that passed the filters; if the record cannot be opened, the
        // column stays empty, since the facts hold no list for it.
        if (payment.derivedInvoices && payments.Open(stored, row.key.c_str())) {
            LStringLongTemplate<char> invoices;
            stored.GetAppliedToInvoices(invoices, profile);
            row.texts[kLPaymentListColInvoices] = invoices.c_str();
        }
        row.texts[kLPaymentListColReference] = payment.reference;
        result.rows.push_back(std::move(row));
    }
    return result;
}
