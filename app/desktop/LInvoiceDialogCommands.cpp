// The invoice editor's commands and events: the command table, the record-method menu
// and button, which controls are enabled when, the tabs, keys, timers and the grid's
// message.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LOrderListWindow.h"
#include "app/desktop/LQuoteListWindow.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogTables.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenu.h"

#include <cstring>

namespace {

// The customer tax pull-down's entry for a tax-exempt customer.
constexpr int kCustomerTaxExempt = 1;

// Compared with the start of m_szInvoiceKey in IsDraftKey, which CmSelectAction uses when the
// stored invoice can't be opened.
constexpr const char* kDraftKeyPrefix = "DFT";
// An index in the terms pull-down, not a stored value: SelectPaymentTerms shows stored terms 2 as
// index 1.
constexpr int kTermsOnAccount = 1;
constexpr unsigned kCreateFromDelayMs = 100;
// Not shown: it names the menu to whoever answers it.
constexpr const char* kRecordMenuTitle = "記録方法";

// The controls each customer tab shows; the other tab's are hidden.
constexpr int kBillToPage[] = {kIdInvCustomerLabel, kIdInvCustomer,         kIdInvCustomerList,
                               kIdInvEditCustomer,  kIdInvCustomerTax,      kIdInvBillTo,
                               kIdInvReference,     kIdInvCustomerTaxLabel, kIdInvBillToLabel,
                               kIdInvReferenceLabel};
// A control must stand in just one of the two lists. CmCustomerTabChange walks both, so an id in
// both would follow the second walk, and an id in neither would stay as it is on either tab.
constexpr int kShipToPage[] = {kIdInvSameAsBillTo,  kIdInvShipTo,        kIdInvShipByLabel,
                               kIdInvShipBy,        kIdInvTrackingLabel, kIdInvTracking,
                               kIdInvShippingLabel, kIdInvShipping,      kIdInvShippingTax,
                               kIdInvShipToLabel};
// The edit each comment tab shows, by tab.
constexpr int kCommentPages[] = {kIdInvNotes, kIdInvInternalNotes, kIdInvCommonNotes,
                                 kIdInvFooterNotes};
// What the kept rates of a recorded invoice freeze.
constexpr int kFrozenByOldRates[] = {kIdInvCustomerTax,  kIdInvCustomer, kIdInvCustomerList,
                                     kIdInvEditCustomer, kIdInvShipping, kIdInvShippingTax};

} // namespace

