#include "app/desktop/LCustomerStatements.h"

#include "app/desktop/LCustomerListCommands.h"
#include "llib/qt/LNotYetAvailable.h"

namespace {

constexpr int kMethodEmail = 2;
constexpr int kMethodFax = 3;

bool NotYetAvailable(QWidget* parentView) {
    LShowNotYetAvailable(parentView);
    return false;
}

} // namespace

int LCustomerStatementCommand(int preferredMethod) {
    switch (preferredMethod) {
    case kMethodFax:
        return kLCustomerListCmStatementFax;
    case kMethodEmail:
        return kLCustomerListCmStatementEmail;
    default:
        return kLCustomerListCmStatementPrint;
    }
}

bool LCustomerStatementPrint(QWidget* parentView, LProfile&, const char*) {
    return NotYetAvailable(parentView);
}

bool LCustomerStatementPreview(QWidget* parentView, LProfile&, const char*) {
    return NotYetAvailable(parentView);
}

bool LCustomerStatementEmail(QWidget* parentView, LProfile&, const char*) {
    return NotYetAvailable(parentView);
}

bool LCustomerStatementFax(QWidget* parentView, LProfile&, const char*) {
    return NotYetAvailable(parentView);
}

bool LCustomerStatementSaveToPDF(QWidget* parentView, LProfile&, const char*) {
    return NotYetAvailable(parentView);
}
