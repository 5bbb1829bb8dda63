// The invoice editor filled from its source documents: orders, quotes, a quick cash sale,
// another invoice and a draft. Each writes controls only; nothing is stored until the invoice is
// recorded.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQuickSale.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LQInvoiceDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"

#include <cstring>

namespace {

// Fills the editor's controls, its line grid and members such as m_acceptedShipping from one
// source record or a comma-separated list of them. A listed key that has no record is skipped,
// while a copy or draft that cannot be opened leaves the editor untouched. In each fill the lines
// go into the grid before ApplyTotals runs, because the totals are computed from the grid and from
// the shipping and tax choices already set. Copy and draft share ApplyInvoiceFields for the
// header, and orders and quotes share LoadSourceLines for the lines. When m_szGivenCustomer is
// set, it overrides the customer named in an order or quote.
constexpr int kDefaultPaymentTerms = 2;
constexpr int kDefaultPaymentTermsDays = 30;
// A position in the customer tax list, not a percentage. The TaxRate field of the records is used
// as the same kind of position.
constexpr int kCustomerTaxExempt = 1;

// The listed keys, in list order.
template <typename Visit>
void ForEachListedKey(const char* numbers, Visit visit) {
    // The visitor steers the walk: true goes on to the next key, false ends it at once. A visitor
    // that merely skips a missing record must therefore return true.
    for (LCommaSeparatedListIteratorTemplate<char> key(numbers); !key.IsFinished(); key.Next())
        if (!visit(key.GetItem()))
            return;
}

} // namespace

// Sets the customer box and m_szCurrentCustomer together so that the two agree. An empty name
// changes neither, so a source without a customer keeps the one already shown.
void LInvoiceDialog::ShowSourceCustomer(const char* customer) {
    if (!customer[0])
        return;
    CBSetText(kIdInvCustomer, customer);
    utf8strlcpy(m_szCurrentCustomer, customer, sizeof m_szCurrentCustomer);
}

void LInvoiceDialog::ShowSourceAddresses(const LRecord& source) {
    LStringLongTemplate<char> billTo, shipTo;
    source.GetString("Address", "", billTo);
    source.GetString("ShippingAddress", "", shipTo);
    SetText(kIdInvBillTo, billTo);
    SetText(kIdInvShipTo, shipTo);
    // The box is ticked when there is no shipping address or when it equals the billing address
    // byte for byte. Even a differing space leaves it clear, and ValidateInvoice then requires a
    // usable ship-to text.
    SetCheck(kIdInvSameAsBillTo, shipTo.IsEmpty() || strcmp(shipTo, billTo) == 0);
}

void LInvoiceDialog::ShowSourceText(const LRecord& source, const char* field, int id) {
    // Notes run past any fixed buffer: they go whole.
    LStringLongTemplate<char> text;
    source.GetString(field, "", text);
    // The ship-by control can be a list with a text part or a plain field, depending on
    // m_bShipByList, and each kind has its own setter. Other ids always take the plain one.
    if (id == kIdInvShipBy && m_bShipByList)
        CBSetText(id, text);
    else
        SetText(id, text);
}

void LInvoiceDialog::ShowSourceSalesPerson(const LRecord& source) {
    char salesPerson[kLFixedBufferSize];
    source.GetString("SalesPerson", "", salesPerson);
    // The name is added to the list first and selected by the index that comes back, so a sales
    // person whom the list did not hold can still be shown.
    CBSetCurSel(kIdInvSalesPerson, CBAddString(kIdInvSalesPerson, salesPerson));
}

