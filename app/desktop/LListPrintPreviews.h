#pragma once
// The print previews the record lists open for a list report and for a customer's
// envelope: the operator reads the page as it prints and may print it from there. Until
// the preview window exists each says that it is not available and answers false.

class LProfile;
class LReportBase;
class QWidget;

// The generated report under the window title; true when printed from the preview.
bool LReportPrintPreview(QWidget* parentView, LProfile& business, LReportBase& report,
                         const char* title);
// The envelope to the customer; true when printed from the preview.
bool LEnvelopePrintPreview(QWidget* parentView, LProfile& business, const char* customer);
