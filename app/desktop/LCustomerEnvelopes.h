#pragma once
// Envelopes to the customers chosen in the customer list: printed one job per customer,
// or saved as PDF files, several into one folder ("封筒印刷 <customer>.pdf") with one
// question per file already there unless the operator lets the answer stand.

#include <string>
#include <vector>

class LMacWindow;
class LProfile;

// Each customer's envelope through its own print panel; empty keys are skipped.
void LCustomerEnvelopesPrint(LMacWindow& window, LProfile& business,
                             const std::vector<std::string>& customers);

// Fewer than two customers: the current one's envelope through the save panel. Several:
// into a chosen folder. The folder is kept in "Envelope"/"SaveFolder".
void LCustomerEnvelopesSaveToPDF(LMacWindow& window, LProfile& business, const std::string& current,
                                 const std::vector<std::string>& customers);
