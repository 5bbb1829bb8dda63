/*
 * Builds invoices, orders and quotes in the staged data from CSV rows, where neighbouring rows
 * with the same key become the lines of one document. A table of column positions chooses the
 * document type and tells the shared code which cells exist. OnCSVRowFinish checks the row's keys
 * and numbers before ImportRow writes the customer, header, item, stock, line and totals. The
 * document stays open in memory between rows and is saved by FinishPending when the key changes,
 * after a row without a key, or at the end. OnRowsDone then saves the last document and, for
 * invoices, recalculates the balances of the customers met, which needs the documents already
 * saved.
 */
#include "app/import/ProcessImportSalesDocuments.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LItem.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LSalesPersons.h"
#include "app/data/LStock.h"
#include "app/data/LTotals.h"
#include "app/data/LTypedAmount.h"
#include "app/import/LImportCells.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

constexpr size_t kTextBytes = 259;
// Given to a new invoice or order whose row has no payment days; quotes have no such column.
constexpr int kDefaultPaymentTermsDays = 30;

//                                       type                   key src cus dat  pt ptd  sp adr shp
//                                       po  by cst ctx tax trk qty cod des uni dis ltx not nin tot
constexpr LSalesImportColumns kInvoiceColumns{kLQVDocumentInvoice,
                                              0,
                                              1,
                                              2,
                                              3,
                                              4,
                                              5,
                                              6,
                                              7,
                                              8,
                                              9,
                                              10,
                                              11,
                                              12,
                                              13,
                                              14,
                                              15,
                                              16,
                                              17,
                                              18,
                                              19,
                                              20,
                                              21,
                                              22,
                                              23};
// Positions in kLOrderImportFields; -1 means that orders have no such column. Shipping costs and
// their tax are missing here, so the tax rate is 11 where invoices have 13.
constexpr LSalesImportColumns kOrderColumns{kLQVDocumentOrder,
                                            0,
                                            1,
                                            2,
                                            3,
                                            4,
                                            5,
                                            6,
                                            7,
                                            8,
                                            9,
                                            10,
                                            -1,
                                            -1,
                                            11,
                                            12,
                                            13,
                                            14,
                                            15,
                                            16,
                                            17,
                                            18,
                                            19,
                                            20,
                                            21};
// Positions in kLQuoteImportFields. Quotes lack the source number, payment terms, customer
// reference and all the shipping columns but the address, so code reading those cells must test
// for -1 first.
constexpr LSalesImportColumns kQuoteColumns{kLQVDocumentQuote,
                                            0,
                                            -1,
                                            1,
                                            2,
                                            -1,
                                            -1,
                                            3,
                                            4,
                                            5,
                                            -1,
                                            -1,
                                            -1,
                                            -1,
                                            6,
                                            -1,
                                            7,
                                            8,
                                            9,
                                            10,
                                            11,
                                            12,
                                            13,
                                            14,
                                            15};

// A null list is passed over, which lets orders and quotes share the code without collecting
// everything. A text already in the list is not added again.
void AddOnce(LStringListTemplate<char>* list, const char* text) {
    if (list && list->Find(text) < 0)
        list->Add(text);
}

} // namespace

// The order must agree with kInvoiceColumns, which finds the cells by position; the nullptr entry
// ends the table.
const LCSVField kLInvoiceImportFields[] = {
    {"請求書のコード", false}, {"注文番号", false},       {"(必須)請求先", true},
    {"日付", false},           {"支払条件", false},       {"支払期日", false},
    {"営業担当者", false},     {"請求先住所", false},     {"送付先住所", false},
    {"取引先参照番号", false}, {"発送方法", false},       {"送料", false},
    {"送料への課税", false},   {"税金", false},           {"配送伝票番号", false},
    {"数量", false},           {"品目コード", false},     {"(必須)品名", true},
    {"単価", false},           {"割引", false},           {"品目別税率", false},
    {"コメント", false},       {"社内用コメント", false}, {"合計", false},
    {nullptr, false},
};

