#include "app/net/LStatementEmail.h"

#include "app/data/LCustomer.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendMembers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"
#include "llib/net/LEmail.h"

namespace {

constexpr const char* kInvalidAddressError =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力"
    "してください。";
constexpr const char* kSendError = "電子メールの送信中にエラーが発生しました。メールの設定が"
                                   "正しく行われているか、確認してください。";
// The company's name only: one name for every customer's statement.
constexpr const char* kAttachmentFormat = "%s-明細書";

void SetErrorText(char* errorText, const char* text) {
    if (errorText)
        utf8strlcpy(errorText, text, kLFixedBufferSize);
}

} // namespace

LProcessResult LCustomerEmailStatement(LProfile& business, const char* customer,
                                       const char* address, LPrint::PaperSize paperSize,
                                       LProcessInterface& process, LStatementPrinterData& data,
                                       char* errorText) {
    // An address the mail cannot go to.
    if (!address || !LEmail::ValidateAddress(address)) {
        LStringLongTemplate<char> text;
        text.sprintf(kInvalidAddressError, customer ? customer : "");
        if (errorText)
            LCharsetsCopyCut(errorText, kLFixedBufferSize, text.c_str(), text.GetLength());
        return kLProcessFailed;
    }
    // 2-3. What the message says and what the attachment is called.
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    LStatementEmailSubjectAndMessage(business, customer, "", subject, body);
    char attachment[kLFixedBufferSize];
    LSendSpecialPDFName(business, kAttachmentFormat, customer, attachment);
    // The job on the caller's process interface, with no window.
    LEmailPrintProcess<LStatementPrinterData> job;
    job.szTo = address;
    job.szSubject = subject;
    job.szBody = body.c_str();
    job.szHTMLBody = "";
    job.szPDFName = attachment;
    job.pData = &data;
    job.iPaperSize = paperSize;
    LProcessResult result = Process(process, job);
    // 5.
    SetErrorText(errorText, result == kLProcessDone ? "" : kSendError);
    return result;
}

LProcessResult LCustomerEmailStatement(LProfile& business, const LCustomer& customer,
                                       LPrint::PaperSize paperSize, LProcessInterface& process,
                                       LStatementPrinterData& data, char* errorText) {
    // Whole, so that an over-long list is refused rather than cut into another address.
    LStringLongTemplate<char> address;
    customer.GetString("Email", "", address);
    return LCustomerEmailStatement(business, customer.GetPrimaryKey(), address.c_str(), paperSize,
                                   process, data, errorText);
}
