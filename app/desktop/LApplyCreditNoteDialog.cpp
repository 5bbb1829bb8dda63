/*
 * Lets the operator spread the remaining credit of one credit note over its customer's invoices.
 * The credit note comes from the key given at opening, from a timer that looks for one to fit the
 * given invoice, from the drop-down list or from the list window, and each way ends in
 * ApplyCreditNote. That call loads m_allocation, which holds the amounts; the list view is
 * refilled from it, and typed amounts go back into it through Edit. m_bBusy keeps the edit events
 * from entering one another.
 */
#include "app/desktop/LApplyCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LCreditNoteListWindow.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/desktop/MainDialogRules.h"
#include "app/layouts/DlgGendlgAPPLYCREDITNOTE.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/platform/LCompanionPrograms.h"
#include "llib/qt/LAlert.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr int kIconCreditNoteList = 364;
constexpr int kIconEditCreditNote = 367;
constexpr int kColumnChars = 10;
constexpr uint8_t kPaidRowGrey = 190;

// The order must match the kApcCol indexes and the arguments of LVAddRow in FillInvoicesList. The
// null entry ends the table.
const LVColDynamicGlobal kInvoiceColumns[] = {{"請求書番号", kColumnChars, 0, 0},
                                              {"日付", kColumnChars, 0, 0},
                                              {"支払い期日", kColumnChars, 0, 0},
                                              {"合計", kColumnChars, 1, 0},
                                              {"残高", kColumnChars, 1, 0},
                                              {"入金額", kColumnChars, 1, 0},
                                              {nullptr, -1, 0, 0}};
constexpr LVExtCol kEditedColumns[] = {{kApcColApplied, kLVColEditText}, {-1, 0}};

constexpr LMacWindow::ToolListItem kTooltips[] = {
    {kIdApcCreditNoteList, "貸方票一覧画面を開く"},
    {kIdApcEditCreditNote, "貸方票を編集"},
};

// Read again for each credit note applied, so a tick the operator changed by hand gives way to the
// stored option.
bool ShowPaidInvoicesOption(LProfile& business) {
    LCreditNoteOptions options;
    LOptionRecordOpen(business, options);
    const bool show = options.GetOptionBool("ShowPaidInvoices");
    options.Invalidate();
    return show;
}

} // namespace

LApplyCreditNoteDialog::LApplyCreditNoteDialog(LProfile& business, const char* creditNoteKey,
                                               const char* invoiceKey)
    : m_business(business), m_allocation(business, false) {
    // A null key becomes an empty string, which the rest of the dialog reads as "not given".
    utf8strlcpy(m_szCreditNoteKey, creditNoteKey ? creditNoteKey : "", sizeof m_szCreditNoteKey);
    utf8strlcpy(m_szInvoiceKey, invoiceKey ? invoiceKey : "", sizeof m_szInvoiceKey);
}

LApplyCreditNoteDialog::~LApplyCreditNoteDialog() = default;

