/*
 * Shows the shared text as an informational alert over the parent view.
 */
#include "llib/qt/LNotYetAvailable.h"

#include "llib/qt/LAlert.h"

void LShowNotYetAvailable(QWidget* parentView) {
    PopupBoxInfo(parentView, kLNotYetAvailableText, "Tallion");
}
