#pragma once
// The message every command of a part of the program that is not built yet shows: one
// informational alert with "OK" over the parent view's window, asked through the
// question seam with the main menu held disabled. Never a stand-in window.

#include "llib/gen/LNotYetAvailableText.h"

class QWidget;

void LShowNotYetAvailable(QWidget* parentView);

// Makes the frame windows' platform-integration commands (the companion-program
// catalogue, the related-programs dialog) show the message; the about-box hook and the
// bug report's text hooks stay as they are.
void LFrameWindowHooksUseNotYetAvailable();
