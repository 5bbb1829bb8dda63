#pragma once
// The reports in the browser: the reports page ("reports") with the three reports made at
// once ("generatereport", a PDF or CSV download), the report period dialog ("reportperiod")
// whose choice the download "generatereportperiod" reads from the session, and the
// customer statement page ("customstatement"), which downloads a statement or e-mails it.
// The reports are the report classes of app/print; nothing here draws or computes.

#include "app/web/LAppWebPages.h"

#include <string>

class LProfile;

class LWebReportsPage : public LWebPageEx {
public:
    explicit LWebReportsPage(LWebletForm& form);
    void Generate() override;

    // "generatereport": the unpaid receivables (1), the inventory (8) or the customers (10)
    // as PDF, or CSV with "csv" 1; anything else, or an empty report, goes back to "reports".
    static void GenerateReport(LWebletForm& form);
};

class LWebReportPeriodDialog : public LWebDialogEx {
public:
    explicit LWebReportPeriodDialog(LWebletForm& form);
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;

    // The active customers as rows of check boxes (all checked or none).
    void FillCustomerList(LProfile& business, bool checked);
    // The list across the dialog in its scrolling box.
    void AddList(LHtmlListQV& list, int id, int width, const char* attributes);

    // The periods of the pull-down as "YYYY-MM-DD" texts: this month up to today, last
    // month, this year and last year, by the program's clock.
    static void SetThisMonth(std::string& start, std::string& end);
    static void SetLastMonth(std::string& start, std::string& end);
    static void SetThisYear(std::string& start, std::string& end);
    static void SetLastYear(std::string& start, std::string& end);

private:
    // The report's id 1 to 13, 0 when the request named none.
    int m_report = 0;
    bool m_withCustomerList = false;
    bool m_withCustomerOnly = false;
    bool m_withCustomers = false;
    bool m_sorted = true;
    LHtmlListQV m_customers;
    int m_rows = 0;
};

class LWebReportPeriodStatement : public LWebDialogEx {
public:
    explicit LWebReportPeriodStatement(LWebletForm& form);
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;

private:
    std::string m_key;
};

void WLGenerateReport(LWebletForm& form);
