/*
 * Shows the not-yet-available notice and returns an empty key, whatever was asked for.
 */
#include "app/desktop/LCreditNoteSelector.h"

#include "llib/qt/LNotYetAvailable.h"

std::string LSelectCreditNote(QWidget* parentView, LProfile&, LCreditNoteChoice, const char*) {
    LShowNotYetAvailable(parentView);
    return {};
}
