/*
 * Answers the browser's requests to download PDFs, CSV reports and log texts, and records browser
 * prints in an invoice's log. A PDF handler opens the session's business, checks that the key
 * names a record, builds the printer data and calls GeneratePDFReport, which draws into a
 * temporary file that SendFile reads back. CSV and log text stay in memory. All of them end in
 * SendBytes, which serves the bytes or logs the failure and sends the error page. The checking
 * helpers send the 404 page themselves, so a caller must return at once when one fails.
 */
#include "app/web/LWebDownloads.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/net/LOutputPDF.h"
#include "app/net/LSendJobPDF.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LPackingSlipComposer.h"
#include "app/print/LReceiptComposer.h"
#include "app/print/LReportComposer.h"
#include "app/print/LSalesDocumentComposer.h"
#include "app/print/LShippingLabelComposer.h"
#include "app/print/LStatementComposer.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LWriteFile.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletScripts.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kNotMade = "ファイルを作成できませんでした。";

// The whole file, read without following a link; false when it cannot be read or is
// empty.
bool ReadWhole(const char* path, std::string& bytes) {
    // O_NOFOLLOW makes open fail when the last part of the path is a symbolic link, and O_CLOEXEC
    // keeps the descriptor out of programs the process starts.
    const int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status = {};
    // Asks the open descriptor, not the path, so the type and size belong to the very file that is
    // read. Directories, devices and empty files count as unreadable.
    bool whole = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    if (whole) {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            // read may return fewer bytes than asked for, so each round goes on at done. A result
            // of 0 means the file became shorter than its size said; that and an error both end as
            // not whole, leaving bytes partly filled, so callers must look at the result first.
            const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got <= 0) {
                whole = false;
                break;
            }
            done += static_cast<size_t>(got);
        }
    }
    close(descriptor);
    return whole;
}

// Sends the bytes as name + extension, or, when they were not made whole, the error
// page.
bool SendBytes(LWebletForm& form, bool made, std::string_view bytes, const char* type,
               const char* name, const char* extension, const char* reason) {
    // Empty output counts as a failure even when the maker reported success, so an empty log text
    // also gets the error page.
    if (!made || bytes.empty()) {
        LStringLongTemplate<char> line;
        line.sprintf("Web: ダウンロード「%s%s」を作成できませんでした：%s", name, extension,
                     reason && *reason ? reason : "読み込めません");
        gLLog.LogWithoutEmailing(line.c_str(), kLLogWarning);
        WLAnswerServerError(form, kNotMade);
        return false;
    }
    char fileName[kLFixedBufferSize * 2];
    // The name gives way to the extension: it is cut on a whole character so that name, extension
    // and the ending null fit in kLFixedBufferSize bytes. A long name therefore still ends in
    // ".pdf".
    LCharsetsCopyCut(fileName, kLFixedBufferSize - strlen(extension), name, strlen(name));
    strcat(fileName, extension);
    return LWebletServeBuffer(form, bytes.data(), bytes.size(), type, fileName, false);
}

// Sends the written file as name + extension, or the error page; the file goes with its
// owner.
bool SendFile(LWebletForm& form, bool written, const LSendJobPDF& file, const char* type,
              const char* name, const char* extension, const char* reason) {
    std::string bytes;
    // The path is read only after a successful write; otherwise bytes stays empty and SendBytes
    // reports the reason.
    const bool read = written && ReadWhole(file.Path(), bytes);
    return SendBytes(form, read, bytes, type, name, extension, reason);
}

// The request's key when it names a record that open finds in the business; else the
// 404 page has answered.
template <class Record, class Open>
bool CheckDocument(LWebletForm& form, LProfile& business, const char* key, Open open) {
    // The record lives only for this check. The key is tested first, so open never sees one that
    // may not name a record.
    Record record;
    if (WLIsRequestKey(key) && open(business, record, key))
        return true;
    WLAnswerNotFound(form);
    return false;
}

// Looks the key up in the payments list without opening the record.
bool PaymentExists(LProfile& business, const char* key) {
    return WLIsRequestKey(key) &&
           LFileStoreListBase(business.GetDataStore(), kLListPayments).TestRecordExists(key);
}

std::unique_ptr<LProfile> OpenBusinessOrAnswer(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!business)
        WLAnswerNotFound(form);
    return business;
}

