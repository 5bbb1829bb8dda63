#pragma once
// A business as a real one is, made by the program's own operations with a fixed seed:
// invoices of 1 to 10 lines over three years (2024-2026) for 500 customers and 300 items,
// recorded from drafts as the desktop records them (with "AmountPaid" 0) and as the
// browser does (without it); 90 % of them paid by payments of the desktop's and the
// browser's payment paths and the pay-now path, some paying two invoices, some partly;
// credit notes applied to open invoices, orders and quotes, and recurring templates. One
// customer, the first, has a twentieth of the invoices, all of them open.
//
// For 20,000 invoices: 15,000 payments, 300 credit notes, 100 orders and 100 quotes, 20
// templates; a smaller business scales all but the customers, items and templates.

#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LItem.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/data/LTotals.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchTaxRates.h"
#include "llib/gen/LFileUpdateLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

struct BenchBusinessPlan {
    int invoices = 20000;
    int customers = 500;
    int items = 300;
    int payments = 15000;
    int creditNotes = 300;
    int orders = 100;
    int quotes = 100;
    int recurring = 20;
    // The open invoices of the first customer.
    int bigCustomerOpen = 1000;
};

inline BenchBusinessPlan BenchBusinessPlanFor(int invoices) {
    BenchBusinessPlan plan;
    plan.invoices = invoices;
    plan.payments = invoices * 3 / 4;
    plan.creditNotes = invoices * 3 / 200;
    plan.orders = plan.quotes = invoices / 200;
    plan.bigCustomerOpen = invoices / 20;
    return plan;
}

struct BenchBusinessMade {
    BenchBusinessPlan plan;
    int paidInvoices = 0;
    int payments = 0;
    int partPayments = 0;
    int severalInvoicePayments = 0;
    int creditNotes = 0;
    double seconds = 0;
    std::string bigCustomer;
    // A recorded invoice of an ordinary customer, unpaid.
    std::string unpaidInvoice;
};

