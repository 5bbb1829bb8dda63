#pragma once
// The dialog that allocates what is left of a recorded credit note to the
// customer's invoices: the operator picks a credit note, sees the customer's
// invoices with what each still owes and sets how much of the credit each gets.
// The sharing out is the allocation controller's; the dialog shows its rows and
// records its result into the credit note and the invoices.
//
// The window, its lists and edits are in LApplyCreditNoteDialog.cpp; OK and the
// recording in LApplyCreditNoteRecording.cpp.

#include "app/data/LAllocationController.h"
#include "app/data/LDocumentClaim.h"
#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LTimerHandler.h"

class LCreditNote;
class LProfile;
class QWidget;

inline constexpr int kIdApcCreditNoteGroup = 102;
inline constexpr int kIdApcDate = 103;
inline constexpr int kIdApcCreditNote = 106;
inline constexpr int kIdApcCreditNoteList = 108;
inline constexpr int kIdApcEditCreditNote = 109;
inline constexpr int kIdApcCustomer = 110;
inline constexpr int kIdApcAmount = 112;
inline constexpr int kIdApcUpdateAccounts = 114;
inline constexpr int kIdApcInvoiceGroup = 115;
inline constexpr int kIdApcLeft = 118;
inline constexpr int kIdApcInvoices = 119;
inline constexpr int kIdApcShowPaid = 120;

inline constexpr int kCmApcCreditNoteChanged = 1001;
inline constexpr int kCmApcInventorySync = 5555;
inline constexpr int kTimerApcSelectCreditNote = 0;

// The invoice list's columns.
enum LApplyCreditNoteColumn : int {
    kApcColInvoice = 0,
    kApcColDate = 1,
    kApcColDue = 2,
    kApcColTotal = 3,
    kApcColOwed = 4,
    kApcColApplied = 5,
};

inline constexpr const char* kApcCreditNotePrompt = "[貸方票を選択] ";

class LApplyCreditNoteDialog : public LDialog,
                               public LTimerHandler,
                               public LListViewExtColumnHandler {
public:
    // Either a credit-note key and an empty invoice key, or an empty credit-note
    // key and the invoice to credit.
    LApplyCreditNoteDialog(LProfile& business, const char* creditNoteKey, const char* invoiceKey);
    ~LApplyCreditNoteDialog() override;

    // Runs the dialog modally; true when the operator recorded.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    bool EvLVEditTextChanged(int list, int row, int column, const char* text) override;
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) override;
    void EvTimer(int id) override;

    void FillCreditNoteList();
    void ApplyCreditNote(const char* key, bool autoAllocate);
    void AllocateAmount();
    void FillInvoicesList();
    void EvSelChangeCreditNote();
    void CmCreditNoteSearch();
    void CmCreditNoteEdit();
    void TmSelectCreditNote();
    // False when the credit note is not as the dialog showed it, or an invoice given a
    // share was deleted since (then invoiceGone, when given, is set); the operator is told.
    bool RecordCreditNote(LCreditNote& creditNote, bool* invoiceGone = nullptr);

    const char* GetCreditNoteKey() const { return m_szCreditNoteKey; }
    LAllocationController& Allocation() { return m_allocation; }

private:
    bool ShowsCreditNote();
    void SelectedCreditNote(char* key);
    void ShowMoney(int id, long long amount);
    void ShowAmountLeft(long long left);
    bool UpdateAccountsTicked();

    LProfile& m_business;
    char m_szCreditNoteKey[kLFixedBufferSize] = {};
    char m_szInvoiceKey[kLFixedBufferSize] = {};
    LAllocationController m_allocation;
    // The version of the credit note shown, which recording checks.
    LDocumentVersion m_shownVersion;
    bool m_bBusy = false;
    LToolTip m_toolTip;
};

// Either a credit-note key and an empty invoice key, or an empty credit-note
// key and the invoice to credit; true when the operator recorded.
bool LOpenApplyCreditNoteDialog(QWidget* parent, LProfile& business, const char* creditNoteKey,
                                const char* invoiceKey);