// Data is the printer data to draw and Record the type that open fills; both are named by the
// caller, while Open is deduced. They need not match one to one: a packing slip draws
// LPackingSlipPrinterData but is checked as an LInvoice.
template <class Data, class Record, class Open>
void SendDocument(LWebletForm& form, LProfile& business, const char* key, const char* name,
                  Open open) {
    if (!CheckDocument<Record>(form, business, key, open))
        return;
    Data data(business, key);
    GeneratePDFReport(form, data, name);
}

} // namespace

template <class Data>
bool GeneratePDFReport(LWebletForm& form, Data& data, const char* name) {
    LSendJobPDF file;
    // Handed to both steps below. The && stops at the first failure, so nothing is drawn when the
    // temporary file could not be created.
    LStringLongTemplate<char> reason;
    // A report's paper is its own (turned across when the report is); a document's is
    // its data's.
    const bool written = file.Create("download", reason) &&
                         LOutputWritePDF(file.Path(), data, LOutputPaperSize(data), reason);
    return SendFile(form, written, file, "application/pdf", name, ".pdf", reason.c_str());
}

// The template's body is only in this source file, so other files can link only against the
// instantiations listed here. A new data class used elsewhere needs its own line.
template bool GeneratePDFReport<LInvoicePrinterData>(LWebletForm&, LInvoicePrinterData&,
                                                     const char*);
template bool GeneratePDFReport<LOrderPrinterData>(LWebletForm&, LOrderPrinterData&, const char*);
template bool GeneratePDFReport<LQuotePrinterData>(LWebletForm&, LQuotePrinterData&, const char*);
template bool GeneratePDFReport<LCreditNotePrinterData>(LWebletForm&, LCreditNotePrinterData&,
                                                        const char*);
template bool GeneratePDFReport<LPackingSlipPrinterData>(LWebletForm&, LPackingSlipPrinterData&,
                                                         const char*);
template bool GeneratePDFReport<LShipLabelPrinterData>(LWebletForm&, LShipLabelPrinterData&,
                                                       const char*);
template bool GeneratePDFReport<LPaymentPrinterData>(LWebletForm&, LPaymentPrinterData&,
                                                     const char*);
template bool GeneratePDFReport<LStatementPrinterData>(LWebletForm&, LStatementPrinterData&,
                                                       const char*);
template bool GeneratePDFReport<LReportPrinter>(LWebletForm&, LReportPrinter&, const char*);

bool GenerateCSVReport(LWebletForm& form, LReportPrinter& printer, const char* name) {
    // The table is written straight into the answer's body: the same CSV a saved file
    // holds, without a file to make, read back and remove.
    std::string bytes;
    LWriteStringRef body(bytes);
    // A failed write may leave part of the table in bytes; written keeps that part from being sent
    // as a complete report.
    const bool written = printer.report.table.WriteCSV(body);
    return SendBytes(form, written, bytes, "application/csv", name, ".csv", nullptr);
}

bool GenerateLog(LWebletForm& form, const char* text, const char* name) {
    // The text is already in memory: it goes out as it is, with no file to write, read
    // back and remove.
    return SendBytes(form, true, text, "text/plain; charset=utf-8", name, ".log", nullptr);
}

void WLGeneratePDF(LWebletForm& form) {
    std::unique_ptr<LProfile> business = OpenBusinessOrAnswer(form);
    if (!business)
        return;
    long long type = 0;
    const char* key = form.GetParm("key");
    // The key stands in for the name both when the parameter is absent and, by the test below,
    // when it is sent empty.
    const char* name = form.GetParm("name", key);
    if (!*name)
        name = key;
    // Only 1 to 4 pass, so the switch's default case is exactly 4, the credit note.
    if (!WLParseNumberInRange(form.GetParm("type"), 1, 4, type)) {
        WLAnswerNotFound(form);
        return;
    }
    switch (type) {
    case 1:
        SendDocument<LInvoicePrinterData, LInvoice>(form, *business, key, name, LInvoiceOpen);
        break;
    case 2:
        SendDocument<LOrderPrinterData, LOrder>(form, *business, key, name, LOrderOpen);
        break;
    case 3:
        SendDocument<LQuotePrinterData, LQuote>(form, *business, key, name, LQuoteOpen);
        break;
    default:
        SendDocument<LCreditNotePrinterData, LCreditNote>(form, *business, key, name,
                                                          LCreditNoteOpen);
        break;
    }
}

