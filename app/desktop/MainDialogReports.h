#pragma once
// The report commands of the main window: for each, the column titles it offers to sort
// by (the report's own column table), the column chosen at first, the prompt that asks
// for its options and whether it prints in landscape.

#include "llib/gen/LStringList.h"

// The report prompts, by what they ask besides the sort column.
enum MainReportPrompt : int {
    kMainPromptSortColumn,
    kMainPromptPeriodSortColumn,
    kMainPromptPeriodSortColumnCustomer,
    kMainPromptPeriodSortColumnCustomers,
    kMainPromptSortColumnCustomers,
    kMainPromptPeriodAndType,
};

struct MainReportCommand {
    int command;
    // Appends the titles of the report's column table, in table order; for the sales-tax
    // report the types its prompt offers instead.
    void (*columnTitles)(LStringListTemplate<char>& titles);
    int defaultColumn;
    MainReportPrompt prompt;
    bool landscape;
    // Says there is nothing to report before prompting when "Invoices" is empty.
    bool needsInvoices;
};

inline constexpr int kMainReportCommandCount = 13;
extern const MainReportCommand kMainReportCommands[kMainReportCommandCount];
// Null for a command that is no report.
const MainReportCommand* MainFindReportCommand(int command);

// The types the sales-tax report offers: 0 accrual, 1 cash.
inline constexpr const char* kMainSalesTaxReportTypes[] = {"見越計上(支払い済み/未払い)",
                                                           "現金（支払済み）"};

inline constexpr const char* kMainNoReportDataText = "この報告書に関する情報はありません。";
inline constexpr const char* kMainReportCaption = "報告書";
