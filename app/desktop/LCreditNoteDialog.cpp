#include "app/desktop/LCreditNoteDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenCreditNoteDialog(QWidget* parentView, LProfile&, const char*, const char*, bool, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}
