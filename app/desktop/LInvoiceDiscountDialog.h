#pragma once
// The discount dialog of the line-item grid: a fixed amount off the whole document, one
// rate off the whole document, or a different discount per line. The grid runs it with
// Open and acts on the kind after OK (a discount line or the discount column); the last
// kind chosen is kept by the grid in the "Invoice" options' "DiscountType".

#include "llib/qt/LDialog.h"

class LProfile;

// Control ids of the dialog's layout.
inline constexpr int kIdDiscountDlgFixedAmount = 101;
inline constexpr int kIdDiscountDlgAmount = 103;
inline constexpr int kIdDiscountDlgAmountLabel = 104;
inline constexpr int kIdDiscountDlgWholeRate = 105;
inline constexpr int kIdDiscountDlgRate = 107;
inline constexpr int kIdDiscountDlgRateArrows = 108;
inline constexpr int kIdDiscountDlgRateLabel = 109;
inline constexpr int kIdDiscountDlgPerLine = 110;

// The discount kinds, as "DiscountType" stores them.
inline constexpr int kDiscountKindFixedAmount = 0;
inline constexpr int kDiscountKindWholeRate = 1;
inline constexpr int kDiscountKindPerLine = 2;

class LInvoiceDiscountDialog : public LDialog {
public:
    // documentWord names the document in the radio texts ("請求書", "貸方票", "注文書",
    // "見積書", "現金売上"); it is kept as a pointer and must outlive the dialog.
    LInvoiceDiscountDialog(LProfile& profile, const char* documentWord);

    // Runs the dialog modally over the parent view with its generated layout. True
    // when closed with OK; then kind, amount and rate hold the result.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void EnableControls() override;
    bool CmOk() override;
    void CmHelp() override;

    // --- The result ---
    int kind = kDiscountKindFixedAmount;
    // Minor units, negative: what comes off.
    long long amount = 0;
    // Percent, 0 to 100.
    double rate = 0;

private:
    LProfile& m_profile;
    const char* m_documentWord;
};