void WLPackingSlipSaveAsPDF(LWebletForm& form) {
    std::unique_ptr<LProfile> business = OpenBusinessOrAnswer(form);
    if (!business)
        return;
    const char* id = form.GetParm("id");
    LStringLongTemplate<char> name;
    // Made before id is checked, but used only after SendDocument has found the invoice. An id of
    // 1042 gives "梱包明細書：1042.pdf".
    name.sprintf("梱包明細書：%s", id);
    SendDocument<LPackingSlipPrinterData, LInvoice>(form, *business, id, name.c_str(),
                                                    LInvoiceOpen);
}

void WLReceiptSaveAsPDF(LWebletForm& form) {
    std::unique_ptr<LProfile> business = OpenBusinessOrAnswer(form);
    if (!business)
        return;
    const char* id = form.GetParm("id");
    // Payments are checked here by hand because SendDocument needs a function that opens a record,
    // and this check only tests that one exists.
    if (!PaymentExists(*business, id)) {
        WLAnswerNotFound(form);
        return;
    }
    LStringLongTemplate<char> name;
    name.sprintf("領収書-%s", id);
    LPaymentPrinterData data(*business, id);
    GeneratePDFReport(form, data, name.c_str());
}

void WLShipLabelSaveAsPDF(LWebletForm& form) {
    std::unique_ptr<LProfile> business = OpenBusinessOrAnswer(form);
    if (!business)
        return;
    LHashTableTemplate<char> values;
    if (!WLReadSessionValues(form, "shipLabelSaveAsPDF", values)) {
        WLAnswerNotFound(form);
        return;
    }
    // Both texts are copied into strings of their own, so they stay valid while the label is
    // drawn, whatever happens to the session's fields.
    const std::string id = values.GetParm("id", "");
    const std::string instructions = form.pSession->GetParm("instructions");
    if (!CheckDocument<LInvoice>(form, *business, id.c_str(), LInvoiceOpen))
        return;
    LStringLongTemplate<char> name;
    name.sprintf("%s 出荷ラベル", id.c_str());
    LShipLabelPrinterData data(*business, id.c_str(), instructions.c_str());
    GeneratePDFReport(form, data, name.c_str());
    // Removed after the attempt whether or not the label was sent, as the result is not looked at.
    // The earlier returns leave both fields in the session.
    form.pSession->DeleteField("shipLabelSaveAsPDF");
    form.pSession->DeleteField("instructions");
}

void WLGenerateLog(LWebletForm& form) {
    LHashTableTemplate<char> values;
    if (!WLReadSessionValues(form, "generateLog", values)) {
        WLAnswerNotFound(form);
        return;
    }
    const char* name = values.GetParm("name", "");
    // Without a name the download is called "log.log".
    GenerateLog(form, values.GetParm("text", ""), *name ? name : "log");
}

void WLBrowserTimeText(const char* text, char* out) {
    std::string printable;
    // Collects at most 69 bytes, a little over the 64 that are kept, so a UTF-8 character crossing
    // the limit is there whole when the cut decides where to end. Control characters are dropped,
    // line ends among them, which keeps the text on one log line; bytes from 0x80 up pass, as they
    // belong to longer characters.
    for (const char* p = text; *p && printable.size() <= kWLBrowserTimeBytes + 4; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte != 0x7F)
            printable += *p;
    }
    LCharsetsCopyCut(out, kWLBrowserTimeBytes + 1, printable.c_str(), printable.size());
}

void WLInvoicePrintLog(LWebletForm& form) {
    const char* id = form.GetParm("id");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    LInvoice invoice;
    // The order matters: business is tested before it is dereferenced, and the key before it is
    // used to open the invoice.
    if (business && WLIsRequestKey(id) && LInvoiceOpen(*business, invoice, id)) {
        char when[kWLBrowserTimeBytes + 1];
        WLBrowserTimeText(form.GetParm("currentDateTimeBrowser"), when);
        LStringLongTemplate<char> line;
        line.sprintf("%s請求書%sが%sにより印刷されました。\r\n", when, id,
                     form.pSession->GetParm(kLWebletSessionUserKey));
        LInvoicePrintLogLine(invoice, line.c_str());
    }
    // The answer is the same empty text whether or not a line was logged, so the browser cannot
    // tell the two apart.
    WLWritePlainAnswer(form, "", 0);
}
