// Writing the order editor's form into its record: the customer (renamed, new or as it
// was), the quotes it came from, the header fields, the shipping address, lines and
// totals, notes, and the defaults the next order starts from.
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"

#include <strings.h>

#include <cstring>

namespace {

// LQuoteSetStatus gets these two values when the order's quote number changes: 1 for the quotes
// applied, 0 for the quote the order no longer names.
constexpr int kQuoteStatusOpen = 0;
constexpr int kQuoteStatusOrdered = 1;
// Row 1 of the tax selector and the value stored in "TaxRate" are the same number. Any other row
// is stored as 0.
constexpr int kTaxExempt = 1;

} // namespace

// Opens the record under m_szOrderKey and hands it to the overload below. False means either that
// the record did not open or that the save stopped part way.
bool LOrderDialog::SaveOrder(bool recording) {
    LOrder order;
    if (!LOrderOpen(m_business, order, m_szOrderKey))
        return false;
    return SaveOrder(order, recording);
}

// The order of steps matters: the customer step can still stop the save, WriteLines can stop it
// again, and Flush comes last. With m_bKeepOldTax set, nothing is written here and the caller is
// still told true.
bool LOrderDialog::SaveOrder(LOrder& order, bool recording) {
    if (m_bKeepOldTax)
        return true;
    char name[kLFixedBufferSize], stored[kLFixedBufferSize], text[kLFixedBufferSize];
    GetCustomerName(name);
    // Read before SaveOrderCustomer, whose callback may put the new name into the record. Read any
    // later, it could match the form and the change of customer below would go unseen.
    order.GetString("Customer", "", stored);
    // The customer first: the operator may still keep editing, and then nothing was written.
    if (!SaveOrderCustomer(order, name))
        return false;
    // Only an order of the order list that already had a customer gets its total zeroed. Case is
    // ignored: "Abc" to "ABC" keeps the total, "Abc" to "Abd" clears it. WriteLines sums the
    // totals again further down.
    if (stored[0] && strcasecmp(stored, name) != 0 && IsKeyOf(kLListOrders, order.GetPrimaryKey()))
        order.SetInt64("Total", 0);
    order.SetString("Customer", name);
    // The quotes: the ones applied are ordered now, a quote left is open again.
    char quote[kLFixedBufferSize] = "", storedQuote[kLFixedBufferSize];
    // Row 0 of the selector means no quote, so the text is read from row 1 on and an empty number
    // is stored otherwise.
    if (PDLGetCurSel(kIdOrdQuote) > 0)
        PDLGetText(kIdOrdQuote, quote);
    order.GetString("QuoteNumber", "", storedQuote);
    // An unchanged number leaves every quote status alone. If the record holds "12" and the
    // selector shows "15", the quotes in m_szAppliedQuotes become ordered and "12" becomes open.
    if (strcmp(quote, storedQuote) != 0) {
        order.SetString("QuoteNumber", quote);
        if (m_szAppliedQuotes[0])
            LQuoteSetStatus(m_business, m_szAppliedQuotes, kQuoteStatusOrdered);
        if (storedQuote[0])
            LQuoteSetStatus(m_business, storedQuote, kQuoteStatusOpen);
    }
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdOrdDate).t, date);
    order.SetString("Date", date);
    // Rows count from 0 and stored terms from 1, so row 0 is stored as 1 and row 2 as 3.
    order.SetInt("PaymentTerms", PDLGetCurSel(kIdOrdTerms) + 1);
    order.SetInt("PaymentTermsDays", UDGetInt(kIdOrdTermsDays));
    CBGetText(kIdOrdSalesPerson, text);
    // Trimmed before both uses, so the order and the list of sales persons get the same spelling.
    LStringTrimWhiteSpace(text);
    order.SetString("SalesPerson", text);
    LSalesEditorAddListName(m_business, kLListSalesPerson, text);
    const int tax = PDLGetCurSel(kIdOrdTax) == kTaxExempt ? kTaxExempt : 0;
    order.SetInt("TaxRate", tax);
    LStringLongTemplate<char> billTo;
    GetText(kIdOrdBillTo, billTo);
    order.SetString("Address", billTo.c_str());
    LSalesEditorWriteShippingAddress(
        *this, m_business,
        {kIdOrdCustomer, kIdOrdBillTo, kIdOrdShipTo, kIdOrdSameAsBillTo, kIdOrdSaveCustomer}, order,
        name);
    // The same control id is a combo box or a plain text field, and m_bShipByList tells which call
    // can read it.
    if (m_bShipByList)
        CBGetText(kIdOrdShipBy, text);
    else
        GetText(kIdOrdShipBy, text);
    order.SetString("ShipBy", text);
    LStringTrimWhiteSpace(text);
    LSalesEditorAddListName(m_business, kLListShipBy, text);
    order.SetString("TrackingRef", GetTextAndTrim(kIdOrdTracking, text));
    order.SetString("CustomerPO", GetTextAndTrim(kIdOrdReference, text));
    order.SetString("UseOldTaxRates", m_bKeepOldTax ? "1" : "0");
    // New items only now that every question was answered.
    if (!WriteLines(order, recording))
        return false;
    LStringLongTemplate<char> notes;
    GetText(kIdOrdNotes, notes);
    order.SetString("Notes", notes.c_str());
    GetText(kIdOrdInternalNotes, notes);
    // ApplyQuote reads the quote's internal notes under this same spelling. Changing the key here
    // would part new orders from the notes already stored.
    order.SetString("NotesIternal", notes.c_str());
    // Has to follow the header fields, because it takes the payment terms from the record and not
    // from the form.
    StorePreferredMethod(order);
    return order.Flush();
}

