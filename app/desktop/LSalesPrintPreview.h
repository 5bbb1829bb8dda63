#pragma once
// The print previews of one order and of one quote over a window.

class LProfile;
class QWidget;

// Shows the document of that key; true when it was printed from the preview. Until the
// preview window exists each says that it is not available and answers false.
bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key);
bool LQuotePrintPreview(LProfile& business, const char* key, QWidget* parentView, bool noPrint,
                        bool noEmail, bool noFax);
