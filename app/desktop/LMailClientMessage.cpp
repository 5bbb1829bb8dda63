#include "app/desktop/LMailClientMessage.h"

#include "llib/qt/LNotYetAvailable.h"

void LMailClientOpenMessage(QWidget* parentView, const char*, const char*, const char*) {
    LShowNotYetAvailable(parentView);
}
