/*
 * Shows the not-yet-available notice and returns an empty key list, without touching the profile.
 */
#include "app/desktop/LQuoteSelect.h"

#include "llib/qt/LNotYetAvailable.h"

std::string LSelectOpenQuotes(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return {};
}
