/*
 * Builds the words of the e-mails that carry documents: a subject, a plain-text body and, for
 * invoices and receipts, an HTML message. The plain-text builders put the user's comment, a
 * sentence and the company footer into the body; those for numbered documents do so through
 * NumberedDocument. The two multipart builders collect notes, comment and sentence in one message,
 * in that order, and pass it to the page generators. Format strings are filled by position, so a
 * changed wording must keep the order of its arguments.
 */
#include "app/net/LDocumentEmailTexts.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/print/LNotesFooterText.h"
#include "llib/gen/LCharsets.h"

namespace {

// Takes title, number, company, title, company and footer, in that order. NumberedDocument fills
// it with plain text and HTMLClosingMessage with escaped text, so the sentence itself must hold
// nothing that HTML would read differently.
constexpr const char* kSentenceA =
    "この電子メールには%s #%sが添付されています（「%s」発行）。  "
    "メッセージの内容または%sに関するご質問は%sまでお問い合わせください。%s";
constexpr const char* kNumberedSubject = "%s #%s-送信人：%s";
// Takes company, title and number, where kNumberedSubject takes title, number and company. For
// company "甲", title "請求書" and number 1042 this gives "甲請求書（1042）", the other "請求書 #1042-送信人：甲".
constexpr const char* kCompanyFirstSubject = "%s%s（%s）";
constexpr const char* kShipLabelTitle = "出荷ラベル";
constexpr const char* kCustomerShipLabelTitle = "取引先出荷ラベル";

// The company's details as the texts use them.
struct CompanyDetails {
    char name[kLFixedBufferSize] = {};
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> contact;
    LStringLongTemplate<char> footer;

    explicit CompanyDetails(const LProfile& profile) {
        LRecord company;
        LOptionRecordOpen(profile, company, kLCompanyOptionsRecord);
        LOptionGetText(company, kLCompanyOptionsRecord, "Name", name);
        company.GetString("Address", "", address);
        company.GetString("Contact", "", contact);
        company.ClearUnsavedChanges();
        LQVCreateCompanyEmailFooter(name, address.c_str(), contact.c_str(), footer);
    }
};

void ReadTitle(const LProfile& profile, const char* record, char* title) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    LOptionGetText(options, record, "Title", title);
    options.ClearUnsavedChanges();
}

// The subject, formatted and cut at a whole character.
template <class... A>
void FormatSubject(char* subject, const char* format, const A&... args) {
    // The text is built at full length first and cut afterwards: a kanji usually takes three bytes
    // in UTF-8, and a cut by bytes alone could end the subject in the middle of one.
    LStringLongTemplate<char> text;
    text.tsprintfappend(format, args...);
    LCharsetsCopyCut(subject, kLFixedBufferSize, text.c_str(), text.GetLength());
}

// comment may be empty but not null, since its first byte is read. It goes in as an argument, so a
// percent sign typed by the user is not taken for a format.
void StartBody(const char* comment, LStringLongTemplate<char>& body) {
    body.Empty();
    if (comment[0])
        body.tsprintfappend("%s\r\n\r\n", comment);
}

// The builders of a numbered document with sentence A.
// Invoices put the company first in the subject, every other document its title.
void NumberedDocument(LProfile& profile, const char* record, const char* fixedTitle,
                      bool companyFirst, const char* number, const char* comment, char* subject,
                      LStringLongTemplate<char>& body) {
    CompanyDetails company(profile);
    char title[kLFixedBufferSize];
    if (record)
        ReadTitle(profile, record, title);
    else
        utf8strlcpy(title, fixedTitle, sizeof title);
    if (companyFirst)
        FormatSubject(subject, kCompanyFirstSubject, company.name, title, number);
    else
        FormatSubject(subject, kNumberedSubject, title, number, company.name);
    StartBody(comment, body);
    body.tsprintfappend(kSentenceA, title, number, company.name, title, company.name,
                        company.footer.c_str());
}

// The notes block of an HTML message: each text expanded, escaped and with "<br>" for its
// line ends, "<br><br>" after each non-empty one but the last, "<br><br>" at the end.
template <class Expand>
void NotesBlock(LStringLongTemplate<char>* texts, int count, Expand expand,
                LStringLongTemplate<char>& block) {
    block.Empty();
    bool any = false;
    // Whether there is a block at all is decided on the texts before expansion. With all of them
    // empty it stays empty, without the closing breaks, and expand is not called.
    for (int k = 0; k < count; ++k)
        any = any || !texts[k].IsEmpty();
    if (!any)
        return;
    for (int k = 0; k < count; ++k) {
        // Expanding first means that the values put in for placeholders are escaped too; the other
        // way round, a less-than sign in a customer's name would reach the page as markup. Both
        // steps change texts in place.
        expand(texts[k]);
        LHTMLEscapeWithBreaks(texts[k]);
        block.Append(texts[k]);
        // For "a", "" and "b" the block is a, two breaks, b, two breaks. For "a" and two empty
        // texts it is a and four breaks, since a is not the last text.
        if (k + 1 < count && !texts[k].IsEmpty())
            block.Append("<br><br>");
    }
    block.Append("<br><br>");
}

