#pragma once
// The rows of the order list and the quote list: which recorded orders or quotes and
// drafts pass the filters, the texts of their columns, the total and selection lines,
// and the quote's expected conversion rate. Nothing here needs a window.

#include "app/data/LListFilter.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLOrderListName = "OrderList";
inline constexpr const char* kLQuoteListName = "QuoteList";
inline constexpr const char* kLCreditNoteListName = "CreditNoteList";
// The customer filter's entry for every customer.
inline constexpr const char* kLListAllCustomers = "全て";

enum LOrderListCols : int {
    kLOrderListColDate = 0,
    kLOrderListColNumber = 1,
    kLOrderListColQuote = 2,
    kLOrderListColCustomer = 3,
    kLOrderListColSalesPerson = 4,
    kLOrderListColStatus = 5,
    kLOrderListColAmount = 6,
    kLOrderListColCount
};

enum LQuoteListCols : int {
    kLQuoteListColDate = 0,
    kLQuoteListColNumber = 1,
    kLQuoteListColCustomer = 2,
    kLQuoteListColSalesPerson = 3,
    kLQuoteListColStatus = 4,
    kLQuoteListColAmount = 5,
    kLQuoteListColRate = 6,
    kLQuoteListColDone = 7,
    kLQuoteListColCount
};

enum LCreditNoteListCols : int {
    kLCreditNoteListColDate = 0,
    kLCreditNoteListColNumber = 1,
    kLCreditNoteListColInvoices = 2,
    kLCreditNoteListColCustomer = 3,
    kLCreditNoteListColSalesPerson = 4,
    kLCreditNoteListColAmount = 5,
    kLCreditNoteListColRemaining = 6,
    kLCreditNoteListColCount
};

struct LSalesListRow {
    std::vector<std::string> texts;
    std::string key;
    // "Total" in minor units; false when the stored text is not a whole number.
    bool hasAmount = false;
    long long amount = 0;
    // A credit note's amount not yet applied to invoices.
    long long remaining = 0;
    // The stored "Status" (an order's or a quote's conversions).
    int status = 0;
    // The rates stored with the document differ from the business's taxes.
    bool taxRateChanged = false;
};

struct LSalesListRows {
    std::vector<LSalesListRow> rows;
    // The sum of the rows' amounts; an amount that would take it past 64 bits is left out.
    long long total = 0;
};

struct LOrderListQuery {
    // A selector lists recorded orders only, whatever the type says.
    bool selectMode = false;
    bool hideInvoiced = false;
    LListFilter filter;
    // Only orders of exactly this "Customer"; empty for every customer.
    std::string customer;
};

struct LQuoteListQuery {
    bool selectMode = false;
    bool hideOrdered = false;
    bool hideInvoiced = false;
    LListFilter filter;
    std::string searchWord;
    // Only quotes of exactly this "Customer"; empty for every customer.
    std::string customer;
    // Adds the expected conversion rate and the done columns.
    bool conversionTracking = false;
};

struct LCreditNoteListQuery {
    LListFilter filter;
    // Only credit notes of exactly this "Customer"; empty for every customer.
    std::string customer;
    // Left out when not empty.
    std::string excludedKey;
    // Only credit notes with an amount left to apply.
    bool onlyOpenAmounts = false;
};

// "Orders", then "OrdersDrafts", as the type chooses, each in its stored order.
LSalesListRows LOrderListQueryRows(LProfile& profile, const LOrderListQuery& query);
LSalesListRows LQuoteListQueryRows(LProfile& profile, const LQuoteListQuery& query);
// "CreditNotes", then "CreditNotesDrafts", as the filter's type chooses.
LSalesListRows LCreditNoteListQueryRows(LProfile& profile, const LCreditNoteListQuery& query);

// The lists of sales documents whose rows are read through the kept facts of their records.
enum class LSalesListKind { kOrders, kQuotes, kCreditNotes };

// What the rows of a list (recorded or drafts) are made from, shared between queries, and its
// version: rows of the same query made again while it is still alive at that version are the
// rows made before, so a page of them need not make them to know them unchanged.
struct LSalesListSource {
    std::shared_ptr<const void> value;
    unsigned long long version = 0;
};
// The source of the recorded documents' or the drafts' rows of kind; false when its rows also
// read what it does not follow (a credit note whose applied amounts are worked out from the
// invoices).
bool LSalesListSourceOf(LProfile& profile, LSalesListKind kind, bool drafts,
                        LSalesListSource& source);

// "全%d通　　合計金額：%s"
std::string LOrderListTotalLine(const LProfile& profile, const LSalesListRows& rows);
// "%d通の注文書を選択しました　　合計：%s"
std::string LOrderListSelectionLine(const LProfile& profile,
                                    const std::vector<const LSalesListRow*>& selected);
// "%d通の見積書。合計金額：%s"
std::string LQuoteListTotalLine(const LProfile& profile, const LSalesListRows& rows);
// "%d通の見積書を選択しました。合計 %s"
std::string LQuoteListSelectionLine(const LProfile& profile,
                                    const std::vector<const LSalesListRow*>& selected);

// "%d通の貸方票。合計金額：%s"
std::string LCreditNoteListTotalLine(const LProfile& profile, const LSalesListRows& rows);
// "%d通の貸方票を選択しました　　合計：%s"
std::string LCreditNoteListSelectionLine(const LProfile& profile,
                                         const std::vector<const LSalesListRow*>& selected);

// Boolean "QuoteConversionTracking" of Misc/"Quote", which is created when missing.
bool LQuoteListConversionTracking(LProfile& profile);
// The whole days from the date ("%.4d-%.2d-%.2d") at 00:00:00 to now, truncated toward
// zero; false for a date that cannot be read.
bool LQuoteElapsedDays(const char* date, time_t now, long long& days);
// Falls linearly from probability on the quote's date to 0 after time days, and below
// zero after that. A time of 0 or less leaves the rate at probability.
double LQuoteExpectedConversionRate(int probability, int time, long long days);
