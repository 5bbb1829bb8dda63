/*
 * Hands the recipients, subject and body to Apple Mail without attachments, and shows an alert
 * over the parent view unless the result is kLProcessDone.
 */
#include "app/desktop/LMailClientMessage.h"

#include "llib/gen/LProductInfo.h"
#include "llib/platform/LEmailSendProcessAppleMail.h"
#include "llib/qt/LAlert.h"

void LMailClientOpenMessage(QWidget* parentView, const char* recipients, const char* subject,
                            const char* body) {
    LProcessInterfaceVoid process;
    if (LEmailSendProcessAppleMail(process, recipients, subject, body, nullptr, 0, false) !=
        kLProcessDone)
        PopupBoxInfo(parentView, kLMailClientStartFailed, kLProductShortName);
}