const LCSVField kLOrderImportFields[] = {
    {"注文コード", false},     {"見積書番号", false}, {"（必須）発注元", true},
    {"日付", false},           {"支払条件", false},   {"支払期日", false},
    {"営業担当者", false},     {"請求先住所", false}, {"送付先住所", false},
    {"取引先参照番号", false}, {"発送方法", false},   {"税金", false},
    {"配送伝票番号", false},   {"数量", false},       {"品目コード", false},
    {"(必須)品名", true},      {"単価", false},       {"割引", false},
    {"品目別税率", false},     {"コメント", false},   {"社内用コメント", false},
    {"合計", false},           {nullptr, false},
};

const LCSVField kLQuoteImportFields[] = {
    {"見積書のコード", false}, {"(必須)見積先", true}, {"日付", false},
    {"営業担当者", false},     {"請求先住所", false},  {"送付先住所", false},
    {"税金", false},           {"数量", false},        {"品目コード", false},
    {"(必須)品名", true},      {"単価", false},        {"割引", false},
    {"品目別税率", false},     {"コメント", false},    {"社内用コメント", false},
    {"合計", false},           {nullptr, false},
};

// The lists stay the caller's and are kept as pointers, so they must outlive the import. A null
// touchedCustomers leaves out the balances at the end, and a null lowStock leaves the stock alone
// altogether.
ProcessImportSalesDocuments::ProcessImportSalesDocuments(
    LProfile& business, const LSalesImportColumns& columns, const char* section,
    const LCSVField* table, LStringListTemplate<char>* touchedCustomers,
    LStringListTemplate<char>* lowStock, LStringListTemplate<char>* shortDocuments)
    : LProcessImportBusiness(business, section, table), m_columns(columns),
      m_pTouchedCustomers(touchedCustomers), m_pLowStock(lowStock),
      m_pShortDocuments(shortDocuments) {}

ProcessImportInvoices::ProcessImportInvoices(LProfile& business,
                                             LStringListTemplate<char>& customers,
                                             LStringListTemplate<char>& lowStock,
                                             LStringListTemplate<char>& shortDocuments,
                                             const char* section, const LCSVField* table)
    : ProcessImportSalesDocuments(business, kInvoiceColumns, section, table, &customers, &lowStock,
                                  &shortDocuments) {}

// Orders take from stock as invoices do but pass no customer list, so OnRowsDone stops after
// saving the last document.
ProcessImportOrders::ProcessImportOrders(LProfile& business, LStringListTemplate<char>& lowStock,
                                         LStringListTemplate<char>& shortDocuments,
                                         const char* section, const LCSVField* table)
    : ProcessImportSalesDocuments(business, kOrderColumns, section, table, nullptr, &lowStock,
                                  &shortDocuments) {}

// With no lists, a quote changes neither stock nor balances.
ProcessImportQuotes::ProcessImportQuotes(LProfile& business, const char* section,
                                         const LCSVField* table)
    : ProcessImportSalesDocuments(business, kQuoteColumns, section, table, nullptr, nullptr,
                                  nullptr) {}

// Fills out with the row's date, or with today's when the cell is empty or the conversion leaves
// out empty. The buffer must hold kLFixedBufferSize bytes.
void ProcessImportSalesDocuments::ReadDate(char* out) const {
    out[0] = 0;
    const char* cell = Cell(m_columns.date);
    // An invoice keeps a stored-form date as it is; anything else is read in the order of
    // the business's date format.
    if (m_columns.type == kLQVDocumentInvoice && LDateTime::ValidateDateYYYYHMMHDD(cell) &&
        strlen(cell) == 10)
        utf8strlcpy(out, cell, kLFixedBufferSize);
    else if (cell[0])
        LLocaleFormatLocalToDate(
            const_cast<ProcessImportSalesDocuments*>(this)->Staged().GetDateProfile(), cell, out);
    if (!out[0])
        LImportToday(out);
}

// Binds document in one of three ways: a fresh draft for an empty key, the stored document for a
// key this run has already used, or a new exclusive record for a key seen for the first time. The
// casts hold because Pending picks the record by the same type.
bool ProcessImportSalesDocuments::OpenDocument(LQVItemCollectionRecord& document, const char* key) {
    const LQVDocumentLists& lists = LQVGetDocumentLists(m_columns.type);
    if (!key[0]) {
        switch (m_columns.type) {
        case kLQVDocumentInvoice:
            return LInvoiceCreateDraft(Staged(), static_cast<LInvoice&>(document));
        case kLQVDocumentOrder:
            return LOrderCreateDraft(Staged(), static_cast<LOrder&>(document));
        default:
            return LQuoteCreateDraft(Staged(), static_cast<LQuote&>(document));
        }
    }
    LFileStoreListBase recorded(Staged().GetDataStore(), lists.pszRecorded, kLListKeyField);
    // Happens when the rows of one document are not together: with keys A, B, A the first A was
    // saved when B came, and the third row opens it again to add its line.
    if (m_documentsOfRun.count(key))
        return recorded.Open(document, key);
    recorded.CreateNewRecordExclusive(document, key);
    m_documentsOfRun.insert(key);
    return document.IsBound();
}