namespace bench_business {

inline std::string CustomerName(int i) {
    char name[64];
    snprintf(name, sizeof name, "株式会社サンプル商事%05d", i + 1);
    return name;
}

inline std::string ItemCode(int i) {
    char code[32];
    snprintf(code, sizeof code, "ITEM-%03d", i + 1);
    return code;
}

inline long long ItemPrice(int i) {
    return 300 + (i * 7919) % 49700;
}

// Day d (0 onwards) of the three years from 2024-01-01.
inline std::string DateOfDay(int day) {
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2024;
    for (;;) {
        const int days = year % 4 == 0 ? 366 : 365;
        if (day < days)
            break;
        day -= days;
        ++year;
    }
    int month = 0;
    for (;; ++month) {
        const int days = monthDays[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
        if (day < days)
            break;
        day -= days;
    }
    char date[48];
    snprintf(date, sizeof date, "%04d-%02d-%02d", year, month + 1, day + 1);
    return date;
}

inline constexpr int kDays = 366 + 365 + 365;

template <class Document>
void WriteLines(Document& document, std::mt19937& random, int plan) {
    std::uniform_int_distribution<int> count(1, 10), item(0, plan - 1), qty(1, 5);
    const int lines = count(random);
    document.SetInt("ItemCount", lines);
    for (int line = 0; line < lines; ++line) {
        const int i = item(random);
        document.SetString(LQVItemField(line, "Code"), ItemCode(i).c_str());
        document.SetString(LQVItemField(line, "Description"),
                           ("事務用品 " + ItemCode(i) + " 5冊セット").c_str());
        document.SetFloat(LQVItemField(line, "Qty"), qty(random));
        document.SetInt64(LQVItemField(line, "UnitValue"), ItemPrice(i));
        document.SetString(LQVItemField(line, "TaxName"), "消費税");
    }
}

template <class Document>
void WriteHeader(Document& document, const std::string& customer, const std::string& date) {
    document.SetString("Customer", customer.c_str());
    document.SetString("Date", date.c_str());
    document.SetString("SalesPerson", "佐藤");
    document.SetString("UseOldTaxRates", "0");
    document.SetInt("PaymentTerms", 2);
}

struct Invoice {
    std::string key;
    int customer = 0;
    long long total = 0;
};

// A payment of the customer for the invoices' amounts, by one of the three paths.
inline void Pay(LProfile& profile, const std::string& customer, const std::string& date,
                const std::vector<std::pair<std::string, long long>>& shares, int path) {
    long long amount = 0;
    std::string keys;
    for (const auto& share : shares) {
        amount += share.second;
        keys += (keys.empty() ? "" : ",") + share.first;
    }
    if (path == 2 && shares.size() == 1) {
        // Pay-now: the invoice's editor's payment.
        LInvoice invoice;
        char key[kLFixedBufferSize];
        if (LInvoiceOpen(profile, invoice, shares[0].first.c_str()))
            LInvoiceRecordPayment(profile, invoice, amount, "振込", "", key);
        return;
    }
    LPaymentRecordEntry entry;
    entry.date = date;
    entry.customer = customer;
    entry.method = "振込";
    entry.amount = amount;
    for (const auto& share : shares)
        entry.invoices.push_back({share.first});
    const auto retotal = [&](const char* name) { LPaymentRetotalQuietly(profile, name); };
    if (path == 0) {
        // The desktop's dialog: each row's amount applied to its invoice.
        LPaymentRecord(
            profile, entry,
            [&](LPaymentPlan& plan) {
                for (const auto& share : shares)
                    plan.Set(share.first.c_str(), share.second);
            },
            retotal);
    } else {
        // The browser's dialog: the chosen invoices, in their order.
        LPaymentRecord(
            profile, entry,
            [&](LPaymentPlan& plan) {
                LSortedInvoiceList list(profile);
                list.LoadInvoicesById(keys.c_str());
                LPaymentPlanShareOut(plan, amount, false, list);
            },
            retotal);
    }
}

// A draft invoice of a few lines for a customer, written; key becomes its key.
inline bool MakeDraftInvoice(LProfile& profile, int items, char* key) {
    LInvoice draft;
    if (!LInvoiceCreateDraft(profile, draft))
        return false;
    WriteHeader(draft, CustomerName(7), "2026-12-01");
    std::mt19937 random(7);
    WriteLines(draft, random, items);
    LInvoiceSumTotals(profile, draft);
    const bool written = draft.Flush();
    snprintf(key, kLFixedBufferSize, "%s", draft.GetPrimaryKey());
    return written;
}

// A draft credit note of one line (a discount) for the customer, written; key becomes its key.
inline bool MakeDraftCreditNote(LProfile& profile, const std::string& customer,
                                const std::string& date, char* key) {
    LCreditNote draft;
    if (!LCreditNoteCreateDraft(profile, draft))
        return false;
    WriteHeader(draft, customer, date);
    draft.SetInt("ItemCount", 1);
    draft.SetString(LQVItemField(0, "Code"), ItemCode(0).c_str());
    draft.SetString(LQVItemField(0, "Description"), "値引き");
    draft.SetFloat(LQVItemField(0, "Qty"), 1);
    draft.SetInt64(LQVItemField(0, "UnitValue"), ItemPrice(0) / 2);
    draft.SetString(LQVItemField(0, "TaxName"), "消費税");
    LCreditNoteSumTotals(profile, draft);
    const bool written = draft.Flush();
    snprintf(key, kLFixedBufferSize, "%s", draft.GetPrimaryKey());
    return written;
}

// The recorded credit note applied to the invoice, as its dialog applies it.
inline bool ApplyCreditNote(LProfile& profile, const char* key, const std::string& invoice) {
    LCreditNote creditNote;
    if (!LCreditNoteOpen(profile, creditNote, key))
        return false;
    LSortedInvoiceList list(profile);
    list.LoadInvoicesById(invoice.c_str());
    LCreditNoteApplySelectedInvoices(creditNote, profile, list);
    return true;
}

} // namespace bench_business

// Makes the business of the plan in the profile's business (an empty one).
inline BenchBusinessMade BenchMakeBusiness(LProfile& profile, const BenchBusinessPlan& plan) {
    using namespace bench_business;
    const auto start = std::chrono::steady_clock::now();
    // Made whole, then flushed to the disk once: no write waits for the disk on its own.
    const std::string folder = profile.GetDatabaseName();
    LFileMarkUnsyncedTree(folder.c_str());
    BenchBusinessMade made;
    made.plan = plan;
    std::mt19937 random(20261215);
    BenchWriteTaxRates(profile);
    {
        const LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
        for (int i = 0; i < plan.items; ++i) {
            LItem item;
            items.CreateNewRecord(item, ItemCode(i).c_str());
            item.SetString("Description", ("事務用品 " + ItemCode(i) + " 5冊セット").c_str());
            item.SetInt64("Value", ItemPrice(i));
            item.SetInt("TaxRate", 1);
            item.Flush();
        }
    }
    BenchWriteCustomers(profile, plan.customers);
    made.bigCustomer = CustomerName(0);

    // Invoices in date order; every twentieth is the first customer's, open.
    const int bigEvery = plan.bigCustomerOpen > 0 ? plan.invoices / plan.bigCustomerOpen : 0;
    const int unpaidTarget = plan.invoices / 10 - plan.bigCustomerOpen;
    const int ordinary = plan.invoices - plan.bigCustomerOpen;
    std::uniform_int_distribution<int> customerOf(1, plan.customers - 1);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<std::vector<Invoice>> paidOf(plan.customers);
    std::vector<Invoice> unpaid;
    for (int i = 0; i < plan.invoices; ++i) {
        const bool big = bigEvery > 0 && i % bigEvery == bigEvery - 1;
        Invoice invoice;
        invoice.customer = big ? 0 : customerOf(random);
        LInvoice draft;
        LInvoiceCreateDraft(profile, draft);
        WriteHeader(draft, CustomerName(invoice.customer),
                    DateOfDay(static_cast<int>(static_cast<long long>(i) * kDays / plan.invoices)));
        WriteLines(draft, random, plan.items);
        // A third are recorded from the browser, which stores no amount paid.
        if (i % 3 != 0)
            draft.SetInt64("AmountPaid", 0);
        LInvoiceSumTotals(profile, draft);
        draft.Flush();
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
        draft.Invalidate();
        if (!LInvoiceRecord(profile, key, false, "", true))
            continue;
        invoice.key = key;
        LInvoice recorded;
        if (LInvoiceOpen(profile, recorded, key))
            invoice.total = recorded.GetInt64("Total", 0);
        if (big || chance(random) < static_cast<double>(unpaidTarget) / ordinary)
            unpaid.push_back(invoice);
        else
            paidOf[static_cast<size_t>(invoice.customer)].push_back(invoice);
    }
    for (const Invoice& invoice : unpaid)
        if (invoice.customer != 0) {
            made.unpaidInvoice = invoice.key;
            break;
        }

    // Payments: a payment per invoice, but some pay two and some pay in two parts; the
    // shares are tuned to give the plan's number of payments for the paid invoices.
    const double paidCount = plan.invoices - plan.invoices / 10;
    const double partShare = 0.05;
    const double pairShare =
        plan.payments > 0 ? std::max(0.0, (1 + partShare) * paidCount / plan.payments - 1) : 0;
    int path = 0;
    for (std::vector<Invoice>& invoices : paidOf) {
        for (size_t i = 0; i < invoices.size(); ++i) {
            const Invoice& invoice = invoices[i];
            const std::string customer = CustomerName(invoice.customer);
            const double r = chance(random);
            std::string date = DateOfDay(kDays - 1);
            path = (path + 1) % 3;
            if (r < pairShare && i + 1 < invoices.size()) {
                const Invoice& next = invoices[++i];
                Pay(profile, customer, date, {{invoice.key, invoice.total}, {next.key, next.total}},
                    path);
                ++made.severalInvoicePayments;
                made.paidInvoices += 2;
                ++made.payments;
                continue;
            }
            if (r < pairShare + partShare) {
                const long long half = invoice.total / 2;
                Pay(profile, customer, date, {{invoice.key, half}}, path);
                Pay(profile, customer, date, {{invoice.key, invoice.total - half}}, (path + 1) % 2);
                ++made.partPayments;
                made.payments += 2;
                ++made.paidInvoices;
                continue;
            }
            Pay(profile, customer, date, {{invoice.key, invoice.total}}, path);
            ++made.payments;
            ++made.paidInvoices;
        }
    }

    // Credit notes of one line, each applied to an open invoice of an ordinary customer.
    for (const Invoice& invoice : unpaid) {
        if (made.creditNotes >= plan.creditNotes)
            break;
        if (invoice.customer == 0)
            continue;
        char key[kLFixedBufferSize];
        if (!MakeDraftCreditNote(profile, CustomerName(invoice.customer), DateOfDay(kDays - 1),
                                 key) ||
            !LCreditNoteRecord(profile, key, false) || !ApplyCreditNote(profile, key, invoice.key))
            continue;
        ++made.creditNotes;
    }

    // Orders and quotes, recorded from drafts.
    std::uniform_int_distribution<int> anyDay(0, kDays - 1);
    for (int i = 0; i < plan.orders + plan.quotes; ++i) {
        const std::string customer = CustomerName(customerOf(random));
        const std::string date = DateOfDay(anyDay(random));
        // A draft of the type, written, totalled and recorded.
        auto record = [&](auto draft, auto create, auto sum, auto recordDraft) {
            create(profile, draft);
            WriteHeader(draft, customer, date);
            WriteLines(draft, random, plan.items);
            sum(profile, draft);
            draft.Flush();
            char key[kLFixedBufferSize];
            snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
            draft.Invalidate();
            recordDraft(key);
        };
        if (i < plan.orders)
            record(LOrder(), LOrderCreateDraft, LOrderSumTotals,
                   [&](char* key) { LOrderRecord(profile, key, false, true); });
        else
            record(LQuote(), LQuoteCreateDraft, LQuoteSumTotals,
                   [&](char* key) { LQuoteRecord(profile, key, false); });
    }

    // Monthly templates, last run at the start of the last month.
    for (int i = 0; i < plan.recurring; ++i) {
        LInvoice recurring;
        if (!LInvoiceCreateRecurring(profile, recurring))
            break;
        WriteHeader(recurring, CustomerName(customerOf(random)), DateOfDay(kDays - 31));
        WriteLines(recurring, random, plan.items);
        recurring.SetInt64("AmountPaid", 0);
        recurring.SetInt("RecurInterval", kLRecurMonthly);
        recurring.SetString("RecurLast", DateOfDay(kDays - 31).c_str());
        LInvoiceSumTotalsUnsaved(profile, recurring);
        recurring.Flush();
    }
    LFileUnmarkUnsyncedTree(folder.c_str());
    sync();
    made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return made;
}

inline void BenchPrintBusiness(FILE* out, const BenchBusinessMade& made) {
    fprintf(out,
            "business: %d invoices (%d paid, %d open of %s), %d customers, %d items, %d payments "
            "(%d paying two invoices, %d invoices paid in two parts), %d credit notes, %d orders, "
            "%d quotes, %d templates; made in %.1f s\n",
            made.plan.invoices, made.paidInvoices, made.plan.bigCustomerOpen,
            made.bigCustomer.c_str(), made.plan.customers, made.plan.items, made.payments,
            made.severalInvoicePayments, made.partPayments, made.creditNotes, made.plan.orders,
            made.plan.quotes, made.plan.recurring, made.seconds);
}

// The business of the size TALLION_BENCH_INVOICES names (2,000 invoices when unset), made in
// the current business and described on standard output: the load scripts' business.
inline BenchBusinessMade BenchMakeBusinessSizedByEnvironment() {
    const char* size = getenv("TALLION_BENCH_INVOICES");
    BenchBusinessMade made;
    {
        LProfile business;
        made = BenchMakeBusiness(business, BenchBusinessPlanFor(size ? atoi(size) : 2000));
    }
    BenchPrintBusiness(stdout, made);
    return made;
}
