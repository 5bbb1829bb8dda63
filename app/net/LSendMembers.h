#pragma once
// What sets one document's send functions apart from another's: one row per document.
// The e-mail, fax and PDF bodies (LSendBodies.h) are written once and read everything
// that differs from the row, so that a new kind of document is a new row.

#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <cstddef>

class LProfile;
class QWidget;
class LInvoicePrinterData;
class LOrderPrinterData;
class LQuotePrinterData;
class LCreditNotePrinterData;
class LPackingSlipPrinterData;
class LDeliveryStatementPrinterData;
class LPaymentPrinterData;
class LShipLabelPrinterData;
class LCustomerShipLabelPrinterData;

// Which prompt asks for the recipient of an e-mail.
enum class LSendEmailPrompt {
    kDetails, // address, comment and PDF or HTML in the body
    kAddress, // address and comment; always a PDF attachment
};

// What "開く" of a failed send's alert opens.
enum class LSendSettingsTarget {
    kEmailPage,   // the settings sheet's e-mail page
    kOtherPage,   // the settings sheet's page of other settings (the fax button)
    kFaxSettings, // the fax settings dialog
};

// What an e-mail job carries besides the document.
struct LSendEmailTexts {
    const char* to = "";
    const char* subject = "";
    const char* body = "";
    const char* htmlBody = "";
    const char* attachmentName = "";
};

using LSendSubjectAndMessage = void (*)(LProfile& business, const char* key, const char* comment,
                                        char* subject, LStringLongTemplate<char>& body);
using LSendSubjectAndMultipart = void (*)(LProfile& business, const char* key, const char* comment,
                                          char* subject, LStringLongTemplate<char>& html,
                                          LStringLongTemplate<char>& text);
// A send log line on the stored document; null rows log nothing.
using LSendLog = void (*)(LProfile& business, const char* key, bool sent, const char* recipient);

// The jobs over one document's printer data, built from the business, the key and the
// shipping notes (read only by the shipping labels' data).
struct LSendJobs {
    LProcessResult (*sendEmail)(LProfile& business, const char* key, const char* notes,
                                QWidget* parent, const LSendEmailTexts& texts);
    LProcessResult (*sendFax)(LProfile& business, const char* key, const char* notes,
                              QWidget* parent, const char* faxNumber);
    bool (*saveToPDF)(LProfile& business, const char* key, const char* notes, QWidget* parent,
                      const char* prefix, char* folder);
    // Null when the document is never saved into a folder.
    bool (*saveToPDFInFolder)(LProfile& business, const char* key, const char* notes,
                              QWidget* parent, const char* prefix, const char* folder);
};

struct LSendMember {
    // The document's "Customer" into a kLFixedBufferSize-byte buffer; empty when the key
    // opens nothing.
    void (*readCustomer)(LProfile& business, const char* key, char* customer);
    LSendSubjectAndMessage subjectAndMessage;
    // The HTML message with its text alternative; null when the document has none.
    LSendSubjectAndMultipart subjectAndMultipart;
    // Of the company name and the key.
    const char* attachmentFormat;
    // After the company name in the name of a saved PDF.
    const char* pdfWord;
    LSendEmailPrompt emailPrompt;
    // The wording of the details prompt.
    eEmailDetailPromptDlgType detailPromptKind;
    // The remember box's label, "アドレスを保存：" and the customer, is cut to this many
    // bytes and "..." when longer; a fixed label replaces it.
    size_t labelLimit;
    const char* fixedLabel;
    LSendLog emailLog;
    LSendLog faxLog;
    LSendSettingsTarget emailSettings;
    LSendSettingsTarget faxSettings;
    // A cancelled fax prompt empties the caller's error text.
    bool faxCancelEmptiesError;
    // The comment of an HTML message keeps the user's blanks; otherwise only its line
    // ends.
    bool htmlCommentLayout;
    // The callers take no error text back: a refused recipient is told in an alert over
    // the view, and without a view every failure goes to the day log.
    bool reportsOwnErrors;

    // The jobs over the document's printer data, built from the business and the key.
    LSendJobs jobs;
};

const LSendMember& LSendInvoiceMember();
const LSendMember& LSendOrderMember();
const LSendMember& LSendQuoteMember();
const LSendMember& LSendCreditNoteMember();
// Of an invoice, by its key.
const LSendMember& LSendPackingSlipMember();
const LSendMember& LSendDeliveryStatementMember();
const LSendMember& LSendShipLabelMember();
// Of a customer, by its key.
const LSendMember& LSendCustomerShipLabelMember();
// A receipt of a payment of "Payments"; the two differ in the details prompt's wording.
const LSendMember& LSendPaymentMember();
const LSendMember& LSendRefundMember();

// The row of a document's printer data, whose saved PDFs' name its PDF takes however it
// is made; a refund's receipt is named as a payment's.
const LSendMember& LSendMemberOf(const LInvoicePrinterData&);
const LSendMember& LSendMemberOf(const LOrderPrinterData&);
const LSendMember& LSendMemberOf(const LQuotePrinterData&);
const LSendMember& LSendMemberOf(const LCreditNotePrinterData&);
const LSendMember& LSendMemberOf(const LPackingSlipPrinterData&);
const LSendMember& LSendMemberOf(const LDeliveryStatementPrinterData&);
const LSendMember& LSendMemberOf(const LPaymentPrinterData&);
const LSendMember& LSendMemberOf(const LShipLabelPrinterData&);
const LSendMember& LSendMemberOf(const LCustomerShipLabelPrinterData&);

// The e-mail attachment's name (kLFixedBufferSize bytes): the row's format of company
// name and key made a file name, or empty when Settings/UseSpecialPDFFileNames begins
// with "0".
void LSendAttachmentName(LProfile& business, const LSendMember& member, const char* key,
                         char* name);
// The same for any format of company name and key ("%s-明細-%s"; a format without the
// second "%s" leaves the key out).
void LSendSpecialPDFName(LProfile& business, const char* format, const char* key, char* name);
// A customer's statement saved or sent as a PDF: company name and customer key (empty as
// LSendSpecialPDFName).
void LSendStatementPDFName(LProfile& business, const char* customer, char* name);
// The saved PDF's name prefix (kLFixedBufferSize bytes): company name and the row's word.
void LSendPDFPrefix(LProfile& business, const LSendMember& member, char* prefix);
// The e-mail prompt's remember-box label (kLFixedBufferSize bytes).
void LSendRememberLabel(const LSendMember& member, const char* customer, char* label);
