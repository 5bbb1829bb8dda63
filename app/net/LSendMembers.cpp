/*
 * Holds one constant row for each kind of document that can be sent, and the helpers that build
 * attachment names, PDF prefixes and prompt labels from a row. A row joins the functions that read
 * the customer, write the message and log the result with the job functions of one printer-data
 * class. The send bodies work through the row's pointers in a fixed order: customer, attachment
 * name, message, job, log. Callers reach a row by a named accessor or by the type of their printer
 * data. A new kind of document needs a printer-data class, a row and its accessors, while the send
 * bodies stay as they are.
 */
#include "app/net/LSendMembers.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LInvoiceSendLog.h"
#include "app/net/LOutputTemplates.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>

namespace {

constexpr const char* kEmailCaption = "送信中";
constexpr const char* kFaxCaption = "ファックスで送信中";
constexpr const char* kLabelPrefix = "アドレスを保存：";
constexpr const char* kLabelWithoutCustomer = "これをメールアドレスとして保存";
// Appended after the cut, so a shortened label is three bytes longer than its limit.
constexpr const char* kLabelCut = "...";
constexpr size_t kInvoiceLabelLimit = 78;
constexpr size_t kDocumentLabelLimit = 50;

// The function that opens the document is a template argument, so one body serves invoices,
// orders, quotes and credit notes. customer stays empty when the document can't be opened; the
// send bodies then find no stored address or number and store none.
template <class Document, bool (*Open)(LProfile&, Document&, const char*)>
void ReadCustomer(LProfile& business, const char* key, char* customer) {
    customer[0] = 0;
    Document document;
    if (Open(business, document, key))
        document.GetString("Customer", "", customer);
}

// The printer data of one job: the document's key, and the shipping labels' notes.
template <class Data>
struct DataOf {
    // The general case drops the notes; a printer-data class that takes them needs a
    // specialization like the two below. The object is built in the return statement, so it is
    // constructed straight in the caller's variable and Data needs no copy or move.
    static Data Make(LProfile& business, const char* key, const char*) {
        return Data(business, key);
    }
};
template <>
struct DataOf<LShipLabelPrinterData> {
    static LShipLabelPrinterData Make(LProfile& business, const char* key, const char* notes) {
        // Null notes become an empty text before the constructor sees them.
        return LShipLabelPrinterData(business, key, notes ? notes : "");
    }
};
template <>
struct DataOf<LCustomerShipLabelPrinterData> {
    static LCustomerShipLabelPrinterData Make(LProfile& business, const char* key,
                                              const char* notes) {
        return LCustomerShipLabelPrinterData(business, key, notes);
    }
};

// The jobs of one printer-data class; the data lives for the job's run only.
template <class Data>
struct Jobs {
    static LProcessResult Email(LProfile& business, const char* key, const char* notes,
                                QWidget* parent, const LSendEmailTexts& texts) {
        Data data = DataOf<Data>::Make(business, key, notes);
        LEmailPrintProcess<Data> job;
        job.szTo = texts.to;
        job.szSubject = texts.subject;
        job.szBody = texts.body;
        job.szHTMLBody = texts.htmlBody;
        job.szPDFName = texts.attachmentName;
        // The job points at a local, so the run has to be over when this function returns.
        job.pData = &data;
        job.iPaperSize = data.GetPaperSize();
        return LRunSendJob(parent, kEmailCaption, job);
    }
    static LProcessResult Fax(LProfile& business, const char* key, const char* notes,
                              QWidget* parent, const char* faxNumber) {
        Data data = DataOf<Data>::Make(business, key, notes);
        LFaxPrintProcess<Data> job;
        job.szFaxNumber = faxNumber;
        job.pData = &data;
        job.iPaperSize = data.GetPaperSize();
        return LRunSendJob(parent, kFaxCaption, job);
    }
    // folder is handed on as a writable buffer here, while SaveToPDFInFolder takes it as input
    // only.
    static bool SaveToPDF(LProfile& business, const char* key, const char* notes, QWidget* parent,
                          const char* prefix, char* folder) {
        Data data = DataOf<Data>::Make(business, key, notes);
        return LAppSaveToPDFDefaultFolder(parent, data, prefix, folder);
    }
    static bool SaveToPDFInFolder(LProfile& business, const char* key, const char* notes,
                                  QWidget* parent, const char* prefix, const char* folder) {
        Data data = DataOf<Data>::Make(business, key, notes);
        return LAppSaveToPDFInFolder(parent, data, prefix, folder);
    }
};

// Packing slips are saved into a folder file by file, asking before one is replaced.
bool PackingSlipSaveToPDFInFolder(LProfile& business, const char* key, const char*, QWidget* parent,
                                  const char* prefix, const char* folder) {
    LPackingSlipPrinterData data(business, key);
    return LAppSaveToPDFInFolderPromptOverwrite(parent, data, prefix, folder);
}

using SaveToPDFInFolderJob = decltype(LSendJobs::saveToPDFInFolder);

// LInvoiceFaxLog takes the opened invoice where the e-mail log takes the key, so this adapter
// opens it first. When the invoice can't be opened, the attempt goes unlogged.
void InvoiceFaxLog(LProfile& business, const char* key, bool sent, const char* faxNumber) {
    LInvoice invoice;
    if (LInvoiceOpen(business, invoice, key))
        LInvoiceFaxLog(business, invoice, sent, faxNumber);
}

void InvoiceEmailLog(LProfile& business, const char* key, bool sent, const char* recipient) {
    LInvoiceEmailLog(business, key, sent, recipient);
}

// Builds a row's job table. The folder job is a parameter because documents differ there: packing
// slips pass their own function, and delivery statements pass nullptr, on which
// LSendDocumentSaveToPDFInFolder returns false.
template <class Data>
constexpr LSendJobs JobsOf(SaveToPDFInFolderJob saveToPDFInFolder) {
    // Filled by position, so the order has to stay that of the fields in LSendJobs.
    return {&Jobs<Data>::Email, &Jobs<Data>::Fax, &Jobs<Data>::SaveToPDF, saveToPDFInFolder};
}

// The table for a document that saves into a folder with the shared job of its printer-data class.
template <class Data>
constexpr LSendJobs JobsOf() {
    return JobsOf<Data>(&Jobs<Data>::SaveToPDFInFolder);
}

// Payments are read as plain records of their list, found by key. As in ReadCustomer, customer
// stays empty when the record can't be opened.
void ReadPaymentCustomer(LProfile& business, const char* key, char* customer) {
    customer[0] = 0;
    LRecord payment;
    if (LFileStoreListBase(business.GetDataStore(), kLListPayments, kLListKeyField)
            .Open(payment, key))
        payment.GetString("Customer", "", customer);
    // The record was only read; this runs whether or not it could be opened.
    payment.ClearUnsavedChanges();
}

// A customer's label is addressed to the customer of its key.
void ReadLabelCustomer(LProfile&, const char* key, char* customer) {
    // The key is the customer itself, so no list is opened here. A key that matches no stored
    // customer still gives a name, and the address lookup that follows then finds nothing.
    LCharsetsCopyCut(customer, kLFixedBufferSize, key, strlen(key));
}

// Fits the label's text function to the row's signature by dropping the key, so the message
// doesn't depend on which customer the label is for.
void CustomerShipLabelSubjectAndMessage(LProfile& business, const char*, const char* comment,
                                        char* subject, LStringLongTemplate<char>& body) {
    LCustomerShipLabelEmailSubjectAndMessage(business, comment, subject, body);
}

// The one row with send logs, with the longer label limit and with blanks kept in the HTML
// comment. Both message functions are set because the details prompt lets the user drop the PDF:
// with attachPDF false the send body calls subjectAndMultipart, otherwise subjectAndMessage.
// Designated initializers have to follow the order in which the struct declares its fields, so a
// new field goes into the same place in every row that sets it.
const LSendMember kInvoice = {
    .readCustomer = &ReadCustomer<LInvoice, LInvoiceOpen>,
    .subjectAndMessage = &LInvoiceEmailSubjectAndMessage,
    .subjectAndMultipart = &LInvoiceEmailSubjectAndMultipartBody,
    .attachmentFormat = "%s-請求書-%s",
    .pdfWord = "請求書",
    .emailPrompt = LSendEmailPrompt::kDetails,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kInvoiceLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = &InvoiceEmailLog,
    .faxLog = &InvoiceFaxLog,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kFaxSettings,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = true,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LInvoicePrinterData>(),
};

// The address prompt leaves attachPDF true, so the message comes from subjectAndMessage and a null
// subjectAndMultipart is fine. Null logs are fine too, as FinishSend tests the pointer before the
// call. After a failed fax "開く" opens the other settings page, not the fax settings that an
// invoice opens.
const LSendMember kOrder = {
    .readCustomer = &ReadCustomer<LOrder, LOrderOpen>,
    .subjectAndMessage = &LOrderEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-Order-%s",
    .pdfWord = "注文書",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LOrderPrinterData>(),
};

// For company "ABC" and key "17" the attachment is named "ABC-Quote-17" before cleaning, and the
// prefix for saved PDFs is "ABC見積書".
const LSendMember kQuote = {
    .readCustomer = &ReadCustomer<LQuote, LQuoteOpen>,
    .subjectAndMessage = &LQuoteEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-Quote-%s",
    .pdfWord = "見積書",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LQuotePrinterData>(),
};

// With a fixed label the prompt doesn't name the customer, and labelLimit plays no part.
const LSendMember kCreditNote = {
    .readCustomer = &ReadCustomer<LCreditNote, LCreditNoteOpen>,
    .subjectAndMessage = &LCreditNoteEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-CreditNote-%s",
    .pdfWord = "貸方票",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = "取引先メールとして保存",
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    // Its list window shows any error text left after the call.
    .faxCancelEmptiesError = true,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LCreditNotePrinterData>(),
};

// The shipping documents of an invoice: its packing slip, delivery statement and label.
const LSendMember kPackingSlip = {
    .readCustomer = &ReadCustomer<LInvoice, LInvoiceOpen>,
    .subjectAndMessage = &LPackingSlipEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-梱包明細書-%s",
    .pdfWord = " 梱包明細書",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LPackingSlipPrinterData>(&PackingSlipSaveToPDFInFolder),
};

// reportsOwnErrors is set because callers take no error text: a refused recipient is shown as an
// alert when there is a window and goes to the day log otherwise, and a failed send without a
// window is logged as well. The null folder job marks a document that isn't saved into a folder.
const LSendMember kDeliveryStatement = {
    .readCustomer = &ReadCustomer<LInvoice, LInvoiceOpen>,
    .subjectAndMessage = &LDeliveryStatementEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-納品書-%s",
    .pdfWord = "納品書",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = true,
    .jobs = JobsOf<LDeliveryStatementPrinterData>(nullptr),
};

// The key is an invoice's, and the customer comes from that invoice. The shipping notes reach the
// label through the specialization of DataOf.
const LSendMember kShipLabel = {
    .readCustomer = &ReadCustomer<LInvoice, LInvoiceOpen>,
    .subjectAndMessage = &LShipLabelEmailSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-ShipLabel-%s",
    .pdfWord = "出荷ラベル",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LShipLabelPrinterData>(),
};

// The key is a customer here, not a document, so the attachment name ends in the customer:
// "ABC-ShipLabel-XYZ" for company "ABC" and customer "XYZ".
const LSendMember kCustomerShipLabel = {
    .readCustomer = &ReadLabelCustomer,
    .subjectAndMessage = &CustomerShipLabelSubjectAndMessage,
    .subjectAndMultipart = nullptr,
    .attachmentFormat = "%s-ShipLabel-%s",
    .pdfWord = "出荷ラベル",
    .emailPrompt = LSendEmailPrompt::kAddress,
    .detailPromptKind = kEmailDetailInvoice,
    .labelLimit = kDocumentLabelLimit,
    .fixedLabel = nullptr,
    .emailLog = nullptr,
    .faxLog = nullptr,
    .emailSettings = LSendSettingsTarget::kEmailPage,
    .faxSettings = LSendSettingsTarget::kOtherPage,
    .faxCancelEmptiesError = false,
    .htmlCommentLayout = false,
    .reportsOwnErrors = false,
    .jobs = JobsOf<LCustomerShipLabelPrinterData>(),
};

// A receipt fails as an invoice does: "開く" opens the fax settings.
constexpr LSendMember ReceiptMember(eEmailDetailPromptDlgType kind) {
    return {
        .readCustomer = &ReadPaymentCustomer,
        .subjectAndMessage = &LPaymentEmailSubjectAndMessage,
        .subjectAndMultipart = &LPaymentEmailSubjectAndMultipartBody,
        .attachmentFormat = "%s領収書 %s",
        .pdfWord = "領収書",
        .emailPrompt = LSendEmailPrompt::kDetails,
        .detailPromptKind = kind,
        .labelLimit = kDocumentLabelLimit,
        .fixedLabel = "取引先メールとして保存",
        .emailLog = nullptr,
        .faxLog = nullptr,
        .emailSettings = LSendSettingsTarget::kEmailPage,
        .faxSettings = LSendSettingsTarget::kFaxSettings,
        .faxCancelEmptiesError = false,
        .htmlCommentLayout = false,
        .reportsOwnErrors = true,
        .jobs = JobsOf<LPaymentPrinterData>(),
    };
}
// Both rows read the payments list and use the same texts and jobs; they differ only in the kind
// of details prompt.
const LSendMember kPayment = ReceiptMember(kEmailDetailPayment);
const LSendMember kRefund = ReceiptMember(kEmailDetailRefund);

// name has to hold kLFixedBufferSize bytes, as the buffers of both callers do.
void ReadCompanyName(LProfile& business, char* name) {
    LRecord company;
    LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
    LOptionGetText(company, kLCompanyOptionsRecord, "Name", name);
    company.ClearUnsavedChanges();
}

// Formats into a growing string first and cuts afterwards at a whole character, so a long company
// name can't leave half a UTF-8 character at the end of out, which has kLFixedBufferSize bytes.
template <class... A>
void FormatCut(char* out, const char* format, const A&... args) {
    LStringLongTemplate<char> text;
    text.tsprintfappend(format, args...);
    LCharsetsCopyCut(out, kLFixedBufferSize, text.c_str(), text.GetLength());
}

} // namespace

