/*
 * Builds three item reports: sales per item, items bought by one customer, and the stock on hand.
 * The first two walk the profile's invoices, drop those that do not qualify, and merge the
 * remaining lines into one entry per item; the inventory report walks the item records and keeps
 * one entry for each. GenerateReport then turns the entries into table rows, sorts them, and fills
 * in the summary. Entries have to be complete before rows are made, since a later line can still
 * change an earlier entry. Sums are taken from the entries' numbers, not from the formatted cells.
 */
#include "app/print/LReportItems.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LDocuments.h"
#include "app/data/LItem.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LNumberFormat.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr const char* kPeriodSubTitle = "期間：%s～%s";
constexpr const char* kTotalLabel = "合計";
// Unit values carry at most this many decimals; other stored digits are the currency's.
constexpr int kLargestValueDigits = 5;

void FormatQuantity(const LProfile& profile, double quantity, char* out) {
    LQVFormatFloatToTextWithThousandsSeparator(profile.GetCurrencyProfile(), quantity, out);
}

// The name an entry is found by: its code, or for a discount line its code and
// description, so that the discounts of each tax ("割引（軽減）", "割引（消費税）") stay
// apart.
std::string EntryKey(const char* code, const char* description) {
    if (strcmp(code, kLDiscountItemCode) != 0)
        return code;
    // The control character marks where the code ends and the description begins. For other codes
    // the description plays no part in the key, so differently worded lines of one item still
    // merge.
    return std::string(code) + "\x02" + description;
}

// The first entry a line merges into: by its key ignoring case, or, for a line without a
// code, the first entry whose description matches ignoring case.
template <class Entry>
Entry* FindEntry(LReportEntries<Entry>& entries, const char* code, const char* description) {
    if (code[0])
        return entries.Find(EntryKey(code, description).c_str());
    // This walk also sees entries that have a code: a line without code described "pen" merges
    // into a coded entry described "Pen". The cost grows with the number of entries, unlike the
    // indexed lookup above.
    for (Entry& entry : entries.Items())
        if (strcasecmp(entry.description.c_str(), description) == 0)
            return &entry;
    return nullptr;
}

// A new entry is found by its key later on; one without code only by the walk above.
template <class Entry>
Entry& AppendEntry(LReportEntries<Entry>& entries, const char* code, const char* description) {
    // Entries without code share one placeholder key, which the lookup by code is not meant to
    // meet. The returned reference lasts only until the next append, because the entries live in a
    // vector that may move.
    Entry& entry =
        code[0] ? entries.Append(EntryKey(code, description).c_str()) : entries.Append("\x01");
    utf8strlcpy(entry.code, code, sizeof entry.code);
    entry.description = description;
    return entry;
}

// A missing count (-1) or one above the limit, such as 6, falls back to the currency's digits; 0
// to 5 are kept as stored.
int ValueDigits(const LProfile& profile, int digits) {
    return digits < 0 || digits > kLargestValueDigits ? profile.GetCurrencyProfile().iCurrencyDigits
                                                      : digits;
}

} // namespace

// ---- item sales ----

const LVColDynamicGlobal LReportItems::reportCols[] = {
    {"品目コード", 10, kLColumnAlignLeft, false}, {"品名", 20, kLColumnAlignLeft, true},
    {"数量", 10, kLColumnAlignCentre, false},     {"価格", 18, kLColumnAlignRight, false},
    {"売上価格", 18, kLColumnAlignRight, false},  {nullptr, -1, 4, false},
};

// The sub-title is formatted here, so a later change to the period does not show in it. The sort
// column is set before any row exists.
LReportItems::LReportItems(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending)
    : LReportBase(profile, reportCols, true, true), pPeriod(&period), m_days(period),
      bAscending(ascending) {
    utf8strlcpy(szTitle, "品目別売上", sizeof szTitle);
    LReportSetPeriodSubTitle(*this, period, kPeriodSubTitle);
    table.SetSortColumn(sortColumn);
}

// Adds one line to its entry. For a coded item the latest description wins while the code keeps
// its first spelling: "A1" "Pen" with quantity 2 and gross 200, then "a1" "Blue pen" with 3 and
// 300, gives "A1" "Blue pen" with 5 and 500. The replaced description is also what later lines
// without code are matched against. A line without code leaves the entry's description alone.
void LReportItems::AddItem(const char* code, const char* description, double quantity,
                           long long gross, long long net) {
    ItemData* entry = FindEntry(itemList, code, description);
    if (!entry)
        entry = &AppendEntry(itemList, code, description);
    else if (code[0])
        entry->description = description;
    entry->quantity += quantity;
    // Money is added with saturation, so a huge sum stops at the limit of the type instead of
    // overflowing, which is undefined for signed integers.
    entry->gross = LMoneyAddSaturated(entry->gross, gross);
    entry->net = LMoneyAddSaturated(entry->net, net);
}

