// The reports page, the report period dialog and the statement page against the running
// service: the periods at fixed clocks, the immediate reports as PDF and CSV, the dialog's
// controls and checks and the choice it hands to the download, hostile numbers, and the
// statement's download and e-mail (to the SMTP stand-in, view-only and the hourly limit).
#include "app/data/LBusinessStore.h"
#include "app/web/LWebReportPages.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebMailTest.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::SeedRecord;

// The ampersand, equals sign and percent sign each mean something in a query or form body, so a
// name passed on unencoded would be cut or altered and the searches for it would fail.
constexpr const char* kCustomer = "A&B=%";

// Writes the bytes to one file in the test's home, overwritten by each call, and returns what
// pdftotext prints for it. Error messages are dropped, so bytes that are no PDF show up as a
// failed search in the caller.
std::string PdfText(const tallion_test::TemporaryHome& home, const std::string& bytes) {
    const std::string path = home.Path("download.pdf");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the command reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return tallion_test::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
}

class WebReportPagesTest : public web_kit::WebKitMailTest {
protected:
    void SetUp() override {
        WebKitMailTest::SetUp();
        web_kit::SeedHeadOffice();
        // The balance equals the total of invoice 1001 below, and the address is the one the
        // statement mail must reach.
        SeedRecord("", kLListCustomers, kCustomer,
                   {{"Balance", "1000"}, {"Email", "customer@example.test"}});
        // An inactive customer whose name is also markup: one dialog must leave it out, another
        // must list it escaped.
        SeedRecord("", kLListCustomers, "<b>休眠</b>", {{"Active", "0"}});
        // The date lies inside the March 2026 and whole-year periods that the tests ask for, so
        // the reports and the statement have something to show.
        SeedRecord("", kLListInvoices, "1001",
                   {{"Customer", kCustomer},
                    {"Date", "2026-03-02"},
                    {"DueDate", "2026-04-01"},
                    {"Total", "1000"},
                    {"ItemCount", "1"},
                    {"Item1Code", "K&1"},
                    {"Item1Description", "作業"},
                    {"Item1Qty", "1"},
                    {"Item1UnitValue", "1000"}});
    }
    // The fixed clock belongs to the whole process; left in place it would reach the tests that
    // run after this one.
    void TearDown() override {
        LClockUseSystemTime();
        WebKitMailTest::TearDown();
    }
    // Adds the pressed button to the form fields. Only the button's text is encoded here, so
    // callers pass fields that are already encoded.
    static std::string Ok(const std::string& fields) {
        return fields + "&submit=" + Encode("作成");
    }
};

// Each expected period is the start and end date joined by one space. This year has no field,
// since it follows from the first four characters of now.
struct PeriodCase {
    const char* now;
    const char* thisMonth;
    const char* lastMonth;
    const char* lastYear;
};

TEST_F(WebReportPagesTest, PeriodsFollowTheClock) {
    // January takes last month into the year before. February has 29 days in 2024 and in 2000,
    // which divides by 400, but 28 in 2100, which does not.
    const PeriodCase cases[] = {
        {"2026-03-15", "2026-03-01 2026-03-15", "2026-02-01 2026-02-28", "2025-01-01 2025-12-31"},
        {"2026-01-10", "2026-01-01 2026-01-10", "2025-12-01 2025-12-31", "2025-01-01 2025-12-31"},
        {"2024-03-15", "2024-03-01 2024-03-15", "2024-02-01 2024-02-29", "2023-01-01 2023-12-31"},
        {"2100-03-15", "2100-03-01 2100-03-15", "2100-02-01 2100-02-28", "2099-01-01 2099-12-31"},
        {"2000-03-15", "2000-03-01 2000-03-15", "2000-02-01 2000-02-29", "1999-01-01 1999-12-31"},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.now);
        time_t now = 0;
        LDateTime::SetDateTime(now, c.now, "10:00:00");
        LClockSetFixedTime(now);
        std::string start, end;
        // This month stops at the current day and not at the month's end: on 2026-03-15 it gives
        // 2026-03-01 to 2026-03-15.
        LWebReportPeriodDialog::SetThisMonth(start, end);
        EXPECT_EQ(start + " " + end, c.thisMonth);
        LWebReportPeriodDialog::SetLastMonth(start, end);
        EXPECT_EQ(start + " " + end, c.lastMonth);
        LWebReportPeriodDialog::SetLastYear(start, end);
        EXPECT_EQ(start + " " + end, c.lastYear);
        // Unlike this month, this year runs on past the current day to 31 December. The expected
        // text takes the first four characters of now, so 2026-03-15 gives 2026-01-01 to
        // 2026-12-31.
        LWebReportPeriodDialog::SetThisYear(start, end);
        EXPECT_EQ(start + " " + end,
                  std::string(c.now, 4) + "-01-01 " + std::string(c.now, 4) + "-12-31");
    }
}

