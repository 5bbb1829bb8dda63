#include "app/net/LStatementEmail.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"

namespace {

LProcessResult NotYetAvailable(char* errorText) {
    if (errorText)
        utf8strlcpy(errorText, "この機能はまだ使用できません。", kLFixedBufferSize);
    return kLProcessFailed;
}

} // namespace

LProcessResult LCustomerEmailStatement(LProfile&, const char*, const char*, LPrint::PaperSize,
                                       LProcessInterface&, LStatementPrinterData&,
                                       char* errorText) {
    return NotYetAvailable(errorText);
}

LProcessResult LCustomerEmailStatement(LProfile&, const LCustomer&, LPrint::PaperSize,
                                       LProcessInterface&, LStatementPrinterData&,
                                       char* errorText) {
    return NotYetAvailable(errorText);
}
