#pragma once
// The few ways every printable document leaves the program, written once over its
// printer-data class: the print panel, a PDF file, an e-mail with the PDF attached (or an
// HTML message) and a fax through the fax-by-e-mail gateway. The send functions of each
// document choose data, names, recipient and texts and call these. Window steps go
// through the installed LSendWindowSteps; the jobs themselves touch no window, so they
// run as well under a progress window as on a service or background thread.
//
// Instantiated for the printer-data classes of app/print, in LOutputTemplates*.cpp.

#include "app/data/LProfile.h"
#include "app/print/LReportPrinterData.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/graphics/LPaperSize.h"

class LReportPrinter;
class QWidget;

// The e-mail job. Pointers are the caller's for the job's run.
template <class Data>
struct LEmailPrintProcess {
    // One address or a comma-separated list; also the second status line.
    const char* szTo = "";
    const char* szSubject = "";
    const char* szBody = "";
    // Not empty: sent as the HTML alternative, and no PDF is rendered or attached.
    const char* szHTMLBody = "";
    // The attachment's file name without ".pdf"; empty for the default name.
    const char* szPDFName = "";
    Data* pData = nullptr;
    int iPaperSize = LPrint::kPaperA4;
};

// The fax job: the PDF of the document to the gateway.
template <class Data>
struct LFaxPrintProcess {
    const char* szFaxNumber = "";
    Data* pData = nullptr;
    int iPaperSize = LPrint::kPaperA4;
};

// The fax gateway job: a mail to number@gateway with the PDF (none when the path is null).
struct LFaxSendPDFProcess {
    const char* szFaxNumber = "";
    const char* szPDFPath = nullptr;
};

// The jobs answer 1 when asked to stop before they start, and 2 with an error text on the
// process interface when a recipient, fax number or gateway is refused, the PDF could
// not be written whole, or the dispatcher failed. A job's PDF lives in a private folder
// of its own only while it sends.
template <class Data>
LProcessResult Process(LProcessInterface& process, LEmailPrintProcess<Data>& job);
template <class Data>
LProcessResult Process(LProcessInterface& process, LFaxPrintProcess<Data>& job);
LProcessResult Process(LProcessInterface& process, const LFaxSendPDFProcess& job);

// Runs a job: under the desktop's progress window with the caption when there is a
// parent view, else directly on this thread with a process interface that never stops.
template <class Job>
LProcessResult LRunSendJob(QWidget* parent, const char* caption, Job& job);

// Prints through the print panel starting from the data's paper; after a printed job
// the business's PaperSize keeps only what the option may hold. True when printed.
template <class Data>
bool LQVPrintToPrinterCopySettings(LProfile& business, QWidget* parent, Data& data);

// Prints on the default printer with its default settings, without a panel. True when
// printed.
template <class Data>
bool LQVPrintToDefaultPrinter(Data& data);

// The save panel proposing "prefix key" (cleaned) in folder (kLFixedBufferSize bytes, in
// and out); true when written.
template <class Data>
bool LAppSaveToPDFDefaultFolder(QWidget* parent, Data& data, const char* prefix, char* folder);
// "prefix key.pdf" (cleaned) in folder, replacing a file of that name; true when written.
template <class Data>
bool LAppSaveToPDFInFolder(QWidget* parent, Data& data, const char* prefix, const char* folder);
// The same, asking before it replaces a file.
bool LAppSaveToPDFInFolderPromptOverwrite(QWidget* parent, LPackingSlipPrinterData& data,
                                          const char* prefix, const char* folder);
// The save panel in the user's PDF folder (Settings/SavePDFFolder), which it keeps.
template <class Data>
bool LAppSaveToPDF(QWidget* parent, Data& data);
// The statement's second form: path (kLFixedBufferSize bytes) proposes and receives the file.
bool LAppSaveToPDF(QWidget* parent, LStatementPrinterData& data, char* path);
// A report's, likewise.
bool LAppSaveToPDF(QWidget* parent, LReportPrinter& data, char* path);
