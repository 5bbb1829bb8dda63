#include "app/desktop/LApplyCreditNoteDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenApplyCreditNoteDialog(QWidget* parent, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(parent);
    return false;
}
