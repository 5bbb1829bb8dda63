#pragma once
// The definitions of the output templates, for the files that instantiate them for the
// printer-data classes (LOutputTemplates*.cpp); they include the composers' headers
// before this one. Others include LOutputTemplates.h.

#include "app/net/LOutputPDF.h"
#include "app/net/LOutputPrinting.h"
#include "app/net/LOutputSave.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendJobPDF.h"
#include "app/net/LSendJobSteps.h"
#include "app/net/LSendMembers.h"
#include "app/net/LSendWindowSteps.h"
#include "app/print/LPrintFunctionTemplate.h"
#include "app/print/LPrintPaperSettings.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LPrintSurface.h"

// A text field of a job, null read as empty.
inline const char* LSendJobText(const char* text) {
    return text ? text : "";
}

// Renders the document into the job's own file named name; false with the error set.
template <class Data>
bool LSendRenderPDF(LProcessInterface& process, LSendJobPDF& pdf, const char* name, Data* data,
                    int paper) {
    LStringLongTemplate<char> reason;
    if (!data)
        reason = "文書がありません";
    else if (pdf.Create(name, reason) &&
             LOutputWritePDF(pdf.Path(), *data, static_cast<LPrint::PaperSize>(paper), reason))
        return true;
    LSendSetPDFError(process, reason.c_str());
    return false;
}

template <class Data>
LProcessResult Process(LProcessInterface& process, LEmailPrintProcess<Data>& job) {
    const char* to = LSendJobText(job.szTo);
    const char* html = LSendJobText(job.szHTMLBody);
    // Status.
    process.SetStatus("電子メールを送信中", 0);
    process.SetStatus(to, 1);
    // Stopped before anything is made.
    if (process.IsToStop())
        return kLProcessStopped;
    if (!LSendCheckRecipients(process, to))
        return kLProcessFailed;
    // 3-4. The PDF in the job's own place, unless the message is HTML.
    LSendJobPDF pdf;
    const char* attachment = nullptr;
    if (!html[0]) {
        char name[kLFixedBufferSize];
        LSendJobPDFName(name, job.szPDFName);
        if (!LSendRenderPDF(process, pdf, name, job.pData, job.iPaperSize))
            return kLProcessFailed;
        attachment = pdf.Path();
    }
    // 5-7. The dispatcher; 8. the file goes with pdf.
    return LSendDispatch(process, to, LSendJobText(job.szSubject), LSendJobText(job.szBody), html,
                         attachment);
}

template <class Data>
LProcessResult Process(LProcessInterface& process, LFaxPrintProcess<Data>& job) {
    const char* number = LSendJobText(job.szFaxNumber);
    // Status.
    process.SetStatus("Faxをプリント中...", 0);
    process.SetStatus(number, 1);
    // Stopped before anything is made.
    if (process.IsToStop())
        return kLProcessStopped;
    // A number or gateway the mail cannot go to is refused before the PDF is made.
    char address[kLFixedBufferSize];
    if (!LFaxGatewayAddress(process, number, address))
        return kLProcessFailed;
    // 3-4. The PDF in the job's own place.
    LSendJobPDF pdf;
    char name[kLFixedBufferSize];
    LSendJobFaxPDFName(name);
    if (!LSendRenderPDF(process, pdf, name, job.pData, job.iPaperSize))
        return kLProcessFailed;
    // The gateway; 6. the file goes with pdf.
    LFaxSendPDFProcess gateway;
    gateway.szFaxNumber = number;
    gateway.szPDFPath = pdf.Path();
    return Process(process, gateway);
}

template <class Job>
LProcessResult LRunSendJob(QWidget* parent, const char* caption, Job& job) {
    LSendWindowSteps* steps = parent ? LSendGetWindowSteps() : nullptr;
    if (steps)
        return steps->RunWithProgress(
            parent, caption, [&job](LProcessInterface& process) { return Process(process, job); });
    LProcessInterfaceVoid process;
    return Process(process, job);
}

// The name a PDF offered instead of a print proposes: the one the document's PDF gets
// when it is saved as PDF (business, kind, number), an envelope's customer.
void LOutputPrintPDFName(LStatementPrinterData& data, char* out);
void LOutputPrintPDFName(LReportPrinter& data, char* out);
void LOutputPrintPDFName(LEnvelopePrinterData& data, char* out);
template <class Data>
void LOutputPrintPDFName(Data& data, char* out) {
    char prefix[kLFixedBufferSize];
    LSendPDFPrefix(data.profile, LSendMemberOf(data), prefix);
    if (!LOutputNameFromPrefix(out, prefix, LOutputDocumentKey(data)))
        out[0] = 0;
}

