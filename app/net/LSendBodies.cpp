#include "app/net/LSendBodies.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LLog.h"
#include "llib/net/LEmail.h"

#include <cstring>

namespace {

// What sets e-mail and fax apart in the steps they share.
struct SendChannel {
    // The customer's field that holds the recipient.
    const char* customerField;
    // Names the customer.
    const char* noRecipient;
    const char* failed;
    const char* alertText;
    const char* alertCaption;
};

constexpr SendChannel kEmailChannel = {
    "Email",
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力"
    "してください。",
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してく"
    "ださい。",
    "メール設定ダイアログを開きますか？",
    "電子メールの送信に失敗しました",
};

constexpr SendChannel kFaxChannel = {
    "Fax",
    "%sにFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。",
    "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。",
    "Faxの設定ダイアログを開きますか？",
    "Faxの送信に失敗しました。",
};

constexpr const char* kOpenButton = "開く";
constexpr const char* kCancelButton = "キャンセル";
constexpr const char* kOkButton = "OK";
constexpr const char* kFaxRememberLabel = "取引先のFax番号として保存";
constexpr int kAlertFirstButton = 1;

// The window steps when there is a window to ask over.
LSendWindowSteps* StepsFor(QWidget* parent) {
    return parent ? LSendGetWindowSteps() : nullptr;
}

bool HasLineBreak(const char* text) {
    return strpbrk(text, "\r\n") != nullptr;
}

// A recipient text whole into out (kLFixedBufferSize bytes), or out empty: a text that
// does not fit, or that would break a header line, is no recipient.
void TakeWhole(const char* text, size_t length, char* out) {
    out[0] = 0;
    if (length >= kLFixedBufferSize || HasLineBreak(text))
        return;
    memcpy(out, text, length);
    out[length] = 0;
}

LFileStoreListBase Customers(LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField);
}

void ReadCustomerField(LProfile& business, const char* customer, const char* field, char* out) {
    out[0] = 0;
    LRecord record;
    if (!customer[0] || !Customers(business).Open(record, customer))
        return;
    LStringLongTemplate<char> text;
    record.GetString(field, "", text);
    TakeWhole(text.c_str(), text.GetLength(), out);
}

// Only a stored customer keeps what the user typed.
void StoreCustomerField(LProfile& business, const char* customer, const char* field,
                        const char* value) {
    LRecord record;
    if (!customer[0] || !Customers(business).Open(record, customer))
        return;
    record.SetString(field, value);
    record.Flush();
}

void SetError(char* errorText, const char* text) {
    if (errorText)
        utf8strlcpy(errorText, text, kLFixedBufferSize);
}

// A refused recipient: the caller's error text, or for a row whose callers take none, an
// alert over the view or a line of the day log.
void RefuseRecipient(const SendChannel& channel, const LSendMember& member, const char* key,
                     const char* customer, LSendWindowSteps* steps, QWidget* parent,
                     char* errorText) {
    LStringLongTemplate<char> formatted;
    formatted.tsprintfappend(channel.noRecipient, customer);
    char text[kLFixedBufferSize];
    LCharsetsCopyCut(text, kLFixedBufferSize, formatted.c_str(), formatted.GetLength());
    SetError(errorText, text);
    if (!member.reportsOwnErrors)
        return;
    if (steps)
        steps->Alert(parent, text, channel.alertCaption, kOkButton, nullptr);
    else
        LOGF("%s %s", key, text);
}

// The failure alert; "開く" opens what the row names.
void OfferSettings(LSendWindowSteps* steps, QWidget* parent, LProfile& business, const char* text,
                   const char* caption, LSendSettingsTarget target) {
    if (!steps ||
        steps->Alert(parent, text, caption, kOpenButton, kCancelButton) != kAlertFirstButton)
        return;
    switch (target) {
    case LSendSettingsTarget::kEmailPage:
        steps->OpenSettingsPage(parent, business, kSendSettingsPageEmail);
        break;
    case LSendSettingsTarget::kOtherPage:
        steps->OpenSettingsPage(parent, business, kSendSettingsPageOther);
        break;
    case LSendSettingsTarget::kFaxSettings:
        steps->OpenFaxSettings(parent);
        break;
    }
}

// The outcome of a send job: the caller's error text, the alert on a failure (or the day
// log, for a row whose callers take no error text) and the send log line after every
// attempt.
bool FinishSend(const SendChannel& channel, const LSendMember& member, LSendSettingsTarget settings,
                LSendLog log, LProcessResult result, LProfile& business, const char* key,
                const char* recipient, LSendWindowSteps* steps, QWidget* parent, char* errorText) {
    const bool sent = result == kLProcessDone;
    SetError(errorText, sent ? "" : channel.failed);
    if (!sent)
        OfferSettings(steps, parent, business, channel.alertText, channel.alertCaption, settings);
    if (!sent && !steps && member.reportsOwnErrors)
        LOGF("%s %s", key, channel.failed);
    if (log)
        log(business, key, sent, recipient);
    return sent;
}

