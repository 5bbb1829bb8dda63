/*
 * Builds the tax report of a period: the tax on invoices summed by tax name, the tax on credit
 * notes likewise, and the difference as the amount owed. GenerateReport lays out the rows for both
 * variants and leaves the invoice part to CollectInvoiceTaxes. The accrual variant takes the whole
 * tax of invoices in the period; the cash variant starts from the period's payments and takes a
 * share of the tax of the invoices they were applied to. Both add through AddTax, which keeps the
 * sums by name and the running total in step.
 */
#include "app/print/LReportSalesTax.h"

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LReportAmounts.h"
#include "app/print/LReportGenerate.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The (invoice key, amount) pairs a payment is applied with, walked until either list ends.
template <class Visit>
void ForEachApplication(LPayment& payment, LProfile& profile, Visit&& visit) {
    // The two lists are matched by position, so a surplus in the longer one is ignored: three keys
    // with two amounts give two visits.
    LStringLongTemplate<char> keys, amounts;
    payment.GetAppliedToInvoices(keys, profile);
    payment.GetAppliedToInvoiceAmounts(amounts, profile);
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next())
        visit(key.GetItem().c_str(), ttoi64template(amount.GetItem().c_str()));
}

} // namespace

// The entry with the null title closes the list. Rows are added with two cells to match these
// columns, the text first and the amount second, so cell 1 is the amount.
const LVColDynamicGlobal LReportSalesTaxBase::reportCols[] = {
    {"税金", 32, kLColumnAlignLeft, true},
    {"合計", 15, kLColumnAlignRight, false},
    {nullptr, -1, 4, false},
};

// titleFormat must hold exactly one %s, which receives the business's tax label.
LReportSalesTaxBase::LReportSalesTaxBase(LProfile& profile, LDTPeriod& period,
                                         const char* titleFormat)
    : LReportBase(profile, reportCols, true, true), pPeriod(&period), m_days(period) {
    char label[kLFixedBufferSize];
    LReportGetTaxLabel(profile, label);
    tplsnprintf(szTitle, sizeof szTitle, titleFormat, label);
    tplsnprintf(szSubTitlePrefix, sizeof szSubTitlePrefix, "%s", "期間：");
    LReportSetPeriodSubTitle(*this, period, "%s～%s");
    table.SetSortColumn(1);
}

// Adds one amount to its tax name's sum, which starts from zero when the name is new, and to the
// total. Both additions saturate, so an overflow stops at the limit instead of wrapping to the
// other sign.
void LReportSalesTaxBase::AddTax(TaxSums& sums, const char* name, long long amount,
                                 long long& total) {
    long long zero = 0;
    sums.SetValue(name, LMoneyAddSaturated(sums.GetValue(name, zero), amount));
    total = LMoneyAddSaturated(total, amount);
}

void LReportSalesTaxBase::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    char label[kLFixedBufferSize];
    LReportGetTaxLabel(profile, label);
    const bool parentheses = LReportUsesParentheses(profile);
    {
        // Read before any tax is gathered, because its negation is passed to
        // LReportForEachTaxAmount for every invoice and credit note.
        LInvoiceOptions invoiceOptions;
        LOptionRecordOpen(profile, invoiceOptions);
        m_bCombinedSeparately = invoiceOptions.GetOptionBool("DisplayCombinedTaxSeparately");
    }
    // Used as a set that lives through both sections, unlike sums, which is cleared between them.
    // A tax found on invoices and on credit notes is therefore counted once in iCount: A and B on
    // invoices and A on credit notes make 2.
    LMap<LMapStringKeyTemplate<char>, bool> names;
    auto addRows = [&](TaxSums& sums, bool withParentheses) {
        for (const auto* node = sums.GetNodes().GetFirst(); node; node = node->pNext) {
            char amount[kLFixedBufferSize];
            LReportFormatMoney(profile, node->value, withParentheses, amount);
            table.AddRow(kLReportRowDetail, {node->key.sz, amount});
            names.SetValue(node->key.sz, true);
        }
    };
    char text[kLFixedBufferSize], amount[kLFixedBufferSize];
    // The invoices.
    TaxSums sums;
    long long collected = 0;
    CollectInvoiceTaxes(sums, collected);
    addRows(sums, false);
    tplsnprintf(text, sizeof text, "請求書から回収済みの%s", label);
    LReportFormatMoney(profile, collected, false, amount);
    table.AddRow(kLReportRowFinal, {text, amount});
    // The credit notes.
    sums.Clear();
    long long credited = 0;
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        if (LReportRecordInPeriod(creditNote, m_days) && !LReportIsTaxExempt(creditNote))
            LReportForEachTaxAmount(
                creditNote, !m_bCombinedSeparately,
                [&](const char* name, long long tax) { AddTax(sums, name, tax, credited); });
        return true;
    });
    addRows(sums, parentheses);
    tplsnprintf(text, sizeof text, "貸方票から支払済みの%s", label);
    // The total is negated for this row only: with 300 credited it shows minus 300, while the rows
    // by tax name above show their sums as gathered.
    LReportFormatMoney(profile, LMoneySubtractSaturated(0, credited), parentheses, amount);
    table.AddRow(kLReportRowFinal, {text, amount});
    // What is owed.
    table.AddRow(kLReportRowBlank, {"", ""});
    tplsnprintf(text, sizeof text, "今期の売上等産出額中、未払いの%s", label);
    // Uses credited with its original sign: 1000 collected and 300 credited leave 700 owed. More
    // credited than collected gives a negative amount.
    const long long owed = LMoneySubtractSaturated(collected, credited);
    LReportFormatMoney(profile, owed, parentheses, amount);
    table.AddRow(kLReportRowFinal, {text, amount})->SetCellFlags(1, kLReportCellOverline);
    iCount = static_cast<int>(names.GetNodes().GetCount());
    LReportSetSummaryCount(*this, 0, "税金の種類：", iCount);
    tplsnprintf(text, sizeof text, "回収済み%s合計：", label);
    LReportSetSummary(*this, 1, text, amount);
}