// Fills the header from the listed orders in one walk and the lines in a second one, made by
// LoadSourceLines. The references are gathered across the orders visited, whereas the other header
// fields are simply overwritten by each order in turn.
void LInvoiceDialog::ApplyOrder(const char* numbers) {
    if (!numbers[0])
        return;
    // Each listed order that exists overwrites the header; the given customer's stops
    // the walk, so its fields win.
    LStringLongTemplate<char> reference;
    LFileStoreListBase orders(m_business.GetDataStore(), kLListOrders, kLListKeyField);
    ForEachListedKey(numbers, [&](const char* key) {
        LOrder order;
        if (!orders.Open(order, key))
            return true;
        char text[kLFixedBufferSize];
        order.GetString("CustomerPO", "", text);
        if (text[0]) {
            // The separator goes in only between two non-empty references: orders with "A1",
            // nothing and "B7" give "A1, B7".
            if (!reference.IsEmpty())
                reference.Append(", ");
            reference.Append(text);
        }
        char customer[kLFixedBufferSize];
        order.GetString("Customer", "", customer);
        // A given customer is shown even while the order being read belongs to somebody else. The
        // order's own name is still needed below, to decide whether the walk ends.
        ShowSourceCustomer(m_szGivenCustomer[0] ? m_szGivenCustomer : customer);
        SelectPaymentTerms(order.GetInt("PaymentTerms", kDefaultPaymentTerms),
                           order.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
        ShowSourceSalesPerson(order);
        PDLSetCurSel(kIdInvCustomerTax, order.GetInt("TaxRate", 0));
        ShowSourceAddresses(order);
        ShowSourceText(order, "TrackingRef", kIdInvTracking);
        ShowSourceText(order, "ShipBy", kIdInvShipBy);
        ShowSourceText(order, "Notes", kIdInvNotes);
        ShowSourceText(order, "NotesIternal", kIdInvInternalNotes);
        SetInvoiceNumberFromOptions();
        order.GetString("QuoteNumber", "", m_szSourceQuote);
        // With a given customer X and orders of Y, X and Z, the walk ends at the second order and
        // the header stays that of X. Without a given customer, or when none matches, the last
        // order that opens supplies the header.
        return !(m_szGivenCustomer[0] && strcmp(customer, m_szGivenCustomer) == 0);
    });
    SetText(kIdInvReference, reference);
    // Goes through the whole list again, so the lines of orders after the one that ended the
    // header walk are loaded too.
    LoadSourceLines(numbers, kLListOrders);
    // An invoice made from orders keeps their customer and lines.
    ApplyTotals();
    // AskToKeepOldTaxRates also reads this flag when it decides whether the question about rates
    // is due.
    m_bFromOrder = true;
    grid.EnableWindow(false);
    for (int id : {kIdInvCustomerTax, kIdInvCustomer, kIdInvCustomerList})
        EnableControl(id, false);
}

// Works like ApplyOrder, but reads no reference, tracking or ship-by field from the quotes and
// leaves the grid and the customer controls enabled.
void LInvoiceDialog::ApplyQuote(const char* numbers) {
    if (!numbers[0])
        return;
    LFileStoreListBase quotes(m_business.GetDataStore(), kLListQuotes, kLListKeyField);
    ForEachListedKey(numbers, [&](const char* key) {
        LQuote quote;
        if (!quotes.Open(quote, key))
            return true;
        char customer[kLFixedBufferSize];
        quote.GetString("Customer", "", customer);
        // Payment terms are taken from the customer's record, not from the quote. With a given
        // customer they are left as the editor already has them.
        if (!m_szGivenCustomer[0]) {
            ShowSourceCustomer(customer);
            SetCustomerPaymentTerms(customer);
        } else {
            ShowSourceCustomer(m_szGivenCustomer);
        }
        ShowSourceSalesPerson(quote);
        PDLSetCurSel(kIdInvCustomerTax, quote.GetInt("TaxRate", 0));
        ShowSourceAddresses(quote);
        ShowSourceText(quote, "Notes", kIdInvNotes);
        ShowSourceText(quote, "NotesIternal", kIdInvInternalNotes);
        SetInvoiceNumberFromOptions();
        return !(m_szGivenCustomer[0] && strcmp(customer, m_szGivenCustomer) == 0);
    });
    LoadSourceLines(numbers, kLListQuotes);
    ApplyTotals();
    m_bFromOrder = false;
    // Clearing the order number together with the flag keeps an order chosen earlier from staying
    // attached to an invoice that now comes from a quote.
    m_szSourceOrder[0] = 0;
}

// Reads the sale from the other dialog's live items and not from a stored record, so that dialog
// must still exist during the call. A null pointer leaves the editor as it is.
void LInvoiceDialog::ApplyQInvoice(LQInvoiceDialog* quickSale) {
    if (!quickSale)
        return;
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    ShowSourceCustomer(kLQuickSaleCustomer);
    // The previous customer is set to the same name as the current one, so the two members do not
    // differ after the fill.
    utf8strlcpy(m_szPreviousCustomer, kLQuickSaleCustomer, sizeof m_szPreviousCustomer);
    DTPInitDateTimeLocal(kIdInvDate);
    // A recurring invoice keeps its record method; otherwise the preferred one from the options
    // would replace it.
    if (recordMethod != kLInvoiceSaveAsRecurring)
        SetRecordMethodFromPreferred(invoiceOptions.GetOptionInt("PreferredMethod"));
    SelectPaymentTerms(kDefaultPaymentTerms, invoiceOptions.GetOptionInt("PaymentTermsDays"));
    PDLSetCurSel(kIdInvCustomerTax,
                 taxOptions.GetOptionBool("DefaultExempt") ? kCustomerTaxExempt : 0);
    char text[kLFixedBufferSize];
    quickSale->GetSalesPerson(text);
    CBSetText(kIdInvSalesPerson, text);
    // The accepted amount and the visible text are reset together, since ApplyTotals reads the
    // member and never the text.
    m_acceptedShipping = 0;
    SetShippingText(0);
    SetInvoiceNumberFromOptions();
    // The lines as numbers, never through text in another format: quantity and discount
    // exactly, the price in its own digits.
    const LLocaleCurrencyProfile& formats = m_business.GetCurrencyProfile();
    const LQVItemCollection& lines = quickSale->GetDialogItems();
    grid.ClearItems();
    for (int line = 0; line < lines.GetItemCount(); ++line) {
        char code[kLFixedBufferSize], taxName[kLFixedBufferSize], unitText[kLFixedBufferSize] = "";
        LStringLongTemplate<char> description;
        lines.GetItemCode(line, code);
        lines.GetItemDescription(line, description);
        lines.GetItemTaxName(line, taxName);
        const long long unitValue = quickSale->GetDialogItemUnitValue(line);
        // A unit value of zero leaves the price text empty instead of writing a formatted zero.
        // Other values are formatted with the digit count that the sale holds for that line.
        if (unitValue != 0)
            LFormatPriceCurrencyToTextExtraDigits(
                formats, unitValue, unitText, " ",
                static_cast<unsigned long>(quickSale->GetDialogItemUnitValueDigits(line)), false,
                true, true);
        grid.AddItem(quickSale->GetDialogItemQuantity(line), code, description.c_str(), taxName,
                     unitText, lines.GetItemDiscountExact(line));
    }
    ApplyTotals();
    LStringLongTemplate<char> notes;
    quickSale->GetNotes(notes);
    SetText(kIdInvNotes, notes);
    quickSale->GetInternalNotes(notes);
    SetText(kIdInvInternalNotes, notes);
}

// The copy gets its own number from the options and today's date. ApplyInvoiceFields touches
// neither of them, so both have to be set here.
void LInvoiceDialog::ApplyCopyInvoice(const char* key) {
    LInvoice invoice;
    if (!LInvoiceOpen(m_business, invoice, key))
        return;
    SetInvoiceNumberFromOptions();
    ApplyInvoiceFields(invoice);
    DTPInitDateTimeLocal(kIdInvDate);
    grid.LoadItemsFromRecord(invoice);
    ApplyTotals();
}

void LInvoiceDialog::ApplyDraft(const char* key) {
    LInvoice draft;
    // The empty key is tested first, so the drafts list is not searched for it. Nothing has been
    // changed yet when either test fails.
    if (!key[0] ||
        !LFileStoreListBase(m_business.GetDataStore(), kLListInvoicesDrafts, kLListKeyField)
             .Open(draft, key))
        return;
    ApplyInvoiceFields(draft);
    // The order matters: the fields are filled from the draft's key, then their controls are made,
    // then the values are put into them, and only then is the dialog laid out with the new
    // controls in place.
    FillCustomFields(key);
    // The draft may hold other fields than the form shows: their controls are made anew.
    AddCustomFields();
    SetCustomFields();
    RelayoutControls(*this);
    grid.ClearItems();
    grid.LoadItemsFromRecord(draft);
    ApplyTotals();
    m_bFromOrder = false;
    m_szSourceOrder[0] = 0;
}

// Header fields shared by copies and drafts. The number, the date, the lines and the totals are
// left to the caller, which must run ApplyTotals afterwards because the shipping amount and tax
// choices change here.
void LInvoiceDialog::ApplyInvoiceFields(const LInvoice& invoice) {
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    ShowSourceCustomer(customer);
    SelectPaymentTerms(invoice.GetInt("PaymentTerms", kDefaultPaymentTerms),
                       invoice.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
    ShowSourceSalesPerson(invoice);
    PDLSetCurSel(kIdInvCustomerTax, invoice.GetInt("TaxRate", 0));
    ShowSourceAddresses(invoice);
    ShowSourceText(invoice, "TrackingRef", kIdInvTracking);
    m_acceptedShipping = invoice.GetInt64("ShippingCosts", 0);
    SetShippingText(m_acceptedShipping);
    char taxName[kLFixedBufferSize];
    invoice.GetString("ShippingTaxName", "", taxName);
    // Rebuilds the tax list and selects this name. A name that the business no longer has falls
    // back to the no-tax entry unless the old rates are being kept.
    InitPDLShippingCostsTax(taxName);
    ShowSourceText(invoice, "ShipBy", kIdInvShipBy);
    ShowSourceText(invoice, "Notes", kIdInvNotes);
    ShowSourceText(invoice, "NotesIternal", kIdInvInternalNotes);
    // The business's presets stay unless the invoice had its own.
    LStringLongTemplate<char> notes;
    invoice.GetString("CommonNotes", "", notes);
    if (!notes.IsEmpty())
        SetText(kIdInvCommonNotes, notes);
    invoice.GetString("CommonFootNotes", "", notes);
    if (!notes.IsEmpty())
        SetText(kIdInvFooterNotes, notes);
    ShowSourceText(invoice, "CustomerPO", kIdInvReference);
}

// The grid is emptied once, before the walk, so the lines of several documents pile up in list
// order. For keys 5, 6 and 7 with 6 missing, the grid holds the lines of 5 followed by those of 7.
void LInvoiceDialog::LoadSourceLines(const char* numbers, const char* listName) {
    grid.ClearItems();
    LFileStoreListBase list(m_business.GetDataStore(), listName, kLListKeyField);
    ForEachListedKey(numbers, [&](const char* key) {
        LQVItemCollectionRecord document;
        if (list.Open(document, key))
            grid.LoadItemsFromRecord(document);
        return true;
    });
}

// An empty or unknown customer name leaves the selected terms alone. A customer found without
// stored terms gets the default ones.
void LInvoiceDialog::SetCustomerPaymentTerms(const char* name) {
    LCustomer customer;
    if (!name[0] || !LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
                         .Open(customer, name))
        return;
    SelectPaymentTerms(customer.GetInt("PaymentTerms", kDefaultPaymentTerms),
                       customer.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
}
