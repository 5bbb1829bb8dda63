#pragma once
// The customer list as a report over the rows the list shows, in their order: printed,
// previewed, e-mailed, faxed, saved as PDF or CSV. The report's type lives with its
// commands; the list holds it by this handle, which needs no report header.

#include "app/data/LCustomerListRows.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LMacWindow;
class LProfile;

// One row as the list shows it: its column texts.
using LCustomerListShownRow = std::array<std::string, kLCustomerListColCount>;
// Reads the rows the list shows, in its current order.
using LCustomerListShownRows = std::function<std::vector<LCustomerListShownRow>()>;

class LCustomerListReport;
struct LCustomerListReportDelete {
    void operator()(LCustomerListReport* report) const;
};
using LCustomerListReportHandle = std::unique_ptr<LCustomerListReport, LCustomerListReportDelete>;

LCustomerListReportHandle LCustomerListReportCreate(LProfile& business,
                                                    LCustomerListShownRows shownRows);

// The report commands (2006-2011) over the window; each generates the report first.
void LCustomerListReportCommand(LMacWindow& window, LCustomerListReport& report, int command);