// Keeps the answer in m_customerChange, where SaveOrderCustomer picks it up, so it must run before
// SaveOrder and with the name that will be saved. False means the operator goes on editing.
bool LOrderDialog::AskCustomerChange() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    m_customerChange =
        LSalesEditorAskDocumentCustomer(hWindow, m_business, m_szPreviousCustomer, name);
    return m_customerChange != LSalesCustomerChange::kKeepEditing;
}

bool LOrderDialog::SaveOrderCustomer(LOrder& order, const char* name) {
    return LSalesEditorSaveDocumentCustomer(hWindow, m_business, m_szPreviousCustomer, name,
                                            m_customerChange, [&] {
                                                // SaveCustomer takes the name from the record, not
                                                // from the form, so it has to be set first.
                                                order.SetString("Customer", name);
                                                SaveCustomer(order);
                                            });
}

// Stores the grid's lines, then whatever depends on them: the inventory differences, the default
// tax and the totals. False means that new items were not saved or that the totals failed, and
// SaveOrder then stops before its Flush.
bool LOrderDialog::WriteLines(LOrder& order, bool recording) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    // Not the code stored in "TaxRate": an exempt order has 1 there but gives its lines a rate of
    // 0, and other orders give them the "DefaultRate" option.
    const int defaultTax =
        PDLGetCurSel(kIdOrdTax) == kTaxExempt ? 0 : taxOptions.GetOptionInt("DefaultRate");
    LOptions options;
    LOptionRecordOpen(m_business, options);
    const bool linkSync = recording && options.GetOptionBool("ClientEnabled");
    options.Invalidate();
    // Comes before the lines are written, so a refusal here leaves the lines in the record as they
    // were.
    if (!grid.SaveNewItems())
        return false;
    // The quantities must be gathered before SaveItemsToRecord replaces the lines, or there would
    // be nothing old to compare with. For a draft the map stays empty, so its comparison starts
    // from no earlier quantities.
    LQVItemQuantityMap before;
    if (linkSync && !order.IsDraft())
        LQVItemSyncBuildItemMap(order, before);
    grid.SaveItemsToRecord(order, defaultTax);
    if (linkSync) {
        bool queued = false;
        LQVItemSyncUpdateRecordItemDifferences(m_business, order, before, queued, false);
        // Posted once for the whole order, and only if the update reported that it queued
        // something.
        if (queued)
            PostParentCommand(kCmOrdInventorySync);
    }
    // Still uses taxOptions, so it must stay above the Invalidate. The totals come last because
    // they depend on the lines just stored.
    LQVUpdateDefaultTax(taxOptions, order, defaultTax);
    taxOptions.Invalidate();
    return LOrderSumTotals(m_business, order);
}

void LOrderDialog::StorePreferredMethod(const LOrder& order) {
    const int terms = order.GetInt("PaymentTerms", 0);
    const int days = order.GetInt("PaymentTermsDays", 0);
    LFileStoreListBase(m_business.GetDataStore(), kLListMisc, kLListKeyField)
        .Update(kLOrderOptionsRecord, [&](LRecord& record) {
            // A method outside this range leaves the stored preference as it was. The payment
            // terms below are updated either way.
            if (recordMethod >= kLOrderRecordAndPrint && recordMethod <= kLOrderRecord)
                record.SetInt("PreferredMethod", recordMethod);
            record.SetInt("PaymentTerms", terms);
            record.SetInt("PaymentTermsDays", days);
            return true;
        });
}

// Runs from within SaveOrderCustomer, before SaveOrder has written the header. Only the name can
// therefore come from the record; sales person, addresses and terms are read from the controls.
void LOrderDialog::SaveCustomer(LOrder& order) {
    char name[kLFixedBufferSize], salesPerson[kLFixedBufferSize];
    order.GetString("Customer", "", name);
    CBGetText(kIdOrdSalesPerson, salesPerson);
    LStringTrimWhiteSpace(salesPerson);
    LStringLongTemplate<char> billTo, shipTo;
    GetText(kIdOrdBillTo, billTo);
    GetText(kIdOrdShipTo, shipTo);
    LSalesCustomerFields fields;
    fields.name = name;
    fields.salesPerson = salesPerson;
    fields.billTo = billTo.c_str();
    fields.shipTo = shipTo.c_str();
    fields.sameAsBilling = GetCheck(kIdOrdSameAsBillTo);
    fields.saveChanges = GetCheck(kIdOrdSaveCustomer);
    fields.hasTerms = true;
    // The same shift by one as in SaveOrder, so that the customer and the order store the same
    // number for the same row.
    fields.paymentTerms = PDLGetCurSel(kIdOrdTerms) + 1;
    fields.paymentTermsDays = UDGetInt(kIdOrdTermsDays);
    fields.lastMethod = LOrderStoredMethodOf(recordMethod);
    LSalesEditorSaveCustomer(m_business, fields);
}