// Cases that break go on to the refresh of the enabled controls at the end; the default branch
// returns without it once the base class has had the command. Most cases only pass the work to a
// method that also has other callers, so a rule for one action belongs in that method and not
// here.
void LInvoiceDialog::Command(int id, int detail) {
    switch (id) {
    case kIdInvCustomerList:
        CmSelectCustomer();
        break;
    case kIdInvEditCustomer:
        CmEditCustomer();
        break;
    case kIdInvCreateFromButton:
        ChooseOrderOrQuote();
        break;
    case kIdInvSameAsBillTo:
        ApplyShipToSameAsBillTo();
        break;
    case kIdInvOptions:
        if (CmOpenInvoiceOptions())
            RedrawWindow();
        break;
    case kCmInvRecordMenu:
        CmSelectAction();
        break;
    case kCmInvCustomerTaxChanged:
        CmCustomerTaxChange();
        break;
    // Not forced, so a text event that leaves the trimmed name as it was does nothing. The second
    // argument marks the fill as made during typing, which lets a later unknown name clear it
    // again.
    case kCmInvCustomerTyped:
        ApplyCustomer(false, true);
        break;
    // The choice is not handled here: the timer brings it to EvTimer 100 ms later, so the list
    // windows open after this command has returned. The button beside the pull-down calls
    // ChooseOrderOrQuote directly.
    case kCmInvCreateFromChanged:
        TimerSet(kTimerInvCreateFrom, kCreateFromDelayMs);
        break;
    case kCmInvShippingLostFocus:
        EvShippingCostsKillFocus();
        break;
    // Keeps the trimmed text the field had when the operator entered it, with a flag that it was
    // taken. The text must be read here, because by the time the focus is lost it may have been
    // edited.
    case kCmInvShippingGotFocus:
        GetTextAndTrim(kIdInvShipping, m_szShippingAtFocus);
        m_bShippingRemembered = true;
        break;
    case kCmInvCustomerTabChanged:
        CmCustomerTabChange();
        break;
    case kCmInvCommentTabChanged:
        CmCommentTabChange();
        break;
    case kCmInvCustomerChosen:
        CmCustomerSelChange();
        break;
    case kCmInvShippingTaxChanged:
        ApplyTotals();
        break;
    case kCmInvNumberTyped:
        EvInvoiceNumberTextChanged();
        break;
    case kCmInvTopFieldChosen:
        CmCustomFieldsPDLSelChanged(m_topFields, kIdInvTopFieldCaption, kIdInvTopFieldValue);
        break;
    // With exactly one field the caption is a static text and not a pull-down, so the handler is
    // told to use field 0 instead of asking for a selection.
    case kCmInvTopFieldTyped:
        CmCustomFieldsTextChanged(m_topFields, m_topFields.size() == 1, kIdInvTopFieldCaption,
                                  kIdInvTopFieldValue);
        break;
    case kCmInvBottomFieldChosen:
        CmCustomFieldsPDLSelChanged(m_bottomFields, kIdInvBottomFieldCaption,
                                    kIdInvBottomFieldValue);
        break;
    case kCmInvBottomFieldTyped:
        CmCustomFieldsTextChanged(m_bottomFields, m_bottomFields.size() == 1,
                                  kIdInvBottomFieldCaption, kIdInvBottomFieldValue);
        break;
    case kCmItemsTaxSettingsClosed:
        CmGridTaxSettingsClosed();
        break;
    default:
        // The inverse of CmSelectAction, which gives each menu entry the id base plus method. The
        // base itself is left out because method 0 marks a separator row there; base + 1 up to
        // base + kLInvoiceRecordAsPDF are accepted.
        if (id > kCmInvoiceRecordMethodBase &&
            id <= kCmInvoiceRecordMethodBase + kLInvoiceRecordAsPDF) {
            CmRecordMethodChosen(id - kCmInvoiceRecordMethodBase);
            break;
        }
        // OK, Cancel, Help and the rest; the payment terms and the invoice tab only
        // refresh the enabled controls.
        LResizableDialog::Command(id, detail);
        return;
    }
    // Commands that arrive while the form is still being filled, before the window is visible, do
    // not trigger the refresh.
    if (IsWindowVisible())
        EnableControls();
}

// The method is stored and shown on the button before kCmOk is posted, so whatever handles OK
// already finds the new choice in recordMethod.
void LInvoiceDialog::CmRecordMethodChosen(int method) {
    recordMethod = method;
    ApplyRecordMethodButtonText();
    // Choosing an entry records at once.
    PostCommand(kCmOk);
}

// The order matters: the shipping tax list is refilled first with the no-tax entry, then
// CmCustomerTaxChange selects the rate by name, which needs the refilled list.
void LInvoiceDialog::CmGridTaxSettingsClosed() {
    InitPDLShippingCostsTax("無し");
    CmCustomerTaxChange();
    ApplyTotals();
}

// Works out every state afresh from the controls and the grid, so it can be called after any
// change. The freeze for kept rates has to stay last, because earlier steps may have enabled the
// same controls.
void LInvoiceDialog::EnableControls() {
    EnableControl(kIdInvTermsDays, PDLGetCurSel(kIdInvTerms) == kTermsOnAccount);
    // Needs an entry after the first and a pull-down that is itself enabled. Modes whose row in
    // kModeRows locks the pull-down, such as an invoice made from an order, therefore lock this
    // button too.
    EnableControl(kIdInvCreateFromButton, PDLGetCurSel(kIdInvCreateFrom) > 0 &&
                                              IsControlEnabled(GetControl(kIdInvCreateFrom)));
    char customer[kLFixedBufferSize];
    CBGetText(kIdInvCustomer, customer);
    LStringTrimWhiteSpace(customer);
    // Looks up the trimmed text of the combo, so trailing blanks do not hide a customer on file;
    // an empty name counts as not existing.
    EnableControl(kIdInvEditCustomer, CustomerExists(customer));
    EnableControl(kIdInvShipTo, !GetCheck(kIdInvSameAsBillTo));
    // Recording needs at least one recordable line in the grid, and stays off while the old rates
    // are kept.
    EnableControl(kCmOk, LSalesEditorHasRecordableLine(grid) && !m_bKeepOldTax);
    grid.EnableControls();
    if (!m_bKeepOldTax)
        return;
    // Overrides what was set above: the whole grid goes off, and kIdInvEditCustomer, enabled a few
    // steps earlier for a known customer, is switched off again.
    grid.EnableWindow(false);
    for (int id : kFrozenByOldRates)
        EnableControl(id, false);
}

