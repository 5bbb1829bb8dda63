#pragma once
// The close-time usage steps of the main window and the rate prompt they may open.

class QWidget;

// The rate prompt: four choices, each opening the rating page; closing it does nothing.
void RateItDialogOpen(QWidget* parentView);
// Counts the day and the run, opens the long-term page when due (with the user's
// agreement) and the rate prompt at the ninth run, then saves the command counts.
void LMainWindowUsageStepsAtClose();
