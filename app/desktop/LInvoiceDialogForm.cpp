// The invoice editor's form: what every mode fills in, what each mode fills in after a
// draft was made, the customer combo filled once the window runs, and the fields a
// customer gives.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQuickSale.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LSalesEditorShared.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kNewCaption = "新規請求書";
constexpr const char* kEditCaption = "請求書を編集 [%s]";
constexpr const char* kNoTaxName = "無し";
constexpr const char* kNoCustomersTip =
    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。"
    "請求書の記録時に、取引先情報が作成されます。";
// Serves as the default and also as the highest value SelectPaymentTerms tells apart.
constexpr int kDefaultPaymentTerms = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr int kTermsOnAccount = 1;
constexpr int kCustomerTaxExempt = 1;
// Counted in characters; FillTail turns it into pixels.
constexpr int kRecordButtonChars = 36;
// Recorded dates are shown at noon, clear of any change of daylight saving time.

} // namespace

// Ties a mode to the method that fills its form and to the state of the create-from pull-down, so
// a new mode needs a row here and no further branch.
struct LInvoiceDialog::ModeRow {
    LInvoiceEditorMode mode;
    void (LInvoiceDialog::*fill)();
    // The create-from entry the mode shows, and whether the operator may choose another.
    const char* createFrom;
    bool createFromEnabled;
};

// The kNew row must stay last, because CurrentModeRow falls back on the last row for a mode that
// has none.
const LInvoiceDialog::ModeRow LInvoiceDialog::kModeRows[] = {
    {LInvoiceEditorMode::kFromOrder, &LInvoiceDialog::FillFromOrder, "注文書...", false},
    {LInvoiceEditorMode::kFromQuote, &LInvoiceDialog::FillFromQuote, "見積書...", false},
    {LInvoiceEditorMode::kFromQuickSale, &LInvoiceDialog::FillFromQuickSale, "[新規請求書]", true},
    {LInvoiceEditorMode::kCopy, &LInvoiceDialog::FillCopy, "[既存の請求書]", false},
    {LInvoiceEditorMode::kEdit, &LInvoiceDialog::FillEdit, "[既存の請求書]", false},
    {LInvoiceEditorMode::kNew, &LInvoiceDialog::FillNew, "[新規請求書]", true},
};

const LInvoiceDialog::ModeRow& LInvoiceDialog::CurrentModeRow() const {
    for (const ModeRow& row : kModeRows)
        if (row.mode == m_mode)
            return row;
    return kModeRows[std::size(kModeRows) - 1];
}

// Puts in the defaults that the mode's own method may then overwrite. FillEdit counts on this: it
// replaces the common notes and footer only where the invoice stored some, and it merges custom
// fields into the lists loaded here.
void LInvoiceDialog::FillCommon() {
    // The blank entry comes first so that an invoice can have no salesperson; FillNew selects it
    // by index 0.
    CBAddString(kIdInvSalesPerson, "");
    CBAddStrings(kIdInvSalesPerson, LSalesEditorListKeys(m_business, kLListSalesPerson, true));
    // kIdInvShipBy is a combo or a plain edit depending on this flag, so each access must use the
    // matching calls, as FillEdit does too.
    if (m_bShipByList) {
        CBAddString(kIdInvShipBy, "");
        CBAddStrings(kIdInvShipBy, LSalesEditorListKeys(m_business, kLListShipBy, false));
    } else {
        SetText(kIdInvShipBy, "");
    }
    EditPromptSet(kIdInvBillTo, "[請求先住所を入力]");
    EditPromptSet(kIdInvShipTo, "[送付先住所を入力]");
    CmCommentTabChange();
    CmCustomerTabChange();
    InitPDLShippingCostsTax(kNoTaxName);
    LoadCustomFields();

    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    LStringLongTemplate<char> text;
    invoiceOptions.GetString("NotesText", "", text);
    SetText(kIdInvCommonNotes, text);
    invoiceOptions.GetString("FooterText", "", text);
    SetText(kIdInvFooterNotes, text);

    const ModeRow& row = CurrentModeRow();
    // Selects by text, so createFrom must equal an entry of the pull-down. A locked pull-down also
    // keeps its button disabled in EnableControls.
    PDLSetCurSel(kIdInvCreateFrom, row.createFrom);
    EnableControl(kIdInvCreateFrom, row.createFromEnabled);
}

void LInvoiceDialog::FillMode() {
    (this->*CurrentModeRow().fill)();
}

