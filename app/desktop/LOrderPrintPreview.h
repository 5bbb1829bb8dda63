#pragma once
// Printing and the print preview of one order or quote over a window. They come with the
// document output part of the program: until then the operator is told they are not
// available and they answer false.

class LProfile;
class QWidget;

// Shows the order of that key; true when it was printed from the preview.
bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key);
// The print panel for the order of that key; true when it was printed.
bool LOrderPrint(LProfile& business, const char* key, QWidget* parentView);
bool LQuotePrintPreview(QWidget* parentView, LProfile& business, const char* key);
bool LQuotePrint(LProfile& business, const char* key, QWidget* parentView);
