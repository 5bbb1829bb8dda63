/*
 * Checks what goes into the envelope of an e-mail or fax and hands the mail to the dispatcher. A
 * fax travels as an e-mail: its process turns the typed number into an address at the gateway and
 * sends the PDF through the same LSendDispatch that serves e-mail. Each check sets its error on
 * the process before it returns false, so a caller only has to pass the failure on.
 */
#include "app/net/LSendJobSteps.h"

#include "app/net/LOutputTemplates.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailSend.h"

#include <cstring>

namespace {

// The message in LSendCheckRecipients writes this limit out as 259 and has to change with it.
constexpr size_t kRecipientsMaxBytes = kLFixedBufferSize - 1;
constexpr const char* kFaxSubject = "Tallion 請求書作成ソフト AutoFax";
constexpr const char* kFaxBody = "で自動Fax：Tallion 請求書作成ソフト";
constexpr const char* kNoGatewayError = "Faxゲートウェイサーバーがセットされていません。";

bool IsDroppedFromFaxNumber(char c) {
    return c == ' ' || c == '(' || c == ')' || c == ',' || c == '.';
}

// Digits and "-", a "+" only in front, and a digit at least.
bool IsDialable(const char* number) {
    // "+81-3" passes; "--" has no digit, "03+1" has a plus inside and an empty text has neither,
    // so these are refused.
    bool digit = false;
    for (const char* p = number; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            digit = true;
        else if (*p != '-' && !(*p == '+' && p == number))
            return false;
    }
    return digit;
}

} // namespace

bool LSendCheckRecipients(LProcessInterface& process, const char* recipients) {
    if (strlen(recipients) > kRecipientsMaxBytes) {
        process.SetError("電子メールの宛先が長すぎます。259バイト以内で入力してください。");
        return false;
    }
    // A line break in the recipients could end their header line and start another.
    if (LEmailHasControlCharacters(recipients)) {
        process.SetError("電子メールの宛先に使えない文字（改行など）が含まれています。");
        return false;
    }
    return true;
}

bool LFaxGatewayAddress(LProcessInterface& process, const char* faxNumber, char* out) {
    // out stays empty on every refusal below.
    out[0] = 0;
    // The gateway.
    char gateway[kLFixedBufferSize];
    _LUserSettingGetString("Fax", "Gateway", "", gateway);
    if (!gateway[0]) {
        process.SetError(kNoGatewayError);
        return false;
    }
    // The number without its separators.
    LStringLongTemplate<char> number;
    // "(03) 12.34" becomes "031234"; other characters stay in, for IsDialable to judge.
    for (const char* p = faxNumber; *p; ++p)
        if (!IsDroppedFromFaxNumber(*p))
            number.Append(*p);
    if (!IsDialable(number.c_str())) {
        process.SetError("Fax番号が正しくありません。数字と「-」、先頭の「+」だけが使えます。");
        return false;
    }
    // The address, whole.
    LStringLongTemplate<char> address;
    // Built in a growing string, so that an address too long for out is refused and not cut to a
    // different one.
    address.sprintf("%s@%s", number.c_str(), gateway);
    if (strlen(address.c_str()) >= kLFixedBufferSize) {
        process.SetError("Fax番号とFaxゲートウェイサーバーのアドレスが長すぎます。");
        return false;
    }
    if (!LEmail::ValidateAddressSingle(address.c_str())) {
        process.SetError("Faxゲートウェイサーバーの設定が正しくありません。"
                         "Fax設定でサーバーを確かめてください。");
        return false;
    }
    memcpy(out, address.c_str(), strlen(address.c_str()) + 1);
    return true;
}

void LSendSetPDFError(LProcessInterface& process, const char* reason) {
    process.SetErrorF("PDFファイルを作成できませんでした：%s", reason);
}

LProcessResult LSendDispatch(LProcessInterface& process, const char* recipients,
                             const char* subject, const char* textBody, const char* htmlBody,
                             const char* attachment) {
    LEmail::CheckInstallDefaults();
    // mail.attachments points at this local array, which lasts until Process has returned.
    const char* attachments[] = {attachment};
    LEmailSendProcess mail;
    mail.recipients = recipients;
    mail.subject = subject;
    mail.textBody = textBody;
    mail.htmlBody = htmlBody;
    mail.attachments = attachment ? attachments : nullptr;
    mail.attachmentCount = attachment ? 1 : 0;
    char replyTo[kLFixedBufferSize];
    _LUserSettingGetString("Email", "ReplyToEmail", "", replyTo);
    mail.SetFromAddress(replyTo);
    return Process(process, mail);
}

LProcessResult Process(LProcessInterface& process, const LFaxSendPDFProcess& job) {
    // Status.
    process.SetStatus("Faxを送信中...", 0);
    process.SetStatus(job.szFaxNumber, 1);
    // 2-4. The gateway's address of the number.
    char address[kLFixedBufferSize];
    // LFaxGatewayAddress has already set the error text.
    if (!LFaxGatewayAddress(process, job.szFaxNumber, address))
        return kLProcessFailed;
    // 5-7. The mail.
    return LSendDispatch(process, address, kFaxSubject, kFaxBody, "", job.szPDFPath);
}
