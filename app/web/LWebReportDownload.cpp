// The report and statement downloads: their choices read back from the session value the
// report and statement pages stored, every one checked before anything is built.
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LDTPeriod.h"
#include "app/data/LRecordWalk.h"
#include "app/net/LSendMembers.h"
#include "app/print/LReportAging.h"
#include "app/print/LReportComposer.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportSalesTax.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LAppWebPages.h"
#include "app/web/LWebDownloads.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LPrintf.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kEmptyReport = "この報告書に関する情報はありません。";
// A statement's download when the settings give no special PDF names.
constexpr const char* kStatementName = "明細書";
// The most customers a report's list may name.
constexpr long long kMaxReportCustomers = 500;

// Ties a requested report number to its download name and tells whether the two period dates are
// required.
struct ReportKind {
    int type;
    const char* fileName;
    bool usesPeriod;
};

// Numbers with no row, such as 8 and 10, are refused by FindKind. A new row also needs its own
// case in ReadPeriodReport: 13 is built by the default branch there, so a row without a case would
// come out as a sales tax report.
constexpr ReportKind kReportKinds[] = {
    {2, "注文書", true},       {3, "請求書", true},      {4, "見積書", true},
    {5, "入金", true},         {6, "営業担当者", true},  {7, "品目売上", true},
    {9, "取引先別品目", true}, {11, "取引先売上", true}, {12, "年齢表", false},
    {13, "消費税", true},
};

const ReportKind* FindKind(long long type) {
    for (const ReportKind& kind : kReportKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// Whether the business holds at least count customers.
bool HasCustomers(LProfile& business, long long count) {
    long long found = 0;
    if (count <= 0)
        return true;
    LForEachRecord<LCustomer>(
        LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField),
        [&](LCustomer&) { return ++found < count; });
    return found >= count;
}

// What a report is built from: it holds the period and the customer list by pointer.
struct PeriodReport {
    LDTPeriod period;
    LStringListTemplate<char> customers;
    std::string customer;
    std::unique_ptr<LReportBase> report;
    const ReportKind* kind = nullptr;
    bool csv = false;
};

// Reads and checks the values, then builds the report without running it. On false, out may be
// partly filled and its report is not set, so callers must not use it.
bool ReadPeriodReport(LProfile& business, const LHashTableTemplate<char>& values,
                      PeriodReport& out) {
    long long type = 0, sortColumn = 0, ascending = 0, subType = 0, count = 0;
    if (!WLParseNumberInRange(values.GetParm("reportType", ""), 0, INT_MAX, type) ||
        !(out.kind = FindKind(type)))
        return false;
    const char* output = values.GetParm("outputType", "");
    if (strcmp(output, "pdf") != 0 && strcmp(output, "csv") != 0)
        return false;
    out.csv = strcmp(output, "csv") == 0;
    // A missing value takes its default, which gives column 0, ascending, subtype 0; a value that
    // is present but out of range refuses the whole request.
    if (!WLParseNumberInRange(values.GetParm("sortColumn", "0"), -1, 63, sortColumn) ||
        !WLParseNumberInRange(values.GetParm("sortAscending", "1"), 0, 1, ascending) ||
        !WLParseNumberInRange(values.GetParm("reportSubType", "0"), 0, 1, subType))
        return false;
    const char* start = values.GetParm("periodStart", "");
    const char* end = values.GetParm("periodEnd", "");
    // The aging report takes no period, so its dates are neither required nor looked at, and
    // out.period keeps its default.
    if (out.kind->usesPeriod) {
        if (!WLIsRealDate(start) || !WLIsRealDate(end))
            return false;
        out.period = LDTPeriod::FromDates(start, end);
    }
    if (strcmp(values.GetParm("bShowWithCustomerList", "0"), "1") == 0) {
        // The count is bounded twice before the loop: by the fixed limit and by how many customers
        // the business really has. This keeps a posted number from driving a long loop.
        if (!WLParseNumberInRange(values.GetParm("iCustomers", ""), 0, kMaxReportCustomers,
                                  count) ||
            !HasCustomers(business, count))
            return false;
        for (long long i = 0; i < count; ++i) {
            // Names run from multiCus0, so a count of 2 reads multiCus0 and multiCus1, and a gap
            // refuses the request. The longest name, multiCus499, needs 12 bytes with its
            // terminator.
            char name[32];
            tplsnprintf(name, sizeof name, "multiCus%lld", i);
            const char* customer = values.GetParm(name, nullptr);
            if (!customer)
                return false;
            out.customers.Add(customer);
        }
    } else {
        // Without a chosen list the report is of every customer (an empty list admits
        // none).
        LForEachRecord<LCustomer>(
            LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField),
            [&](LCustomer& customer) {
                out.customers.Add(customer.GetPrimaryKey());
                return true;
            });
    }
    out.customer = values.GetParm("customer", "");
    const int sort = static_cast<int>(sortColumn);
    const bool up = ascending != 0;
    // Not every report is narrowed by the customer list: the sales person, item and sales tax
    // reports take none, and the items per customer report takes the single customer key instead.
    switch (out.kind->type) {
    case 2:
        out.report = std::make_unique<LReportOrders>(business, out.period, sort, up, out.customers);
        break;
    case 3:
        out.report =
            std::make_unique<LReportInvoices>(business, out.period, sort, up, out.customers);
        break;
    case 4:
        out.report = std::make_unique<LReportQuotes>(business, out.period, sort, up, out.customers);
        break;
    case 5:
        out.report =
            std::make_unique<LReportPayments>(business, out.period, sort, up, out.customers);
        break;
    case 6:
        out.report = std::make_unique<LReportSalesPerson>(business, out.period, sort, up);
        break;
    case 7:
        out.report = std::make_unique<LReportItems>(business, out.period, sort, up);
        break;
    case 9:
        out.report = std::make_unique<LReportItemsPerCustomer>(business, out.period,
                                                               out.customer.c_str(), sort, up);
        break;
    case 11:
        out.report =
            std::make_unique<LReportCustomerSales>(business, out.period, sort, up, out.customers);
        break;
    case 12:
        out.report = std::make_unique<LReportAccountsReceivableAgingReport>(business, sort, up,
                                                                            out.customers);
        break;
    default:
        if (subType == 1)
            out.report = std::make_unique<QVReportCashSalesTax>(business, out.period);
        else
            out.report = std::make_unique<LReportSalesTax>(business, out.period);
        break;
    }
    return true;
}

} // namespace

