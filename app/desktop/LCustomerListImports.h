#pragma once
// The customer list's imports that come with the import wizards: customers from a CSV
// file and from another business.

class LProfile;
class QWidget;

// Runs the import over the parent view; true when customers were imported. Until the
// wizards exist each says that it is not available and answers false.
bool LCustomerListImportFromCSV(QWidget* parentView, LProfile& business);
bool LCustomerListImportFromBusiness(QWidget* parentView, LProfile& business);
