#pragma once
// A customer's statement from the customer list: printed, previewed, e-mailed, faxed or
// saved as PDF, each after the operator chose its period.

#include "app/desktop/LCustomerStatementGenerate.h"

class LProfile;
class QWidget;

// The statement command a customer's preferred sending method asks for: fax (3), e-mail
// (2), otherwise print.
int LCustomerStatementCommand(int preferredMethod);

// The period dialog, then the statement sorted by date, oldest first; nothing when the
// dialog was cancelled. True when it was not.
bool LCustomerStatementOutput(QWidget* parentView, LProfile& business, const char* customer,
                              CustomerStatementActionType action);
