// Writing the invoice editor's form into its record: the customer (renamed, new or as
// it was), the source documents' statuses, the header fields, custom fields, lines and
// totals, notes and the defaults the next invoice starts from.
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/MainDialogTables.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptions.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/data/LTypedAmount.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LSendJobProcess.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies the form into an open invoice record and keeps the customer, the source documents and the
// stored defaults in step. SaveInvoice settles the customer first, fills the header, saves new
// grid items, lets ProcessSaveItems write lines and totals, then flushes and brings due dates up
// to date. AskCustomerChange has to run before an existing invoice is saved: it leaves the
// operator's answer in m_customerChange, and SaveNewCustomer refuses a typed-over name without
// one. Stored values needed for comparison are read before the form overwrites them.
constexpr int kDefaultInvoiceNumber = 10000;
// A position in the customer tax list. Choosing it writes 1 to the invoice's TaxRate field and
// makes the default tax 0.
constexpr int kCustomerTaxExempt = 1;
// Payment terms from this value upwards carry a number of days into the customer's record.
constexpr int kTermsOnAccount = 2;
constexpr int kQuoteStatusInvoiced = 2;
constexpr int kOrderStatusInvoiced = 1;

void SetTextField(LRecord& record, const char* field, const char* text) {
    record.SetString(field, text);
}

} // namespace

// Returns the number in the invoice options, or kDefaultInvoiceNumber when none is stored yet.
int LInvoiceDialog::GetInvoiceNumber() {
    LInvoiceOptions options;
    LOptionRecordOpen(m_business, options);
    int number = options.GetInt("Number", kDefaultInvoiceNumber);
    options.Invalidate();
    return number;
}

// For callers that have only the key: opens the record and hands it to the other overload, and
// fails if it can't be opened.
bool LInvoiceDialog::SaveInvoice(bool inventoryLink) {
    LInvoice invoice;
    if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
        return false;
    return SaveInvoice(invoice, inventoryLink);
}