// Makes the customer if there is none. For an invoice it also records the last invoice and a given
// salesperson; an order or quote leaves a stored customer's fields unchanged.
bool ProcessImportSalesDocuments::WriteCustomer(const char* name, const char* key) {
    LFileStoreListBase customers(Staged().GetDataStore(), kLListCustomers, kLListKeyField);
    LCustomer customer;
    customers.OpenAlways(customer, name);
    if (!customer.IsBound())
        return false;
    // Taken before anything is written, as both the revision and the name below depend on it.
    const bool isNew = !customer.GetLoadedKey()[0];
    if (m_columns.type == kLQVDocumentInvoice) {
        customer.SetString("LastInvoice", key);
        if (m_columns.salesPerson >= 0 && Given(m_columns.salesPerson)) {
            char salesPerson[kTextBytes + 1];
            LImportCutText(salesPerson, kTextBytes, Cell(m_columns.salesPerson));
            // The sales person is the customer page's to edit too: a page opened on a stored
            // customer before refuses its copy.
            char stored[kLFixedBufferSize];
            customer.GetString("SalesPerson", "", stored);
            // Only a real change of a stored customer advances the revision, so a row that repeats
            // the same salesperson does not turn away a page already open.
            if (!isNew && strcmp(stored, salesPerson) != 0)
                LDocumentAdvanceRevision(customer);
            customer.SetString("SalesPerson", salesPerson);
        }
    }
    // Orders and quotes have written nothing up to here; the name gives Flush a change to save, so
    // that the new customer is made.
    if (isNew && !customer.HasUnsavedChanges())
        customer.SetString("Name", name);
    return customer.Flush();
}

// Reads the row's numbers in column order and stops at the first one that cannot be read. It
// writes to no record, so a refused row has changed nothing yet. A column of -1 counts as read and
// leaves its default in n.
bool ProcessImportSalesDocuments::ReadNumbers(RowNumbers& n) {
    const LSalesImportColumns& c = m_columns;
    auto number = [this](int field, LImportNumber& out) {
        return field < 0 || ReadNumber(field, out);
    };
    auto percent = [this](int field, LImportNumber& out) {
        return field < 0 || ReadPercent(field, out);
    };
    auto amount = [this](int field, long long& out) { return field < 0 || ReadAmount(field, out); };
    // The price is read without a test for -1 because all three column tables have one.
    return number(c.paymentTerms, n.paymentTerms) &&
           number(c.paymentTermsDays, n.paymentTermsDays) &&
           amount(c.shippingCosts, n.shippingCosts) &&
           percent(c.shippingTaxRate, n.shippingTaxRate) && number(c.taxRate, n.taxRate) &&
           number(c.quantity, n.quantity) &&
           ReadPrice(c.unitValue, n.unitValue, n.unitValueDigits) &&
           percent(c.discount, n.discount) && percent(c.lineTaxRate, n.lineTaxRate) &&
           amount(c.total, n.total);
}