bool LReportItems::AddInvoice(LInvoice& invoice, long long& amount) {
    if (!LReportRecordInPeriod(invoice, m_days))
        return false;
    const LProfile& profile = *table.GetProfile();
    const int lines = invoice.GetItemCount();
    for (int i = 0; i < lines; ++i) {
        char code[kLFixedBufferSize];
        LStringLongTemplate<char> description;
        invoice.GetItemCode(i, code);
        invoice.GetItemDescription(i, description);
        // The line's amounts as the invoice computes them, before and after its discount.
        const int extraDigits = LQVGetItemExtraDigits(profile, invoice, i);
        long long gross = 0, net = 0;
        // If either amount cannot be computed, both count as 0, so price and sales never come from
        // a half-read line. The line's quantity is still added.
        if (!LQVGetItemTotal(invoice, i, true, extraDigits, gross) ||
            !LQVGetItemTotal(invoice, i, false, extraDigits, net))
            gross = net = 0;
        AddItem(code, description.c_str(), invoice.GetItemQty(i), gross, net);
    }
    // The invoice's own total without shipping, for the caller: a total of 1100 with shipping of
    // 100 gives 1000. It is set only when the invoice is admitted. The report's sums do not use
    // it; they come from the line amounts.
    amount =
        LMoneySubtractSaturated(invoice.GetInt64("Total", 0), invoice.GetInt64("ShippingCosts", 0));
    return true;
}

void LReportItems::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    // Entries of an earlier run must go first, or every quantity and amount would be counted
    // again.
    itemList.Clear();
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        long long amount = 0;
        AddInvoice(invoice, amount);
        // The walk goes on whether or not the invoice was admitted.
        return true;
    });
    iCount = 0;
    long long priceSum = 0, salesSum = 0;
    for (const ItemData& entry : itemList.Items()) {
        char quantity[kLFixedBufferSize], price[kLFixedBufferSize], sales[kLFixedBufferSize];
        FormatQuantity(profile, entry.quantity, quantity);
        LReportFormatMoney(profile, entry.gross, false, price);
        LReportFormatMoney(profile, entry.net, false, sales);
        table.AddRow(kLReportRowDetailSub,
                     {entry.code, entry.description.c_str(), quantity, price, sales});
        ++iCount;
        priceSum = LMoneyAddSaturated(priceSum, entry.gross);
        salesSum = LMoneyAddSaturated(salesSum, entry.net);
    }
    // Sorting comes before the total row is added, so that the total is appended after the sorted
    // entries.
    LReportSort(table, bAscending);
    char price[kLFixedBufferSize], sales[kLFixedBufferSize];
    LReportFormatMoney(profile, priceSum, false, price);
    LReportFormatMoney(profile, salesSum, false, sales);
    LReportTableRow* row = table.AddRow(kLReportRowFinal, {kTotalLabel, "", "", price, sales});
    // Cells count from 0: 3 is the price before discounts and 4 the sales after them. The quantity
    // cell of this row stays blank.
    row->SetCellFlags(3, kLReportCellOverline);
    row->SetCellFlags(4, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "品目数：", iCount);
    // The sales after discounts, as the total row's last cell.
    LReportSetSummaryMoney(*this, 1, "総売上高：", salesSum, false);
}

// ---- items per customer ----

const LVColDynamicGlobal LReportItemsPerCustomer::reportCols[] = {
    {"品目コード", 10, kLColumnAlignLeft, false},
    {"品名", 20, kLColumnAlignLeft, true},
    {"数量", 10, kLColumnAlignCentre, false},
    {nullptr, -1, 4, false},
};

LReportItemsPerCustomer::LReportItemsPerCustomer(LProfile& profile, LDTPeriod& period,
                                                 const char* customer, int sortColumn,
                                                 bool ascending)
    : LReportBase(profile, reportCols, true, true), szCustomer(customer), bAscending(ascending),
      pPeriod(&period), m_days(period) {
    utf8strlcpy(szTitle, "取引先別品目", sizeof szTitle);
    LReportSetPeriodSubTitle(*this, period, kPeriodSubTitle);
    table.SetSortColumn(sortColumn);
}

// Unlike the sales report, an entry keeps the description of its first line; later lines add only
// their quantity.
void LReportItemsPerCustomer::AddItem(const char* code, const char* description, double quantity) {
    ItemPerCustomerData* entry = FindEntry(itemList, code, description);
    if (!entry)
        entry = &AppendEntry(itemList, code, description);
    entry->quantity += quantity;
}

bool LReportItemsPerCustomer::AddInvoice(LInvoice& invoice) {
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // The customer must match byte for byte, so a difference in case alone shuts the invoice out.
    // An invoice without a customer reads as an empty name and matches only an empty szCustomer.
    if (!LReportRecordInPeriod(invoice, m_days) || strcmp(customer, szCustomer) != 0)
        return false;
    const int lines = invoice.GetItemCount();
    for (int i = 0; i < lines; ++i) {
        char code[kLFixedBufferSize];
        LStringLongTemplate<char> description;
        invoice.GetItemCode(i, code);
        invoice.GetItemDescription(i, description);
        AddItem(code, description.c_str(), invoice.GetItemQty(i));
    }
    return true;
}

