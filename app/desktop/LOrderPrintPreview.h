#pragma once
// The print preview of one order or quote over a window. It comes with the document
// output part of the program: until then the operator is told it is not available and it
// answers false.

class LProfile;
class QWidget;

// Shows the order of that key with the title; true when it was printed from the preview.
bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key,
                        const char* title);
bool LQuotePrintPreview(QWidget* parentView, LProfile& business, const char* key);
