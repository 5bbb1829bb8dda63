/*
 * Prints, previews, sends or saves the customer list as a report made of the texts shown on
 * screen. The list supplies a function that returns its rows; the report keeps it and calls it
 * each time it is generated. LCustomerListReportCommand regenerates the report and then passes it
 * to the output chosen by the command. The class is defined only here, so other code creates it
 * through LCustomerListReportCreate and holds it by a handle.
 */
#include "app/desktop/LCustomerListReport.h"

#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LReportOutput.h"
#include "app/print/LReportBase.h"
#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindow.h"

#include <utility>

namespace {

constexpr const char* kReportTitle = "取引先";
constexpr const char* kPreviewTitle = "Customer Report";

// The order must match the cells that GenerateReport adds to each row; the null heading ends the
// table.
const LVColDynamicGlobal CustomersViewReportCols[] = {
    {"取引先", 16, kLColumnAlignLeft, false},     {"残高 ", 10, kLColumnAlignRight, false},
    {"支払い期日", 10, kLColumnAlignLeft, false}, {"直近の請求書", 10, kLColumnAlignCentre, false},
    {"営業担当者", 12, kLColumnAlignLeft, false}, {"電話番号", 15, kLColumnAlignLeft, false},
    {nullptr, 0, kLColumnAlignLeft, false},
};

} // namespace

class LCustomerListReport : public LReportBase {
public:
    LCustomerListReport(LProfile& business, LCustomerListShownRows shownRows)
        : LReportBase(business, CustomersViewReportCols, true, true), profile(business),
          m_shownRows(std::move(shownRows)) {}

    // Can be run again on the same report: the table and the count are emptied first, so rows from
    // an earlier run are not repeated.
    void GenerateReport() override {
        utf8strlcpy(szTitle, kReportTitle, sizeof szTitle);
        table.Clear();
        iCount = 0;
        // The group column is not printed.
        for (const LCustomerListShownRow& row : m_shownRows()) {
            table.AddRow(
                kLReportRowDetail,
                {row[kLCustomerListColName].c_str(), row[kLCustomerListColBalance].c_str(),
                 row[kLCustomerListColOldestDue].c_str(), row[kLCustomerListColLastInvoice].c_str(),
                 row[kLCustomerListColSalesPerson].c_str(), row[kLCustomerListColPhone].c_str()});
            ++iCount;
        }
    }

    LProfile& profile;

private:
    // Called on every generation, so whatever the function refers to has to live as long as the
    // report is in use.
    LCustomerListShownRows m_shownRows;
};

// Defined here because the delete needs the complete class to run its destructor.
void LCustomerListReportDelete::operator()(LCustomerListReport* report) const {
    delete report;
}

LCustomerListReportHandle LCustomerListReportCreate(LProfile& business,
                                                    LCustomerListShownRows shownRows) {
    return LCustomerListReportHandle(new LCustomerListReport(business, std::move(shownRows)));
}

// Generates before looking at the command, so each output shows the rows as they stand now, not
// those of the previous output.
void LCustomerListReportCommand(LMacWindow& window, LCustomerListReport& report, int command) {
    QWidget* view = window.hWindow;
    report.GenerateReport();
    switch (command) {
    case kLCustomerListCmReportPreview:
        LReportOutputPreview(view, report, kPreviewTitle);
        break;
    case kLCustomerListCmReportPrint:
        LReportOutputPrint(view, report);
        break;
    case kLCustomerListCmReportEmail:
        LReportOutputEmail(view, report);
        break;
    case kLCustomerListCmReportFax:
        LReportOutputFax(view, report);
        break;
    case kLCustomerListCmReportPDF:
        LReportOutputSavePDF(view, report);
        break;
    case kLCustomerListCmReportCSV:
        LReportOutputSaveCSV(window, report);
        break;
    default:
        break;
    }
}
