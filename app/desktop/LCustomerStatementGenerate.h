#pragma once
// One customer's statement produced on request: printed, previewed, e-mailed, faxed or
// saved as PDF, over the filled printer data. The statement dialogs and the customer
// list call it once per customer.

#include "app/print/LReportPrinterData.h"

#include <cstdint>

class LProfile;
class QWidget;

enum CustomerStatementActionType : int32_t {
    kStatementActionPrint = 0,
    kStatementActionPreview = 1,
    kStatementActionEmail = 2,
    kStatementActionFax = 3,
    kStatementActionSaveToPDF = 4,
};

// The kind text of the statement's preview.
inline constexpr const char* kCustomerStatementsKind = "Customer Statements";

// Every window it opens (prompt, progress, alert, panel, preview) has the view as its
// parent. An action outside 0-4 does nothing.
void LQVCustomerStatementGenerate(LProfile& business, QWidget* parentView,
                                  CustomerStatementActionType action, LStatementPrinterData& data);

// The printer data of one statement: no paper flags, no document, the customer's key
// and the period; the key must outlive the data.
void LStatementPrinterDataFill(LStatementPrinterData& data, int periodKind, int64_t periodStart,
                               int64_t periodEnd, bool sortByDate, bool ascending);