// Only the first three bytes count, and case matters: "DFT12" is a draft key, while "dft12", "12"
// and an empty key are not.
bool LInvoiceDialog::IsDraftKey() const {
    return strncmp(m_szInvoiceKey, kDraftKeyPrefix, strlen(kDraftKeyPrefix)) == 0;
}

void LInvoiceDialog::ApplyRecordMethodButtonText() {
    SetButtonText(kCmOk, LInvoiceRecordMethodText(recordMethod));
}

// Builds the menu from kLInvoiceMethodMenu each time it opens, so the check mark and the enabled
// entries follow the present state. A chosen entry comes back through Command to
// CmRecordMethodChosen.
void LInvoiceDialog::CmSelectAction() {
    if (!IsControlEnabled(GetControl(kCmOk)))
        return;
    // Takes the focus out of the field being edited. If that was the shipping field, its
    // focus-lost command is raised before a method is chosen.
    SetFocus(kCmOk);
    bool draft = false;
    // A new invoice needs no lookup, since both offers tested below accept it anyway. For an
    // existing one the stored record decides, and the key's prefix stands in only if the record
    // can't be opened.
    if (!m_bNewInvoice) {
        LInvoice invoice;
        draft =
            LInvoiceOpen(m_business, invoice, m_szInvoiceKey) ? invoice.IsDraft() : IsDraftKey();
    }
    LPopupMenu menu;
    menu.Create(this, kRecordMenuTitle);
    for (size_t i = 0; i < kLInvoiceMethodMenuCount; ++i) {
        const LInvoiceMethodMenuRow& row = kLInvoiceMethodMenu[i];
        // Left out altogether when the editor was opened from the preview, whereas the offers
        // below only grey their entries.
        if (row.offer == LInvoiceMethodOffer::kNotFromPreview && m_bFromPreview)
            continue;
        if (!row.method) {
            menu.AppendMenuSeparator();
            continue;
        }
        int command = kCmInvoiceRecordMethodBase + row.method;
        menu.AppendMenuItem(command, LInvoiceRecordMethodText(row.method));
        menu.CheckMenuItem(command, row.method == recordMethod);
        // A row with neither of these two offers is left as it was appended. For an existing
        // draft, kNewOnly entries are greyed and kNewOrDraft entries stay available; for an
        // existing invoice that is no draft, both are greyed.
        if (row.offer == LInvoiceMethodOffer::kNewOnly)
            menu.EnableMenuItem(command, m_bNewInvoice);
        else if (row.offer == LInvoiceMethodOffer::kNewOrDraft)
            menu.EnableMenuItem(command, m_bNewInvoice || draft);
    }
    DisplayPopupMenu(menu, kCmOk);
}

// The tab's number is the index in kCommentPages, so the array must keep the order of the tabs. A
// number outside it hides all the edits.
void LInvoiceDialog::CmCommentTabChange() {
    int tab = TABGetCurSel(kIdInvCommentTab);
    for (int page = 0; page < int(std::size(kCommentPages)); ++page)
        ShowControl(kCommentPages[page], page == tab);
}

void LInvoiceDialog::CmCustomerTabChange() {
    // No selection, a negative index, counts as the bill-to tab, so one of the two pages is always
    // shown.
    bool billTo = TABGetCurSel(kIdInvCustomerTab) <= 0;
    for (int id : kBillToPage)
        ShowControl(id, billTo);
    for (int id : kShipToPage)
        ShowControl(id, !billTo);
    ApplyShipToSameAsBillTo();
}