// Runs for each row of a document, not just the first: a cell given in a later row replaces the
// earlier value, and a cell not given leaves it. The customer is written each time, so the last
// row's name stands.
void ProcessImportSalesDocuments::WriteHeader(LQVItemCollectionRecord& document, bool isNew,
                                              const char* customer, const RowNumbers& n) {
    const LSalesImportColumns& c = m_columns;
    // The test for 0 or more comes first, so that Given is never asked about a column the type
    // lacks.
    auto given = [this](int field) { return field >= 0 && Given(field); };
    auto writeCut = [&](int field, const char* name) {
        if (!given(field))
            return;
        char text[kTextBytes + 1];
        LImportCutText(text, kTextBytes, Cell(field));
        document.SetString(name, text);
    };
    // Addresses are trimmed, while the notes pass false and keep their text just as it stands in
    // the cell.
    auto writeWhole = [&](int field, const char* name, bool trim) {
        if (!given(field))
            return;
        LStringLongTemplate<char> text;
        if (trim)
            LImportTrimText(text, Cell(field));
        else
            text = Cell(field);
        document.SetString(name, text.c_str());
    };
    // One column position serves two fields: an invoice names its order there and an order its
    // quote. For a quote it is -1 and nothing is written.
    writeCut(c.sourceNumber, c.type == kLQVDocumentInvoice ? "OrderNumber" : "QuoteNumber");
    document.SetString("Customer", customer);
    // A new document gets a date in any case, today's if need be; a later row without a date must
    // not replace the first row's with today's.
    if (given(c.date) || isNew) {
        char date[kLFixedBufferSize];
        ReadDate(date);
        document.SetString("Date", date);
    }
    // An order's terms are never below 0.
    if (given(c.paymentTerms))
        document.SetInt("PaymentTerms", c.type == kLQVDocumentOrder && n.paymentTerms.negative
                                            ? 0
                                            : static_cast<int>(n.paymentTerms.whole));
    // The default is for the first row only. A second row without the cell leaves the value the
    // first one set.
    if (given(c.paymentTermsDays))
        document.SetInt("PaymentTermsDays", static_cast<int>(n.paymentTermsDays.whole));
    else if (isNew && c.paymentTermsDays >= 0)
        document.SetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
    writeCut(c.salesPerson, "SalesPerson");
    writeWhole(c.address, "Address", true);
    writeWhole(c.shippingAddress, "ShippingAddress", true);
    writeCut(c.customerPO, "CustomerPO");
    writeCut(c.shipBy, "ShipBy");
    if (given(c.taxRate))
        document.SetInt("TaxRate", static_cast<int>(n.taxRate.whole));
    writeCut(c.trackingRef, "TrackingRef");
    if (given(c.shippingCosts))
        document.SetInt64("ShippingCosts", n.shippingCosts);
    if (given(c.shippingTaxRate)) {
        char rate[kLFixedBufferSize];
        LQVFormatTaxRate(rate, ttofl(n.shippingTaxRate.szText), 0, false);
        document.SetString("ShippingTaxRate", rate);
    }
    writeWhole(c.notes, "Notes", false);
    writeWhole(c.notesInternal, "NotesIternal", false);
}