// The first listed document of the given customer becomes the source; without one, the
// last listed document that exists.
void LInvoiceDialog::FindSourceDocument(const char* listName, char* source) {
    LFileStoreListBase list(m_business.GetDataStore(), listName, kLListKeyField);
    // If keys 101, 102 and 103 belong to customers A, B and A, a given customer B yields 102. With
    // no given customer the walk runs to the end and yields 103. Keys that can't be opened are
    // passed over, and if none opens, source is not written.
    for (LCommaSeparatedListIteratorTemplate<char> key(m_szGivenSourceNumbers); !key.IsFinished();
         key.Next()) {
        LRecord document;
        if (!list.Open(document, key.GetItem()))
            continue;
        // Copied before the customer is compared, so that the latest existing document remains
        // when no customer matches.
        utf8strlcpy(source, key.GetItem(), kLFixedBufferSize);
        char customer[kLFixedBufferSize];
        document.GetString("Customer", "", customer);
        if (m_szGivenCustomer[0] && strcmp(customer, m_szGivenCustomer) == 0)
            return;
    }
}

void LInvoiceDialog::FillFromOrder() {
    SetCaption(kNewCaption);
    ApplyOrder(m_szNumber);
    // Set after ApplyOrder, so the new invoice starts with zero shipping costs whatever that call
    // put in the field.
    SetShippingText(0);
    FindSourceDocument(kLListOrders, m_szSourceOrder);
}

void LInvoiceDialog::FillFromQuote() {
    SetCaption(kNewCaption);
    ApplyQuote(m_szNumber);
    SetShippingText(0);
    FindSourceDocument(kLListQuotes, m_szSourceQuote);
}

void LInvoiceDialog::FillFromQuickSale() {
    SetCaption(kNewCaption);
    ApplyQInvoice(m_pQuickSale);
    SetCheck(kIdInvSameAsBillTo, true);
}

void LInvoiceDialog::FillCopy() {
    FillCustomFields(m_szNumber);
    SetCaption(kNewCaption);
    SetShippingText(0);
    // The given customer is in the combo and marked as current before the copy is applied. An
    // unforced ApplyCustomer for the same name then sees no change and leaves the form alone.
    if (m_szGivenCustomer[0]) {
        CBSetText(kIdInvCustomer, m_szGivenCustomer);
        utf8strlcpy(m_szCurrentCustomer, m_szGivenCustomer, sizeof m_szCurrentCustomer);
        utf8strlcpy(m_szPreviousCustomer, m_szGivenCustomer, sizeof m_szPreviousCustomer);
    }
    ApplyCopyInvoice(m_szNumber);
}

// Loads the stored invoice over the common defaults. If it can't be opened, the form keeps those
// defaults and nothing else is set.
void LInvoiceDialog::FillEdit() {
    LInvoice invoice;
    if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
        return;
    m_document.Remember(m_szInvoiceKey);
    char caption[kLFixedBufferSize], text[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, kEditCaption, m_szInvoiceKey);
    SetCaption(caption);
    invoice.GetString("OrderNumber", "", m_szSourceOrder);

    invoice.GetString("Customer", "", m_szCurrentCustomer);
    utf8strlcpy(m_szPreviousCustomer, m_szCurrentCustomer, sizeof m_szPreviousCustomer);
    CBSetText(kIdInvCustomer, m_szCurrentCustomer);
    // An invoice saved as recurring keeps that method. Otherwise the method preferred by the
    // customer is taken, if the customer is still on file.
    if (recordMethod != kLInvoiceSaveAsRecurring && CustomerExists(m_szCurrentCustomer)) {
        LCustomer customer;
        LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, m_szCurrentCustomer);
        SetRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer));
    }

    LSalesEditorShowStoredDate(*this, kIdInvDate, invoice);
    SelectPaymentTerms(invoice.GetInt("PaymentTerms", kDefaultPaymentTerms),
                       invoice.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
    invoice.GetString("SalesPerson", "", text);
    CBSetText(kIdInvSalesPerson, text);
    PDLSetCurSel(kIdInvCustomerTax, invoice.GetInt("TaxRate", 0));

    SetText(kIdInvNumber, m_szInvoiceKey);
    // The number is the key under which this invoice is opened, so it can't be changed while
    // editing.
    EnableControl(kIdInvNumber, false);

    LStringLongTemplate<char> billTo;
    invoice.GetString("Address", "", billTo);
    // Kept in m_shipTo as well as shown, because FillTail compares it with the bill-to address
    // later.
    invoice.GetString("ShippingAddress", "", m_shipTo.stored);
    SetText(kIdInvBillTo, billTo);
    m_acceptedShipping = invoice.GetInt64("ShippingCosts", 0);
    SetShippingText(m_acceptedShipping);
    SetText(kIdInvShipTo, m_shipTo.stored);
    // Checked when both addresses are equal, which includes both being empty, or when there is a
    // bill-to address and no ship-to. A ship-to address without a bill-to leaves it unchecked.
    SetCheck(kIdInvSameAsBillTo, strcmp(billTo, m_shipTo.stored) == 0 ||
                                     (!billTo.IsEmpty() && m_shipTo.stored.IsEmpty()));
    invoice.GetString("ShipBy", "", text);
    if (m_bShipByList)
        CBSetText(kIdInvShipBy, text);
    else
        SetText(kIdInvShipBy, text);
    invoice.GetString("TrackingRef", "", text);
    SetText(kIdInvTracking, text);
    invoice.GetString("CustomerPO", "", text);
    SetText(kIdInvReference, text);
    invoice.GetString("ShippingTaxName", "", text);
    InitPDLShippingCostsTax(text);

    grid.LoadItemsFromRecord(invoice);
    LStringLongTemplate<char> notes;
    invoice.GetString("Notes", "", notes);
    SetText(kIdInvNotes, notes);
    invoice.GetString("NotesIternal", "", notes);
    SetText(kIdInvInternalNotes, notes);
    invoice.GetString("CommonNotes", "", notes);
    // An invoice that stored no common notes keeps the text FillCommon took from the options; the
    // footer works the same way.
    if (!notes.IsEmpty())
        SetText(kIdInvCommonNotes, notes);
    invoice.GetString("CommonFootNotes", "", notes);
    if (!notes.IsEmpty())
        SetText(kIdInvFooterNotes, notes);
    FillCustomFields(m_szInvoiceKey);
}

