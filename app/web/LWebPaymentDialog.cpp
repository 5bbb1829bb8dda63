/*
 * Shows and records one customer payment, new or existing. The constructor reads the payment's key
 * from the request, InitDialog() fills the controls from the stored payment or with starting
 * values, and Generate() writes them with the hidden fields the post must bring back. CmOk()
 * checks the posted values one by one, gathers them in an LPaymentRecordEntry and hands that to
 * LPaymentRecord(), whose callback shares the amount out over invoices. A new payment is tied to
 * an issued form id and an edit to the version of the payment that was opened; CmOk() refuses a
 * post without the one it needs.
 */
#include "app/web/LWebPaymentDialog.h"

#include "app/data/LAllocationController.h"
#include "app/data/LBusinessDates.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LUserSettings.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

// The script in the constructor names the amount and invoice inputs by the literals 1002 and 1004,
// so those two ids can't change here alone.
constexpr int kDateId = 1001;
constexpr int kAmountId = 1002;
constexpr int kMethodId = 1003;
constexpr int kInvoicesId = 1004;
constexpr int kCustomerId = 1005;
constexpr int kInvoiceListLinkId = 1006;
constexpr int kReferenceId = 1008;
constexpr const char* kFormIdField = "formid";
constexpr const char* kVersionField = "version";
constexpr const char* kDefaultMethods = "現金,小切手,クレジットカード,銀行振込み,その他";
constexpr const char* kNotFound = "この入金は見つかりません。";
constexpr const char* kNotSaved = "入金を保存できませんでした。";
// A post without the form's once-only id, or the version of the payment it edits.
constexpr const char* kNotThisForm =
    "この入金画面からは記録できません。入金画面を開き直してください。";
constexpr const char* kPaymentName = "入金";

// Null and all-blank text both give "". For "  a b " the first kept position is 2 and the last 4,
// so 4 - 2 + 1 = 3 characters remain: "a b".
std::string Trimmed(const char* text) {
    std::string value = text ? text : "";
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

// Blank entries are dropped, while order and duplicates are kept: "12, ,13," gives "12" and "13".
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> entries;
    std::stringstream stream(text);
    std::string entry;
    while (std::getline(stream, entry, ','))
        if (!(entry = Trimmed(entry.c_str())).empty())
            entries.push_back(entry);
    return entries;
}

std::string Today() {
    LDateTime start, end;
    LQVGetDTRangeToday(start, end);
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(start.t, date);
    return date;
}

} // namespace

LWebPaymentDialog::LWebPaymentDialog(LWebletForm& form) : LWebDialogQV(form) {
    m_key = form.GetParm("id");
    const char* key = nullptr;
    // No id means a new payment and counts as valid. A refused id is only noted here; InitDialog()
    // and CmOk() turn it into the not-found message.
    m_keyValid = m_key.empty() || WLRequestKey(form, "id", &key);
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"paymentlist", "入金一覧", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/paymentmainweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetDialogTitle("入金");
    WLSetOkCancelPage(form, "paymentlist", "paymentlist");
    SetOkText("記録");
    // A pull-down option's value holds its text after the first "$", so optionText() makes "3$ABC"
    // into "ABC". Choosing a customer empties the invoices and asks for the balance; leaving a
    // filled invoice input asks for what is due, of which the part before the first "&" becomes
    // the amount. Both replies lose one leading space before they are decoded.
    AddJScriptText(
        "function updateAmount(text) {document.getElementById('1002').value = "
        "decodeURIComponent(text.replace(/^ /, ''));}\n"
        "function updateFromInvoice(text) {document.getElementById('1002').value = "
        "decodeURIComponent(text.replace(/^ /, '').split('&')[0]);}\n"
        "function optionText(list) {var value = list.options[list.selectedIndex].value;return "
        "decodeURIComponent(value.substring(value.indexOf('$') + 1));}\n"
        "function doChangeCustomer(list) {document.getElementById('1004').value = '';"
        "SimpleAjaxCall('getCustomerBalance', 'customer=' + encodeURIComponent(optionText(list)),"
        " updateAmount);}\n"
        "function doChangeInvoice(input) {if (!input.value) return;"
        "document.getElementById('1002').value = '';SimpleAjaxCall('getInvoiceDueInfo', "
        "'invoice=' + encodeURIComponent(input.value), updateFromInvoice);}\n");
}

// The default list serves twice: when the company record has no entry, and when its entry holds
// nothing but commas and blanks. The result is thus never empty. Its order matters, since CmOk()
// stores the chosen position.
std::vector<std::string> LWebPaymentDialog::PaymentMethods() const {
    LRecord company;
    LOptionRecordOpen(*m_pBusiness, company, kLCompanyOptionsRecord);
    LStringLongTemplate<char> list;
    company.GetString("PaymentMethodsList", kDefaultMethods, list);
    std::vector<std::string> methods = CommaList(list.c_str());
    if (methods.empty())
        methods = CommaList(kDefaultMethods);
    return methods;
}

