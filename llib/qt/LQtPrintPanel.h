#pragma once
// The print panel of the desktop: Qt's print dialog over the CUPS queues, asked through
// the question seam so that tests can script the settings chosen. It starts from the
// job's printer (the default one when that is not a queue), paper, orientation, copies
// and page range; OK writes the choice back into the job's settings, Cancel leaves them
// as they were.

#include "llib/graphics/LPrintInfo.h"
#include "llib/qt/LGuiQuestions.h"

class QWidget;

class LQtPrintPanel : public LPrintPanel {
public:
    // Installs itself for its lifetime.
    LQtPrintPanel();
    ~LQtPrintPanel() override;
    LQtPrintPanel(const LQtPrintPanel&) = delete;
    LQtPrintPanel& operator=(const LQtPrintPanel&) = delete;

    // Modal over the view's window, or over the active window without a view; the main
    // menu stays disabled meanwhile.
    bool Run(LPaintView* parent, LPrintInfo& info) override;
};

// The print-panel question answered by Qt's print dialog, modal over the window (the
// active window without one).
LGuiAnswer LQtAskPrintDialog(QWidget* parent, const LGuiQuestion& question);
