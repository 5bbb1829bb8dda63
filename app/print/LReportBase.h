#pragma once
// The base of every list report (invoices, orders, payments, ageing, sales tax, the
// customer list and the others): the report's table and the texts printed above it. A
// report is constructed with its parameters, generated once by GenerateReport, and then
// shown, printed, saved as PDF or CSV by its caller; the report composer
// (LReportComposer.h) prints it.

#include "app/print/LReportTable.h"
#include "llib/gen/LString.h"

class LProfile;

// The summary pairs a report may print under its title.
inline constexpr int kLReportSummaryCount = 3;

class LReportBase {
public:
    // An empty report of the business over the column table: no rows, every text empty,
    // no sort column, portrait. showHeaderRow prints the column titles on every page,
    // drawFrame the table's frame and rules.
    LReportBase(LProfile& profile, const LVColDynamicGlobal* columns, bool showHeaderRow,
                bool drawFrame)
        : table(&profile, columns, {false, showHeaderRow, drawFrame, false}) {}
    virtual ~LReportBase() = default;
    LReportBase(const LReportBase&) = delete;
    LReportBase& operator=(const LReportBase&) = delete;

    // Fills the table, the count and the texts.
    virtual void GenerateReport() = 0;

    LReportTable table;
    // The records the report counted; 0: nothing to report.
    int iCount = 0;
    char szTitle[kLFixedBufferSize] = {};
    // The period, or the date the amounts stand at.
    char szSubTitle[kLFixedBufferSize] = {};
    // Printed before the sub-title ("期間："), usually empty.
    char szSubTitlePrefix[kLFixedBufferSize] = {};
    // Label and value of each summary pair; a pair prints only with a value.
    char szSummaryLabel[kLReportSummaryCount][kLFixedBufferSize] = {};
    char szSummaryValue[kLReportSummaryCount][kLFixedBufferSize] = {};
    // Printed on the paper turned across.
    bool bLandscape = false;
};