// Answers not found for a missing business, missing session values or any value that fails its
// check, without saying which. The tests run in that order, so the business is dereferenced only
// once it is known to exist.
void WLGenerateReportPeriod(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    LHashTableTemplate<char> values;
    PeriodReport report;
    if (!business || !WLReadSessionValues(form, "periodReport", values) ||
        !ReadPeriodReport(*business, values, report)) {
        WLAnswerNotFound(form);
        return;
    }
    // Must run before iCount is read, since building the report object does not yet collect its
    // rows. A report with none gives a warning page leading to the reports page, not an empty
    // file.
    report.report->GenerateReport();
    if (report.report->iCount < 1) {
        WLDisplayWarningPage(form, "reports", kEmptyReport);
        return;
    }
    LReportPrinter printer(*business, *report.report);
    if (report.csv)
        GenerateCSVReport(form, printer, report.kind->fileName);
    else
        GeneratePDFReport(form, printer, report.kind->fileName);
}

// Mode 1 limits the statement to a period; mode 0 has none, and its dates are ignored even when
// they are posted. The customer must exist in this business, whatever the mode.
void WLGenerateStatement(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    LHashTableTemplate<char> values;
    long long mode = 0;
    if (!business || !WLReadSessionValues(form, "generateStatement", values) ||
        !WLParseNumberInRange(values.GetParm("iMode", ""), 0, 1, mode)) {
        WLAnswerNotFound(form);
        return;
    }
    const std::string customer = values.GetParm("customer", "");
    const char* start = values.GetParm("periodStart", "");
    const char* end = values.GetParm("periodEnd", "");
    // The form of the key is tested first, so that the store is asked only about text that can be
    // a key.
    const bool known = WLIsRequestKey(customer.c_str()) &&
                       LFileStoreListBase(business->GetDataStore(), kLListCustomers, kLListKeyField)
                           .TestRecordExists(customer.c_str());
    if (!known || (mode == 1 && (!WLIsRealDate(start) || !WLIsRealDate(end)))) {
        WLAnswerNotFound(form);
        return;
    }
    LStatementPrinterData data(*business, customer.c_str());
    data.periodKind = static_cast<int>(mode);
    // The period fields are set only here; with mode 0 they keep what the constructor gave them.
    if (mode == 1) {
        const LDTPeriod period = LDTPeriod::FromDates(start, end);
        data.periodStart = period.start.t;
        data.periodEnd = period.end.t;
    }
    data.sortByDate = true;
    data.sortAscending = true;
    // Named as the desktop names a statement's PDF.
    char name[kLFixedBufferSize];
    LSendStatementPDFName(*business, customer.c_str(), name);
    // An empty name means the settings gave none, and the fixed statement name is used.
    GeneratePDFReport(form, data, *name ? name : kStatementName);
}