std::vector<std::string> LWebPaymentDialog::Customers() const {
    // The keys as kept: a customer is read again only when its file changed.
    std::vector<std::string> customers{""};
    std::vector<std::string> keys = LCustomerKeys(*m_pBusiness, false);
    customers.insert(customers.end(), std::make_move_iterator(keys.begin()),
                     std::make_move_iterator(keys.end()));
    // Sorting starts after the blank first entry, which must stay at position 0: CmOk() refuses a
    // position below 1 as no customer.
    std::sort(customers.begin() + 1, customers.end());
    return customers;
}

void LWebPaymentDialog::InitDialog() {
    if (!m_pBusiness)
        return;
    LAllocationController money(*m_pBusiness, false);
    char text[kLFixedBufferSize];
    if (!m_key.empty()) {
        LPayment payment;
        // The key is checked before it is used to open anything. A refund is answered like a
        // missing payment, and the early return comes before a version or form id is set.
        if (!m_keyValid ||
            !LAppDataBaseList<LPayment>(*m_pBusiness, kLListPayments)
                 .Open(payment, m_key.c_str()) ||
            payment.GetBool("IsRefund", false)) {
            PopupBoxError(kNotFound);
            return;
        }
        const auto field = [&](int id, const char* name) {
            LStringLongTemplate<char> value;
            payment.GetString(name, "", value);
            SetText(id, value.c_str());
        };
        field(kDateId, "Date");
        money.FormatAmount(payment.GetInt64("Amount", 0), text);
        SetText(kAmountId, text);
        field(kReferenceId, "PayRefNumber");
        LStringLongTemplate<char> value;
        payment.GetString("PaymentMethod", "", value);
        // The pull-down's value is given as "$" and the text with no position in front, so the
        // choice is made by name and doesn't depend on where the entry stands in the list.
        SetText(kMethodId, (std::string("$") + value.c_str()).c_str());
        payment.GetString("Customer", "", value);
        SetText(kCustomerId, (std::string("$") + value.c_str()).c_str());
        payment.GetAppliedToInvoices(value, *m_pBusiness);
        SetText(kInvoicesId, value.c_str());
        // Taken from the same payment the controls were filled from. Generate() sends it along and
        // CmOk() reads it back, so that a save refers to the payment as shown here.
        m_version = LDocumentVersionText(LDocumentVersionOf(*m_pBusiness, payment));
        return;
    }
    // Only a new payment gets this far, so a form carries either a form id or a version, not both.
    m_formId = WLIssueFormId(m_form);
    SetText(kDateId, Today().c_str());
    const char* invoiceKey = nullptr;
    // A payment started from an invoice names it at once. Customer and amount follow only if the
    // invoice opens among the recorded ones.
    if (*m_form.GetParm("invid") && WLRequestKey(m_form, "invid", &invoiceKey)) {
        SetText(kInvoicesId, invoiceKey);
        LInvoice invoice;
        if (m_pBusiness->GetInvoices().Open(invoice, invoiceKey)) {
            LStringLongTemplate<char> customer;
            invoice.GetString("Customer", "", customer);
            SetText(kCustomerId, (std::string("$") + customer.c_str()).c_str());
            // Suggests what is still owed: a total of 10000 with 4000 paid gives 6000.
            money.FormatAmount(invoice.GetInt64("Total", 0) - invoice.GetAmountPaid(*m_pBusiness),
                               text);
            SetText(kAmountId, text);
        }
    }
    // True when no invoice supplied an amount above.
    if (!*GetControlValue(kAmountId)) {
        // The first entry of the customer list is the empty one: no balance.
        money.FormatAmount(0, text);
        SetText(kAmountId, text);
    }
}

void LWebPaymentDialog::Generate() {
    if (!m_pBusiness)
        return;
    AddHiddenField("id", m_key.c_str());
    // A new payment's form records once; an edit writes over the payment as it was opened.
    if (!m_formId.empty())
        AddHiddenField(kFormIdField, m_formId.c_str());
    if (!m_version.empty())
        AddHiddenField(kVersionField, m_version.c_str());
    // Remembers which invoices the page itself showed, so that CmOk() can tell one deleted since
    // from a number that was typed wrongly.
    AddHiddenField(kWLShownInvoicesField, GetControlValue(kInvoicesId));
    DateTimeInit();
    AddDateInput(kDateId, "日付：");
    AddPullDownList(kCustomerId, "取引先：", Customers(), true,
                    "onchange='doChangeCustomer(this);'");
    AddInput(kInvoicesId, "請求書：", 24, "onblur='doChangeInvoice(this);'");
    // The list opens in a page of its own, which leaves the half-filled form standing.
    wfprintf(m_form,
             "<tr><td></td><td align=right><small><a id=%d href='invoicelist?type=recorded' "
             "target=_blank>%H</a></small></td></tr>",
             kInvoiceListLinkId, "請求書一覧の表示はここをクリック。");
    AddVerticalSpace(1);
    AddInput(kAmountId, "金額：", 24);
    AddPullDownList(kMethodId, "入金方法：", PaymentMethods(), true);
    AddInput(kReferenceId, "参照番号：", 24);
}

