// The order editor's live totals, commands and events: the command table, the record
// method menu and button, which controls are enabled when, keys, timers and the grid's
// message.
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenu.h"

#include <cstring>

namespace {

// IsDraftKey compares just these three leading characters, so the rest of a draft's key plays no
// part.
constexpr const char* kDraftKeyPrefix = "DFT";
// This and kTaxExempt are positions in their pull-downs, counted from 0, so an entry inserted
// above them in the list means changing them here.
constexpr int kTermsOnAccount = 1;
constexpr int kTaxExempt = 1;
constexpr unsigned kAddressTypedDelayMs = 100;
// Not shown: it names the menu to whoever answers it.
constexpr const char* kRecordMenuTitle = "記録方法";
// The record-method menu, top to bottom; 0 is a separator.
constexpr int kMethodMenu[] = {kLOrderRecord,
                               kLOrderRecordAndEmail,
                               kLOrderRecordAndPrint,
                               kLOrderRecordAsPDF,
                               0,
                               kLOrderSaveAsRecurring,
                               kLOrderSaveAsDraft,
                               0,
                               kLOrderRecordAndPreview};
// What the kept rates of a recorded order freeze.
constexpr int kFrozenByOldRates[] = {kIdOrdTax,          kIdOrdCustomer,  kIdOrdCustomerList,
                                     kIdOrdEditCustomer, kIdOrdQuoteList, kIdOrdEditQuote,
                                     kIdOrdQuote,        kIdOrdDate};

} // namespace

// The stored order goes along only when the editor works on a key that is neither a draft's nor
// filled from quotes. In those two cases, and when the open fails, the totals get null and rest on
// the form alone. The cheap tests stand first, so a draft is not opened at every change of a line.
void LOrderDialog::ApplyTotals() {
    LOrder stored;
    const bool opened =
        !IsDraftKey() && !m_bFromQuotes && LOrderOpen(m_business, stored, m_szOrderKey);
    LSalesEditorApplyTotals(hWindow, m_business, LSalesDocumentKind::kOrder, grid,
                            opened ? &stored : nullptr, PDLGetCurSel(kIdOrdTax) == kTaxExempt,
                            m_bTaxQuestionAsked, m_bKeepOldTax, totalsBox);
}

bool LOrderDialog::IsDraftKey() const {
    return strncmp(m_szOrderKey, kDraftKeyPrefix, strlen(kDraftKeyPrefix)) == 0;
}

// Cases that break go on to EnableControls at the end, so a handler need not refresh the controls
// itself; cases that return skip that.
void LOrderDialog::Command(int id, int detail) {
    switch (id) {
    case kIdOrdCustomerList:
        CmSelectCustomer();
        break;
    case kIdOrdEditCustomer:
        CmEditCustomer();
        break;
    case kIdOrdSameAsBillTo:
        ApplyShipToSameAsBillTo();
        break;
    case kIdOrdPreview:
        CmPreview();
        break;
    case kIdOrdInvoice:
        // One button serves both ways: a linked invoice is opened, otherwise the order is recorded
        // and turned into one.
        if (m_szLinkedInvoice[0])
            EditInvoice();
        else
            ConvertToInvoice();
        return;
    case kIdOrdQuoteList:
        CmSelectQuote();
        break;
    case kIdOrdEditQuote:
        CmEditQuote();
        break;
    case kCmOrdRecordMenu:
        CmSelectAction();
        break;
    case kCmOrdTaxChanged:
        CmCustomerTaxChange();
        break;
    case kCmOrdCustomerTyped:
        ApplyCustomer(false, true);
        break;
    case kCmOrdAddressTyped:
        // The typed address is looked at 100 ms later, when EvTimer calls EvTextChanged, and not
        // within the command of the keystroke.
        TimerSet(kTimerOrdAddressTyped, kAddressTypedDelayMs);
        break;
    // Nothing to do but leave the switch: EnableControls then opens or closes the days field for
    // the new terms. Without this case the command would go to the base class and skip that.
    case kCmOrdTermsChanged:
        break;
    case kCmOrdQuoteChanged:
        ApplyQuote();
        break;
    case kCmOrdCustomerChosen:
        CmCustomerSelChange();
        break;
    case kCmItemsTaxSettingsClosed:
        CmCustomerTaxChange();
        ApplyTotals();
        break;
    case kCmOrdInventorySync:
        PostParentCommand(kCmOrdInventorySync);
        break;
    default:
        // Menu entries arrive as 2000 plus the method. 2000 itself is excluded because method 0 is
        // the menu's separator, and kLOrderRecordAndPreview is taken as the highest method: one
        // numbered above it would end up in the base class.
        if (id > kCmOrdRecordMethodBase && id <= kCmOrdRecordMethodBase + kLOrderRecordAndPreview) {
            CmRecordMethodChosen(id - kCmOrdRecordMethodBase);
            break;
        }
        LResizableDialog::Command(id, detail);
        return;
    }
    if (IsWindowVisible())
        EnableControls();
}