// Appends one line to the document and brings the item and its stock up to date. The item comes
// first, because a shortage found there changes the quantity the line is given.
LProcessResult ProcessImportSalesDocuments::WriteLine(LQVItemCollectionRecord& document,
                                                      const char* key, const RowNumbers& n) {
    const LSalesImportColumns& c = m_columns;
    auto given = [this](int field) { return field >= 0 && Given(field); };
    // The count so far is also the index of the new line: a document with two lines, 0 and 1, gets
    // its next at 2.
    const int line = document.GetInt("ItemCount", 0);
    char code[kTextBytes + 1], description[kTextBytes + 1], today[kLFixedBufferSize];
    LImportCutText(code, kTextBytes, Cell(c.code));
    LImportCutText(description, kTextBytes, Cell(c.description));
    LImportToday(today);
    // A price with more decimals than the currency says so; a new line without says none.
    const int currencyDigits = Staged().GetCurrencyProfile().iCurrencyDigits;
    // A missing or zero quantity is 1, as in the editors.
    LImportNumber quantity = n.quantity;
    // Reading the text "1" fills all the fields of quantity together, so the text written to the
    // line and the number taken from stock agree.
    if (quantity.zero)
        LImportReadNumber(Staged(), "1", quantity);
    // The item.
    LFileStoreListBase items(Staged().GetDataStore(), kLListItems, kLListKeyField);
    LItem item;
    // A row without a code is a line of plain text: no item is made and no stock is touched.
    if (code[0]) {
        items.OpenAlways(item, code);
        if (!item.IsBound())
            return FailRow("品目コード「%s」は使えません", code);
        const bool isNew = !item.GetLoadedKey()[0];
        // Only a new item takes its description and price from the row; a stored one keeps its
        // own, whatever the row says.
        if (isNew) {
            item.SetString("Description", description);
            item.SetInt64("Value", n.unitValue);
            if (n.unitValueDigits > currencyDigits)
                item.SetInt("ValueDigits", n.unitValueDigits);
        }
        // An order or quote that has just made the item leaves LastUsed unset; an invoice sets it
        // even then.
        if (!isNew || c.type == kLQVDocumentInvoice)
            item.SetString("LastUsed", today);
        // The item is saved before its stock is changed, and a failed save ends the row before any
        // line is added.
        if (!item.Flush())
            return FailSave("品目");
        // Stock.
        if (m_pLowStock && item.GetBool("ManageInventory", false)) {
            double sold = ttofl(quantity.szText);
            // -1 means not read yet; the option is looked up at the first item with managed stock
            // and then kept as 0 or 1.
            if (m_iWarnAboutQty == -1) {
                LOptions options;
                LOptionRecordOpen(Staged(), options);
                m_iWarnAboutQty = options.GetOptionBool("WarnAboutQty") ? 1 : 0;
                options.Invalidate();
            }
            if (m_iWarnAboutQty == 1) {
                const double stock = item.GetFloat("Quantity", 0);
                // Compares what would be left with the warning level, and reaching it is enough:
                // stock 10, 6 sold and a level of 4 leave 4, so the item is listed.
                if (item.GetFloat("WarnQuantity", 0) >= stock - sold)
                    AddOnce(m_pLowStock, code);
                // With stock 2 and 5 sold the line gets a default LImportNumber, the stock stays
                // at 2 and the document is listed as short. Selling exactly what is there, 5 of 5,
                // goes through. Without the warning option neither test is made and the stock may
                // fall below 0.
                if (stock < sold) {
                    quantity = LImportNumber();
                    sold = 0;
                    AddOnce(m_pShortDocuments, key);
                }
            }
            // The sign is turned, so 3 sold changes the stock by -3. A shortage has set sold to 0
            // and skips the change.
            if (sold != 0 && !LItemChangeQuantity(Staged(), item, -sold))
                return FailSave("品目の在庫数");
        }
    }
    // The line.
    document.SetItemTaxRate(line, ttofl(n.lineTaxRate.szText), 0, false);
    // This is the local quantity, not n.quantity: it may have become 1 for an empty cell or been
    // reset by a shortage.
    document.SetString(LQVItemField(line, "Qty"), quantity.szText);
    document.SetString(LQVItemField(line, "Code"), code);
    document.SetString(LQVItemField(line, "Description"), description);
    document.SetInt64(LQVItemField(line, "UnitValue"), n.unitValue);
    if (n.unitValueDigits > currencyDigits)
        document.SetInt(LQVItemField(line, "UnitValueDigits"), n.unitValueDigits);
    document.SetString(LQVItemField(line, "Discount"), n.discount.szText);
    // Raised once the line's fields are written but before the limit is tested, so a line that is
    // refused for its amount stays in the document.
    document.SetInt("ItemCount", line + 1);
    if (!LQVItemTotalWithinLimit(Staged(), document, line))
        return FailOverLimit("金額");
    if (given(c.total))
        document.SetInt64("Total", n.total);
    return kLProcessDone;
}

// False makes ImportRow report the totals as over the limit.
bool ProcessImportSalesDocuments::SumTotals(LQVItemCollectionRecord& document) {
    switch (m_columns.type) {
    case kLQVDocumentInvoice:
        // Saved with the document; the balances are recalculated after the last row.
        return LInvoiceSumTotalsUnsaved(Staged(), static_cast<LInvoice&>(document));
    case kLQVDocumentOrder:
        return LOrderSumTotals(Staged(), static_cast<LOrder&>(document));
    default:
        return LQuoteSumTotals(Staged(), static_cast<LQuote&>(document));
    }
}

// Fails the row with a message naming its quantity, its price and the limit; what says which
// amount went over, the line's or the running total's.
LProcessResult ProcessImportSalesDocuments::FailOverLimit(const char* what) {
    char quantity[kLFixedBufferSize], unitValue[kLFixedBufferSize], limit[kLFixedBufferSize];
    DescribeCell(m_columns.quantity, quantity);
    DescribeCell(m_columns.unitValue, unitValue);
    LQVFormatTypedAmount(Staged(), kLMaxTypedAmount, limit);
    char text[kLFixedBufferSize * 4];
    tplsnprintf(text, sizeof text, "%s×%sの%sが上限（%s未満）を超えます", quantity, unitValue, what,
                limit);
    return FailRow(text);
}