bool LApplyCreditNoteDialog::Open(QWidget* parentView) {
    const LDialog::OpenGenData gen(kDlgGendlgAPPLYCREDITNOTECaption, kDlgGendlgAPPLYCREDITNOTEWidth,
                                   kDlgGendlgAPPLYCREDITNOTEHeight,
                                   DlgGendlgAPPLYCREDITNOTE<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

bool LOpenApplyCreditNoteDialog(QWidget* parent, LProfile& business, const char* creditNoteKey,
                                const char* invoiceKey) {
    LApplyCreditNoteDialog dialog(business, creditNoteKey, invoiceKey);
    return dialog.Open(parent);
}

// The order matters: the columns exist before they are fitted, and the drop-down list is filled
// before ApplyCreditNote looks up its key there. A given credit note goes before a given invoice:
// the timer is set only when there is no credit note key.
void LApplyCreditNoteDialog::InitDialog() {
    TimerInit(*this);
    DTPInitDateTimeLocal(kIdApcDate);
    SetButtonImage(kIdApcCreditNoteList, kIconCreditNoteList);
    SetButtonImage(kIdApcEditCreditNote, kIconEditCreditNote);
    LVInit(kIdApcInvoices, kInvoiceColumns, *this, kEditedColumns, false);
    LFitAmountColumns(*this, kIdApcInvoices, m_business,
                      {kApcColTotal, kApcColOwed, kApcColApplied});
    LFitDateColumns(*this, kIdApcInvoices, {kApcColDate, kApcColDue});
    LWidenToShowColumns(*this, kIdApcInvoices, kApcColApplied + 1,
                        {kIdApcCreditNoteGroup, kIdApcDate, kIdApcCreditNote, kIdApcCustomer,
                         kIdApcAmount, kIdApcUpdateAccounts, kIdApcInvoiceGroup, kIdApcInvoices,
                         kIdApcShowPaid},
                        {kIdApcCreditNoteList, kIdApcEditCreditNote, kIdApcLeft, kCmOk, kCmCancel});
    LVSetStyleGridLines(kIdApcInvoices);
    char label[kLFixedBufferSize];
    tplsnprintf(label, sizeof label, "%sをアップデート",
                MainCompanionProgramName(kMainCmAccountingProgram));
    SetButtonText(kIdApcUpdateAccounts, label);
    // Without the companion accounting program the box stays as read, disabled.
    const char* companion = MainCompanionProgramName(kMainCmAccountingProgram);
    char update[kLFixedBufferSize];
    LUserSettingGetString(companion, "UpdateAccounts", "", update);
    // Anything stored that does not begin with '0' ticks the box: "1" ticks it, "0" and an empty
    // setting do not.
    SetCheck(kIdApcUpdateAccounts, update[0] && update[0] != '0');
    EnableControl(kIdApcUpdateAccounts, LIsProgramInstalled(companion));
    FillCreditNoteList();
    if (m_szCreditNoteKey[0]) {
        char key[kLFixedBufferSize];
        utf8strlcpy(key, m_szCreditNoteKey, sizeof key);
        ApplyCreditNote(key, true);
    } else if (m_szInvoiceKey[0]) {
        TimerSet(kTimerApcSelectCreditNote, 0);
    }
    AddTools(m_toolTip, kTooltips, std::size(kTooltips), nullptr, 0);
    HandlePDLSelChange(kIdApcCreditNote, kCmApcCreditNoteChanged);
    EnableControls();
}

// The selection timer may still be pending when the dialog closes early, so it is reset before the
// controls it would use are taken down.
void LApplyCreditNoteDialog::DestroyDialog() {
    TimerReset(kTimerApcSelectCreditNote);
    TimerDestroy(*this);
    LVDestroy(kIdApcInvoices);
    m_toolTip.Destroy();
}

// Entry 0 is the prompt, and ShowsCreditNote relies on that. Credit notes with nothing left are
// passed over. The prompt ends up selected, so a caller that wants to keep a choice must note it
// before and select it again.
void LApplyCreditNoteDialog::FillCreditNoteList() {
    PDLClear(kIdApcCreditNote);
    PDLAddString(kIdApcCreditNote, kApcCreditNotePrompt);
    LForEachRecord<LCreditNote>(m_business.GetCreditNotes(), [&](LCreditNote& creditNote) {
        if (LCreditNoteGetRemainingCredit(m_business, creditNote) > 0)
            PDLAddString(kIdApcCreditNote, creditNote.GetPrimaryKey());
        return true;
    });
    PDLSetCurSel(kIdApcCreditNote, 0);
}

// Shows a credit note and allocates its remaining credit. With an invoice key the dialog gives
// that invoice its share, whatever autoAllocate says; without one, autoAllocate spreads the
// credit, and false leaves it unspread here.
void LApplyCreditNoteDialog::ApplyCreditNote(const char* key, bool autoAllocate) {
    char wanted[kLFixedBufferSize];
    // The key is copied first, since the caller may pass m_szCreditNoteKey itself.
    utf8strlcpy(wanted, key, sizeof wanted);
    utf8strlcpy(m_szCreditNoteKey, wanted, sizeof m_szCreditNoteKey);
    LCreditNote creditNote;
    if (!m_business.GetCreditNotes().Open(creditNote, wanted))
        return;
    // Taken from the record just opened, so the version belongs to the amounts shown here.
    m_shownVersion = LDocumentVersionOf(m_business, creditNote);
    const long long remaining = LCreditNoteGetRemainingCredit(m_business, creditNote);
    ShowMoney(kIdApcAmount, remaining);
    ShowAmountLeft(remaining);
    const int index = PDLFindString(kIdApcCreditNote, wanted);
    // A credit note that is used up is not in the drop-down list; its figures are shown, but the
    // selection stays as it was.
    if (index >= 0)
        PDLSetCurSel(kIdApcCreditNote, index);
    SetCheck(kIdApcShowPaid, ShowPaidInvoicesOption(m_business));
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    SetText(kIdApcCustomer, customer);

    // The invoices and the amount must be in the allocation before a share is set or spread.
    m_allocation.LoadCustomer(customer);
    m_allocation.SetAmount(remaining);
    if (m_szInvoiceKey[0]) {
        // An invoice that is not in the loaded list gets no share, and nothing is spread in its
        // place.
        if (const LSortedInvoice* invoice = m_allocation.GetList().Find(m_szInvoiceKey))
            m_allocation.SetByHand(m_szInvoiceKey, LCreditNoteShareForInvoice(*invoice, remaining));
    } else if (autoAllocate) {
        m_allocation.Spread();
    }
    FillInvoicesList();
    AllocateAmount();
}

void LApplyCreditNoteDialog::AllocateAmount() {
    // The rows read their amounts from the allocation, so they are filled again after this.
    m_allocation.Serve();
    FillInvoicesList();
}

// Rebuilds the rows from the allocation. The "show paid" box decides both which invoices are
// listed and how the amount left is worked out, so ticking it only needs this call.
void LApplyCreditNoteDialog::FillInvoicesList() {
    LVClear(kIdApcInvoices);
    const LSortedInvoice* row = m_allocation.GetList().GetInvoices().GetFirst();
    if (!row) {
        // Without invoices there is no amount left to speak of, so the label is emptied.
        SetText(kIdApcLeft, "");
        return;
    }
    const bool showPaid = GetCheck(kIdApcShowPaid);
    for (; row; row = row->pNext) {
        if (!m_allocation.IsListed(*row, showPaid))
            continue;
        char date[kLFixedBufferSize], due[kLFixedBufferSize], total[kLFixedBufferSize],
            owed[kLFixedBufferSize] = "", applied[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(row->tDate, date);
        LDateTime::GetDateYYYYHMMHDD(row->tDue, due);
        m_allocation.FormatAmount(row->iTotal, total);
        // With nothing owed the cell keeps its empty string instead of showing a zero.
        if (const long long left = LAllocationController::GetOwed(*row))
            m_allocation.FormatAmount(left, owed);
        m_allocation.FormatAmount(m_allocation.GetApplied(*row), applied);
        const int index = LVAddRow(kIdApcInvoices, row->szKey, date, due, total, owed, applied);
        if (LAllocationController::IsPaid(*row))
            LVSetRowColor(kIdApcInvoices, index,
                          LGuiColor(kPaidRowGrey, kPaidRowGrey, kPaidRowGrey));
    }
    ShowAmountLeft(m_allocation.GetAmountLeft(showPaid, false));
}

// Hands a typed amount to the allocation and shows the result. An accepted amount refills the
// whole list, as the amount left changes with it. A refused one brings a message, and the refill
// puts the allocation's own figure back. A key the allocation does not know changes nothing and
// counts as accepted.
bool LApplyCreditNoteDialog::EvLVEditTextChanged(int, int row, int column, const char* text) {
    if (column != kApcColApplied || m_bBusy)
        return true;
    // The message box and the refill can take the focus from the cell, and the lost-focus event
    // would then hand in the same text a second time.
    m_bBusy = true;
    char key[kLFixedBufferSize];
    LVGetColumnString(kIdApcInvoices, row, kApcColInvoice, key);
    const LAllocationEdit result = m_allocation.Edit(key, text, GetCheck(kIdApcShowPaid));
    bool accepted = true;
    if (result == LAllocationEdit::kAccepted) {
        FillInvoicesList();
    } else if (result != LAllocationEdit::kUnknownInvoice) {
        // Emptied before the message opens, so the refused amount does not stand behind it.
        if (result == LAllocationEdit::kRefusedPaidInvoice)
            LVSetColumnString(kIdApcInvoices, row, column, "");
        const LAllocationEditMessage message = LAllocationEditGetMessage(result);
        PopupBoxError(message.text, message.title);
        FillInvoicesList();
        accepted = false;
    }
    m_bBusy = false;
    return accepted;
}

// Leaving the cell hands its text in as typing does. The answer is true even for a refused amount,
// which the refill has already replaced.
bool LApplyCreditNoteDialog::EvLVEditLostFocus(int list, int row, int column, const char* text,
                                               QWidget*) {
    if (!m_bBusy)
        EvLVEditTextChanged(list, row, column, text);
    return true;
}

// Everything shown is cleared first: if the prompt was chosen, or the credit note does not open,
// no figures of the former one remain.
void LApplyCreditNoteDialog::EvSelChangeCreditNote() {
    LVClear(kIdApcInvoices);
    SetText(kIdApcCustomer, "");
    SetText(kIdApcAmount, "");
    m_allocation.Clear();
    if (ShowsCreditNote()) {
        char key[kLFixedBufferSize];
        SelectedCreditNote(key);
        ApplyCreditNote(key, true);
    } else {
        SetText(kIdApcLeft, "");
    }
}

// Opens the credit note list and takes over the choice made there. The shown key is noted
// beforehand because FillCreditNoteList puts the selection back on the prompt.
void LApplyCreditNoteDialog::CmCreditNoteSearch() {
    char shown[kLFixedBufferSize] = "";
    if (ShowsCreditNote())
        SelectedCreditNote(shown);
    // A credit note made there for the invoice this dialog was opened from is its customer's.
    char customer[kLFixedBufferSize] = "";
    LInvoice invoice;
    if (m_szInvoiceKey[0] && m_business.GetInvoices().Open(invoice, m_szInvoiceKey))
        invoice.GetString("Customer", "", customer);
    const std::string chosen = LSelectOpenCreditNote(hWindow, m_business, customer);
    FillCreditNoteList();
    if (!chosen.empty()) {
        ApplyCreditNote(chosen.c_str(), true);
        return;
    }
    // Nothing was chosen: the former credit note is selected again with its allocation untouched,
    // provided it still has credit and so is in the refilled list. Otherwise the allocation and
    // the rows are emptied.
    const int index = shown[0] ? PDLFindString(kIdApcCreditNote, shown) : -1;
    if (index >= 0) {
        PDLSetCurSel(kIdApcCreditNote, index);
        return;
    }
    m_allocation.Clear();
    LVClear(kIdApcInvoices);
}

void LApplyCreditNoteDialog::CmCreditNoteEdit() {
    if (!ShowsCreditNote())
        return;
    char key[kLFixedBufferSize];
    SelectedCreditNote(key);
    LCreditNoteDialog editor(m_business, key, "", false, true);
    LRunCreditNoteDialog(hWindow, m_business, editor);
    // The editor may have changed the amount or the customer, so the credit note is loaded afresh.
    // False keeps the credit from being spread, though an invoice key still gets its share.
    ApplyCreditNote(key, false);
}

// Picks a credit note for the invoice the dialog was opened from. The timer is reset first, so
// this runs once.
void LApplyCreditNoteDialog::TmSelectCreditNote() {
    TimerReset(kTimerApcSelectCreditNote);
    LInvoice invoice;
    if (!m_business.GetInvoices().Open(invoice, m_szInvoiceKey) ||
        PDLGetCount(kIdApcCreditNote) < 2) {
        BubbleTipShow(bubbleTip, kIdApcCreditNote,
                      "選択した請求書に適用する貸方票を選択。貸方票が無い場合は、新"
                      "しい貸方票を作"
                      "成することができます。",
                      0);
        return;
    }
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    std::string match;
    LForEachRecord<LCreditNote>(m_business.GetCreditNotes(), [&](LCreditNote& creditNote) {
        char owner[kLFixedBufferSize];
        creditNote.GetString("Customer", "", owner);
        // True goes on to the next record and false ends the walk, so the first credit note of the
        // same customer with credit left is taken. The names must be equal byte for byte.
        if (strcmp(owner, customer) != 0 ||
            LCreditNoteGetRemainingCredit(m_business, creditNote) <= 0)
            return true;
        match = creditNote.GetPrimaryKey();
        return false;
    });
    // Other customers' credit notes are in the list, but none is taken for this invoice; the
    // prompt stays selected.
    if (match.empty())
        return;
    ApplyCreditNote(match.c_str(), true);
    // The timer does not pass through Command, which otherwise brings the buttons up to date.
    EnableControls();
}

void LApplyCreditNoteDialog::EnableControls() {
    if (!hWindow)
        return;
    EnableControl(kIdApcEditCreditNote, ShowsCreditNote());
}

// The commands that break out may have changed the selected credit note, so they end in
// EnableControls. A new choice in the drop-down list arrives here as kCmApcCreditNoteChanged, as
// InitDialog arranged. The inventory command is only passed on to the parent.
void LApplyCreditNoteDialog::Command(int id, int detail) {
    switch (id) {
    case kIdApcCreditNoteList:
        CmCreditNoteSearch();
        break;
    case kIdApcEditCreditNote:
        CmCreditNoteEdit();
        break;
    case kIdApcShowPaid:
        FillInvoicesList();
        break;
    case kCmApcCreditNoteChanged:
        EvSelChangeCreditNote();
        break;
    case kCmApcInventorySync:
        PostParentCommand(kCmApcInventorySync);
        return;
    default:
        LDialog::Command(id, detail);
        return;
    }
    EnableControls();
}

void LApplyCreditNoteDialog::CmHelp() {
    LOpenHelpPage(hWindow, "applycreditnote");
}

bool LApplyCreditNoteDialog::CmCancel() {
    // Answers true without a question, even when amounts have been typed.
    return true;
}

void LApplyCreditNoteDialog::EvTimer(int id) {
    if (id == kTimerApcSelectCreditNote)
        TmSelectCreditNote();
}

bool LApplyCreditNoteDialog::ShowsCreditNote() {
    // Index 0 is the prompt and a negative index is no selection, so only 1 and above name a
    // credit note.
    return PDLGetCurSel(kIdApcCreditNote) > 0;
}

// The buffer must hold kLFixedBufferSize bytes, as the callers' do. Ask ShowsCreditNote first, or
// the text may be the prompt.
void LApplyCreditNoteDialog::SelectedCreditNote(char* key) {
    PDLGetText(kIdApcCreditNote, key);
}

// Uses the allocation's formatting, so the amount reads like those in the rows.
void LApplyCreditNoteDialog::ShowMoney(int id, long long amount) {
    char text[kLFixedBufferSize];
    m_allocation.FormatAmount(amount, text);
    SetText(id, text);
}

// Labelled as the payment dialog labels it.
void LApplyCreditNoteDialog::ShowAmountLeft(long long left) {
    // The format adds words around an amount that may fill one buffer by itself, hence the double
    // size; snprintf cuts whatever is longer.
    char amount[kLFixedBufferSize], text[2 * kLFixedBufferSize];
    m_allocation.FormatAmount(left, amount);
    snprintf(text, sizeof text, kPaymentAmountLeftFormat, amount);
    SetText(kIdApcLeft, text);
}
