#pragma once
// The preview window of a customer's statement, with or without its print command.

#include "app/print/LReportPrinterData.h"

class QWidget;

// Shows the statement of the filled printer data under the kind text; true when it was
// printed from the preview.
bool LStatementPrintPreview(QWidget* parent, LStatementPrinterData& data, bool noPrint,
                            const char* kind);