// Works as the sales report does, but without amounts and without a total row. The second summary
// pair names the customer instead of a sum.
void LReportItemsPerCustomer::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    itemList.Clear();
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        AddInvoice(invoice);
        return true;
    });
    iCount = 0;
    for (const ItemPerCustomerData& entry : itemList.Items()) {
        char quantity[kLFixedBufferSize];
        FormatQuantity(profile, entry.quantity, quantity);
        table.AddRow(kLReportRowDetailSub, {entry.code, entry.description.c_str(), quantity});
        ++iCount;
    }
    LReportSort(table, bAscending);
    LReportSetSummaryCount(*this, 0, "品目数：", iCount);
    LReportSetSummary(*this, 1, "取引先：", szCustomer);
}

// ---- inventory ----

const LVColDynamicGlobal LReportInventory::reportCols[] = {
    {"品目コード", 10, kLColumnAlignLeft, false},
    {"品名", 20, kLColumnAlignLeft, true},
    {"数量", 10, kLColumnAlignCentre, false},
    {"価格", 13, kLColumnAlignRight, false},
    {nullptr, -1, 4, false},
};

LReportInventory::LReportInventory(LProfile& profile, int sortColumn, bool ascending,
                                   bool managedOnly)
    : LReportBase(profile, reportCols, true, true), bAscending(ascending),
      bManagedOnly(managedOnly) {
    utf8strlcpy(szTitle, "在庫", sizeof szTitle);
    LReportSetTodaySubTitle(*this, "日付：%s");
    table.SetSortColumn(sortColumn);
}

// Appends without looking for an earlier entry, so the shared placeholder key does no harm here:
// nothing in this report finds entries by name.
void LReportInventory::AddItem(const char* code, const char* description, double quantity,
                               long long value, int digits) {
    // Item keys are unique: no merging.
    ItemData& entry = itemList.Append("\x01");
    utf8strlcpy(entry.code, code, sizeof entry.code);
    entry.description = description;
    entry.quantity = quantity;
    entry.value = value;
    entry.digits = digits;
}

void LReportInventory::GenerateReport() {
    const LProfile& profile = *table.GetProfile();
    itemList.Clear();
    double totalQuantity = 0;
    LQVStockWorth worth;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    LForEachRecord<LItem>(items, [&](LItem& item) {
        // A record without the field counts as not managed. Leaving here, before anything is
        // added, keeps the item out of the rows, the total quantity and the worth alike.
        if (bManagedOnly && !item.GetBool("ManageInventory", false))
            return true;
        const int digits = ValueDigits(profile, item.GetInt("ValueDigits", -1));
        char quantityText[kLFixedBufferSize];
        // The quantity is read twice. The worth takes it as decimal text, since a double cannot
        // hold a value such as 0.1 exactly; the double serves the quantity column and its total.
        item.GetString("Quantity", "0", quantityText);
        const long long value = item.GetInt64("Value", 0);
        worth.Add(value, digits, LQVDecimalFromText(quantityText));
        const double quantity = item.GetFloat("Quantity", 0);
        totalQuantity += quantity;
        LStringLongTemplate<char> description;
        item.GetString("Description", "", description);
        AddItem(item.GetPrimaryKey(), description.c_str(), quantity, value, digits);
        return true;
    });
    iCount = 0;
    for (const ItemData& entry : itemList.Items()) {
        char quantity[kLFixedBufferSize], price[kLFixedBufferSize];
        FormatQuantity(profile, entry.quantity, quantity);
        // The price cell shows the value of one unit with the item's own number of decimals, not
        // multiplied by the quantity.
        LFormatPriceCurrencyToTextExtraDigits(profile.GetCurrencyProfile(), entry.value, price, "",
                                              static_cast<unsigned long>(entry.digits), false, true,
                                              true);
        table.AddRow(kLReportRowDetailSub,
                     {entry.code, entry.description.c_str(), quantity, price});
        ++iCount;
    }
    LReportSort(table, bAscending);
    char quantity[kLFixedBufferSize], total[kLFixedBufferSize];
    FormatQuantity(profile, totalQuantity, quantity);
    long long worthMinor = 0;
    // The worth is asked for in the currency's minor units. When it cannot be given, the total
    // shows a zero amount, whatever the call may have left in the variable.
    if (!worth.GetMinorUnits(profile.GetCurrencyProfile().iCurrencyDigits, worthMinor))
        worthMinor = 0;
    LReportFormatMoney(profile, worthMinor, false, total);
    // The last cell is the worth gathered from values and quantities, so it is not the sum of the
    // unit values above it.
    LReportTableRow* row = table.AddRow(kLReportRowFinal, {kTotalLabel, "", quantity, total});
    row->SetCellFlags(2, kLReportCellOverline);
    row->SetCellFlags(3, kLReportCellOverline);
    // The summary repeats the total row's quantity text. Only the first pair is set here.
    LReportSetSummary(*this, 0, "総数：", quantity);
}
