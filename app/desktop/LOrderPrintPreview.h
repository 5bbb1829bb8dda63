#pragma once
// The print preview of one order over a window.

class LProfile;
class QWidget;

// Shows the order of that key with the title; true when it was printed from the preview.
// Until the preview window exists it says that it is not available and answers false.
bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key,
                        const char* title);