// Returns whether the settings were confirmed, which Command uses to decide on a redraw. Only a
// confirmed dialog refreshes the notes, custom fields, discount column and number; the reload,
// regional settings, totals and the parent's sync also follow a cancelled one.
bool LInvoiceDialog::CmOpenInvoiceOptions() {
    const bool confirmed = OpenSettingsDialog(m_business, hWindow, kSettingsPageInvoice, nullptr);
    // Comes before the options are read below, so that they are read from the reloaded business.
    m_business.Reload();
    if (confirmed) {
        char viewed[kLFixedBufferSize];
        LUserSettingGetString("Settings", "Viewed", "", viewed);
        if (!viewed[0] || std::strcmp(viewed, "0") == 0)
            LUserSettingSetString("Settings", "Viewed", "1");
        {
            LInvoiceOptions invoiceOptions;
            LOptionRecordOpen(m_business, invoiceOptions);
            LStringLongTemplate<char> text;
            invoiceOptions.GetString("NotesText", "", text);
            SetText(kIdInvCommonNotes, text);
            invoiceOptions.GetString("FooterText", "", text);
            SetText(kIdInvFooterNotes, text);
        }
        // These four calls depend on their order: read the configured fields, merge in what the
        // invoice stored, rebuild the controls for the resulting count, then put the values in
        // them. For an empty key the second does nothing and the configured fields stand.
        LoadCustomFields();
        FillCustomFields(m_szInvoiceKey);
        AddCustomFields();
        SetCustomFields();
        // A discount already typed keeps its column.
        if (IsDiscountColumnHiddenInProfile(m_business) && grid.IsAnyItemDiscounted()) {
            // The block closes the options record before the next statement asks the profile
            // again, so the column is then shown according to the changed option.
            LOptions options;
            LOptionRecordOpen(m_business, options);
            options.SetString("DontShowDiscountColumn", "0");
        }
        grid.ShowHideDiscountColumn(IsDiscountColumnHiddenInProfile(m_business));
        if (m_bNewInvoice)
            SetInvoiceNumberFromOptions();
        // Needed because AddCustomFields has deleted and created controls, which must be placed
        // again.
        RelayoutControls(*this);
    }
    grid.ApplyRegionalSettings();
    // Kept rates of a recorded invoice are not overwritten. Otherwise the grid gets index 1 for an
    // exempt customer and 0 for any other selection, including none.
    if (!m_bKeepOldTax && confirmed)
        grid.ApplyTaxRate(PDLGetCurSel(kIdInvCustomerTax) == kCustomerTaxExempt ? kCustomerTaxExempt
                                                                                : 0);
    ApplyTotals();
    // The selected name is read before the list is refilled and handed back, so the refill keeps
    // the operator's choice.
    char shippingTax[kLFixedBufferSize];
    PDLGetText(kIdInvShippingTax, shippingTax);
    InitPDLShippingCostsTax(shippingTax);
    PostParentCommand(kCmMainSyncFileStore);
    return confirmed;
}

// Reached from the button and from the create-from timer. An empty result from a list window
// leaves the form untouched.
void LInvoiceDialog::ChooseOrderOrQuote() {
    // The first entry opens nothing; the others open the lists to choose from.
    if (PDLGetCurSel(kIdInvCreateFrom) <= 0)
        return;
    char entry[kLFixedBufferSize] = {};
    PDLGetText(kIdInvCreateFrom, entry);
    // The entry is recognised by its text, not its position, so these strings must equal the
    // pull-down's own. The order and quote texts also stand in kModeRows. A text that matches none
    // of the four does nothing.
    if (std::strcmp(entry, kCreateFromInvoice) == 0) {
        const std::string key =
            LSelectInvoice(hWindow, m_business, kLInvoiceTypesByPullDown, nullptr, "");
        if (!key.empty())
            ApplyCopyInvoice(key.c_str());
    } else if (std::strcmp(entry, kCreateFromDraft) == 0) {
        const std::string key =
            LSelectInvoice(hWindow, m_business, kLInvoiceTypesDrafts, nullptr, m_szInvoiceKey);
        if (!key.empty())
            ApplyDraft(key.c_str());
    } else if (std::strcmp(entry, "注文書...") == 0) {
        const std::string keys = LSelectOrders(hWindow, m_business);
        if (!keys.empty())
            TakeChosenSources(keys.c_str(), true);
    } else if (std::strcmp(entry, "見積書...") == 0) {
        const std::string keys = LSelectQuotes(hWindow, m_business, false);
        if (!keys.empty())
            TakeChosenSources(keys.c_str(), false);
    }
}

