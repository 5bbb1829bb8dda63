#pragma once
// The XML imports of invoices and orders handed over to the main window: alerts without a
// parent window, and each recorded document opened in its editor over parent before the
// next one is read.

class LProfile;
class QWidget;

// True when every document of the file was recorded.
bool ImportInvoice(const char* path, LProfile& business, QWidget* parent);
bool ImportOrder(const char* path, LProfile& business, QWidget* parent);
