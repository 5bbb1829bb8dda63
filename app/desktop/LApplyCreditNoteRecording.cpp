// The apply-credit-note dialog's OK: the credit note chosen, the rule that a
// credit large enough to clear every invoice clears every one, and the shares
// recorded into the credit note and the invoices with the customer re-totalled.
#include "app/desktop/LApplyCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAccountsTransaction.h"
#include "app/desktop/MainDialogRules.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kRetotalCaption = "合計を計算しています";
constexpr const char* kCreditNoteName = "貸方票";

} // namespace

bool LApplyCreditNoteDialog::CmOk() {
    if (!ShowsCreditNote()) {
        BubbleTipShow(bubbleTip, kIdApcCreditNote, "適用する貸方票を選択してください。", 2);
        return false;
    }
    if (!m_allocation.ClearsEveryInvoiceItCan()) {
        BubbleTipShow(bubbleTip, kIdApcInvoices,
                      "未回収売掛金は、未回収または一部回収済みの請求書に対して入金"
                      "されます。",
                      2);
        return false;
    }
    const bool showPaid = GetCheck(kIdApcShowPaid);
    LFileStoreListBase(m_business.GetDataStore(), kLListMisc, kLListKeyField)
        .Update(kLCreditNoteOptionsRecord, [showPaid](LRecord& record) {
            record.SetString("ShowPaidInvoices", showPaid ? "1" : "0");
            return true;
        });
    char key[kLFixedBufferSize];
    SelectedCreditNote(key);
    LCreditNote creditNote;
    bool invoiceGone = false;
    if (m_business.GetCreditNotes().Open(creditNote, key) &&
        !RecordCreditNote(creditNote, &invoiceGone)) {
        // Shown anew as it is now; an invoice deleted meanwhile keeps the shares as typed.
        if (!invoiceGone)
            ApplyCreditNote(key, true);
        return false;
    }
    return true;
}

bool LApplyCreditNoteDialog::RecordCreditNote(LCreditNote& creditNote, bool* invoiceGone) {
    std::string goneInvoice;
    const LClaimState state = LCreditNoteRecordApplication(
        m_business, creditNote, m_allocation.GetList(), &m_shownVersion, &goneInvoice);
    if (invoiceGone)
        *invoiceGone = !goneInvoice.empty();
    if (state != LClaimState::kCurrent) {
        const std::string message =
            !goneInvoice.empty() ? LClaimInvoiceDeletedMessage(goneInvoice.c_str(), kCreditNoteName)
                                 : LClaimMessage(state, kCreditNoteName);
        LAlert alert(hWindow, message.c_str(), "貸方票を割り当て");
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
        return false;
    }
    LCoreDataRetotalCustomerData retotal{&m_business, {}};
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessDialog<LCoreDataRetotalCustomerData> progress(kRetotalCaption, retotal);
    progress.Open(hWindow);
    // The box as it shows: a disabled box keeps the stored choice.
    LUserSettingSetString(MainCompanionProgramName(kMainCmAccountingProgram), "UpdateAccounts",
                          GetCheck(kIdApcUpdateAccounts) ? "1" : "0");
    if (UpdateAccountsTicked()) {
        char date[kLFixedBufferSize];
        creditNote.GetString("Date", "", date);
        LAccountsTransactionSend(hWindow, m_business, date, creditNote.GetInt64("Total", 0));
    }
    return true;
}

bool LApplyCreditNoteDialog::UpdateAccountsTicked() {
    // A disabled box counts as unticked, whatever it shows.
    return GetCheck(kIdApcUpdateAccounts) && IsControlEnabled(GetControl(kIdApcUpdateAccounts));
}