// Everything that can refuse the row by its cells alone is tested here, before ImportRow writes
// anything. A row refused at this stage leaves the pending document as it was.
LProcessResult ProcessImportSalesDocuments::OnCSVRowFinish(LProcessInterface&) {
    const LSalesImportColumns& c = m_columns;
    // 1.
    char customer[kTextBytes + 1], description[kTextBytes + 1], key[kTextBytes + 1];
    LImportCutText(customer, kTextBytes, Cell(c.customer));
    LImportCutText(description, kTextBytes, Cell(c.description));
    if (!customer[0])
        return FailRow("「%s」がありません", FieldName(c.customer));
    if (!description[0])
        return FailRow("「%s」がありません", FieldName(c.description));
    if (!CheckKey(c.customer, customer))
        return kLProcessFailed;
    RowNumbers numbers;
    // Fills all the row's numbers at once; WriteHeader and WriteLine use them later without
    // reading the cells again.
    if (!ReadNumbers(numbers))
        return kLProcessFailed;
    // 3. A key of a document that was there before the run is refused.
    LImportCutText(key, kTextBytes, Cell(c.key));
    char code[kTextBytes + 1];
    LImportCutText(code, kTextBytes, Cell(c.code));
    // An empty document key or item code is allowed and not checked: the first makes a draft, the
    // second a line without an item.
    if ((key[0] && !CheckKey(c.key, key)) || (code[0] && !CheckKey(c.code, code)))
        return kLProcessFailed;
    const LQVDocumentLists& lists = LQVGetDocumentLists(c.type);
    // Keys of this run are exempt, since their document may already be saved from earlier rows and
    // would otherwise be refused as existing.
    if (key[0] && !m_documentsOfRun.count(key) &&
        LFileStoreListBase(Staged().GetDataStore(), lists.pszRecorded, kLListKeyField)
            .TestRecordExists(key))
        return FailRow("「%s」は既にあります", key);
    // A new key closes the document before it: with keys A, A, B the third row saves A with its
    // two lines. With nothing open this does no harm, as FinishPending saves only a bound record.
    if (m_pendingKey != key)
        FinishPending();
    const LProcessResult result = ImportRow(key, customer, numbers);
    // A draft is a document of one row. A failed row keeps what it wrote in the document, as
    // a save at its end did.
    if (!key[0])
        FinishPending();
    return result;
}

// Writes a checked row, opening its document if none is pending. A failure on the way does not
// undo the earlier steps; what has reached the document is saved with it later.
LProcessResult ProcessImportSalesDocuments::ImportRow(const char* key, const char* customer,
                                                      const RowNumbers& numbers) {
    const LSalesImportColumns& c = m_columns;
    LQVItemCollectionRecord& document = Pending();
    // Must be worked out before OpenDocument, which adds the key to m_documentsOfRun; asked
    // afterwards, no keyed document would count as new.
    const bool isNew = !key[0] || !m_documentsOfRun.count(key);
    if (!document.IsBound()) {
        if (!OpenDocument(document, key)) {
            DropPending();
            return FailRow("「%s」を作れませんでした", key);
        }
        // Set only after the document is open, so that the next row's comparison is with a
        // document really pending.
        m_pendingKey = key;
    }
    // 4. to 7.
    AddOnce(m_pTouchedCustomers, customer);
    if (!WriteCustomer(customer, key))
        return FailSave("取引先");
    // A name that does not pass the check is not added to the salespersons, but the row goes on
    // and WriteHeader still puts it in the document.
    if (c.salesPerson >= 0 && Given(c.salesPerson)) {
        char salesPerson[kTextBytes + 1];
        LImportCutText(salesPerson, kTextBytes, Cell(c.salesPerson));
        if (salesPerson[0] && !LSalesPersonExists(Staged(), salesPerson) &&
            LSalesPersonCheckName(Staged(), salesPerson) == kLSalesPersonNameOk)
            LSalesPersonAdd(Staged(), salesPerson);
    }
    // 8. and 9.
    WriteHeader(document, isNew, customer, numbers);
    // 10. to 16.
    const LProcessResult line = WriteLine(document, key, numbers);
    // The header fields already written stay in the pending document, though the row itself counts
    // as failed.
    if (line != kLProcessDone)
        return line;
    // 17. and 18.
    if (!SumTotals(document))
        return FailOverLimit("この行までの合計");
    // A second test on the finished sum: adding up may succeed and still give a total above what a
    // document may hold.
    if (!LQVAmountWithinLimit(document.GetInt64("Total", 0)))
        return FailOverLimit("この行までの合計");
    return kLProcessDone;
}

