#pragma once
// Turning a quick cash sale into a full invoice in the invoice editor.

class LProfile;
class LQInvoiceDialog;
class QWidget;

// True when the editor recorded the invoice; the sale then closes. Until the editor can
// take a sale over, the not-yet-available message shows and the sale stays open with its
// lines.
bool LOpenInvoiceFromQ(QWidget* parentView, LProfile& business, const LQInvoiceDialog* sale);