// The rows are local to this file; callers get a reference to the single constant object, which
// they can keep and must not free.
const LSendMember& LSendInvoiceMember() {
    return kInvoice;
}
const LSendMember& LSendOrderMember() {
    return kOrder;
}
const LSendMember& LSendQuoteMember() {
    return kQuote;
}
const LSendMember& LSendCreditNoteMember() {
    return kCreditNote;
}
const LSendMember& LSendPackingSlipMember() {
    return kPackingSlip;
}
const LSendMember& LSendDeliveryStatementMember() {
    return kDeliveryStatement;
}
const LSendMember& LSendShipLabelMember() {
    return kShipLabel;
}
const LSendMember& LSendCustomerShipLabelMember() {
    return kCustomerShipLabel;
}
const LSendMember& LSendPaymentMember() {
    return kPayment;
}
const LSendMember& LSendRefundMember() {
    return kRefund;
}

// These overloads choose the row by the static type of the printer data; the object itself isn't
// read. Code written as a template over the data class can so find its row without naming the
// document.
const LSendMember& LSendMemberOf(const LInvoicePrinterData&) {
    return kInvoice;
}
const LSendMember& LSendMemberOf(const LOrderPrinterData&) {
    return kOrder;
}
const LSendMember& LSendMemberOf(const LQuotePrinterData&) {
    return kQuote;
}
const LSendMember& LSendMemberOf(const LCreditNotePrinterData&) {
    return kCreditNote;
}
const LSendMember& LSendMemberOf(const LPackingSlipPrinterData&) {
    return kPackingSlip;
}
const LSendMember& LSendMemberOf(const LDeliveryStatementPrinterData&) {
    return kDeliveryStatement;
}
// Refunds use LPaymentPrinterData too, so the type alone gives the payment row; a refund has to
// ask for LSendRefundMember.
const LSendMember& LSendMemberOf(const LPaymentPrinterData&) {
    return kPayment;
}
const LSendMember& LSendMemberOf(const LShipLabelPrinterData&) {
    return kShipLabel;
}
const LSendMember& LSendMemberOf(const LCustomerShipLabelPrinterData&) {
    return kCustomerShipLabel;
}

