#pragma once
// The payment and refund dialog: money received from a customer (or paid back to one in
// credit) and its share of each of the customer's invoices. The shares are decided by the
// allocation controller of app/data; the dialog shows its rows and records the result: the
// "Payments" record, the invoices' paid (refunded) amounts and the customer's balance.

#include "app/data/LAllocationController.h"
#include "app/data/LDocumentClaim.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LTimerHandler.h"

#include <optional>

class LPayment;
class LPaymentPlan;
class LProfile;
class QWidget;

// The record action of the OK button.
enum ePaymentRecordAction : int {
    kPaymentRecordOnly = 0,
    kPaymentRecordAndPrint = 1,
};

// Sent by the amount field when it loses the focus, by the customer list when its choice
// changes, by the drop-down part of OK and by the record-action menu.
inline constexpr int kCmPaymentRecordMenu = 1000;
inline constexpr int kCmPaymentAmountChanged = 1001;
inline constexpr int kCmPaymentCustomerChanged = 1004;
inline constexpr int kCmPaymentRecordOnly = 2000;
inline constexpr int kCmPaymentRecordAndPrint = 2001;
// Posted to the dialog; passed on to its parent window.
inline constexpr int kCmPaymentPassOn = 5555;

inline constexpr const char* kPaymentOptionsRecord = "Payment";
inline constexpr const char* kPaymentRefundCaption = "返金";
inline constexpr const char* kPaymentRefundGroup = "取引先に返金";
inline constexpr const char* kPaymentRecordSelectText = "記録を選択...";
inline constexpr const char* kPaymentRecordOnlyText = "記録のみ";
inline constexpr const char* kPaymentRecordAndPrintText = "記録して印刷";
inline constexpr const char* kPaymentMustClearEveryInvoice =
    "未回収売掛金は、未回収または一部回収済みの請求書に対して入金されます。";
// Beside the invoice list: the part of the amount that no invoice takes.
inline constexpr const char* kPaymentAmountLeftFormat = "未割当額：%s";
inline constexpr const char* kPaymentAmountInvalid = "金額を正しく入力してください。";
inline constexpr const char* kPaymentAmountNegative = "正数を入力してください。";
// Asked before an amount is recorded with a part that no invoice takes.
inline constexpr const char* kPaymentUnallocatedCaption = "未割当の入金";
inline constexpr const char* kPaymentUnallocatedFormat =
    "入金額のうち%sはどの請求書にも割り当てられていません。このまま記録しますか？";
inline constexpr const char* kPaymentUnallocatedRecord = "記録する";
// Added to the refusal of an invoice changed or deleted meanwhile: the rows were read again.
inline constexpr const char* kPaymentInvoicesShownAnew =
    "請求書の一覧を最新の状態に更新し、入金額を割り当て直しました。";
inline constexpr const char* kPaymentRefundInvoicesShownAnew =
    "請求書を最新の状態に更新し、返金額を割り当て直しました。";

// What validation hands to recording.
struct LPaymentData {
    char szCustomer[kLFixedBufferSize] = {};
    long long iAmount = 0;
    char szMethod[kLFixedBufferSize] = {};
    char szDate[kLFixedBufferSize] = {};
    char szReference[kLFixedBufferSize] = {};
    bool bUpdateAccounts = false;
};

class LPaymentDialog : public LDialog,
                       public LTimerHandler,
                       public LCoolButtonContainer,
                       public LListViewExtColumnHandler {
public:
    // key: the caller's kLFixedBufferSize buffer, the record to edit (empty: a new one) and
    // afterwards the record written; customer and the comma-separated invoices are not owned.
    LPaymentDialog(LProfile& business, char* key, const char* customer, const char* invoices,
                   bool refund);

    // Runs the dialog over the parent with its generated layout; true when it recorded.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvTimer(int id) override;
    bool EvLVEditTextChanged(int list, int row, int column, const char* text) override;
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) override;
    void EvLVEditInitData(int list, int column, int row) override;
    void EvLVClick(int row, int column) override;

    // Fills data from the form; false after showing the first error.
    bool ValidateInput(LPaymentData& data);
    // Writes the record and settles the invoices; false, writing nothing, when no new key
    // could be taken.
    bool RecordPayment(LPaymentData& data);

private:
    // LPaymentDialog.cpp: the form.
    void InitColumns();
    // Widens the dialog, its groups and fields so that the list shows every column whole.
    void WidenToShowEveryColumn();
    void FillMethods();
    void FillCustomers();
    void LoadRecord();
    // The rows of the stored record: a payment's invoices first with its shares; a refund's
    // invoices only, nothing shared yet.
    void LoadRecordInvoices(LPayment& payment, const char* customer);
    // The invoices as stored now, loaded as when the dialog opened, the amount shown shared
    // out again as a typed amount is; what else the form shows stays.
    void ShowInvoicesAsStored();
    void ApplyCustomer();
    void ApplyInvoices();
    void ApplyPayment(bool fresh);
    // Takes a changed amount, as leaving the field does; false when the text was refused.
    bool AmountChanged();
    void FillInvoicesList();
    void FillPaymentInvoicesList();
    void FillRefundInvoicesList();
    void ShowAmount(long long amount);
    void ShowAmountLeft(long long left);
    void SetRecordAction(int action);
    void CmRecordMenu();
    void CmSearchCustomer();
    void CmEditCustomer();
    int EditableColumn() const;
    bool IsFirstTimeUse() const;

    // LPaymentDialogRecording.cpp: OK and the record.
    bool AskRecordAction();
    // Whether the user lets an amount that no invoice takes in whole be recorded.
    bool AcceptUnallocated();
    bool IsUpdateAccountsTicked();
    void SettleInvoices(LPaymentPlan& plan);
    void RetotalCustomer(const char* customer);
    void OfferCreditNotes(const char* customer);

    LProfile& m_business;
    char* m_szKey;
    const char* m_szGivenCustomer;
    const char* m_szGivenInvoices;
    bool m_bRefund;
    LAllocationController m_allocation;
    // The Amount of the record the dialog was opened on: the refund limit counts it.
    long long m_iOpenedAmount = 0;
    // The version of the stored record recording writes over; none for a new one.
    std::optional<LDocumentVersion> m_openedVersion;
    char m_szAppliedAmount[kLFixedBufferSize] = {};
    bool m_bRecordAndPrint = false;
    bool m_bCellEditHandled = false;
    LToolTip m_toolTips;
};

// Runs the payment dialog (refund mode with the flag) over the parent view: on the key
// (empty: a new record of the customer, applied to the comma-separated invoices); true when
// it recorded, the key then naming the record written.
bool LOpenPaymentDialog(QWidget* parentView, LProfile& business, char* key, const char* customer,
                        const char* invoices, bool refund);