// The method must be set before OK is posted, because CmOk finds out what to do from recordMethod
// alone.
void LOrderDialog::CmRecordMethodChosen(int method) {
    recordMethod = method;
    ApplyRecordMethodButtonText();
    // Choosing an entry records at once.
    PostCommand(kCmOk);
}

// Works out every state afresh from the form, so it can be called after any change. The order
// matters: the general rules come first and the freeze for kept tax rates overrides them.
void LOrderDialog::EnableControls() {
    if (!hWindow)
        return;
    EnableControl(kIdOrdTermsDays, PDLGetCurSel(kIdOrdTerms) == kTermsOnAccount);
    char quote[kLFixedBufferSize];
    PDLGetText(kIdOrdQuote, quote);
    // Position 0 never counts as a quote, and the text shown must also pass QuoteExists.
    EnableControl(kIdOrdEditQuote, PDLGetCurSel(kIdOrdQuote) > 0 && QuoteExists(quote));
    const int quotes = PDLGetCount(kIdOrdQuote);
    // Two entries always give a choice. A single entry counts only when its text is not empty, so
    // a list holding one blank line stays disabled.
    const bool quoteChoice = quotes >= 2 || (quotes == 1 && quote[0]);
    EnableControl(kIdOrdQuote, quoteChoice);
    EnableControl(kIdOrdQuoteList, quoteChoice);
    EnableControl(kIdOrdShipTo, !GetCheck(kIdOrdSameAsBillTo));
    const bool hasLine = grid.GetItemCount() > 0;
    // Preview asks for a recordable line, while OK is content with any line and leaves the finer
    // checks to ValidateOrder.
    EnableControl(kIdOrdPreview, LSalesEditorHasRecordableLine(grid) && !m_bKeepOldTax);
    EnableControl(kCmOk, hasLine && !m_bKeepOldTax);
    EnableControl(kIdOrdInvoice, hasLine && !IsKeyOf(kLListOrdersRecurring, m_szOrderKey));
    grid.EnableControls();
    if (m_bKeepOldTax) {
        // Has to follow grid.EnableControls and the quote rules above, which would otherwise
        // enable some of these again.
        grid.EnableWindow(false);
        for (int id : kFrozenByOldRates)
            EnableControl(id, false);
        // Leaving here keeps the customer's edit button frozen; the last line of the method could
        // switch it back on.
        return;
    }
    char customer[kLFixedBufferSize];
    GetCustomerName(customer);
    EnableControl(kIdOrdEditCustomer, CustomerExists(customer));
}

void LOrderDialog::ApplyRecordMethodButtonText() {
    SetButtonText(kCmOk, LOrderRecordMethodText(recordMethod));
}

// The menu obeys the OK button: while that is disabled, no method can be picked either. The entry
// chosen returns through Command as 2000 plus its method.
void LOrderDialog::CmSelectAction() {
    if (!IsControlEnabled(GetControl(kCmOk)))
        return;
    SetFocus(kCmOk);
    LPopupMenu menu;
    menu.Create(this, kRecordMenuTitle);
    for (int method : kMethodMenu) {
        if (!method) {
            menu.AppendMenuSeparator();
            continue;
        }
        if (method == kLOrderRecordAndPreview && m_bNoPreview)
            continue;
        const int command = kCmOrdRecordMethodBase + method;
        menu.AppendMenuItem(command, LOrderRecordMethodText(method));
        menu.CheckMenuItem(command, method == recordMethod);
    }
    DisplayPopupMenu(menu, kCmOk);
}

void LOrderDialog::CmHelp() {
    LOpenHelpPage(hWindow, "ordermain");
}

bool LOrderDialog::EvKeyDown(LKey key) {
    // The standard keys (Ctrl+W, Ctrl+Q) after the lines' own, as in the invoice editor.
    return grid.EvKeyDown(key) || LResizableDialog::EvKeyDown(key);
}

bool LOrderDialog::EvKeyUp(LKey) {
    return false;
}

// Any change of a line recalculates all totals, since the message's two values are not used.
// Buttons are refreshed too, because the first or last line decides whether OK is enabled.
void LOrderDialog::EvInterWinMessage(int event, long, long) {
    if (event != kOrdGridMessage)
        return;
    ApplyTotals();
    EnableControls();
    RelayoutControls(*this);
    RedrawWindow();
}

void LOrderDialog::EvTimer(int id) {
    switch (id) {
    case kTimerOrdDelayedInit:
        DelayedInit();
        break;
    case kTimerOrdAddressTyped:
        EvTextChanged();
        break;
    default:
        break;
    }
}