// The steps run from those that can still be refused to those that can't be taken back. A false
// result can come after some header fields were set, but before the flush at the end.
bool LInvoiceDialog::SaveInvoice(LInvoice& invoice, bool inventoryLink) {
    // Kept old rates count as success and leave the record untouched.
    if (m_bKeepOldTax)
        return true;
    char name[kLFixedBufferSize], stored[kLFixedBufferSize];
    GetCustomerName(name);
    // Read before SaveNewCustomer puts the new name in; UpdateOldestDueDates needs the old one.
    invoice.GetString("Customer", "", stored);
    // First: the operator may still keep the customer, and then nothing has moved.
    if (!SaveNewCustomer(invoice, name))
        return false;
    // A recorded invoice leaves its old customer when its edit is finished
    // (LDocumentEditRecording; a renamed customer keeps it).
    // The source documents.
    if (m_szSourceQuote[0]) {
        invoice.SetString("QuoteNumber", m_szSourceQuote);
        LQuoteSetStatus(m_business, m_szSourceQuote, kQuoteStatusInvoiced);
        // A quote the editor was opened from is marked too, through the numbers it was given,
        // besides the one named in m_szSourceQuote.
        if (m_bFromQuote)
            LQuoteSetStatus(m_business, m_szGivenSourceNumbers, kQuoteStatusInvoiced);
    }
    if (m_szSourceOrder[0]) {
        invoice.SetString("OrderNumber", m_szSourceOrder);
        LOrderSetStatus(m_business, m_szSourceOrder, kOrderStatusInvoiced);
        if (m_bFromOrder)
            LOrderSetStatus(m_business, m_szGivenSourceNumbers, kOrderStatusInvoiced);
    }
    // Custom fields, date and terms.
    LCustomFieldsWrite(invoice, "CustomFieldsTop", m_topFields);
    LCustomFieldsWrite(invoice, "CustomFieldsBottom", m_bottomFields);
    char storedDate[kLFixedBufferSize], date[kLFixedBufferSize];
    // The old date, like the old terms below, is kept to tell later whether the due dates have to
    // be worked out again.
    invoice.GetString("Date", "", storedDate);
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdInvDate).t, date);
    invoice.SetString("Date", date);
    const int storedTerms = invoice.GetInt("PaymentTerms", 0);
    const int storedDays = invoice.GetInt("PaymentTermsDays", 0);
    // List positions start at 0 and stored terms at 1, so the first entry is saved as 1.
    const int terms = PDLGetCurSel(kIdInvTerms) + 1;
    const int days = UDGetInt(kIdInvTermsDays);
    invoice.SetInt("PaymentTerms", terms);
    invoice.SetInt("PaymentTermsDays", days);
    // The salesperson.
    char salesPerson[kLFixedBufferSize];
    CBGetText(kIdInvSalesPerson, salesPerson);
    // Trimmed before it is stored, so that spaces around a name don't make a second entry in the
    // list.
    LStringTrimWhiteSpace(salesPerson);
    invoice.SetString("SalesPerson", salesPerson);
    LSalesEditorAddListName(m_business, kLListSalesPerson, salesPerson);
    // Tax, addresses and shipping.
    const int customerTax = PDLGetCurSel(kIdInvCustomerTax) == kCustomerTaxExempt ? 1 : 0;
    // In this field the invoice holds the exempt choice as 0 or 1, not a percentage.
    invoice.SetInt("TaxRate", customerTax);
    LStringLongTemplate<char> billTo;
    GetText(kIdInvBillTo, billTo);
    invoice.SetString("Address", billTo.c_str());
    char shippingText[kLFixedBufferSize];
    GetTextAndTrim(kIdInvShipping, shippingText);
    long long shipping = 0;
    // An empty field means no shipping costs; only typed text is read as an amount.
    if (shippingText[0])
        LQVReadTypedAmount(m_business, shippingText, shipping);
    invoice.SetInt64("ShippingCosts", shipping);
    WriteCustomerShippingFields(invoice, name);
    // Ship-by and references.
    char text[kLFixedBufferSize];
    // The ship-by control is either a list or a plain edit, and each has its own way to read its
    // text.
    if (m_bShipByList)
        CBGetText(kIdInvShipBy, text);
    else
        GetText(kIdInvShipBy, text);
    invoice.SetString("ShipBy", text);
    // The invoice keeps the text as typed; only the name added to the list is trimmed.
    LStringTrimWhiteSpace(text);
    LSalesEditorAddListName(m_business, kLListShipBy, text);
    SetTextField(invoice, "TrackingRef", GetTextAndTrim(kIdInvTracking, text));
    SetTextField(invoice, "CustomerPO", GetTextAndTrim(kIdInvReference, text));
    invoice.SetString("UseOldTaxRates", "0");
    // The default tax.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    // An exempt customer gets default tax 0 whatever the options say.
    const int defaultTax = customerTax ? 0 : taxOptions.GetOptionInt("DefaultRate");
    LQVUpdateDefaultTax(taxOptions, invoice, defaultTax);
    taxOptions.Invalidate();
    // The quantities before the lines change, for the inventory link.
    LOptions options;
    LOptionRecordOpen(m_business, options);
    // Both the caller and the options have to want the link.
    const bool linkSync = inventoryLink && options.GetOptionBool("ClientEnabled");
    options.Invalidate();
    LQVItemQuantityMap before;
    // Taken while the record still holds its old lines. For a draft the map stays empty.
    if (linkSync && !invoice.IsDraft())
        LQVItemSyncBuildItemMap(invoice, before);
    // New items only now that every question was answered; then lines and totals.
    if (!grid.SaveNewItems())
        return false;
    // The job captures local variables by reference and data holds just a pointer to it, so all of
    // them must live until progress.Open returns.
    std::function<LProcessResult(LProcessInterface&)> job = [&](LProcessInterface& process) {
        ProcessSaveItems(process, m_business, grid, invoice, defaultTax);
        return kLProcessDone;
    };
    LSendWindowJob data;
    data.pJob = &job;
    LProcessDialog<LSendWindowJob> progress("記録を保存", data);
    if (!progress.Open(hWindow))
        return false;
    // Compares the new lines with the quantities taken before, so it has to follow the job that
    // writes them. The main window is woken only if something was queued.
    if (linkSync) {
        bool queued = false;
        LQVItemSyncUpdateRecordItemDifferences(m_business, invoice, before, queued, false);
        if (queued)
            PostParentCommand(kCmMainWakeItemSync);
    }
    // The notes.
    static constexpr std::pair<int, const char*> kNotes[] = {
        {kIdInvNotes, "Notes"},
        {kIdInvInternalNotes, "NotesIternal"},
        {kIdInvCommonNotes, "CommonNotes"},
        {kIdInvFooterNotes, "CommonFootNotes"}};
    // The field names are keys in stored records: NotesIternal has to keep its spelling, or notes
    // saved under it would no longer be found.
    for (const auto& [id, field] : kNotes) {
        LStringLongTemplate<char> notes;
        GetText(id, notes);
        invoice.SetString(field, notes.c_str());
    }
    // The period placeholders and the defaults of the next invoice.
    if (recordMethod != kLInvoiceSaveAsRecurring) {
        LRecurringExpandPeriod(m_business, invoice, date, "");
        LFileStoreListBase(m_business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update("Invoice", [&](LRecord& record) {
                int method = LInvoiceStoredMethodOf(recordMethod);
                if (method)
                    record.SetInt("PreferredMethod", method);
                record.SetInt("PaymentTerms", terms);
                record.SetInt("PaymentTermsDays", days);
                return true;
            });
    }
    // The due dates below are worked out from the store, so the invoice has to be written first.
    if (!invoice.Flush())
        return false;
    UpdateOldestDueDates(name, stored, terms != storedTerms || days != storedDays,
                         strcmp(date, storedDate) != 0);
    return true;
}