void LInvoiceDialog::FillNew() {
    SetCaption(kNewCaption);
    SetInvoiceNumberFromOptions();
    // A recurring template gets no number of its own from the operator, so the field is locked for
    // that method.
    EnableControl(kIdInvNumber, recordMethod != kLInvoiceSaveAsRecurring);
    DTPInitDateTimeLocal(kIdInvDate);
    SetCheck(kIdInvSameAsBillTo, true);
    SetShippingText(0);
    if (m_szGivenCustomer[0]) {
        CBSetText(kIdInvCustomer, m_szGivenCustomer);
        utf8strlcpy(m_szCurrentCustomer, m_szGivenCustomer, sizeof m_szCurrentCustomer);
        utf8strlcpy(m_szPreviousCustomer, m_szGivenCustomer, sizeof m_szPreviousCustomer);
        // Forced, because the lines above already made this name current and an unforced call
        // would return at once. The early return that follows keeps the general defaults below
        // from replacing the customer's terms, method and tax.
        ApplyCustomer(true, false);
        return;
    }
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    // Without a given customer the method, terms and tax come from the options, but a recurring
    // save keeps its method here too.
    if (recordMethod != kLInvoiceSaveAsRecurring)
        SetRecordMethodFromPreferred(invoiceOptions.GetOptionInt("PreferredMethod"));
    SelectPaymentTerms(invoiceOptions.GetOptionInt("PaymentTerms"),
                       invoiceOptions.GetOptionInt("PaymentTermsDays"));
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    PDLSetCurSel(kIdInvCustomerTax,
                 taxOptions.GetOptionBool("DefaultExempt") ? kCustomerTaxExempt : 0);
    if (CBGetCount(kIdInvSalesPerson) > 0)
        CBSetCurSel(kIdInvSalesPerson, 0);
}

