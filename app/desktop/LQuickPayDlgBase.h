#pragma once
// What the quick sale's payment dialogs share: a generated layout that shows the amount
// due and a print-receipt box, the field that takes the focus, and OK that reads the box
// before the dialog's own check of what was typed.

#include "llib/gui/LDialogGenData.h"
#include "llib/qt/LDialog.h"

class LProfile;

// One payment dialog's layout and its shared controls.
struct LQuickPayLayout {
    const char* caption;
    int width;
    int height;
    LDialogGenData::Builder builder;
    const char* helpPage;
    int amountDueId;
    int printReceiptId;
    int focusId;
};

class LQuickPayDlgBase : public LDialog {
public:
    // Runs the dialog modally over the parent view; true after OK.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    // --- The result ---
    bool printReceipt = true;

protected:
    // amountDue in minor units.
    LQuickPayDlgBase(const LQuickPayLayout& layout, LProfile& profile, long long amountDue);

    // The dialog's own controls, after the shared ones are filled.
    virtual void InitPaymentFields() {}
    // Whether what was typed pays; stores it when it does.
    virtual bool AcceptPayment() = 0;

    // The amount in minor units as the business shows money.
    void ShowMoney(int id, long long amount);
    void ShowError(int id, const char* text, const char* title = nullptr);

    LProfile& m_profile;
    const long long m_amountDue;

private:
    const LQuickPayLayout& m_layout;
};
