#pragma once
// The print preview of one order or quote over a window: the operator reads the document
// as it prints, acts on it from there and may print it.

class LProfile;
class QWidget;

// Shows the order of that key under the kind text ("Order" or "Recurring Order"); the
// order editor's own preview passes noEdit. True when it was printed from the preview.
bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key, const char* kind,
                        bool noEdit);
// The quote of that number: the settings sheet's sample passes noPrint and noLayout, the
// quote editor's preview noEdit. True when it was printed from the preview.
bool LQuotePrintPreview(LProfile& business, const char* number, QWidget* parentView, bool noPrint,
                        bool noLayout, bool noEdit);
