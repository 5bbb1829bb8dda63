// The output templates of statements, list reports and the send log.

#include "app/print/LReportComposer.h"
#include "app/print/LSendLogPrintout.h"
#include "app/print/LStatementComposer.h"

#include "app/net/LOutputTemplatesImpl.h"
#include "app/net/LSendMembers.h"

// Puts out the output templates for statements and reports, and the print form alone for the send
// log. Two overloads name the PDFs: a statement's name comes from the profile and the customer
// key, a report's from the profile and its title. The two LAppSaveToPDF overloads first fetch the
// save folder, then pass it with the caller's path buffer to the save panel.
void LOutputPrintPDFName(LStatementPrinterData& data, char* out) {
    LSendStatementPDFName(data.profile, data.customerKey, out);
}

void LOutputPrintPDFName(LReportPrinter& data, char* out) {
    LOutputReportFileName(data.profile, data.report.szTitle, out);
}

L_OUTPUT_INSTANTIATE_PRINT(LStatementPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LStatementPrinterData);
L_OUTPUT_INSTANTIATE_SAVE_PANEL(LStatementPrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LReportPrinter);
L_OUTPUT_INSTANTIATE_JOBS(LReportPrinter);
L_OUTPUT_INSTANTIATE_SAVE_PANEL(LReportPrinter);

L_OUTPUT_INSTANTIATE_PRINT(LLogPrinterData);

bool LAppSaveToPDF(QWidget* parent, LStatementPrinterData& data, char* path) {
    char folder[kLFixedBufferSize];
    LOutputGetSavePDFFolder(folder);
    // The result is the panel's own. The folder buffer ends with this call, while path belongs to
    // the caller.
    return LOutputSavePDFThroughPanel(parent, data, path, folder, true);
}

bool LAppSaveToPDF(QWidget* parent, LReportPrinter& data, char* path) {
    char folder[kLFixedBufferSize];
    LOutputGetSavePDFFolder(folder);
    return LOutputSavePDFThroughPanel(parent, data, path, folder, true);
}
