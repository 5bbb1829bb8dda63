#pragma once
// Downloads of the browser: every printable thing of the session's business as a file,
// drawn on the request's thread by the composers the desktop prints with into a private
// temporary file (LSendJobPDF), read back, sent as an attachment and removed on every
// path; a report's CSV and a send log go straight into the answer. Which business is
// always the session's; every key must name a record of it.

#include "app/data/LProfile.h"
#include "llib/web/LWebletForm.h"

// "generatepdf": an invoice, order, quote or credit note ("type" 1-4, "key", "name").
void WLGeneratePDF(LWebletForm& form);
// "packingslipsaveaspdf" and "receiptsaveaspdf": invoice or payment "id".
void WLPackingSlipSaveAsPDF(LWebletForm& form);
void WLReceiptSaveAsPDF(LWebletForm& form);
// "shiplabelsaveaspdf": the invoice of session value "shipLabelSaveAsPDF" with the
// session's "instructions"; both are removed.
void WLShipLabelSaveAsPDF(LWebletForm& form);
// "generatereportperiod": the report of session value "periodReport", PDF or CSV.
void WLGenerateReportPeriod(LWebletForm& form);
// "generateStatement": the statement of session value "generateStatement".
void WLGenerateStatement(LWebletForm& form);
// "generatelog": the text of session value "generateLog".
void WLGenerateLog(LWebletForm& form);
// "invoiceprintlog": a line in the invoice's send log that the browser printed it.
void WLInvoicePrintLog(LWebletForm& form);

// The browser's date and time text as it goes into a log: printable, at most 64 bytes,
// cut on a whole character (out has kWLBrowserTimeBytes + 1 bytes).
inline constexpr size_t kWLBrowserTimeBytes = 64;
void WLBrowserTimeText(const char* text, char* out);

// The generators of the downloads: the PDF drawn into a private temporary file, sent as
// the attachment "<name>.pdf" and removed; the report's CSV written in memory and sent as
// "<name>.csv" (the same bytes its file would hold); the log's text sent as it is as
// "<name>.log". A file that cannot be made, drawn or read, or would be empty, answers 500
// with a page. True when sent whole.
// GeneratePDFReport is instantiated for the printer-data classes of the downloads and
// LReportPrinter (whose paper is the report's).
template <class Data>
bool GeneratePDFReport(LWebletForm& form, Data& data, const char* name);
class LReportPrinter;
bool GenerateCSVReport(LWebletForm& form, LReportPrinter& printer, const char* name);
bool GenerateLog(LWebletForm& form, const char* text, const char* name);
