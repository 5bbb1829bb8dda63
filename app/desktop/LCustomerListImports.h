#pragma once
// The customer list's imports that come with the import wizards: customers from a CSV
// file and from another business.

class LProfile;
class QWidget;

// Runs the import over the parent view; true when the wizard was finished or the dialog
// closed with "インポート".
bool LCustomerListImportFromCSV(QWidget* parentView, LProfile& business);
bool LCustomerListImportFromBusiness(QWidget* parentView, LProfile& business);