void LSendAttachmentName(LProfile& business, const LSendMember& member, const char* key,
                         char* name) {
    LSendSpecialPDFName(business, member.attachmentFormat, key, name);
}

// format needs two "%s", the first for the company name and the second for the key.
void LSendSpecialPDFName(LProfile& business, const char* format, const char* key, char* name) {
    // Set before the early return, so name is empty when these names are turned off. Given an
    // empty name, LSendJobPDFName falls back to the one built from the thread's number.
    name[0] = 0;
    char setting[kLFixedBufferSize];
    _LUserSettingGetString("Settings", "UseSpecialPDFFileNames", "", setting);
    // Only a value that begins with "0" turns the names off.
    if (setting[0] == '0')
        return;
    char company[kLFixedBufferSize], formatted[kLFixedBufferSize];
    ReadCompanyName(business, company);
    FormatCut(formatted, format, company, key);
    // Cleaning runs on the joined text, since the company name and the key can both hold
    // characters that don't belong in a file name.
    LFile::PreprocessName(formatted, name);
}

void LSendStatementPDFName(LProfile& business, const char* customer, char* name) {
    // A statement has no row, so its format is given here, with the customer in the key's place:
    // "ABC-明細-XYZ".
    LSendSpecialPDFName(business, "%s-明細-%s", customer, name);
}

