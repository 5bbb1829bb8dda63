#pragma once
// The rows of the invoice list: which recorded invoices and drafts pass the list's filters
// and search word, the texts of their columns, and the total line. The list window shows
// these rows; nothing here needs a window.

#include "app/data/LListFilter.h"
#include "app/data/LListRowTexts.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLInvoiceListName = "InvoiceList";

// The columns of the list, in their order.
enum LInvoiceListCols : int {
    kLInvoiceListColDate = 0,
    kLInvoiceListColNumber = 1,
    kLInvoiceListColOrder = 2,
    kLInvoiceListColCustomer = 3,
    kLInvoiceListColSalesPerson = 4,
    kLInvoiceListColAmount = 5,
    kLInvoiceListColBalance = 6,
    kLInvoiceListColStatus = 7,
    kLInvoiceListColCount
};

// Which lists the opener allows: the type pull-down's choice, drafts only, or both.
enum LInvoiceTypes : int {
    kLInvoiceTypesByPullDown = 0,
    kLInvoiceTypesDrafts = 1,
    kLInvoiceTypesAll = 2,
};

// The entries of the type pull-down, as every list has them.
enum LInvoiceListType : int {
    kLInvoiceListTypeRecorded = kLListTypeRecorded,
    kLInvoiceListTypeDrafts = kLListTypeDrafts,
    kLInvoiceListTypeAll = kLListTypeAll,
    kLInvoiceListTypeCount = kLListTypeCount
};
inline const char* const* const szaInvoiceListTypes = szaListTypes;

struct LInvoiceListQuery {
    LInvoiceTypes types = kLInvoiceTypesByPullDown;
    // Period, dates and the type pull-down's text; a text of no entry, such as the empty
    // one of a business that never chose, stands for "記録済み" as the pull-down shows it.
    LListFilter filter;
    // When not empty, only invoices of exactly this "Customer".
    std::string customer;
    // When not empty, the invoice of exactly this key is left out.
    std::string excludedKey;
    // The search field's text, trimmed before use.
    std::string searchWord;
    // False leaves the amount and balance texts of whole amounts empty, for a caller that
    // shows only some rows to fill them with LInvoiceListFormatMoney.
    bool moneyTexts = true;
};

struct LInvoiceListRow {
    std::array<std::string, kLInvoiceListColCount> texts;
    std::string key;
    // "Total" in minor units; false when the stored text is not a whole number.
    bool hasAmount = false;
    long long amount = 0;
    // What the browser's list shows beside the window's columns.
    std::string customerPO;
    bool draft = false;
    int status = 0;
    // Total less the payments; 0 for a draft or an unreadable total.
    long long owed = 0;
    // A recorded invoice whose tax rates are no longer the business's (its editor asks
    // which to keep).
    bool taxRateChanged = false;
    // Given anew each time a row is made, never to another row: what a page keeps of the row
    // as written stays the row's while its stamp is the same. 0 for a row made elsewhere.
    unsigned long long stamp = 0;
};

struct LInvoiceListRows {
    std::vector<LInvoiceListRow> rows;
    // The sum of the rows' amounts; an amount that would take it past 64 bits is left out.
    long long total = 0;
    // Kept rows are changed in place once no one reads them (a row made again, put in or
    // taken out): a new revision each time, so that what is kept about them elsewhere (a
    // sort's order) can tell it is out of date.
    unsigned long long revision = 0;
    // When the last step from revision `followed` to this one only made rows again in their
    // places (none put in, taken out or moved), those rows' places; `followed` 0 otherwise.
    unsigned long long followed = 0;
    std::vector<size_t> remade;
};

// The rows of "Invoices" and then "InvoicesDrafts", as the query's types choose, each in
// its list's stored order. Without a search word, what each row needs of its invoice is
// read only once the list's folder changed (app/data/LListSnapshots.h), and the recorded
// invoices come in their keys' order, where a new one takes its place.
LInvoiceListRows LInvoiceListQueryRows(LProfile& profile, const LInvoiceListQuery& query);

// The same rows, shared: kept between queries while the invoices and the business's options
// are unchanged, for a query without a search word whose amounts paid the invoices hold. A
// list page asked for again and again reads them once. Money texts are kept with them in the
// profile's currency format, made again only for a changed row or a changed format.
std::shared_ptr<const LInvoiceListRows> LInvoiceListQuerySharedRows(LProfile& profile,
                                                                    const LInvoiceListQuery& query);

// The recorded invoices' keys in byte order, from the list's kept facts: only the invoices
// whose files changed since are read. A staged business's come in its walk's order.
std::vector<std::string> LInvoiceListRecordedKeys(LProfile& profile);

// The row's amount and balance texts in the business's currency.
void LInvoiceListFormatMoney(const LProfile& profile, LInvoiceListRow& row);

// "%d通の請求書。合計金額：%s"
std::string LInvoiceListTotalLine(const LProfile& profile, const LInvoiceListRows& rows);
// "%d通の請求書を選択しました　　計：%s", the amounts of the selected rows summed.
std::string LInvoiceListSelectionLine(const LProfile& profile,
                                      const std::vector<const LInvoiceListRow*>& selected);