// The type is fixed by the column table, so one import object uses just one of the three records.
// The casts in OpenDocument and SumTotals rely on this choice.
LQVItemCollectionRecord& ProcessImportSalesDocuments::Pending() {
    switch (m_columns.type) {
    case kLQVDocumentInvoice:
        return m_pendingInvoice;
    case kLQVDocumentOrder:
        return m_pendingOrder;
    default:
        return m_pendingQuote;
    }
}

// Saves the pending document, if one is open, and lets it go even when saving fails. By then its
// rows have their results, so the failure is kept in m_bPendingSaveFailed for OnRowsDone to act
// on.
void ProcessImportSalesDocuments::FinishPending() {
    LQVItemCollectionRecord& document = Pending();
    if (document.IsBound() && !document.Flush()) {
        NoteSaveError();
        m_bPendingSaveFailed = true;
    }
    DropPending();
}

// Lets the document go without saving; a caller that wants it kept must flush first, as
// FinishPending does. Clearing the key as well keeps it in step with the record.
void ProcessImportSalesDocuments::DropPending() {
    LQVItemCollectionRecord& document = Pending();
    document.ClearUnsavedChanges();
    document.Invalidate();
    m_pendingKey.clear();
}

LProcessResult ProcessImportSalesDocuments::OnImportEnd(LProcessInterface& process,
                                                        LProcessResult result) {
    // A run that keeps nothing writes nothing more to its staging folder.
    if (result != kLProcessDone)
        DropPending();
    result = LProcessImportBusiness::OnImportEnd(process, result);
    // Reset only after the base class has finished, so that the object does not carry an old
    // failure into another run.
    m_bPendingSaveFailed = false;
    return result;
}

// Must save the last document first, as no further key comes to close it and its amounts would be
// missing from the balances. False means the run has failed.
bool ProcessImportSalesDocuments::OnRowsDone(LProcessInterface&) {
    FinishPending();
    // Covers a failed save of any document in the run, not just the last one.
    if (m_bPendingSaveFailed)
        return false;
    // Only invoices hand in a customer list; without it, or with no row imported, there are no
    // balances to work out.
    if (!m_pTouchedCustomers || GetImported() < 1)
        return true;
    // The figures of every touched customer from one walk of the documents.
    LFileStoreListBase customers(Staged().GetDataStore(), kLListCustomers, kLListKeyField);
    // Holds the stored keys of the customers that can be opened, so it may be shorter than the
    // touched list. From here on keys and figures go by the same index.
    std::vector<std::string> keys;
    for (size_t i = 0; i < m_pTouchedCustomers->GetCount(); ++i) {
        LCustomer customer;
        if (customers.Open(customer, (*m_pTouchedCustomers)[i]))
            keys.emplace_back(customer.GetPrimaryKey());
    }
    std::vector<LCustomerFigures> figures;
    LCustomersCalculateFigures(Staged(), keys, true, figures);
    for (size_t i = 0; i < keys.size(); ++i) {
        LCustomer customer;
        if (!customers.Open(customer, keys[i].c_str()))
            continue;
        // Ends the run with a failure, although customers earlier in the list have already had
        // their new balance saved to the staged data.
        if (!figures[i].fits)
            return false;
        long long balance = 0;
        long long opening = customer.GetInt64("OpeningBalance", 0);
        // The balance is the opening balance plus the documents' figure: 500 and 1200 give 1700. A
        // sum too large for long long fails the run instead of wrapping round.
        if (__builtin_add_overflow(opening, figures[i].balance, &balance))
            return false;
        customer.SetInt64("Balance", balance);
        customer.SetString("OldestDue", figures[i].szOldestDue);
        if (!customer.Flush()) {
            NoteSaveError();
            return false;
        }
    }
    return true;
}
