#include "app/desktop/LItemDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenItemDialog(QWidget* parentView, LProfile&, char*, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}