// Writes shipping tax and ship-to address into the invoice, and passes the address on to the
// customer when there is a name.
void LInvoiceDialog::WriteCustomerShippingFields(LInvoice& invoice, const char* customer) {
    LStringLongTemplate<char> billTo, shipTo;
    GetText(kIdInvBillTo, billTo);
    GetText(kIdInvShipTo, shipTo);
    const bool same = GetCheck(kIdInvSameAsBillTo);
    // The shipping tax: a combined one takes its two rates.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    char taxName[kLFixedBufferSize];
    PDLGetText(kIdInvShippingTax, taxName);
    LInvoiceWriteShippingTax(taxOptions, invoice, taxName);
    taxOptions.Invalidate();
    // The ship-to address.
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    // With this option on, an address equal to the bill-to address is stored as empty text; with
    // it off, the address is stored in full either way.
    const bool hideSame = invoiceOptions.GetOptionBool("HideBillLabelSameAsShip");
    invoiceOptions.Invalidate();
    // Points into billTo or shipTo, which both live until the method returns.
    const char* shippingAddress;
    if (!hideSame)
        shippingAddress = same ? billTo.c_str() : shipTo.c_str();
    else if (same || strcmp(shipTo, billTo) == 0)
        shippingAddress = "";
    else
        shippingAddress = shipTo.c_str();
    invoice.SetString("ShippingAddress", shippingAddress);
    invoice.SetString("ShippingAddressRequired", same ? "0" : "1");
    if (customer[0])
        UpdateCustomerShippingAddress(customer, shippingAddress);
    if (same)
        LUserSettingSetString("Settings", "SameAsBillingAddress", "1");
}

void LInvoiceDialog::UpdateCustomerShippingAddress(const char* name, const char* address) {
    const bool same = GetCheck(kIdInvSameAsBillTo);
    LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    // A name that isn't in the customer list is left out, so no customer is touched by mistake.
    if (!customers.TestRecordExists(name))
        return;
    customers.Update(name, [&](LRecord& customer) {
        customer.SetString("UseForShipping", same ? "1" : "0");
        // The customer's own ship-to address is replaced only by a different one that isn't empty.
        // Ticking the box therefore keeps the address entered earlier.
        if (!same && address[0])
            customer.SetString("FullShipAddress", address);
        return true;
    });
}

// Moving an invoice from customer A to B updates both. With the same customer and unchanged date
// and terms, neither is updated.
void LInvoiceDialog::UpdateOldestDueDates(const char* customer, const char* storedCustomer,
                                          bool termsChanged, bool dateChanged) {
    const bool sameCustomer = strcmp(customer, storedCustomer) == 0;
    if (customer[0] && (termsChanged || !sameCustomer || dateChanged))
        LCustomerUpdateOldestDueDate(m_business, customer);
    if (storedCustomer[0] && !sameCustomer)
        LCustomerUpdateOldestDueDate(m_business, storedCustomer);
}