template <class Data>
bool LQVPrintToPrinterCopySettings(LProfile& business, QWidget* parent, Data& data) {
    // 1-3. The panel's settings from the paper, and the composer.
    LPrintSettings settings = LPrintSettingsForPaperSize(LOutputPaperSize(data));
    LPrintFunctionTemplate<Data> function(data);
    // 4-5. The installed print panel finds the active window itself. Without a printer, or
    // when the printer does not take the job, the user is told and may have a PDF instead.
    LPrintRoute route = LOutputPrintRoute(parent, kLOutputHasPDF<Data>);
    if (route == LPrintRoute::kPrint) {
        LPrintOutcome outcome;
        const bool printed =
            LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, function, &outcome);
        route = LOutputPrintAfter(parent, printed, outcome, kLOutputHasPDF<Data>);
        if (printed) {
            // The option keeps the business's paper, never the printout's turn.
            LPrintKeepBusinessPaperSize(business);
            return true;
        }
    }
    if constexpr (kLOutputHasPDF<Data>)
        if (route == LPrintRoute::kSavePDF) {
            char folder[kLFixedBufferSize], path[kLFixedBufferSize];
            LOutputGetSavePDFFolder(folder);
            LOutputPrintPDFName(data, path);
            LOutputSavePDFThroughPanel(parent, data, path, folder, true);
        }
    return false;
}

template <class Data>
bool LQVPrintToDefaultPrinter(Data& data) {
    LPrintFunctionTemplate<Data> function(data);
    return LPrinter::PrintToDefaultPrinterV(function);
}

// Writes the PDF of the document to path; false after an alert when it was not written.
template <class Data>
bool LOutputSavePDF(QWidget* parent, Data& data, const char* path) {
    LStringLongTemplate<char> reason;
    if (LOutputWritePDF(path, data, LOutputPaperSize(data), reason))
        return true;
    LOutputAlertPDFFailed(parent, reason.c_str());
    return false;
}

// The save panel proposing path (in and out) in folder (in and out), then the PDF.
template <class Data>
bool LOutputSavePDFThroughPanel(QWidget* parent, Data& data, char* path, char* folder,
                                bool keepFolder) {
    LSendWindowSteps* steps = parent ? LSendGetWindowSteps() : nullptr;
    if (!steps || !steps->BrowseSavePDF(parent, path, folder))
        return false;
    if (keepFolder)
        LOutputKeepSavePDFFolder(folder);
    if (LOutputRefuseLockedFile(parent, path))
        return false;
    return LOutputSavePDF(parent, data, path);
}

template <class Data>
bool LAppSaveToPDFDefaultFolder(QWidget* parent, Data& data, const char* prefix, char* folder) {
    char path[kLFixedBufferSize];
    if (!LOutputNameFromPrefix(path, prefix, LOutputDocumentKey(data))) {
        LOutputAlertNoFileName(parent);
        return false;
    }
    return LOutputSavePDFThroughPanel(parent, data, path, folder, false);
}

template <class Data>
bool LAppSaveToPDFInFolder(QWidget* parent, Data& data, const char* prefix, const char* folder) {
    char name[kLFixedBufferSize], path[kLFixedBufferSize];
    if (!LOutputNameFromPrefix(name, prefix, LOutputDocumentKey(data)) ||
        !LOutputPDFPathInFolder(path, folder, name)) {
        LOutputAlertNoFileName(parent);
        return false;
    }
    return LOutputSavePDF(parent, data, path);
}

template <class Data>
bool LAppSaveToPDF(QWidget* parent, Data& data) {
    char folder[kLFixedBufferSize], path[kLFixedBufferSize] = {};
    LOutputGetSavePDFFolder(folder);
    return LOutputSavePDFThroughPanel(parent, data, path, folder, true);
}

// The explicit instantiations for one printer-data class, one family of templates each.
#define L_OUTPUT_INSTANTIATE_PRINT(Data)                                                           \
    template bool LQVPrintToPrinterCopySettings<Data>(LProfile&, QWidget*, Data&);                 \
    template bool LQVPrintToDefaultPrinter<Data>(Data&)
#define L_OUTPUT_INSTANTIATE_JOBS(Data)                                                            \
    template LProcessResult Process<Data>(LProcessInterface&, LEmailPrintProcess<Data>&);          \
    template LProcessResult Process<Data>(LProcessInterface&, LFaxPrintProcess<Data>&);            \
    template LProcessResult LRunSendJob<LEmailPrintProcess<Data>>(QWidget*, const char*,           \
                                                                  LEmailPrintProcess<Data>&);      \
    template LProcessResult LRunSendJob<LFaxPrintProcess<Data>>(QWidget*, const char*,             \
                                                                LFaxPrintProcess<Data>&)
#define L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(Data)                                                  \
    template bool LAppSaveToPDFDefaultFolder<Data>(QWidget*, Data&, const char*, char*)
#define L_OUTPUT_INSTANTIATE_IN_FOLDER(Data)                                                       \
    template bool LAppSaveToPDFInFolder<Data>(QWidget*, Data&, const char*, const char*)
#define L_OUTPUT_INSTANTIATE_SAVE_PANEL(Data) template bool LAppSaveToPDF<Data>(QWidget*, Data&)
