/*
 * Ends the modal session on destruction and makes a plain Close shut the window at once through
 * DirectClose.
 */
#include "llib/qt/LProcessDialog.h"

LProcessDialogRunInterface::~LProcessDialogRunInterface() {
    CloseModalWindow();
    pParentWindow = nullptr;
}

bool LProcessDialogRunInterface::DirectOpen(QWidget* parentView) {
    pOpenedView = parentView;
    return LProgressDialog::DirectOpen(parentView);
}

void LProcessDialogRunInterface::Close() {
    DirectClose(pOpenedView);
}
