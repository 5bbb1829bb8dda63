#pragma once
// How a generated report leaves the program, from the report window and from the customer
// list alike: printed through the print panel, previewed, sent by e-mail or fax, saved as
// PDF or as CSV. Each only reads the report.

class LMacWindow;
class LReportBase;
class QWidget;

void LReportOutputPrint(QWidget* view, LReportBase& report);
// kind is the preview's name of the report ("Report", "Customer Report").
void LReportOutputPreview(QWidget* view, LReportBase& report, const char* kind);
// Asks for the recipient (remembered in Settings/ReportEmail) and sends the report as a
// PDF attachment; a failed send offers the e-mail settings.
void LReportOutputEmail(QWidget* view, LReportBase& report);
// Asks for the number (Settings/ReportFax); the progress window reports a failure.
void LReportOutputFax(QWidget* view, LReportBase& report);
// The save panel in the PDF folder, proposing "company title".
void LReportOutputSavePDF(QWidget* view, LReportBase& report);
// The save panel in the documents folder, proposing "company title.csv"; a file that
// cannot be written gets an alert naming it.
void LReportOutputSaveCSV(LMacWindow& window, LReportBase& report);

// The proposed file name: "company title" and the extension, the name part cut at 49
// bytes on a whole character, every '/' made '-'. out holds kLFixedBufferSize bytes.
void LReportOutputProposedName(LReportBase& report, const char* extension, char* out);
