// The credit-note editor's live totals, commands and events: the command table, the
// record method menu and button, which controls are enabled when, keys, timers and the
// grid's message.
#include "app/desktop/LCreditNoteDialog.h"

#include "app/data/LCreditNoteRecordMethods.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenu.h"

#include <cstring>

namespace {

constexpr const char* kDraftKeyPrefix = "DFT";
constexpr int kTaxExempt = 1;
constexpr unsigned kAddressTypedDelayMs = 100;
// Not shown: it names the menu to whoever answers it.
constexpr const char* kRecordMenuTitle = "記録方法";
// The record-method menu, top to bottom; 0 is a separator. Fax has no entry here.
constexpr int kMethodMenu[] = {kLCreditNoteRecord,          kLCreditNoteRecordAndEmail,
                               kLCreditNoteRecordAndPrint,  0,
                               kLCreditNoteSaveAsDraft,     0,
                               kLCreditNoteRecordAndPreview};
// What a credit note that cannot be changed freezes besides the grid.
constexpr int kFrozenWhenLocked[] = {kIdCrnTax,          kIdCrnCustomer, kIdCrnCustomerList,
                                     kIdCrnEditCustomer, kIdCrnSource,   kIdCrnSourceList,
                                     kIdCrnDate};

} // namespace

void LCreditNoteDialog::ApplyTotals() {
    LCreditNote stored;
    const bool opened = strncmp(m_szCreditNoteKey, kDraftKeyPrefix, strlen(kDraftKeyPrefix)) != 0 &&
                        !m_bFromInvoice && LCreditNoteOpen(m_business, stored, m_szCreditNoteKey);
    LSalesEditorApplyTotals(hWindow, m_business, LSalesDocumentKind::kCreditNote, grid,
                            opened ? &stored : nullptr, PDLGetCurSel(kIdCrnTax) == kTaxExempt,
                            m_bTaxPromptShown, m_bUseOldRates, totalsBox);
    // Kept rates show the credit note as stored; it is not changed in this run.
    if (m_bUseOldRates)
        m_bEditable = false;
}

void LCreditNoteDialog::Command(int id, int detail) {
    switch (id) {
    case kIdCrnCustomerList:
        CmSelectCustomer();
        break;
    case kIdCrnEditCustomer:
        CmEditCustomer();
        break;
    case kCmCrnCustomerChosen:
        CmCustomerSelChange();
        break;
    case kCmCrnCustomerTyped:
        ApplyCustomer(false, true);
        break;
    case kIdCrnSourceList:
    case kCmCrnSourceChanged:
        ChooseSource();
        break;
    case kCmCrnRecordMenu:
        CmSelectAction();
        break;
    case kCmCrnTaxChanged:
        CmCustomerTaxChange();
        break;
    case kCmCrnAddressTyped:
        TimerSet(kTimerCrnAddressTyped, kAddressTypedDelayMs);
        break;
    case kCmCrnEnable:
        break;
    case kCmItemsTaxSettingsClosed:
        CmCustomerTaxChange();
        ApplyTotals();
        break;
    case kCmCrnInventorySync:
        PostParentCommand(kCmCrnInventorySync);
        break;
    default:
        if (id > kCmCrnRecordMethodBase &&
            id <= kCmCrnRecordMethodBase + kLCreditNoteRecordAndPreview) {
            CmRecordMethodChosen(id - kCmCrnRecordMethodBase);
            break;
        }
        LResizableDialog::Command(id, detail);
        return;
    }
    if (IsWindowVisible())
        EnableControls();
}

void LCreditNoteDialog::CmRecordMethodChosen(int method) {
    recordMethod = method;
    ApplyRecordMethodButtonText();
    // Choosing an entry records at once.
    PostCommand(kCmOk);
}

void LCreditNoteDialog::EnableControls() {
    if (!hWindow)
        return;
    EnableControl(kIdCrnSourceList,
                  PDLGetCurSel(kIdCrnSource) >= 0 && IsControlEnabled(GetControl(kIdCrnSource)));
    char customer[kLFixedBufferSize];
    GetCustomerName(customer);
    EnableControl(kIdCrnEditCustomer, CustomerExists(customer));
    EnableControl(kCmOk, LSalesEditorHasRecordableLine(grid) && m_bEditable);
    grid.EnableControls();
    if (m_bEditable)
        return;
    grid.EnableWindow(false);
    for (int id : kFrozenWhenLocked)
        EnableControl(id, false);
}

void LCreditNoteDialog::ApplyRecordMethodButtonText() {
    SetButtonText(kCmOk, LCreditNoteRecordMethodText(recordMethod));
}

void LCreditNoteDialog::CmSelectAction() {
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
        const int command = kCmCrnRecordMethodBase + method;
        menu.AppendMenuItem(command, LCreditNoteRecordMethodText(method));
        menu.CheckMenuItem(command, method == recordMethod);
    }
    DisplayPopupMenu(menu, kCmOk);
}

void LCreditNoteDialog::CmHelp() {
    LOpenHelpPage(hWindow, "creditnote");
}

bool LCreditNoteDialog::EvKeyDown(LKey key) {
    // The standard keys (Ctrl+W, Ctrl+Q) after the lines' own, as in the invoice editor.
    return grid.EvKeyDown(key) || LResizableDialog::EvKeyDown(key);
}

bool LCreditNoteDialog::EvKeyUp(LKey) {
    return false;
}

void LCreditNoteDialog::EvInterWinMessage(int event, long, long) {
    if (event != kCrnGridMessage)
        return;
    ApplyTotals();
    EnableControls();
}

void LCreditNoteDialog::EvTimer(int id) {
    switch (id) {
    case kTimerCrnDelayedInit:
        DelayedInit();
        break;
    case kTimerCrnAddressTyped:
        EvTextChanged();
        break;
    default:
        break;
    }
}
