#pragma once
// The quick cash sale: a counter-sale window with a line-item grid, a salesperson, two
// memos and the totals. Its record button takes the money at once, in cash or by
// cheque, recording one invoice for the counter customer and one payment applied to it
// in full; or it turns the sale into a full invoice. There is no customer, date, tax or
// number to choose: the counter customer, today, the default tax and the next number.

#include "app/data/LMoneyArithmetic.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LResizable.h"

class LProfile;
class LQVItemCollectionRecord;
class QWidget;

// Control ids of the window.
inline constexpr int kIdQInvoiceFocusSink = 115;
inline constexpr int kIdQInvoiceSalesPersonLabel = 158;
inline constexpr int kIdQInvoiceSalesPerson = 546;
inline constexpr int kIdQInvoiceNotesLabel = 154;
inline constexpr int kIdQInvoiceInternalNotesLabel = 156;
inline constexpr int kIdQInvoiceNotes = 155;
inline constexpr int kIdQInvoiceInternalNotes = 157;
inline constexpr int kIdQInvoiceTotals = 150;
inline constexpr int kIdQInvoiceLine = 400;
// Commands: the record button's drop-down part and the record methods of its menu.
inline constexpr int kCmQInvoiceSelectAction = 1000;
inline constexpr int kCmQInvoiceMethodCash = 3001;
inline constexpr int kCmQInvoiceMethodCheque = 3003;
inline constexpr int kCmQInvoiceMethodInvoice = 3004;

// What the record button does.
enum LQInvoiceRecordMethod : int {
    kLQInvoiceRecordCash = 1,
    kLQInvoiceRecordCheque = 3,
    kLQInvoiceRecordInvoice = 4,
};

class LQInvoiceDialog : public LResizableDialog,
                        public LCoolButtonContainer,
                        public LInterWinMessageHandler {
public:
    explicit LQInvoiceDialog(LProfile& business);
    ~LQInvoiceDialog() override;

    // Runs the window modally over the parent view; its size is kept under
    // "ReconcileWindow". True when the sale was recorded.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    using LResizableDialog::LayoutControls;
    void LayoutControls(int x, int y, int width, int height) override;
    void EvInterWinMessage(int event, long data1, long data2) override;

    // --- What the invoice editor reads when it takes the sale over ---
    // The line's quantity as the number it is, whatever the business's number format.
    LQVDecimal GetDialogItemQuantity(int line) const { return m_grid.GetItemQtyExact(line); }
    long long GetDialogItemUnitValue(int line) const { return m_grid.GetItemUnitValue(line); }
    int GetDialogItemUnitValueDigits(int line) const { return m_grid.GetItemUnitValueDigits(line); }
    // The lines, for their count, codes, descriptions, tax names and discounts.
    const LQVItemCollection& GetDialogItems() const { return m_grid; }

    // --- What recording reads and writes ---
    // The grid's lines with the business's default tax, and the document's default tax.
    bool SaveItemsToRecord(LQVItemCollectionRecord& record);
    // The trimmed salesperson text.
    void GetSalesPerson(char* out);
    void GetNotes(LStringLongTemplate<char>& notes);
    void GetInternalNotes(LStringLongTemplate<char>& notes);
    int GetPaymentKind() const { return m_paymentKind; }
    const char* GetChequeNumber() const { return m_chequeNumber; }
    // Minor units, as of the last totals.
    long long GetTotal() const { return m_total; }
    long long GetPaymentAmount() const { return m_paymentAmount; }
    void SetPaymentAmount(long long amount) { m_paymentAmount = amount; }
    const char* GetPaymentKey() const { return m_paymentKey; }

private:
    void CmSelectAction();
    void SetRecordMethod(int method);
    void ApplyTotals();
    bool ValidateNotes(int id);
    bool CmRecordCash();
    bool CmRecordCheck();
    bool RecordPayment(int kind, bool printReceipt);
    void CmPreview();

    LProfile& m_profile;
    LInvItemsList m_grid;
    LSalesTotalDisplayControl m_totalsBox;
    LSalesDocumentTotals m_totals;
    int m_recordMethod = kLQInvoiceRecordCash;
    int m_paymentKind = 0;
    long long m_total = 0;
    long long m_paymentAmount = 0;
    char m_paymentKey[kLFixedBufferSize] = {};
    char m_chequeNumber[kLFixedBufferSize] = {};
};

// Runs the quick cash sale over the parent view; true when it recorded.
bool LOpenQInvoiceDialog(QWidget* parentView, LProfile& business);