// The closing message of an HTML message, after its notes block.
void HTMLClosingMessage(const CompanyDetails& company, const char* title, const char* number,
                        const char* comment, LStringLongTemplate<char>& message) {
    LHTMLText name(company.name), escapedTitle(title), escapedNumber(number);
    LStringLongTemplate<char> address, contact, footer;
    address = company.address;
    contact = company.contact;
    LHTMLEscapeWithBreaks(address);
    LHTMLEscapeWithBreaks(contact);
    // company.footer is not used because its CR LF line ends would not show as line breaks in
    // HTML. The same three parts are laid out again with breaks, and the footer stays empty when
    // all are.
    if (company.name[0] || !address.IsEmpty() || !contact.IsEmpty()) {
        footer = "\r\n<br><br><br><br>";
        if (company.name[0])
            footer.tsprintfappend("\r\n<br>\r\n%s", name.c_str());
        if (!address.IsEmpty())
            footer.tsprintfappend("\r\n<br>\r\n%s", address.c_str());
        if (!contact.IsEmpty())
            footer.tsprintfappend("\r\n<br><br>\r\n%s", contact.c_str());
    }
    // The message already holds the notes, so the comment is appended; StartBody would empty it.
    if (comment[0])
        message.tsprintfappend("%s\r\n<br><br>\r\n", comment);
    message.tsprintfappend(kSentenceA, escapedTitle.c_str(), escapedNumber.c_str(), name.c_str(),
                           escapedTitle.c_str(), name.c_str(), footer.c_str());
}

} // namespace

void LQVCreateCompanyEmailFooter(const char* name, const char* address, const char* contact,
                                 LStringLongTemplate<char>& footer) {
    footer.Empty();
    if (!name[0] && !address[0] && !contact[0])
        return;
    // Each part brings its own leading line end, so a missing one leaves no gap. With all three
    // there are four blank lines, the name, the address on the next line, a blank line and the
    // contact.
    footer.Append("\r\n\r\n\r\n\r\n");
    if (name[0])
        footer.tsprintfappend("\r\n%s", name);
    if (address[0])
        footer.tsprintfappend("\r\n%s", address);
    if (contact[0])
        footer.tsprintfappend("\r\n\r\n%s", contact);
}

void LInvoiceEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                    char* subject, LStringLongTemplate<char>& body) {
    // With a record given, fixedTitle is not read and may be null; the same goes for the builders
    // below that pass nullptr there.
    NumberedDocument(profile, kLInvoiceOptionsRecord, nullptr, true, number, comment, subject,
                     body);
}

void LOrderEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                  char* subject, LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLOrderOptionsRecord, nullptr, false, number, comment, subject, body);
}

void LQuoteEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                  char* subject, LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLQuoteOptionsRecord, nullptr, false, number, comment, subject, body);
}

void LCreditNoteEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                       char* subject, LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLCreditNoteOptionsRecord, nullptr, false, number, comment, subject,
                     body);
}

void LPackingSlipEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                        char* subject, LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLPackingSlipOptionsRecord, nullptr, false, number, comment, subject,
                     body);
}

void LDeliveryStatementEmailSubjectAndMessage(LProfile& profile, const char* number,
                                              const char* comment, char* subject,
                                              LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLDeliveryStatementOptionsRecord, nullptr, false, number, comment,
                     subject, body);
}

void LPaymentEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                    char* subject, LStringLongTemplate<char>& body) {
    NumberedDocument(profile, kLReceiptOptionsRecord, nullptr, false, number, comment, subject,
                     body);
}

void LShipLabelEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                      char* subject, LStringLongTemplate<char>& body) {
    // No record is passed, so the title is the fixed one and not a business's own wording.
    NumberedDocument(profile, nullptr, kShipLabelTitle, false, number, comment, subject, body);
}