TEST_F(WebReportPagesTest, ImmediateReportsDownloadAndHostileNumbersGoBack) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    Response page = admin.Get("reports");
    ASSERT_EQ(page.status, 200);
    for (const char* link :
         {"generateReport(1,0)", "generateReport(8,1)", "generateReport(10,1)",
          "reportperiod?withcustomerlist=1&report=3", "reportperiod?report=7",
          "reportperiod?withcustomers=1&report=9", "reportperiod?withcustomeronly=1&report=12",
          "reportperiod?sorted=0&report=13"})
        EXPECT_NE(page.body.find(link), std::string::npos) << link;
    // No items: the inventory goes back to the page, as the page's count said.
    const Response count = admin.Get("getreportitemcount?rep=8&csv=1");
    EXPECT_NE(count.body.find("count=0"), std::string::npos) << count.body;
    // A report with nothing in it answers with a redirect and not with an empty file, matching the
    // count of 0 just read.
    Response answer = admin.Get("generatereport?report=8&csv=1");
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.Header("location"), "reports");
    // Stored while the service is running: the same request that was redirected above must now
    // find the item without a restart.
    SeedRecord(
        "", kLListItems, "K&1",
        {{"Description", "在庫品"}, {"Value", "500"}, {"ManageInventory", "1"}, {"Quantity", "3"}});
    answer = admin.Get("generatereport?report=8&csv=1");
    ASSERT_EQ(answer.status, 200);
    EXPECT_NE(answer.Header("content-disposition").find(".csv"), std::string::npos);
    EXPECT_NE(answer.body.find("K&1"), std::string::npos) << answer.body;
    // Without the csv field the report comes as a PDF, so its text has to be extracted before the
    // search.
    answer = admin.Get("generatereport?report=10");
    ASSERT_EQ(answer.status, 200);
    EXPECT_NE(PdfText(Home(), answer.body).find(kCustomer), std::string::npos);
    // 0 and 14 are refused, as are a negative, a word, an empty value and 2 to the power 40, which
    // does not fit 32 bits. Report 8 worked with csv=1 above, so its two cases fail on the csv
    // value alone. Report 3 is one the page offers through the period dialog, and here it comes
    // without a period.
    for (const char* query :
         {"report=0", "report=14", "report=-1", "report=abc", "report=1099511627776",
          "report=", "report=8&csv=2", "report=8&csv=-1", "report=3"}) {
        answer = admin.Get(std::string("generatereport?") + query);
        EXPECT_EQ(answer.status, 302) << query;
        EXPECT_EQ(answer.Header("location"), "reports") << query;
    }
}