void LSendPDFPrefix(LProfile& business, const LSendMember& member, char* prefix) {
    char company[kLFixedBufferSize];
    ReadCompanyName(business, company);
    // Nothing is put between the two parts: "ABC" and "請求書" give "ABC請求書". A word that should
    // stand apart brings its own blank, as the packing slip's does.
    FormatCut(prefix, "%s%s", company, member.pdfWord);
}

void LSendRememberLabel(const LSendMember& member, const char* customer, char* label) {
    // The order of the tests matters: a fixed label wins even when there is no customer.
    if (member.fixedLabel) {
        utf8strlcpy(label, member.fixedLabel, kLFixedBufferSize);
        return;
    }
    // Also the case of a document that couldn't be opened, since its customer was left empty.
    if (!customer[0]) {
        utf8strlcpy(label, kLabelWithoutCustomer, kLFixedBufferSize);
        return;
    }
    LStringLongTemplate<char> text;
    text.tsprintfappend("%s%s", kLabelPrefix, customer);
    // The limit counts bytes and includes the prefix, which takes 24 in UTF-8. With a limit of 50,
    // a customer of ten three-byte characters makes 54 bytes; the cut falls back to 48, the last
    // whole character, which keeps eight of the ten, and "..." brings the label to 51.
    if (text.GetLength() > member.labelLimit) {
        text.SetLength(LCharsetsUTF8CutLength(text.c_str(), text.GetLength(), member.labelLimit));
        text.Append(kLabelCut);
    }
    LCharsetsCopyCut(label, kLFixedBufferSize, text.c_str(), text.GetLength());
}
