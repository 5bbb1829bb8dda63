#pragma once
// One customer's statement e-mailed as a PDF attachment, with no prompt and no window:
// for the automatic statement run, the automated e-mail thread and the service's
// statement page. Until it is built it answers failed with the not-yet-available text.

#include "app/print/LReportPrinterData.h"
#include "llib/gen/LProcessInterface.h"

class LCustomer;
class LProfile;

// To that address with the filled printer data; errorText (kLFixedBufferSize bytes) is
// empty after a send and holds the error text otherwise.
LProcessResult LCustomerEmailStatement(LProfile& business, const char* customer,
                                       const char* address, LPrint::PaperSize paperSize,
                                       LProcessInterface& process, LStatementPrinterData& data,
                                       char* errorText);
// The same to the customer's "Email".
LProcessResult LCustomerEmailStatement(LProfile& business, const LCustomer& customer,
                                       LPrint::PaperSize paperSize, LProcessInterface& process,
                                       LStatementPrinterData& data, char* errorText);