int LInvoiceDialog::ProcessSaveItems(LProcessInterface& process, LProfile& business,
                                     LInvItemsList& grid, LInvoice& invoice, int defaultTaxNumber) {
    process.SetStatus("品目を保存", 0);
    process.SetStatus("品目を記録して保存...", 1);
    process.SetProgress(0);
    // The lines go in first, because the totals are summed from the record and not from the grid.
    grid.SaveItemsToRecord(invoice, defaultTaxNumber);
    process.SetStatus("合計金額を計算", 0);
    process.SetStatus("合計金額を計算中...", 1);
    process.SetProgress(0.5);
    // A recorded invoice's balance moves when its edit is finished.
    LInvoiceSumTotalsBeforeRecording(business, invoice);
    process.SetProgress(1);
    process.SetStatus("合計金額の計算が完了しました", 1);
    return 0;
}

bool LInvoiceDialog::AskCustomerChange() {
    // An answer from an earlier attempt must not decide this one.
    m_customerChange.reset();
    char name[kLFixedBufferSize], stored[kLFixedBufferSize] = "";
    GetCustomerName(name);
    {
        // The record is closed again before the question, so it isn't held open while the operator
        // thinks.
        LInvoice invoice;
        if (LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
            invoice.GetString("Customer", "", stored);
    }
    // Nothing to ask: m_customerChange stays empty, and SaveNewCustomer won't need it.
    if (!IsCustomerTypedOver(stored, name))
        return true;
    m_customerChange = LSalesEditorAskCustomerChange(hWindow, stored, name);
    // Renaming and a new customer both go on; only the wish to keep editing stops the save.
    return m_customerChange != LSalesCustomerChange::kKeepEditing;
}

// True when an existing invoice had a customer and now shows a name missing from the list. A
// change from A to a listed customer B is a plain reassignment and needs no question.
bool LInvoiceDialog::IsCustomerTypedOver(const char* stored, const char* name) {
    // A new invoice's draft has no customer to rename.
    return !m_bNewInvoice && stored[0] && strcmp(stored, name) != 0 && !CustomerExists(name);
}

bool LInvoiceDialog::SaveNewCustomer(LInvoice& invoice, const char* name) {
    char stored[kLFixedBufferSize];
    invoice.GetString("Customer", "", stored);
    // The plain case: the name goes into the invoice and the customer is saved from the form.
    if (!IsCustomerTypedOver(stored, name)) {
        invoice.SetString("Customer", name);
        return SaveCustomer(invoice);
    }
    // An existing invoice typed over to a new name, as the operator chose before the save.
    switch (m_customerChange.value_or(LSalesCustomerChange::kKeepEditing)) {
    case LSalesCustomerChange::kRename:
        // The customer is renamed before the invoice takes the new name; if that fails, the
        // invoice still points to the old one.
        if (!LSalesEditorRenameCustomer(hWindow, m_business, stored, name))
            return false;
        invoice.SetString("Customer", name);
        return true;
    case LSalesCustomerChange::kNewCustomer:
        invoice.SetString("Customer", name);
        return SaveCustomer(invoice);
    // Reached with the answer to keep editing, or with none at all. The save then ends before
    // anything has changed.
    default:
        return false;
    }
}

// Takes the name from the invoice, so the caller must have set it there first; the other details
// come from the form.
bool LInvoiceDialog::SaveCustomer(LInvoice& invoice) {
    char name[kLFixedBufferSize], salesPerson[kLFixedBufferSize];
    invoice.GetString("Customer", "", name);
    CBGetText(kIdInvSalesPerson, salesPerson);
    LStringTrimWhiteSpace(salesPerson);
    LStringLongTemplate<char> billTo, shipTo;
    GetText(kIdInvBillTo, billTo);
    GetText(kIdInvShipTo, shipTo);
    LInvoiceCustomerFields fields;
    // The fields only borrow the local texts, so these must outlive the call at the end.
    fields.name = name;
    fields.salesPerson = salesPerson;
    fields.billTo = billTo.c_str();
    fields.shipTo = shipTo.c_str();
    fields.sameAsBilling = GetCheck(kIdInvSameAsBillTo);
    fields.paymentTerms = PDLGetCurSel(kIdInvTerms) + 1;
    // The first list entry gives terms 1 and so 0 days; the second gives 2, and the typed number
    // of days counts.
    fields.paymentTermsDays =
        fields.paymentTerms >= kTermsOnAccount ? UDGetInt(kIdInvTermsDays) : 0;
    fields.recordMethod = recordMethod;
    fields.invoiceKey = invoice.GetPrimaryKey();
    return LCustomerSaveFromInvoice(m_business, fields);
}