// The dialog's controls per report, its checks, and the choice the download reads: the
// customer "A&B=%" comes back whole.
TEST_F(WebReportPagesTest, PeriodDialogChecksAndHandsItsChoiceToTheDownload) {
    time_t now = 0;
    LDateTime::SetDateTime(now, "2026-03-15", "10:00:00");
    // The service is a separate process, so the clock set by LClockSetFixedTime would not reach
    // it. It takes the time from its environment at the start, which is why the variable is set
    // before StartService and removed straight after.
    setenv("TALLION_TEST_NOW", std::to_string(now).c_str(), 1);
    ASSERT_TRUE(StartService()) << Service().Errors();
    unsetenv("TALLION_TEST_NOW");
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    Response page = admin.Get("reportperiod?withcustomerlist=1&report=5");
    ASSERT_EQ(page.status, 200);
    // The dialog opens on this month up to the service's fixed day, 1 to 15 March.
    EXPECT_NE(page.body.find("value='2026-03-01'"), std::string::npos);
    EXPECT_NE(page.body.find("value='2026-03-15'"), std::string::npos);
    EXPECT_NE(page.body.find("A&amp;B=%"), std::string::npos);
    // The inactive customer is not listed, and nothing is markup.
    EXPECT_EQ(page.body.find("休眠"), std::string::npos);
    // An option's value is a number, a dollar sign and the label; the posts below send the same
    // form with the label left empty, such as 2%24.
    EXPECT_NE(page.body.find("<option value='4$金額' selected>"), std::string::npos);
    EXPECT_NE(page.body.find("報告書をCSVファイルに保存"), std::string::npos);
    page = admin.Get("reportperiod?withcustomeronly=1&report=12");
    // 1002 is the start date's control, as the refusals below show, and this report's dialog has
    // none.
    EXPECT_EQ(page.body.find("id=1002"), std::string::npos);
    page = admin.Get("reportperiod?sorted=0&report=13");
    EXPECT_NE(page.body.find("報告書の種類:"), std::string::npos);
    // With sorted=0 the choice of report type stays while the sort column and the descending
    // option go.
    EXPECT_EQ(page.body.find("このカラムを基準に並べ替え"), std::string::npos);
    EXPECT_EQ(page.body.find("降順"), std::string::npos);
    // A report the dialog does not make goes back to the reports page.
    for (const char* report : {"99", "1", "-1", "abc"})
        EXPECT_NE(admin.Get(std::string("reportperiod?report=") + report)
                      .body.find("window.location = 'reports'"),
                  std::string::npos)
            << report;
    // Asked for with withcustomers, the dialog does list the inactive customer, with its markup
    // escaped.
    page = admin.Get("reportperiod?withcustomers=1&report=9");
    EXPECT_NE(page.body.find("&lt;b&gt;休眠&lt;/b&gt;"), std::string::npos);

    // The fields shared by the posts for report 3. A customer row is a tick and a name: check2000
    // with 2001 for the first, check2002 with 2003 for the second.
    const std::string invoices = "report=3&withcustomerlist=1&rowscount=1";
    struct Refusal {
        std::string fields;
        const char* control;
        const char* message;
    };
    // Each case gets past the checks that the cases before it fail: no customer ticked, no start
    // date, an end before the start. In the last, 30 February sorts before 1 March, so only a
    // calendar check can refuse it. The name x is no seeded customer, yet the dates are what is
    // reported.
    const Refusal refusals[] = {
        {invoices + "&1002=2026-03-01&1003=2026-03-15", "1005", "取引先を選択してください。"},
        {invoices + "&check2000=1&2001=A%26B%3D%25&1002=&1003=2026-03-15", "1002",
         "開始日を入力してください。"},
        {invoices + "&check2000=1&2001=x&1002=2026-03-15&1003=2026-03-01", "1003",
         "終了日は開始日以降でなければなりません。"},
        {invoices + "&check2000=1&2001=x&1002=2026-02-30&1003=2026-03-01", "1002",
         "日付を正しく入力してください。"},
    };
    for (const Refusal& r : refusals) {
        const Response answer = admin.Post("reportperiod", Ok(r.fields));
        // The searched text has no closing quote after the message, so the control and the
        // beginning of the message must match and more may follow.
        EXPECT_NE(answer.body.find(std::string("LPopupControlMessage('") + r.control + "', '" +
                                   r.message),
                  std::string::npos)
            << answer.body;
    }
    // Hostile numbers: more rows than listed, a sort column past the list, a tax kind of 7.
    Response answer = admin.Post(
        "reportperiod", Ok(invoices + "&rowscount=99999&check2000=1&2001=" + Encode(kCustomer) +
                           "&check2002=1&2003=ghost&1002=2026-03-01&1003=2026-03-31&1007=99%24" +
                           "&1008=7%24&3000=on&rbg40=4001"));
    // The post answers with a redirect and not with the file. The download request that follows
    // carries no fields, so everything it shows comes from the choice posted here.
    EXPECT_NE(answer.body.find("reportredirect?download=generatereportperiod"), std::string::npos)
        << answer.body;
    Response download = admin.Get("generatereportperiod");
    ASSERT_EQ(download.status, 200);
    EXPECT_NE(download.body.find(kCustomer), std::string::npos) << download.body;
    EXPECT_NE(download.body.find("1001"), std::string::npos);
    // The second row was ticked with a name that no customer has, and it must not reach the
    // report.
    EXPECT_EQ(download.body.find("ghost"), std::string::npos);
    // A view-only account may make reports.
    answer = viewer.Post("reportperiod",
                         Ok("report=7&1002=2026-03-01&1003=2026-03-31&1007=2%24&rbg40=4000"));
    EXPECT_NE(answer.body.find("reportredirect"), std::string::npos);
    // The viewer posted rbg40=4000 where the administrator posted 4001, and gets a PDF where the
    // administrator got plain text.
    download = viewer.Get("generatereportperiod");
    EXPECT_EQ(download.status, 200);
    EXPECT_NE(PdfText(Home(), download.body).find("作業"), std::string::npos);
}