// The checks run from the account to the single fields and stop at the first failure, with the
// message beside its control where there is one. False means nothing was recorded by this post.
// LPaymentRecord() comes last, after every field has passed.
bool LWebPaymentDialog::CmOk() {
    // A view-only account records nothing, whatever its browser sent, and is told so.
    if (m_privileges == kWLPrivilegeViewOnly) {
        PopupBoxError(kWLViewOnlyText);
        return false;
    }
    if (!m_pBusiness) {
        PopupBoxError(kNotSaved);
        return false;
    }
    LProfile& business = *m_pBusiness;
    LPaymentRecordEntry entry;
    if (!m_keyValid) {
        PopupBoxError(kNotFound);
        return false;
    }
    entry.key = m_key;
    // Declared out here because entry.version points to it until LPaymentRecord() has returned.
    LDocumentVersion opened;
    // The payment may have been deleted since the page was drawn. It is opened only to see that it
    // still exists and is no refund; its values aren't used.
    if (!entry.key.empty()) {
        LPayment payment;
        if (!LAppDataBaseList<LPayment>(business, kLListPayments).Open(payment, m_key.c_str()) ||
            payment.GetBool("IsRefund", false)) {
            PopupBoxError(kNotFound);
            return false;
        }
    }
    entry.date = Trimmed(GetControlValue(kDateId));
    // Once the date is known to be real, year-first text can be compared as text: "1969-12-31"
    // sorts before "1970" and is refused, "1970-01-01" and "2999-12-31" pass, and "3000-01-01" is
    // refused.
    if (!WLIsRealDate(entry.date.c_str()) || entry.date < "1970" || entry.date >= "3000") {
        PopupControlDataInvalid(kDateId, "正しい日付を入力してください。日付は年年年年-月月-日日の"
                                         "形式で入力してください。");
        return false;
    }
    LAllocationController money(business, false);
    const std::string amount = Trimmed(GetControlValue(kAmountId));
    if (!money.ReadAmount(amount.c_str(), entry.amount) || entry.amount == 0) {
        PopupControlDataInvalid(kAmountId,
                                money.AmountRefusal(amount.c_str(), "入金額を入力してください。"));
        return false;
    }
    // The customer by its key: customers added, deleted or renamed since the page was drawn
    // move the others' positions.
    entry.customer = PDLGetText(kCustomerId);
    if (entry.customer.empty()) {
        PopupControlDataInvalid(kCustomerId, "入金元の取引先名を入力してください。");
        return false;
    }
    // Looked up in the customers as they are now. Position 0 is the blank entry, so a real
    // customer has position 1 or more.
    if (WLPullDownEntry(GetControlValue(kCustomerId), Customers()) < 1) {
        PopupControlDataInvalid(kCustomerId, "この取引先が見つかりません。選択オプションを使用"
                                             "して、取引先を検索してください。");
        return false;
    }
    const std::vector<std::string> invoices = CommaList(GetControlValue(kInvoicesId));
    // An invoice passes only if it is recorded and belongs to the chosen customer; the rest of the
    // body finds the fitting refusal. The draft test comes before the one for shown invoices, so a
    // draft gets its own message even if the page had shown it. An empty list passes and is
    // handled further down.
    for (const std::string& key : invoices) {
        LInvoice invoice;
        if (WLIsRequestKey(key.c_str()) && business.GetInvoices().Open(invoice, key.c_str())) {
            LStringLongTemplate<char> customer;
            invoice.GetString("Customer", "", customer);
            if (entry.customer == customer.c_str())
                continue;
            LStringLongTemplate<char> message;
            message.sprintf("請求書「%s」は、別の取引先宛てに発行されています。 "
                            "%s宛ての請求書のみ選択してください",
                            key.c_str(), entry.customer.c_str());
            PopupControlDataInvalid(kInvoicesId, message.c_str());
            return false;
        }
        // An invoice the page showed was deleted since; one typed names no invoice.
        if (WLIsRequestKey(key.c_str()) &&
            business.GetInvoicesDrafts().TestRecordExists(key.c_str()))
            PopupControlDataInvalid(kInvoicesId,
                                    "下書きの請求書に入金処理を行うことはできません。");
        else if (WLFormShowedInvoice(m_form, key))
            PopupControlDataInvalid(kInvoicesId,
                                    LClaimInvoiceDeletedMessage(key.c_str(), kPaymentName).c_str());
        else
            PopupControlDataInvalid(kInvoicesId,
                                    "請求書が見つかりません。「請求書一覧の表示はここをクリック」を"
                                    "クリックして請求書を選択してください。");
        return false;
    }
    const std::vector<std::string> methods = PaymentMethods();
    const int method = WLPullDownEntry(GetControlValue(kMethodId), methods);
    if (method < 0) {
        PopupControlDataInvalid(kMethodId, kWLBadChoiceText);
        return false;
    }
    entry.method = methods[static_cast<size_t>(method)];
    // The position is kept, not the name: with the default methods, the second one is stored as
    // "1".
    LUserSettingSetString("Payments", "LastOption", std::to_string(method).c_str());
    entry.reference = Trimmed(GetControlValue(kReferenceId));

    // The page's own: a new payment's once-only id, or the version of the payment edited.
    if (!entry.key.empty()) {
        // An edit without a readable version is refused, because there would be nothing to compare
        // the stored payment with.
        if (!LDocumentVersionParse(m_form.GetParm(kVersionField), opened)) {
            PopupBoxError(kNotThisForm);
            return false;
        }
        entry.version = &opened;
    } else {
        entry.formId = m_form.GetParm(kFormIdField);
        // The posted id has to be one that was issued, so a post made up without opening the form
        // is turned away.
        if (!WLFormIdIssued(m_form, entry.formId)) {
            PopupBoxError(kNotThisForm);
            return false;
        }
    }
    // The same invoices are kept in two shapes: one comma-separated text for loading them in the
    // callback, and separate entries for the record.
    std::string keys;
    for (const std::string& key : invoices) {
        keys += (keys.empty() ? "" : ",") + key;
        entry.invoices.push_back({key});
    }
    // With no invoice named, the payment goes to the customer's unpaid ones, which the callback
    // below looks up.
    entry.unpaidInvoices = invoices.empty();
    LClaimState claim = LClaimState::kCurrent;
    const LPaymentRecordResult result = LPaymentRecord(
        business, entry,
        [&](LPaymentPlan& plan) {
            LSortedInvoiceList list(business);
            // Works on a copy, so keys still says what the user named. With none named, unpaid 101
            // and 103 and a stored share on 102 give "101,103,102".
            std::string named = keys;
            if (named.empty()) {
                // The customer's unpaid invoices, and those this payment pays in full, which
                // owe again once its amount changes.
                list.LoadUnpaidInvoices(entry.customer.c_str());
                for (const LSortedInvoice* row = list.GetInvoices().GetFirst(); row;
                     row = row->pNext)
                    named += (named.empty() ? "" : ",") + std::string(row->szKey);
                for (const LAllocationShare& share : plan.Stored())
                    named += (named.empty() ? "" : ",") + share.invoice;
            }
            // Both cases end in the same load by key. It reuses the list read above, so the text
            // must be complete before this call.
            list.LoadInvoicesById(named.c_str());
            LPaymentPlanShareOut(plan, entry.amount, entry.refund, list);
        },
        [&](const char* customer) { LPaymentRetotalQuietly(business, customer); }, &claim);
    // The claim filled in by LPaymentRecord() says what had changed and goes into the message.
    if (result == LPaymentRecordResult::kNotCurrent) {
        // A customer renamed or deleted meanwhile is told beside its pull-down.
        if (!entry.goneCustomer.empty())
            PopupControlDataInvalid(kCustomerId,
                                    LPaymentRefusalMessage(entry, claim, kPaymentName).c_str());
        else
            PopupBoxError(LPaymentRefusalMessage(entry, claim, kPaymentName).c_str());
        return false;
    }
    if (result == LPaymentRecordResult::kNotFound) {
        PopupBoxError(kNotFound);
        return false;
    }
    if (result == LPaymentRecordResult::kFailed) {
        PopupBoxError(kNotSaved);
        return false;
    }
    // The balance moved in this request; the browser goes back where the dialog was opened
    // from (the list's "onok"), with no later request left to make. The form posted again
    // answers the same.
    if (result == LPaymentRecordResult::kSavedAndMoved ||
        result == LPaymentRecordResult::kAlreadyRecorded)
        Redirect(m_form.GetParm("onok", "paymentlist"));
    // Reached by every result not refused above; one that is neither of the two just tested
    // succeeds without a redirect from here.
    return true;
}

void WLPaymentProp(LWebletForm& form) {
    WLWebDialogRun<LWebPaymentDialog>(form);
}
