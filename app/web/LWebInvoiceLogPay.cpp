/*
 * Runs two small pages for a single invoice: one shows its stored log and hands it over as a
 * download, the other records a payment in full by cash or cheque. Both open the business and the
 * invoice anew on display and on submit, using the id posted back in a hidden field, so no open
 * record survives between requests. The payment page also issues a form id when shown; the submit
 * must bring it back, and it goes along with the payment so that a repeated post is recognised.
 * After a new payment the customer's totals are recalculated before the dialog returns to the
 * list.
 */
#include "app/web/LWebInvoiceLogPay.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentForms.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebInvoicePrintView.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LProcessInterface.h"

#include <cstring>
#include <memory>

namespace {

// The log page's script names this control by the literal '8000', so the two have to change
// together.
constexpr int kLogId = 8000;
constexpr int kAmountId = 1000;
constexpr int kCashId = 2001;
constexpr int kChequeId = 2002;
constexpr int kChequeNumberId = 2101;
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kNotFound = "請求書が見つかりません。";
constexpr const char* kFormIdField = "formid";

// The entry with null pointers ends the table, since SetNavLinks is given only a pointer and no
// length.
constexpr LWebPage::LNavLinkData kLogLinks[] = {
    {"main", "メイン", false},     {"invoicelist", "請求書一覧", false},
    {"logoff", "ログオフ", false}, {"help/recordslogweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};
constexpr LWebPage::LNavLinkData kPayLinks[] = {
    {"main", "メイン", false},     {"invoicelist", "請求書一覧", false},
    {"logoff", "ログオフ", false}, {"help/invoicepaynow.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// A recorded invoice of the session's business (drafts and templates take no payment).
bool OpenRecorded(LProfile& business, LInvoice& invoice, const char* key) {
    // The key is checked before the store sees it, and the order of the two tests matters for
    // that. The log page opens through LInvoiceOpen instead, so this restriction holds only for
    // payments.
    return WLIsRequestKey(key) && business.GetInvoices().Open(invoice, key);
}

} // namespace

// ---- the log

LWebInvoiceLog::LWebInvoiceLog(LWebletForm& form) : LWebDialogEx(form) {
    SetInfoPaneWidth(6);
    const char* type = WLInvoiceListType(form.GetParm("type"));
    if (const char* cancel = form.GetParm("cncl"); *cancel) {
        LStringLongTemplate<char> page;
        page.sprintf("%s?type=%s", cancel, type);
        SetCancelPage(page.c_str());
    }
    SetOkText("履歴を保存");
    SetDialogTitle("請求書の記録履歴");
    SetNavLinks(kLogLinks);
    // Disables both save buttons while the log is empty or only white space, as there would be
    // nothing to download. It runs once on load, which is enough for a read-only text.
    AddJScriptText("function testInput() {var empty = "
                   "document.getElementById('8000').value.trim() == '';for (var id of ['54545', "
                   "'54546']) {var button = document.getElementById(id);if (button) "
                   "button.disabled = empty;}}\nLAddEventListener(window, 'onload', testInput);\n");
}

// A missing business, a bad key or an invoice that cannot be opened all give an empty log without
// a message; the script then keeps the save buttons disabled, and CmOk reports the error if a post
// comes anyway.
void LWebInvoiceLog::InitDialog() {
    m_key = m_form.GetParm("id");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    LInvoice invoice;
    LStringLongTemplate<char> log;
    if (business && WLIsRequestKey(m_key.c_str()) &&
        LInvoiceOpen(*business, invoice, m_key.c_str()))
        invoice.GetString("InvLog", "", log);
    SetText(kLogId, log.c_str());
}

void LWebInvoiceLog::Generate() {
    AddHiddenField("type", WLInvoiceListType(m_form.GetParm("type")));
    AddHiddenField("id", m_form.GetParm("id"));
    AddEditReadOnly(kLogId, 20, m_form.bMobile ? 0 : 80);
}

bool LWebInvoiceLog::CmOk() {
    const std::string key = m_form.GetParm("id");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    LInvoice invoice;
    if (!business || !WLIsRequestKey(key.c_str()) ||
        !LInvoiceOpen(*business, invoice, key.c_str())) {
        PopupBoxError(kNotFound);
        return false;
    }
    // The stored log, not the text the browser showed; both values percent-encoded.
    LStringLongTemplate<char> log;
    invoice.GetString("InvLog", "", log);
    LHashTableTemplate<char> values;
    // The log and the invoice's key wait in the session under "generateLog", because the redirect
    // below names neither of them.
    values.SetString("text", log.c_str());
    values.SetString("name", key.c_str());
    WLStoreSessionValues(m_form, "generateLog", values);
    // The list's address is itself a parameter, so its "?" and "=" are written as %3F and %3D;
    // unencoded, the type would not stay clearly part of the inner address.
    Redirect("reportredirect?download=generatelog&redirect=invoicelist%3Ftype%3Drecorded&"
             "downloadTime=1&redirectTime=4000");
    return true;
}

// ---- pay-now

LWebInvoicePaymentDialog::LWebInvoicePaymentDialog(LWebletForm& form) : LWebDialogEx(form) {
    SetInfoPaneWidth(6);
    const char* type = form.GetParm("type");
    LStringLongTemplate<char> list;
    // Paying and cancelling return to the same list; without a type in the request it shows all
    // invoices.
    list.sprintf("invoicelist?type=%s", *type ? WLInvoiceListType(type) : "all");
    SetOkPage(list.c_str());
    SetCancelPage(list.c_str());
    SetOkText("受領");
    SetDialogTitle("支払い方法を選択");
    // The cheque number can be typed only while the cheque button is checked.
    EnableControlOnRadioCheck(kChequeNumberId, kChequeId);
    // The mobile page starts at the second entry and so leaves out the link to the main page; the
    // terminating entry is still reached.
    SetNavLinks(form.bMobile ? kPayLinks + 1 : kPayLinks);
}

// Starts with cash chosen and fills in the amount for display only: CmOk does not read this field,
// and the payment is made by the invoice's key. A total of 0 or an invoice that cannot be opened
// leaves it blank.
void LWebInvoicePaymentDialog::InitDialog() {
    SetRadioCheck(kCashId, true);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    LInvoice invoice;
    char amount[kLFixedBufferSize] = "";
    if (business && OpenRecorded(*business, invoice, m_form.GetParm("id"))) {
        const LLocaleCurrencyProfile& currency = business->GetCurrencyProfile();
        if (const long long total = invoice.GetInt64("Total", 0); total != 0)
            LFormatPriceCurrencyToTextExtraDigits(
                currency, total, amount, "", static_cast<unsigned long>(currency.iCurrencyDigits),
                false, true, true);
    }
    SetText(kAmountId, amount);
}

void LWebInvoicePaymentDialog::Generate() {
    IncludeScriptFile("combobox.js");
    AddHiddenField("id", m_form.GetParm("id"));
    // The form records once, however often it is posted.
    AddHiddenField(kFormIdField, WLIssueFormId(m_form).c_str());
    AddInputReadOnly(kAmountId, "請求額：", 24);
    StartGroupBox("支払い方法");
    AddRadioButton(kCashId, "現金", true, false, true);
    AddRadioButton(kChequeId, "小切手", true, false, true);
    AddInput(kChequeNumberId, "小切手番号：", 24);
    EndGroupBox();
}

// Checks the right to edit, then the invoice, then the form id, and only then pays. Returning true
// sends the browser to the list, which also happens for an invoice that cannot be paid here; false
// keeps the dialog open with its message.
bool LWebInvoicePaymentDialog::CmOk() {
    if (!WLMayEdit(m_form)) {
        PopupBoxError(kViewOnly);
        return false;
    }
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    const char* key = m_form.GetParm("id");
    LInvoice invoice;
    // Only a recorded invoice is paid; anything else returns to the list.
    if (!business || !OpenRecorded(*business, invoice, key))
        return true;
    const std::string formId = m_form.GetParm(kFormIdField);
    // Only an id handed out when the page was generated is accepted, because it is what ties a
    // repeated post to the first payment.
    if (!WLFormIdIssued(m_form, formId)) {
        PopupBoxError("この画面からは入金を記録できません。請求書を開き直してください。");
        return false;
    }
    // A number left in the field is ignored when cash is chosen, so a cash payment has an empty
    // reference.
    const bool cheque = GetRadioCheck(kChequeId);
    const std::string reference = cheque ? GetTextAndTrim(kChequeNumberId) : "";
    char payment[kLFixedBufferSize];
    // Only kRecorded goes on to the recalculation below. A repeated form or an invoice with
    // nothing to pay changed nothing now, so both return to the list at once.
    switch (LInvoicePayInFull(*business, key, cheque ? kLPayNowMethodCheque : kLPayNowMethodCash,
                              reference.c_str(), formId, payment)) {
    case LPayInFullResult::kFailed:
        PopupBoxError("入金を記録できませんでした。");
        return false;
    case LPayInFullResult::kBusy:
        PopupBoxError(LClaimMessage(LClaimState::kBusy, "請求書").c_str());
        return false;
    case LPayInFullResult::kRecorded:
        break;
    case LPayInFullResult::kAlreadyRecorded:
    case LPayInFullResult::kNothingToPay:
        return true;
    }
    LCoreDataRetotalCustomerData retotal{business.get(), {}};
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // The name is limited to the fixed size of szCustomer, so a longer one is cut rather than
    // written past the field.
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessInterfaceVoid process;
    // The payment is already recorded at this point, so an error here concerns only the customer's
    // totals. Posting the same form again does not pay a second time.
    if (Process(process, retotal) != kLProcessDone) {
        PopupBoxError("取引先データを再計算中にエラーが発生しました。");
        return false;
    }
    // Paid now or by the same form before (or nothing to pay): back to the list.
    return true;
}
