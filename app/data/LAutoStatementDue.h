#pragma once
// Which customers the automatic statements go to, and the company's record of the last
// run. AutoStatementOption (option record "Company", default 1): 0 or 1 sends to the
// customers whose "OldestDue" day is over, any other value to those whose "Balance" is
// above 0. Values that are no date or no whole number make a customer not due.

#include "llib/gen/LRecord.h"

#include <ctime>

class LBusinessStore;

inline constexpr int kLAutoStatementOptionDefault = 1;

// The company's AutoStatementOption; the default when it is no whole number.
int LAutoStatementReadOption(const LBusinessStore& business);
// Whether the customer is due a statement at now.
bool LAutoStatementIsDue(const LRecord& customer, int option, time_t now);
// Today's date ("%.4d-%.2d-%.2d", local) into the company's LastAutoStatement, saved at
// once; false when it could not be saved.
bool LAutoStatementWriteLastRun(const LBusinessStore& business, time_t now);