// The comment as the HTML message takes it: the user's text escaped with its line ends
// and, for a row that keeps its layout, blanks as the user typed them.
void CommentAsHTML(const LSendMember& member, const LStringLongTemplate<char>& comment,
                   LStringLongTemplate<char>& html) {
    html = comment;
    LHTMLEscapeWithBreaks(html);
    if (member.htmlCommentLayout)
        html.ReplaceText(" ", "&nbsp;");
}

} // namespace

bool LSendDocumentEmail(const LSendMember& member, LProfile& business, const char* key,
                        const LSendRecipient& recipient, QWidget* parent, const char* body,
                        char* errorText, const char* notes) {
    // The document's customer.
    char customer[kLFixedBufferSize];
    member.readCustomer(business, key, customer);

    // The recipient.
    char to[kLFixedBufferSize];
    if (recipient.useGivenAddress)
        TakeWhole(recipient.address, strlen(recipient.address), to);
    else
        ReadCustomerField(business, customer, kEmailChannel.customerField, to);

    // The attachment's name.
    char attachmentName[kLFixedBufferSize];
    LSendAttachmentName(business, member, key, attachmentName);

    // 4-6. The prompt, when there is a window and a reason to ask.
    LStringLongTemplate<char> comment;
    bool attachPDF = true;
    LSendWindowSteps* steps = StepsFor(parent);
    if (steps &&
        (recipient.alwaysPrompt || (recipient.promptIfInvalid && !LEmail::ValidateAddress(to)))) {
        char label[kLFixedBufferSize];
        LSendRememberLabel(member, customer, label);
        bool remember = true;
        bool confirmed = member.emailPrompt == LSendEmailPrompt::kDetails
                             ? steps->PromptEmailDetails(parent, to, remember, attachPDF, comment,
                                                         label, member.detailPromptKind)
                             : steps->PromptEmailAddress(parent, to, remember, comment, label);
        if (!confirmed)
            return false;
        if (remember)
            StoreCustomerField(business, customer, kEmailChannel.customerField, to);
    }

    // Only a whole, valid recipient text is sent to.
    if (HasLineBreak(to) || !LEmail::ValidateAddress(to)) {
        RefuseRecipient(kEmailChannel, member, key, customer, steps, parent, errorText);
        return false;
    }

    // Subject and message; the HTML form only when the user chose it.
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> text, html;
    if (attachPDF || !member.subjectAndMultipart) {
        member.subjectAndMessage(business, key, comment.c_str(), subject, text);
    } else {
        LStringLongTemplate<char> htmlComment;
        CommentAsHTML(member, comment, htmlComment);
        member.subjectAndMultipart(business, key, htmlComment.c_str(), subject, html, text);
    }
    if (body && body[0])
        text = body;

    // The job, under the progress window when there is one.
    LSendEmailTexts texts;
    texts.to = to;
    texts.subject = subject;
    texts.body = text.c_str();
    texts.htmlBody = html.c_str();
    texts.attachmentName = attachmentName;
    LProcessResult result =
        member.jobs.sendEmail(business, key, notes, steps ? parent : nullptr, texts);

    // 10-11. The outcome and the send log.
    return FinishSend(kEmailChannel, member, member.emailSettings, member.emailLog, result,
                      business, key, to, steps, parent, errorText);
}

bool LSendDocumentFax(const LSendMember& member, LProfile& business, const char* key,
                      QWidget* parent, char* errorText, const char* notes) {
    // 1-2. The customer's number.
    char customer[kLFixedBufferSize], faxNumber[kLFixedBufferSize];
    member.readCustomer(business, key, customer);
    ReadCustomerField(business, customer, kFaxChannel.customerField, faxNumber);

    // With a window the user always confirms the number.
    LSendWindowSteps* steps = StepsFor(parent);
    if (steps) {
        bool remember = true;
        if (!steps->PromptFaxNumber(parent, faxNumber, remember, kFaxRememberLabel)) {
            if (member.faxCancelEmptiesError)
                SetError(errorText, "");
            return false;
        }
        if (remember)
            StoreCustomerField(business, customer, kFaxChannel.customerField, faxNumber);
    }

    // A number to send to.
    if (!faxNumber[0] || HasLineBreak(faxNumber)) {
        RefuseRecipient(kFaxChannel, member, key, customer, steps, parent, errorText);
        return false;
    }

    // 5-6. The job.
    LProcessResult result =
        member.jobs.sendFax(business, key, notes, steps ? parent : nullptr, faxNumber);

    // 7-8. The outcome and the send log.
    return FinishSend(kFaxChannel, member, member.faxSettings, member.faxLog, result, business, key,
                      faxNumber, steps, parent, errorText);
}

bool LSendDocumentSaveToPDF(const LSendMember& member, LProfile& business, const char* key,
                            QWidget* parent, char* folder, const char* notes) {
    char prefix[kLFixedBufferSize];
    LSendPDFPrefix(business, member, prefix);
    return member.jobs.saveToPDF(business, key, notes, parent, prefix, folder);
}

bool LSendDocumentSaveToPDFInFolder(const LSendMember& member, LProfile& business, const char* key,
                                    QWidget* parent, const char* folder, const char* notes) {
    if (!member.jobs.saveToPDFInFolder)
        return false;
    char prefix[kLFixedBufferSize];
    LSendPDFPrefix(business, member, prefix);
    return member.jobs.saveToPDFInFolder(business, key, notes, parent, prefix, folder);
}
