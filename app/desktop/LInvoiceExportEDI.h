#pragma once
// An invoice exported as an EDI text file for the customer's purchasing system.

class LProfile;
class QWidget;

// Whether the export is built. A list command over many rows asks it first, so that the
// user hears once, not once a row, that it is not.
bool LInvoiceEDIExportAvailable();

// Shows the export's details dialog and writes the invoice of that key to path; false
// when the dialog was cancelled. Until the export exists it says that it is not
// available and answers false.
bool InvoiceExportToEDI(LProfile& business, const char* key, QWidget* parent, const char* path);