// Finishes the form after the mode's method: it relies on m_shipTo.stored and on the custom fields
// that FillEdit and FillCopy set.
void LInvoiceDialog::FillTail() {
    char setting[kLFixedBufferSize];
    LUserSettingGetString("Settings", "SameAsBillingAddress", "", setting);
    // Empty or starting with 0 means off, anything else on: "1" is on, "0" and "" are off.
    m_shipTo.same = setting[0] && setting[0] != '0';
    LStringLongTemplate<char> billTo;
    GetText(kIdInvBillTo, billTo);
    // The same test that FillEdit uses for its check box. Addresses that already agree preset both
    // flags in the state that ApplyShipToSameAsBillTo hands to the shared helper.
    if (strcmp(billTo, m_shipTo.stored) == 0 || (!billTo.IsEmpty() && m_shipTo.stored.IsEmpty())) {
        m_shipTo.asked = true;
        m_shipTo.replace = true;
    }
    ApplyTotals();
    ApplyRecordMethodButtonText();
    // Filling the customer combo is left to the timer, so the window does not wait for the list.
    TimerSet(kTimerInvDelayedInit, 0);
    // The change commands are attached only now, so values set while filling the form do not come
    // back as if the operator had entered them. Opening the list and selecting in it share one
    // command; a repeat for the same name is harmless because CmCustomerSelChange does not force
    // the fill.
    HandleCBDropDown(kIdInvCustomer, kCmInvCustomerChosen);
    HandleCBSelChange(kIdInvCustomer, kCmInvCustomerChosen);
    HandleCBTextChange(kIdInvCustomer, kCmInvCustomerTyped);
    HandlePDLSelChange(kIdInvCreateFrom, kCmInvCreateFromChanged);
    HandlePDLSelChange(kIdInvCustomerTax, kCmInvCustomerTaxChanged);
    HandlePDLSelChange(kIdInvShippingTax, kCmInvShippingTaxChanged);
    HandlePDLSelChange(kIdInvTerms, kCmInvTermsChanged);
    HandleTABSelChange(kIdInvCustomerTab, kCmInvCustomerTabChanged);
    HandleTABSelChange(kIdInvInvoiceTab, kCmInvInvoiceTabChanged);
    HandleTABSelChange(kIdInvCommentTab, kCmInvCommentTabChanged);
    HandleEditTextChange(kIdInvNumber, kCmInvNumberTyped);
    HandleEditTextFocusLost(kIdInvShipping, kCmInvShippingLostFocus);
    HandleEditTextFocusSet(kIdInvShipping, kCmInvShippingGotFocus);
    AttachTooltips();
    HandleInterWinMessage(*this, kInvGridMessage);
    // Built this late because stored fields merged by the mode's method can change how many there
    // are, and the count decides between a caption and a pull-down.
    AddCustomFields();
    SetCustomFields();
    // Adding 0.5 before the cut to int rounds to the nearest pixel: at 7.3 pixels per character,
    // 262.8 becomes 263.
    m_recordButtonWidth = int(kRecordButtonChars * fCharWidthPixels + 0.5f);
}

// Stored terms are capped at 2 and moved down by one to give the index: 5 and 2 both give 1, 1
// gives 0, and 0 gives -1, no selection. EnableControls unlocks the days at index 1.
void LInvoiceDialog::SelectPaymentTerms(int terms, int days) {
    // 1 is cash on delivery, 2 and above on account, 0 nothing chosen.
    PDLSetCurSel(kIdInvTerms, std::min(terms, kDefaultPaymentTerms) - 1);
    UDSetInt(kIdInvTermsDays, days);
}

void LInvoiceDialog::SetRecordMethodFromPreferred(int preferred) {
    recordMethod = LInvoiceRecordMethodFromPreferred(preferred, m_bNewInvoice);
}

void LInvoiceDialog::SetShippingText(long long amount) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(), amount, text, "", false);
    SetText(kIdInvShipping, text);
}

void LInvoiceDialog::SetInvoiceNumberFromOptions() {
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    // A negative number in the options is shown as 0.
    SetInt(kIdInvNumber, std::max(0, invoiceOptions.GetOptionInt("Number")));
}

bool LInvoiceDialog::CustomerExists(const char* name) {
    // An empty name is answered without looking in the store.
    return name[0] && LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
                          .TestRecordExists(name);
}

// Run by the timer at opening and again after a customer was renamed. The current name goes along
// with the refill, and the focus moves only if the helper returns true and the combo is enabled.
void LInvoiceDialog::DelayedInit() {
    if (LSalesEditorRefillCustomers(*this, m_business, kIdInvCustomer, m_szCurrentCustomer,
                                    kNoCustomersTip) &&
        IsControlEnabled(GetControl(kIdInvCustomer)))
        SetFocus(kIdInvCustomer);
}

// --- The customer ---

