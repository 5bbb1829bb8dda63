#pragma once
// Window states the window manager keeps apart from the size.

class QWidget;

// Brings a minimised top-level window back as it was before (maximised stays maximised,
// full screen stays full screen); nothing for one that is not minimised.
void LRestoreFromMinimized(QWidget* top);
