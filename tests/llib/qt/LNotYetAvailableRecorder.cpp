// Counts the not-yet-available messages instead of showing them.
#include "llib/qt/LNotYetAvailable.h"

int gNotYetAvailableCalls = 0;

void LShowNotYetAvailable(QWidget*) {
    ++gNotYetAvailableCalls;
}
