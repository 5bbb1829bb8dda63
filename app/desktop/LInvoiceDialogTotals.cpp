// The invoice editor's live totals: computed by the data layer's totals calculator from
// the grid's lines, the accepted shipping costs and their tax, the exempt choice and, when
// the operator kept them, the rates stored with the invoice; and the two fields whose
// texts are checked when they change.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the editor's choices into totals and keeps m_acceptedShipping as the last shipping amount
// that passed its checks. ApplyTotals is the centre: it first settles whether old tax rates are
// kept, then reads the controls, computes, shows the result and remembers it in m_documentTotal.
// The shipping handler ends in ApplyTotals only after accepting a new amount, so a refused text
// does not alter the totals. The invoice number handler only cleans its own field.
constexpr const char* kNoTaxName = "無し";
constexpr int kCustomerTaxExempt = 1;
constexpr const char* kShippingTipTitle = "送料が間違っています。";

// True for an empty text as well, so a caller that needs a number must test for emptiness first.
bool IsDigitsOnly(const char* text) {
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

} // namespace

void LInvoiceDialog::ApplyTotals() {
    // The question about rates changed since the invoice was recorded.
    AskToKeepOldTaxRates();
    char shippingTax[kLFixedBufferSize];
    PDLGetText(kIdInvShippingTax, shippingTax);
    LSalesTotalsChoices choices;
    choices.shipping = m_acceptedShipping;
    choices.shippingTaxName = shippingTax;
    choices.exempt = PDLGetCurSel(kIdInvCustomerTax) == kCustomerTaxExempt;
    // Declared outside the condition because the choices hold pointers to it, which must stay
    // valid until Compute has finished.
    LInvoice stored;
    if (!m_bNewInvoice && m_szInvoiceKey[0] && LInvoiceOpen(m_business, stored, m_szInvoiceKey)) {
        // The stored invoice is handed over whenever it opens, but its rates are used as kept
        // rates only if the operator asked for that. A new invoice gets neither pointer.
        choices.storedDocument = &stored;
        if (m_bKeepOldTax)
            choices.keptRates = &stored;
    }
    // 1., 3. to 6.
    LSalesDocumentTotals totals(m_business, LSalesDocumentKind::kInvoice);
    totals.Compute(grid, choices);
    LSalesEditorShowTotals(totalsBox, totals);
    m_documentTotal = totals.GetTotal();
}

// Runs on every recalculation, yet puts the question at most once, and only for a stored invoice
// that can be opened.
void LInvoiceDialog::AskToKeepOldTaxRates() {
    if (m_bTaxQuestionAsked || m_bNewInvoice || !m_szInvoiceKey[0])
        return;
    LInvoice stored;
    if (!LInvoiceOpen(m_business, stored, m_szInvoiceKey))
        return;
    if (!LSalesTotalsAskToKeepOldRates(m_business, LSalesDocumentKind::kInvoice, stored,
                                       m_bFromOrder || m_bFromQuote || m_bCopy))
        return;
    // Set before the alert runs, so that a recalculation while it is open cannot ask a second
    // time. If the question was not due, the flag stays clear and the test is repeated at the next
    // recalculation.
    m_bTaxQuestionAsked = true;
    LAlertWithButtonTextAndCheckBox alert(
        hWindow, "税率が変更されています。以前の税率を使いますか？", "税率が変更されました");
    alert.SetButtonText(1, "古いものを使う");
    alert.SetButtonText(2, "新しいものを使う");
    // Only the first button keeps the old rates; any other way out of the alert means the current
    // ones.
    if (alert._Run() != 1)
        return;
    // Has to be set before InitPDLShippingCostsTax, which adds a name missing from the tax options
    // only while this flag is on.
    m_bKeepOldTax = true;
    // The stored shipping tax is offered even when the business no longer has it.
    char name[kLFixedBufferSize];
    stored.GetString("ShippingTaxName", "", name);
    InitPDLShippingCostsTax(name);
}

// Builds the list anew from the options, with the no-tax entry first and then one name per tax: a
// TaxSystem of 2 gives three entries. With 0 only the no-tax entry is added and the control is
// disabled.
void LInvoiceDialog::InitPDLShippingCostsTax(const char* selectName) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    int taxSystem = taxOptions.GetOptionInt("TaxSystem");
    PDLClear(kIdInvShippingTax);
    PDLAddString(kIdInvShippingTax, kNoTaxName);
    for (int i = 1; i <= taxSystem; ++i) {
        char name[kLFixedBufferSize];
        taxOptions.GetTaxName(i, name);
        PDLAddString(kIdInvShippingTax, name);
    }
    EnableControl(kIdInvShippingTax, taxSystem >= 1);
    // A listed name is selected directly, an unlisted one is added only while old rates are kept,
    // and anything else, an empty name included, ends at no tax.
    if (PDLFindString(kIdInvShippingTax, selectName) >= 0)
        PDLSetCurSel(kIdInvShippingTax, selectName);
    else if (m_bKeepOldTax && selectName[0])
        PDLSetCurSel(kIdInvShippingTax, PDLAddString(kIdInvShippingTax, selectName));
    else
        PDLSetCurSel(kIdInvShippingTax, kNoTaxName);
}

void LInvoiceDialog::EvShippingCostsKillFocus() {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdInvShipping, text);
    if (!m_bShippingRemembered || strcmp(text, m_szShippingAtFocus) == 0) {
        m_bShippingRemembered = true;
        return;
    }
    const LLocaleCurrencyProfile& currency = m_business.GetCurrencyProfile();
    // An empty field is allowed and counts as zero. A refusal returns before m_acceptedShipping
    // changes, so the totals go on using the last accepted amount.
    if (text[0] && !LLocaleFormatCurrencyIsValid(currency, text)) {
        BubbleTipShow(bubbleTip, kIdInvShipping, "正しい送料を入力してください。", 2,
                      kShippingTipTitle);
        return;
    }
    long long amount = text[0] ? LLocaleFormatTextToCurrency(currency, text) : 0;
    if (amount < 0) {
        BubbleTipShow(bubbleTip, kIdInvShipping, "負の数を送料に使用することはできません。", 2,
                      kShippingTipTitle);
        return;
    }
    m_acceptedShipping = amount;
    // Writes the amount back, so the field shows the value as it was understood and not as it was
    // typed.
    SetShippingText(amount);
    m_bShippingRemembered = false;
    ApplyTotals();
}

void LInvoiceDialog::EvInvoiceNumberTextChanged() {
    if (!m_bNewInvoice)
        return;
    char text[kLFixedBufferSize];
    GetText(kIdInvNumber, text);
    if (!text[0]) {
        BubbleTipShow(bubbleTip, kIdInvNumber, "正しい請求書番号を入力してください。", 2,
                      "不明な請求書番号");
        return;
    }
    // A long run of digits passes here unchanged; the upper limit is applied later by
    // GetWantedKey.
    if (IsDigitsOnly(text))
        return;
    // Keeps the leading number and brings it into the range of an int: "12a" becomes 12, while
    // "abc" and "-5" both become 0. The text written back is all digits, so a further change event
    // for it would stop at the test above.
    long number = std::clamp(strtol(text, nullptr, 10), 0L, long(INT_MAX));
    SetInt(kIdInvNumber, int(number));
    BubbleTipShow(bubbleTip, kIdInvNumber, "この欄には数字のみ入力できます。", 2, "無効な記号");
}
