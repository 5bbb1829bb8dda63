#pragma once
// The message every command of a part of the program that is not built yet shows: one
// informational alert with "OK" over the parent view's window, asked through the
// question seam with the main menu held disabled. Never a stand-in window.

#include "llib/gen/LNotYetAvailableText.h"

class QWidget;

void LShowNotYetAvailable(QWidget* parentView);