LReportSalesTax::LReportSalesTax(LProfile& profile, LDTPeriod& period)
    : LReportSalesTaxBase(profile, period, "%s報告書- 見越計上") {}

// Counts the full tax of an invoice by the invoice's own date; payments are not looked at.
void LReportSalesTax::CollectInvoiceTaxes(TaxSums& sums, long long& collected) {
    LForEachRecord<LInvoice>(table.GetProfile()->GetInvoices(), [&](LInvoice& invoice) {
        if (LReportRecordInPeriod(invoice, m_days) && !LReportIsTaxExempt(invoice))
            LReportForEachTaxAmount(
                invoice, !CombinedSeparately(),
                [&](const char* name, long long tax) { AddTax(sums, name, tax, collected); });
        return true;
    });
}

QVReportCashSalesTax::QVReportCashSalesTax(LProfile& profile, LDTPeriod& period)
    : LReportSalesTaxBase(profile, period, "%s報告書- 現金") {}

// Works in three passes whose order matters: the payments of the period name the invoices, a
// second walk adds what was paid on those invoices earlier, and only then are the invoices opened
// and their taxes shared out.
void QVReportCashSalesTax::CollectInvoiceTaxes(TaxSums& sums, long long& collected) {
    LProfile& profile = *table.GetProfile();
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    // What the payments of the period paid on each invoice, in order of first appearance,
    // and what was paid on those invoices before the period's first day.
    std::vector<std::string> paidInvoices;
    // The maps have no defined order, so paidInvoices keeps the keys in the order found and drives
    // the last pass.
    std::unordered_map<std::string, long long> paidInPeriod, paidBefore;
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        if (!LReportRecordInPeriod(payment, m_days))
            return true;
        ForEachApplication(payment, profile, [&](const char* key, long long amount) {
            // emplace leaves an existing entry alone and reports whether it added one, so an
            // invoice paid twice in the period, with 2000 and 1500, is listed once with 3500.
            auto [entry, added] = paidInPeriod.emplace(key, 0);
            if (added)
                paidInvoices.emplace_back(key);
            entry->second = LMoneyAddSaturated(entry->second, amount);
        });
        return true;
    });
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        char date[kLFixedBufferSize];
        payment.GetString("Date", "", date);
        time_t t = 0;
        // The payment's day is taken at noon. With a period that starts at midnight, a payment
        // dated on the first day is later than the start and is passed over here, while one dated
        // the day before counts as earlier.
        LDateTime::SetDateTime(t, date, "12:00:00");
        if (t > pPeriod->start.t)
            return true;
        ForEachApplication(payment, profile, [&](const char* key, long long amount) {
            // Needs the first pass to be complete: an invoice with no payment in the period is
            // left out, however much was paid on it before.
            if (paidInPeriod.count(key)) {
                long long& before = paidBefore[key];
                before = LMoneyAddSaturated(before, amount);
            }
        });
        return true;
    });
    for (const std::string& key : paidInvoices) {
        LInvoice invoice;
        // A payment may name an invoice that does not open; its amount then adds nothing to the
        // report, as with a tax-exempt invoice.
        if (!profile.GetInvoices().Open(invoice, key.c_str()) || LReportIsTaxExempt(invoice))
            continue;
        const long long inPeriod = paidInPeriod[key];
        // An invoice with no earlier payment has no entry in paidBefore, and the lookup then
        // yields 0, which leaves base at the invoice's Total.
        long long base = LMoneySubtractSaturated(invoice.GetInt64("Total", 0), paidBefore[key]);
        if (base < 0)
            base = inPeriod;
        long long ratio = 0;
        if (!LQVCashShareRatio(inPeriod, base, ratio))
            continue;
        LReportForEachTaxAmount(invoice, !CombinedSeparately(),
                                [&](const char* name, long long tax) {
                                    long long part = 0;
                                    // A share that cannot be computed drops this one tax; the
                                    // invoice's other taxes are still added.
                                    if (LQVCashSharePart(tax, ratio, part))
                                        AddTax(sums, name, part, collected);
                                });
    }
}