TEST_F(WebReportPagesTest, StatementDownloadsAndMailsWithinTheLimit) {
    StartMail();
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    const std::string id = "id=" + Encode(kCustomer);
    Response page = admin.Get("customstatement?" + id);
    ASSERT_EQ(page.status, 200);
    // Here the name stands inside a script string, so the ampersand is written as a hexadecimal
    // escape and not as the HTML entity seen in the period dialog.
    EXPECT_NE(page.body.find("PDF形式の明細書を電子メールでA\\x26B=%に送付します。"),
              std::string::npos)
        << page.body;
    // A view-only account can open the page but is not offered the mail button.
    EXPECT_EQ(viewer.Get("customstatement?" + id).body.find("メールを送信"), std::string::npos);
    // An end before the start is refused; two dates given download that period.
    Response answer =
        admin.Post("customstatement", Ok(id + "&rbg3=302&1002=2026-03-31&1003=2026-03-01"));
    // The posts with rbg3=302 carry their own two dates; the mail below uses 301 and sends none.
    EXPECT_NE(answer.body.find("終了日は開始日以降でなければなりません。"), std::string::npos);
    answer = admin.Post("customstatement", Ok(id + "&rbg3=302&1002=2026-01-01&1003=2026-12-31"));
    EXPECT_NE(answer.body.find("reportredirect?download=generateStatement"), std::string::npos);
    const Response download = admin.Get("generateStatement");
    ASSERT_EQ(download.status, 200);
    EXPECT_NE(PdfText(Home(), download.body).find(kCustomer), std::string::npos);

    // Mail: the stand-in gets the PDF; a view-only post reaches nothing.
    const std::string mail = id + "&rbg3=301&submit=" + Encode("メールを送信");
    // Posts by hand what the page did not offer this account, so the refusal has to come from the
    // service and not from the missing button.
    answer = viewer.Post("customstatement", mail);
    EXPECT_EQ(answer.body.find("window.location"), std::string::npos);
    EXPECT_EQ(Sent(), 0u);
    answer = admin.Post("customstatement", mail);
    EXPECT_EQ(answer.body, "window.location = 'customerlist';\n");
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return Sent() == 1; }, std::chrono::seconds(20)));
    // Exactly one message has arrived by now, so the first folder is the administrator's.
    const std::string folder = net_test::StoredMessages(m_store)[0];
    // The request named no address: the recipient comes from the customer's Email field.
    EXPECT_NE(net_test::ReadFile(folder + "/envelope.txt").find("customer@example.test"),
              std::string::npos);
    bool pdf = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        pdf = pdf || (entry.path().extension() == ".pdf" &&
                      PdfText(Home(), net_test::ReadFile(entry.path())).find(kCustomer) !=
                          std::string::npos);
    // The attachment's file name is left open; one PDF in the folder that names the customer is
    // enough.
    EXPECT_TRUE(pdf);
    // The hourly limit: nineteen more go, the twenty-first is refused.
    for (int i = 0; i < 19; ++i)
        admin.Post("customstatement", mail);
    // One mail above and nineteen in the loop make the twenty allowed, so this post is the first
    // over the limit.
    answer = admin.Post("customstatement", mail);
    EXPECT_NE(answer.body.find("1時間に送信できる電子メールの数"), std::string::npos);
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return Sent() == 20; }, std::chrono::seconds(30)));
}

} // namespace
