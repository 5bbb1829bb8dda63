/*
 * Two browser dialogs: one sends a document by e-mail, the other takes shipping instructions and
 * leads on to the label's PDF. For an e-mail, WLRecordEmailInfoRedirect puts the request's choices
 * in the session and redirects to the page, where WLRecordEmailInfoRun checks them before the
 * dialog is made. The dialog reads the same session values again, and its CmOk repeats the checks
 * before sending. The shipping dialog keeps its invoice in hidden fields instead, and stores id
 * and instructions in the session only on OK.
 */
#include "app/web/LWebRecordDialogs.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/net/LInvoiceSendLog.h"
#include "app/net/LSendMembers.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebSendLimit.h"
#include "llib/gen/LCharsets.h"
#include "llib/net/LEmail.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kEmailInfoValue = "recordEmailInfo";
constexpr const char* kInvalidAddress = "電子メールアドレスが、無効です。電子メールアドレスは、"
                                        "name@example.com の形式でなければなりません。";
constexpr const char* kSendFailed = "電子メールの送信中にエラーが発生しました。メールの設定が正しく"
                                    "行われているか、確認してください。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";

constexpr LWebPage::LNavLinkData kEmailLinks[] = {
    {"main", "メイン", false},
    {"logoff", "ログオフ", false},
    {"help/recordemailinfo.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};
constexpr LWebPage::LNavLinkData kShipLabelLinks[] = {
    {"main", "メイン", false},     {"invoicelist", "請求書一覧", false},
    {"logoff", "ログオフ", false}, {"help/shiplabel.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// What differs by document type 1-4 (invoice, order, quote, credit note).
struct EmailKind {
    const char* attachmentFormat;
    const char* listPage;
    // A function rather than the object itself: CmOk calls it only once a mail is about to be
    // sent.
    const LSendMember& (*member)();
    bool (*exists)(LProfile&, const char*);
};

// Gives the four Open functions, each with its own record type, one signature that fits the table
// below. The key is tested first, so Open is not called with one that cannot name a record; the
// opened record is dropped.
template <class Record, bool (*Open)(LProfile&, Record&, const char*)>
bool Exists(LProfile& business, const char* key) {
    Record record;
    return WLIsRequestKey(key) && Open(business, record, key);
}

// Rows stand in the order of the type numbers, as KindOf takes type - 1 for the index: type 3
// gives row 2, the quotes. Invoices must stay first, because CmOk recognises them by the address
// of row 0.
const EmailKind kEmailKinds[] = {
    {"%s-請求書-%s", "invoicelist", LSendInvoiceMember, Exists<LInvoice, LInvoiceOpen>},
    {"%s-注文書-%s", "orderlist", LSendOrderMember, Exists<LOrder, LOrderOpen>},
    {"%s-見積書-%s", "quotelist", LSendQuoteMember, Exists<LQuote, LQuoteOpen>},
    {"%s-貸方票-%s", "creditnotelist", LSendCreditNoteMember, Exists<LCreditNote, LCreditNoteOpen>},
};

// The kind of the stored choices; null when the type is not 1-4.
const EmailKind* KindOf(const LHashTableTemplate<char>& values) {
    long long type = 0;
    if (!WLParseNumberInRange(values.GetParm("type", ""), 1, 4, type))
        return nullptr;
    return &kEmailKinds[type - 1];
}

// The text without leading and trailing blanks, tabs and line ends.
std::string TrimControls(const char* text) {
    const char* start = text;
    // Without the cast, a platform with signed char would see UTF-8 bytes of Japanese text as
    // negative, hence below '!', and would trim them away.
    while (*start && static_cast<unsigned char>(*start) < '!')
        ++start;
    // For text of blanks only, start already stands on the final NUL, so end equals start and the
    // result is empty. Line breaks inside the text are kept.
    const char* end = start + strlen(start);
    while (end > start && static_cast<unsigned char>(end[-1]) < '!')
        --end;
    return std::string(start, end);
}

} // namespace

// ---- e-mail

void WLRecordEmailInfoRedirect(LWebletForm& form) {
    LHashTableTemplate<char> values;
    // The null default tells an absent parameter from an empty one. Absent ones stay unset, so
    // later defaults apply: without "typelist" the dialog returns to the "recorded" list.
    for (const char* name : {"type", "email", "customer", "key", "typelist"})
        if (const char* value = form.GetParm(name, nullptr))
            values.SetString(name, value);
    // Stored before the redirect is answered, since the request that follows finds its values only
    // in the session.
    WLStoreSessionValues(form, kEmailInfoValue, values);
    WLRedirect(form, "recordemailinfo");
}

void WLRecordEmailInfoRun(LWebletForm& form) {
    LHashTableTemplate<char> values;
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const EmailKind* kind =
        WLReadSessionValues(form, kEmailInfoValue, values) ? KindOf(values) : nullptr;
    // A missing business, absent or unusable session values and a document that cannot be opened
    // all give the same 404. The order matters: kind and business are known to be set before
    // exists uses them.
    if (!business || !kind || !kind->exists(*business, values.GetParm("key", ""))) {
        WLAnswerNotFound(form);
        return;
    }
    WLWebDialogRun<LWebRecordEmailInfoDialog>(form);
}

LWebRecordEmailInfoDialog::LWebRecordEmailInfoDialog(LWebletForm& form) : LWebDialogEx(form) {
    WLReadSessionValues(form, kEmailInfoValue, m_values);
    if (GetDialogTitle()[0] == '\0')
        SetDialogTitle("電子メールの詳細を入力");
    // Falls back to the invoice list when the type is unusable, so the page always has somewhere
    // to return to. OK and Cancel lead to the same list.
    const EmailKind* kind = KindOf(m_values);
    LStringLongTemplate<char> page;
    page.sprintf("%s?type=%U", kind ? kind->listPage : "invoicelist",
                 m_values.GetParm("typelist", "recorded"));
    SetOkPage(page.c_str());
    SetCancelPage(page.c_str());
    SetNavLinks(kEmailLinks);
    SetButtonsAtTop(false);
}

void LWebRecordEmailInfoDialog::InitDialog() {
    SetText(101, m_values.GetParm("email", ""));
    SetText(102, "");
    m_customer = m_values.GetParm("customer", "");
}

void LWebRecordEmailInfoDialog::Generate() {
    // Set here as well as in InitDialog, so the checkbox label does not depend on InitDialog
    // having run.
    m_customer = m_values.GetParm("customer", "");
    AddInput(101, "電子メール：", 28);
    LStringLongTemplate<char> label;
    label.sprintf("%sにこのメールアドレスを保存", m_customer.c_str());
    AddCheckBox(104, label.c_str(), false);
    AddEdit(102, "通信文：", 3, 0);
}

// The steps run from cheap checks to lasting effects: permission, address, document, send limit,
// then the customer's record, the mail and the log. Each failure shows its message and returns
// false, leaving the later steps undone.
bool LWebRecordEmailInfoDialog::CmOk() {
    if (!WLMayEdit(m_form)) {
        PopupBoxError(kViewOnly);
        return false;
    }
    const std::string address = GetTextAndTrim(101);
    const std::string message = TrimControls(GetControlValue(102));
    // The recipients are checked before anything is read or written.
    if (address.size() > kWLMaxKeyBytes || !LEmail::ValidateAddress(address.c_str())) {
        PopupControlDataInvalid(101, kInvalidAddress);
        return false;
    }
    // Looked up afresh, because the document may have been deleted while the form was open.
    const EmailKind* kind = KindOf(m_values);
    const std::string key = m_values.GetParm("key", "");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!kind || !business || !kind->exists(*business, key.c_str())) {
        PopupBoxError(kSendFailed);
        return false;
    }
    // Asked only after address and document have passed, so a mistyped address does not get as far
    // as the user's send limit. A refusal here also leaves the customer's stored address as it
    // was.
    if (!WLTakeEmailSend(m_form.pSession->GetParm(kLWebletSessionUserKey))) {
        PopupBoxError(kWLEmailLimitText);
        return false;
    }
    // The address is kept for the customer even when the send then fails.
    const std::string customer = m_values.GetParm("customer", "");
    if (*GetControlValue(104) && WLIsRequestKey(customer.c_str()))
        LFileStoreListBase(business->GetDataStore(), kLListCustomers, kLListKeyField)
            .Update(customer.c_str(), [&](LRecord& record) {
                // A record without fields means the list has no such customer. Leaving before
                // Email is set avoids making a customer that consists of an address alone.
                if (!record.GetFields().GetFirst())
                    return false;
                record.SetString("Email", address.c_str());
                return true;
            });
    const LSendMember& member = kind->member();
    char subject[kLFixedBufferSize], attachment[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    member.subjectAndMessage(*business, key.c_str(), message.c_str(), subject, body);
    LSendSpecialPDFName(*business, kind->attachmentFormat, key.c_str(), attachment);
    LSendEmailTexts texts;
    texts.to = address.c_str();
    texts.subject = subject;
    texts.body = body.c_str();
    texts.attachmentName = attachment;
    // The mail server may take its time: not while holding a composing slot.
    m_form.LeaveComposing();
    const bool sent =
        member.jobs.sendEmail(*business, key.c_str(), "", nullptr, texts) == kLProcessDone;
    // Only invoices have this log. It is written before the failure return below, so that failed
    // sends are recorded too.
    if (kind == &kEmailKinds[0])
        LInvoiceEmailLog(*business, key.c_str(), sent, address.c_str());
    if (!sent) {
        PopupBoxError(kSendFailed);
        return false;
    }
    return true;
}

// ---- shipping label

void WLShipLabelInstructionsRun(LWebletForm& form) {
    WLWebDialogRun<LWebShipLabelInstructionsDialog>(form);
}

LWebShipLabelInstructionsDialog::LWebShipLabelInstructionsDialog(LWebletForm& form)
    : LWebDialogEx(form) {
    // An absent type makes Cancel lead to the plain list; "draft", for example, makes it
    // "invoicelist?type=draft".
    const char* type = form.GetParm("type");
    SetOkPage("invoicelist");
    LStringLongTemplate<char> cancel;
    if (*type)
        cancel.sprintf("invoicelist?type=%U", type);
    else
        cancel = "invoicelist";
    SetCancelPage(cancel.c_str());
    if (GetDialogTitle()[0] == '\0')
        SetDialogTitle("発送上の指示次項");
    SetNavLinks(kShipLabelLinks);
    SetButtonsAtTop(false);
}

void LWebShipLabelInstructionsDialog::Generate() {
    // CmOk reads id and type from the posted form, so they have to travel through the page as
    // hidden fields. Empty ones are left out.
    for (const char* name : {"id", "type"})
        if (const char* value = m_form.GetParm(name); *value)
            AddHiddenField(name, value);
    AddInput(103, "発送上の指示事項をご記入ください：", 24);
}

bool LWebShipLabelInstructionsDialog::CmOk() {
    const std::string id = m_form.GetParm("id");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    LInvoice invoice;
    // The id comes back from the browser, so it is tested as a key and opened in the session's
    // business before anything is stored.
    if (!business || !WLIsRequestKey(id.c_str()) || !LInvoiceOpen(*business, invoice, id.c_str())) {
        PopupBoxError("請求書が見つかりません。");
        return false;
    }
    const std::string typed = GetTextAndTrim(103);
    // Text longer than kWLShipInstructionsBytes is cut to fit; the extra byte is for the closing
    // NUL.
    char instructions[kWLShipInstructionsBytes + 1];
    LCharsetsCopyCut(instructions, sizeof instructions, typed.c_str(), typed.size());
    // Goes into the session before the redirect, as the target address carries the id but not the
    // instructions.
    m_form.pSession->SetString("instructions", instructions);
    LHashTableTemplate<char> values;
    values.SetString("id", id.c_str());
    WLStoreSessionValues(m_form, "shipLabelSaveAsPDF", values);
    LStringLongTemplate<char> back, target;
    back.sprintf("invoicelist?type=%s", m_form.GetParm("type", "All"));
    // The return address has a '?' and '=' of its own, so it is percent-encoded whole and arrives
    // as the single value of "redirect".
    target.sprintf("reportredirect?download=shiplabelsaveaspdf&id=%U&redirect=%U&downloadTime=1&"
                   "redirectTime=8000",
                   id.c_str(), back.c_str());
    // Replaces the plain invoice list that the constructor set as the OK page.
    Redirect(target.c_str());
    return true;
}
