#pragma once
// The automatic statement run: once through the business's customers, each customer that
// is due a statement (LAutoStatementDue.h) gets it by e-mail or on the default printer
// without further questions, over the automatic period. The run's date goes into the
// company's LastAutoStatement unless it was stopped.

#include "llib/gen/LProcessInterface.h"

class LProfile;
class QWidget;

struct LAutoStatementRunData {
    LProfile& pProfile;
    // Parent of the address prompts and of the alert that no statement was due.
    QWidget* pView;
    bool bEmail;
    bool bPrint;
};

// Done (0), or stopped (1) before a customer.
LProcessResult Process(LProcessInterface& process, LAutoStatementRunData& data);

// Runs the job under a progress window over the view: true when it was done.
bool LAutoStatementRun(LProfile& business, QWidget* parentView, bool email, bool print);