void LInvoiceDialog::ApplyCustomer(bool force, bool duringEdit) {
    // The name typed or chosen.
    char name[kLFixedBufferSize];
    CBGetText(kIdInvCustomer, name);
    LStringTrimWhiteSpace(name);
    // Names that can't be a customer are ignored: empty, too long, or the combo's own prompt text.
    // An unchanged name is ignored too unless forced, which keeps repeated events from overwriting
    // fields edited since the last fill.
    if (!name[0] || IsCustomerNameTooLong(m_business, name) ||
        strcmp(name, "[取引先を選択]") == 0 || (!force && strcmp(name, m_szCurrentCustomer) == 0))
        return;
    // Set before the lookup, so an unknown name also counts as current and is not processed again.
    utf8strlcpy(m_szCurrentCustomer, name, sizeof m_szCurrentCustomer);
    // A customer chosen from a list or set by the program is a deliberate choice, so a new name
    // typed afterwards must not clear the fields.
    if (!duringEdit)
        m_bFilledDuringEdit = false;
    LCustomer customer;
    bool exists = LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
                      .Open(customer, name);
    EnableControl(kIdInvEditCustomer, exists);
    // A new name keeps what the operator typed, unless the form came from a customer
    // found while typing: that customer's fields go.
    if (!exists && !m_bFilledDuringEdit)
        return;
    if (!exists)
        duringEdit = false;
    // While typing, "AB" on file fills the form and sets the flag. Going on to "ABC", not on file,
    // resets the fields to defaults and clears the flag, so "ABCD" returns early above and keeps
    // whatever has been typed since.
    m_bFilledDuringEdit = duringEdit;
    SelectPaymentTerms(exists ? customer.GetInt("PaymentTerms", kDefaultPaymentTerms)
                              : kDefaultPaymentTerms,
                       exists ? customer.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays)
                              : kDefaultPaymentTermsDays);
    LSalesEditorShowCustomerSalesPersonAndTax(*this, kIdInvSalesPerson, kIdInvCustomerTax,
                                              exists ? &customer : nullptr);
    // Follows the line above because it reads the tax pull-down that was just set.
    CmCustomerTaxChange();
    LStringLongTemplate<char> billTo, shipTo;
    if (exists) {
        LCustomerGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                "FullAddress", billTo);
        LCustomerGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                                "ShipCountry", "FullShipAddress", shipTo);
    }
    // For an unknown name both addresses are still empty here, so this clears the previous
    // customer's address.
    SetText(kIdInvBillTo, billTo);
    // A customer without a shipping address is taken to ship to the billing address, and the
    // ship-to field then shows that address.
    bool same = shipTo.IsEmpty() || strcmp(shipTo, billTo) == 0;
    SetCheck(kIdInvSameAsBillTo, same);
    SetText(kIdInvShipTo, same ? billTo : shipTo);
    // Saving as recurring outlasts a change of customer. Otherwise a known customer brings the
    // preferred method, and an unknown one falls back to plain recording.
    if (recordMethod != kLInvoiceSaveAsRecurring) {
        if (exists) {
            SetRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer));
        } else {
            recordMethod = kLInvoiceRecord;
        }
        ApplyRecordMethodButtonText();
    }
    // Sets the grid from the customer's own tax after CmCustomerTaxChange has set it from the
    // pull-down, so this value is the one that counts in the totals.
    grid.ApplyTaxRate(exists && LCustomerGetTax(m_business, name) ? kCustomerTaxExempt : 0);
    ApplyTotals();
}

// Remembers the chosen name in m_szPreviousCustomer, then fills the form only if it differs from
// the current customer.
void LInvoiceDialog::CmCustomerSelChange() {
    CBGetText(kIdInvCustomer, m_szPreviousCustomer);
    LStringTrimWhiteSpace(m_szPreviousCustomer);
    ApplyCustomer(false, false);
}

// Carries the customer's tax over to the shipping tax and the grid lines, replacing the shipping
// tax selected until then. Totals come last because they depend on both.
void LInvoiceDialog::CmCustomerTaxChange() {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    int taxIndex = PDLGetCurSel(kIdInvCustomerTax) == kCustomerTaxExempt ? kCustomerTaxExempt : 0;
    char name[kLFixedBufferSize];
    // Tax list numbers start at 1 here, while the DefaultRate option is one lower: an option of 2
    // asks for the name of entry 3. An exempt customer takes entry 1 whatever the option says.
    LUtilities::ListTaxToName(m_business, taxIndex ? 1 : taxOptions.GetOptionInt("DefaultRate") + 1,
                              name);
    PDLSetCurSel(kIdInvShippingTax, name);
    grid.ApplyTaxRate(taxIndex);
    ApplyTotals();
}

// m_shipTo carries the stored address and the operator's earlier answers between calls, so the
// check box, the tab change and the initial fill all work on the same state.
void LInvoiceDialog::ApplyShipToSameAsBillTo() {
    LSalesEditorApplyShipToSame(*this, m_business,
                                {kIdInvCustomer, kIdInvBillTo, kIdInvShipTo, kIdInvSameAsBillTo},
                                m_shipTo);
}