void LCustomerShipLabelEmailSubjectAndMessage(LProfile& profile, const char* comment, char* subject,
                                              LStringLongTemplate<char>& body) {
    // There is no document number here, so NumberedDocument does not fit and the steps are done
    // one by one.
    CompanyDetails company(profile);
    FormatSubject(subject, "%sから%s", kCustomerShipLabelTitle, company.name);
    StartBody(comment, body);
    body.tsprintfappend("このメッセージには%sから%sが含まれます。  "
                        "メッセージの内容または%sに関するご質問は%sまでお問い合わせください。%s",
                        kCustomerShipLabelTitle, company.name, kShipLabelTitle, company.name,
                        company.footer.c_str());
}

void LStatementEmailSubjectAndMessage(LProfile& profile, const char* customer, const char* comment,
                                      char* subject, LStringLongTemplate<char>& body) {
    CompanyDetails company(profile);
    // The customer comes last but for the closing marks, so in a subject that is too long it is
    // the customer that is cut first.
    FormatSubject(subject, "明細書送付のご案内（発行元：%s、発行先：%s）：", company.name,
                  customer);
    StartBody(comment, body);
    body.tsprintfappend("発行元：%s、発行先：%s\r\n\r\nこのメッセージの内容に関するお問い合わせは"
                        "、 %sまでご連絡ください。%s",
                        company.name, customer, company.name, company.footer.c_str());
}

void LReportEmailSubjectAndMessage(LProfile& profile, const char* title, const char* subTitle,
                                   const char* comment, char* subject,
                                   LStringLongTemplate<char>& body) {
    CompanyDetails company(profile);
    FormatSubject(subject, "%s %s %s", company.name, title, subTitle);
    StartBody(comment, body);
    body.tsprintfappend("%sの%sの%sをこのメールに添付しました。\r\n\r\nこのメッセージの内容に関す"
                        "るお問い合わせは、 %sまでご連絡ください。%s",
                        company.name, title, subTitle, company.name, company.footer.c_str());
}

void LInvoiceEmailSubjectAndMultipartBody(LProfile& profile, const char* number,
                                          const char* comment, char* subject,
                                          LStringLongTemplate<char>& html,
                                          LStringLongTemplate<char>& text) {
    // Company, title and subject.
    CompanyDetails company(profile);
    char title[kLFixedBufferSize];
    ReadTitle(profile, kLInvoiceOptionsRecord, title);
    FormatSubject(subject, kCompanyFirstSubject, company.name, title, number);
    // The invoice's notes, placeholders expanded before they are escaped.
    LStringLongTemplate<char> notes[3], message;
    LInvoice stored, invoice;
    // When the invoice cannot be opened, notes stay empty, NotesBlock returns before it expands
    // anything from the empty invoice, and the message still gets its comment and sentence.
    if (LInvoiceOpen(profile, stored, number)) {
        LHTMLMakeReadOnlyCopy(stored, invoice);
        stored.ClearUnsavedChanges();
        invoice.GetString("Notes", "", notes[0]);
        invoice.GetString("CommonNotes", "", notes[1]);
        invoice.GetString("CommonFootNotes", "", notes[2]);
    }
    // This has to come before HTMLClosingMessage: NotesBlock empties message, whereas the other
    // appends to it.
    NotesBlock(
        notes, 3,
        [&](LStringLongTemplate<char>& note) {
            LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(profile, invoice, note);
        },
        message);
    // Comment, sentence and the page.
    HTMLClosingMessage(company, title, number, comment, message);
    LInvoiceMultipartBodyGenerate(profile, number, message.c_str(), html, text, false);
}

void LPaymentEmailSubjectAndMultipartBody(LProfile& profile, const char* number,
                                          const char* comment, char* subject,
                                          LStringLongTemplate<char>& html,
                                          LStringLongTemplate<char>& text) {
    CompanyDetails company(profile);
    char title[kLFixedBufferSize];
    ReadTitle(profile, kLReceiptOptionsRecord, title);
    FormatSubject(subject, kCompanyFirstSubject, company.name, title, number);
    // The receipt options' notes and footer, not expanded.
    LStringLongTemplate<char> notes[2], message;
    LRecord receipt;
    // These notes come from the receipt options and not from the payment, so they do not vary with
    // the payment number.
    LOptionRecordOpen(profile, receipt, kLReceiptOptionsRecord);
    receipt.GetString("NotesText", "", notes[0]);
    receipt.GetString("FooterText", "", notes[1]);
    receipt.ClearUnsavedChanges();
    // The empty function leaves placeholders as they were typed; the texts are still escaped and
    // given their breaks.
    NotesBlock(
        notes, 2, [](LStringLongTemplate<char>&) {}, message);
    HTMLClosingMessage(company, title, number, comment, message);
    LPaymentMultipartBodyGenerate(profile, number, message.c_str(), html, text, false);
}
