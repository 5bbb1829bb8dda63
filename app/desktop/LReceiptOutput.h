#pragma once
// A recorded payment or refund sent out as a receipt: printed, e-mailed, faxed and saved
// as PDF. Until their senders exist each says that it is not available and answers false.

class LProfile;
class QWidget;

// The print panel; true when printed.
bool LPaymentPrint(LProfile& business, const char* key, QWidget* parent);
// The given address or the customer's, the details prompt asked for an invalid one as
// the flag says; refunds picks the prompt's wording. True when sent.
bool LPaymentEmail(LProfile& business, const char* key, const char* address, bool useGivenAddress,
                   bool promptIfInvalid, QWidget* parent, bool refunds);
bool LPaymentFax(LProfile& business, const char* key, QWidget* parent);
// The save panel starting in folder (kLFixedBufferSize bytes), which receives the folder
// chosen; true when written.
bool LPaymentSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder);
// Into folder without the save panel.
bool LPaymentSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                               const char* folder);