// Chosen orders or quotes become the invoice's sources as given ones do: recording then
// names them, marks them invoiced and hands the orders' stock to the invoice.
void LInvoiceDialog::TakeChosenSources(const char* keys, bool orders) {
    // Must be set before the search below, since FindSourceDocument walks this member and not the
    // keys passed here.
    utf8strlcpy(m_szGivenSourceNumbers, keys, sizeof m_szGivenSourceNumbers);
    if (orders) {
        ApplyOrder(keys);
        // Cleared first because FindSourceDocument writes only when it can open a document;
        // otherwise the order of an earlier choice would remain.
        m_szSourceOrder[0] = 0;
        FindSourceDocument(kLListOrders, m_szSourceOrder);
        m_bFromQuote = false;
    } else {
        ApplyQuote(keys);
        m_szSourceQuote[0] = 0;
        FindSourceDocument(kLListQuotes, m_szSourceQuote);
        m_bFromQuote = true;
    }
}

void LInvoiceDialog::CmHelp() {
    LOpenHelpPage(hWindow, "invoicemain");
}

// The grid is offered the key first; the dialog's own handling sees only what the grid did not
// take.
bool LInvoiceDialog::EvKeyDown(LKey key) {
    return grid.EvKeyDown(key) || LResizableDialog::EvKeyDown(key);
}

// ApplyCustomer reads the name from the combo, not from the returned string. It is forced so that
// choosing the current customer again still refills the form.
void LInvoiceDialog::CmSelectCustomer() {
    const std::string chosen = LSalesEditorSelectCustomer(*this, m_business, kIdInvCustomer);
    if (chosen.empty())
        return;
    utf8strlcpy(m_szPreviousCustomer, chosen.c_str(), sizeof m_szPreviousCustomer);
    ApplyCustomer(true, false);
}

void LInvoiceDialog::CmEditCustomer() {
    char name[kLFixedBufferSize];
    CBGetText(kIdInvCustomer, name);
    LStringTrimWhiteSpace(name);
    if (!name[0])
        return;
    char typed[kLFixedBufferSize];
    // The dialog may change the name in place, so the text from before is kept to detect a rename.
    // Both buffers have the same size, so the whole block can be copied.
    memcpy(typed, name, sizeof typed);
    if (!LOpenCustomerDialog(hWindow, m_business, name, false, 0, false))
        return;
    // Keys that differ only in letter case name two customers here.
    if (strcmp(name, typed) != 0) {
        // A renamed customer is put in the combo and made current, and the timer has DelayedInit
        // refill the list, which still holds the old name.
        CBSetText(kIdInvCustomer, name);
        utf8strlcpy(m_szCurrentCustomer, name, sizeof m_szCurrentCustomer);
        TimerSet(kTimerInvDelayedInit, 0);
    }
    utf8strlcpy(m_szPreviousCustomer, name, sizeof m_szPreviousCustomer);
    // Forced because the name equals m_szCurrentCustomer by now, while the address, terms or tax
    // behind it may have been edited. Unforced, ApplyCustomer would return at once.
    ApplyCustomer(true, false);
}

bool LInvoiceDialog::EvKeyUp(LKey) {
    return false;
}

// A change in the grid alters the sums and can add or remove the last recordable line, on which
// the record button depends.
void LInvoiceDialog::EvInterWinMessage(int event, long, long) {
    if (event != kInvGridMessage)
        return;
    ApplyTotals();
    EnableControls();
}

void LInvoiceDialog::EvTimer(int id) {
    switch (id) {
    case kTimerInvCreateFrom:
        ChooseOrderOrQuote();
        // Command refreshed the controls when the timer was set, before anything was chosen, so it
        // has to be done again after the choice.
        EnableControls();
        break;
    case kTimerInvDelayedInit:
        DelayedInit();
        break;
    default:
        break;
    }
}
