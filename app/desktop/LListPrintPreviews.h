#pragma once
// The print previews the record lists open for a list report and for a customer's
// envelope: the operator reads the page as it prints and may print it from there.

class LProfile;
class LReportBase;
class QWidget;

// The generated report under the kind text ("Customer Report" or "Report"); true when
// printed from the preview.
bool LReportPrintPreview(QWidget* parentView, LProfile& business, LReportBase& report,
                         const char* kind);
// The envelope to the customer, on the business's paper; true when printed from the
// preview.
bool LEnvelopePrintPreview(QWidget* parentView, LProfile& business, const char* customer);
