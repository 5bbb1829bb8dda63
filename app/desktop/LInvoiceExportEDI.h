#pragma once
// An invoice exported as an EDI text file (X12 810) for the customer's purchasing system.

class LProfile;
class QWidget;

// Shows the export's details dialog and writes the invoice of that key to path whole.
// False when the dialog was cancelled, and after an alert naming the invoice or the file
// when the invoice does not open or the file cannot be written.
bool InvoiceExportToEDI(LProfile& business, const char* key, QWidget* parent, const char* path);
