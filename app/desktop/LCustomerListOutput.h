#pragma once
// What the customer list prints, sends and exports about its customers: the statements,
// the list report, envelopes, shipping labels and the mail-merge CSV file.

#include <string>
#include <vector>

class LProfile;
class QWidget;

// Runs the output command (1013, 1014, 2001-2018, 4021, 5001-5005) for the customers, in
// list order; true when something was produced. Until the output exists it says that it
// is not available and answers false.
bool LCustomerListRunOutput(QWidget* parentView, LProfile& business, int command,
                            const std::vector<std::string>& customers);
