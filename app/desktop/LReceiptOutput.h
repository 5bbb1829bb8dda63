#pragma once
// A recorded payment or refund of "Payments" sent out as a receipt: printed, e-mailed,
// faxed and saved as PDF, on the business's paper or, with Receipt/SmallReceipt, the
// small receipt. Nothing is logged on the payment. The callers take no error text back:
// a failure is told in an alert over the view, or without a view in the day log.

class LProfile;
class QWidget;

// The print panel; true when printed.
bool LPaymentPrint(LProfile& business, const char* key, QWidget* parent);
// The given address or the customer's. Only an invalid stored address is asked for, in
// the details prompt (as promptIfInvalid says, worded for refunds or payments), where the
// user may choose the receipt in the message body. True when sent.
bool LPaymentEmail(LProfile& business, const char* key, const char* address, bool useGivenAddress,
                   bool promptIfInvalid, QWidget* parent, bool refunds);
// The customer's number, always asked for with a view; true when sent.
bool LPaymentFax(LProfile& business, const char* key, QWidget* parent);
// The save panel starting in folder (kLFixedBufferSize bytes), which receives the folder
// chosen; true when written.
bool LPaymentSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder);
// Into folder without the save panel.
bool LPaymentSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                               const char* folder);
