// The downloads over HTTP: every route gives a whole file (qpdf, pdftotext) under a clean
// name, bad choices answer a page, the business is always the session's, and the private
// temporary files are gone after every download, dropped clients and failures included.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportItems.h"
#include "llib/gen/LFile.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using web_kit::Response;
namespace fs = std::filesystem;

// Writes bytes to a file of the test's home and answers its path.
std::string Keep(const tallion_test::TemporaryHome& home, const std::string& name,
                 const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path goes back to a caller that hands it to another program. A second call with the same
    // name replaces the file.
    const std::string path = home.Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// The "-" sends the text to standard output, where the command's output is collected. Messages of
// pdftotext are dropped, so a file it cannot read shows up as text that lacks what the test looks
// for. The path stands between single quotes and must hold none itself.
std::string PdfText(const std::string& path) {
    return tallion_test::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
}

// qpdf ends with 0 when it finds neither errors nor warnings, and system() gives 0 for just that
// ending, so a file that qpdf merely repairs fails here too.
bool QpdfChecks(const std::string& path) {
    return system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

// The folders the downloads make in the user's cache folder.
std::vector<std::string> TemporaryFolders() {
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    std::vector<std::string> found;
    // This form of the iterator throws when the folder is missing, so the cache folder has to
    // exist at each call. The test that moves it aside puts it back before it comes here again.
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path().string());
    return found;
}

// The fixture seeds one business, three accounts and one set of documents, but leaves StartService
// to each test, so that a test can seed more records before the service runs.
class WebDownloadsTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedAccount(
            {"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
        // This account differs from the one above in its number, 3 for 2, and is the one whose
        // post to the print log must be answered 403.
        web_kit::SeedAccount(
            {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
        // The key 1001 gives four documents of that key and the payment P1001, the keys the
        // requests below ask for.
        SeedDocuments("", "山田商店", "1001");
    }

    // A customer with one invoice, order, quote, credit note and payment keyed number.
    static void SeedDocuments(const std::string& folder, const std::string& customer,
                              const std::string& number) {
        // The customer's name is also the record's key, and the documents below refer to the
        // customer by that same name.
        web_kit::SeedRecord(folder, kLListCustomers, customer,
                            {{"Name", customer}, {"Email", "shop@example.test"}});
        // One line of 1 x 1000 agrees with the total of 1000. The date lies inside the period
        // 2026-01-01 to 2026-12-31 that the report tests ask for and outside the empty year 2020.
        const web_kit::Fields lines = {
            {"Customer", customer},    {"Date", "2026-03-02"},       {"Total", "1000"},
            {"ItemCount", "1"},        {"Item1Description", "作業"}, {"Item1Qty", "1"},
            {"Item1UnitValue", "1000"}};
        // One key in four lists lets generatepdf be asked for types 1 to 4 with the same key=1001.
        for (const char* list : {kLListInvoices, kLListOrders, kLListQuotes, kLListCreditNotes})
            web_kit::SeedRecord(folder, list, number, lines);
        // The "P" keeps payment keys apart from document keys: a receipt for P1001 is found, while
        // one for 1001 must answer 404.
        web_kit::SeedRecord(folder, kLListPayments, "P" + number,
                            {{"Customer", customer}, {"Date", "2026-03-05"}, {"Amount", "1000"}});
    }

    web_kit::WebClient LoggedOn(const char* email) {
        // A function that returns a value cannot use ASSERT_TRUE, so a failed logon is recorded as
        // a failure and the test goes on with a client that is not logged on.
        web_kit::WebClient client(Port());
        EXPECT_TRUE(client.LogOn(email, "secret-one"));
        return client;
    }
    void SetSessionValue(const web_kit::WebClient& client, const std::string& name,
                         const std::string& storedValue) {
        // The stored text is form data encoded once more as a whole: "id%3D1001" stands for
        // id=1001. A value inside with special characters is thus encoded twice, as "%2526"
        // becomes "%26" and then "&".
        web_kit::SetSessionValue(SharedFolder(), client, name, storedValue);
    }
};

// A download is kept by no cache and carries the pages' headers but their content policy.
void ExpectDownloadHeaders(const Response& answer) {
    // These checks do not stop the test, so one answer can report several wrong headers, and the
    // caller's trace, where it sets one, tells which request it was.
    EXPECT_EQ(answer.Header("cache-control"), "no-store");
    EXPECT_EQ(answer.Header("x-content-type-options"), "nosniff");
    EXPECT_EQ(answer.Header("x-frame-options"), "DENY");
    EXPECT_EQ(answer.Header("referrer-policy"), "same-origin");
    EXPECT_FALSE(answer.HasHeader("content-security-policy"));
    EXPECT_FALSE(answer.HasHeader("expires"));
}

// One row of the table below: a request, the session value it needs and what the answer must look
// like. The row is run in order with the others on one logged-on client, so session values written
// by earlier rows are still around.
struct DownloadCase {
    const char* target;
    // Session value written first ("name" and its stored text), or none.
    const char* sessionName;
    // Read when sessionName is not null; the text is written as it stands, so it must already
    // carry its encoding.
    const char* sessionValue;
    const char* type;
    // The plain UTF-8 name; the test encodes it before comparing it with the header.
    const char* fileName;
    // Text the PDF shows; empty for a file that is no PDF.
    const char* shows;
};

TEST_F(WebDownloadsTest, EveryRouteGivesAWholeFileUnderItsName) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    // Without a "name" the file is called after the key, as in 1001.pdf; with one it takes that
    // name, as in 請求書1001.pdf. The statement's customer is encoded twice: "%25E5%25B1%25B1"
    // becomes "%E5%B1%B1", the three bytes of 山. The log's "a%2526b" keeps its "&" from being read
    // as the start of a new field.
    const DownloadCase cases[] = {
        {"generatepdf?type=1&key=1001&name=%E8%AB%8B%E6%B1%82%E6%9B%B81001", nullptr, nullptr,
         "application/pdf", "請求書1001.pdf", "1001"},
        {"generatepdf?type=2&key=1001", nullptr, nullptr, "application/pdf", "1001.pdf", "1001"},
        {"generatepdf?type=3&key=1001", nullptr, nullptr, "application/pdf", "1001.pdf", "1001"},
        {"generatepdf?type=4&key=1001", nullptr, nullptr, "application/pdf", "1001.pdf", "1001"},
        {"packingslipsaveaspdf?id=1001", nullptr, nullptr, "application/pdf",
         "梱包明細書：1001.pdf", "1001"},
        {"receiptsaveaspdf?id=P1001", nullptr, nullptr, "application/pdf", "領収書-P1001.pdf",
         "山田商店"},
        {"shiplabelsaveaspdf", "shipLabelSaveAsPDF", "id%3D1001", "application/pdf",
         "1001 出荷ラベル.pdf", "山田商店"},
        {"generatereportperiod", "periodReport",
         "reportType%3D3%26outputType%3Dpdf%26periodStart%3D2026-01-01%26periodEnd%3D2026-12-31",
         "application/pdf", "請求書.pdf", "1001"},
        {"generatereportperiod", "periodReport", "reportType%3D12%26outputType%3Dcsv",
         "application/csv", "年齢表.csv", ""},
        {"generateStatement", "generateStatement",
         "iMode%3D1%26customer%3D%25E5%25B1%25B1%25E7%2594%25B0%25E5%2595%2586%25E5%25BA%2597%"
         "26periodStart%3D2026-01-01%26periodEnd%3D2026-12-31",
         "application/pdf", "本社-明細-山田商店.pdf", "1001"},
        {"generatelog", "generateLog", "text%3Da%2526b%253Dc%250D%250A%26name%3Dlog1001",
         "text/plain; charset=utf-8", "log1001.log", ""},
    };
    // Numbers the saved answers download0, download1 and so on, so each row leaves a file of its
    // own.
    int n = 0;
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.target);
        // A row without a session name leaves the session untouched.
        if (c.sessionName)
            SetSessionValue(client, c.sessionName, c.sessionValue);
        const Response answer = client.Get(c.target);
        // The text shown on failure is cut to 400 bytes, because a body may be a whole PDF.
        // Without a 200 the checks below would mean nothing, so the test stops here.
        ASSERT_EQ(answer.status, 200) << answer.body.substr(0, 400);
        EXPECT_EQ(answer.Header("content-type"), c.type);
        const std::string disposition = answer.Header("content-disposition");
        // Searching backwards from position 0 can match at the very start only, so this asks
        // whether the header begins with "attachment; ".
        EXPECT_EQ(disposition.rfind("attachment; ", 0), 0u) << disposition;
        // The starred form carries the name as percent-encoded UTF-8: 請求書1001.pdf is looked for as
        // %E8%AB%8B%E6%B1%82%E6%9B%B81001.pdf.
        EXPECT_NE(disposition.find("filename*=UTF-8''" + web_kit::Encode(c.fileName)),
                  std::string::npos)
            << disposition;
        ExpectDownloadHeaders(answer);
        const std::string path = Keep(Home(), "download" + std::to_string(n++), answer.body);
        // The CSV and log rows have an empty text here and skip the two PDF programs.
        if (*c.shows) {
            EXPECT_TRUE(QpdfChecks(path));
            EXPECT_NE(PdfText(path).find(c.shows), std::string::npos) << PdfText(path);
        }
    }
    // The log's text comes back as it was stored.
    EXPECT_EQ(client.Get("generatelog").body, "a&b=c\r\n");
    // The shipping label's values went with the download.
    EXPECT_EQ(client.Get("shiplabelsaveaspdf").status, 404);
}

// The same session value is requested twice and nothing but the option changes in between, so the
// two bodies may differ by the mark alone. The service keeps running, so the option has to take
// effect without a restart.
TEST_F(WebDownloadsTest, CSVReportsFollowTheByteOrderMarkOptionAndEmptyReportsWarn) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    const std::string invoices =
        "reportType%3D3%26outputType%3Dcsv%26periodStart%3D2026-01-01%26periodEnd%3D2026-12-31";
    SetSessionValue(client, "periodReport", invoices);
    const Response plain = client.Get("generatereportperiod");
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(plain.body.rfind("\xEF\xBB\xBF", 0), std::string::npos);
    EXPECT_NE(plain.body.find("1001"), std::string::npos) << plain.body;
    {
        // The record and its profile end with this block, before the next request has the service
        // read the option.
        LProfile business;
        LRecord options;
        LOptionRecordOpen(business, options, kLOptionsRecord);
        options.SetBool("CSVBOMIncluded", true);
    }
    const Response marked = client.Get("generatereportperiod");
    ASSERT_EQ(marked.status, 200);
    EXPECT_EQ(marked.body.rfind("\xEF\xBB\xBF", 0), 0u);
    // The mark is the three bytes EF BB BF; what follows them must equal the unmarked body
    // exactly.
    EXPECT_EQ(marked.body.substr(3), plain.body);

    // A year without documents.
    SetSessionValue(client, "periodReport",
                    "reportType%3D3%26outputType%3Dpdf%26periodStart%3D2020-01-01%26periodEnd%"
                    "3D2020-12-31");
    const Response empty = client.Get("generatereportperiod");
    // An empty report is no failure: it answers 200, but as an HTML page with a way back to the
    // reports instead of an attachment.
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(empty.body.find("この報告書に関する情報はありません。"), std::string::npos);
    EXPECT_NE(empty.body.find("<a href=\"reports\">OK</a>"), std::string::npos) << empty.body;
}

// The CSV answer is written in memory: its body is byte for byte the file the same
// report's table saves, hostile texts and the byte-order mark included, under the
// headers of every download.
TEST_F(WebDownloadsTest, CSVAnswersHoldTheSavedFileBytes) {
    // Holds what could break a CSV row or the answer: a comma, quotes, a line break, a tab, a
    // closing script tag, a printf format and an ampersand.
    const std::string hostile = "a,b \"引用\"\r\n改行\t</script>%s&x=1";
    // The key is awkward as well, with quotes and a comma, since the customer's name is report
    // data too.
    web_kit::SeedRecord("", kLListCustomers, "株式会社\"テスト\", 大阪",
                        {{"Address", hostile}, {"City", "大阪市"}, {"Phone", "06,\"1\""}});
    for (const char* code : {"K,1", "K\"2", "品目3"})
        web_kit::SeedRecord("", kLListItems, code,
                            {{"Description", hostile},
                             {"Value", "1234"},
                             {"ManageInventory", "1"},
                             {"Quantity", "2.5"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    // The flag picks the report class that builds the expected file, so it has to agree with the
    // report number in the target: 10 goes with the customers, 8 with the inventory.
    struct CSVCase {
        const char* target;
        const char* fileName;
        bool inventory;
    };
    const CSVCase cases[] = {{"generatereport?report=10&csv=1", "取引先.csv", false},
                             {"generatereport?report=8&csv=1", "在庫.csv", true}};
    // The option is written in both rounds, so the first one does not lean on whatever the default
    // is.
    for (bool byteOrderMark : {false, true}) {
        {
            LProfile business;
            LRecord options;
            LOptionRecordOpen(business, options, kLOptionsRecord);
            options.SetBool("CSVBOMIncluded", byteOrderMark);
        }
        for (const CSVCase& c : cases) {
            SCOPED_TRACE(std::string(c.target) + (byteOrderMark ? " with BOM" : ""));
            const Response answer = client.Get(c.target);
            ASSERT_EQ(answer.status, 200) << answer.body.substr(0, 400);
            // The expected bytes are made in the test's own process from the same stored records,
            // with the option just written. The constructor arguments must describe the report the
            // route draws, or the files differ.
            LProfile business;
            std::unique_ptr<LReportBase> report;
            if (c.inventory)
                report = std::make_unique<LReportInventory>(business, 0, false, true);
            else
                report = std::make_unique<LReportCustomers>(business, 2, false);
            // Fills the table that SaveToCSV then writes out, so it has to come first.
            report->GenerateReport();
            const std::string path = Home().Path("saved.csv");
            ASSERT_TRUE(report->table.SaveToCSV(path.c_str()));
            const std::string saved = web_kit::ReadWhole(path);
            EXPECT_EQ(answer.body, saved);
            // Equal bytes would not show that both are right, so the content is checked as well:
            // quotes come out doubled, and the line break and the tab each become a space,
            // "改行\t</script>" turning into "改行 </script>".
            for (const char* text : {"a,b \"\"引用\"\"", "改行 </script>%s&x=1"})
                EXPECT_NE(saved.find(text), std::string::npos) << saved;
            EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0) == 0, byteOrderMark);
            EXPECT_EQ(answer.Header("content-type"), "application/csv");
            // The length counts bytes, not characters. Together with the missing transfer-encoding
            // it shows that the size was known before the body was sent.
            EXPECT_EQ(answer.Header("content-length"), std::to_string(saved.size()));
            EXPECT_FALSE(answer.HasHeader("transfer-encoding"));
            // The whole header is compared here: the plain name in raw UTF-8 first, then the
            // encoded one.
            EXPECT_EQ(answer.Header("content-disposition"),
                      "attachment; filename=\"" + std::string(c.fileName) +
                          "\"; filename*=UTF-8''" + web_kit::Encode(c.fileName));
            ExpectDownloadHeaders(answer);
        }
    }
}

// The log's answer is its text byte for byte under the download's headers; an empty log
// makes no file and answers the error page.
TEST_F(WebDownloadsTest, LogAnswersHoldTheTextWhole) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    // The text is a std::string because the longest row is built at run time; the name comes
    // without its ".log", which the answer adds.
    struct LogCase {
        std::string text;
        const char* name;
    };
    // The second row would come back changed if the text were ever used as a printf format, where
    // "%%" shrinks to "%". The third is 70000 bytes plus the three of 終, so its Content-Length
    // must be 70003.
    const LogCase cases[] = {
        {"2026-03-02 10:00請求書1001が管理者により送信されました。\r\n2行目\r\n", "送付記録1001"},
        {"</script>%s%n&x=1\"<b>'\t\r\n%%", "log"},
        {std::string(70000, 'x') + "終", "long"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and name are encoded singly, then the joined form once more. An "&" in the text is
        // stored as "%2526" and cannot be taken for the one between the fields.
        SetSessionValue(client, "generateLog",
                        web_kit::Encode("text=" + web_kit::Encode(c.text) +
                                        "&name=" + web_kit::Encode(c.name)));
        const Response answer = client.Get("generatelog");
        ASSERT_EQ(answer.status, 200) << answer.body.substr(0, 400);
        EXPECT_EQ(answer.body, c.text);
        EXPECT_EQ(answer.Header("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(answer.Header("content-length"), std::to_string(c.text.size()));
        EXPECT_FALSE(answer.HasHeader("transfer-encoding"));
        const std::string fileName = std::string(c.name) + ".log";
        EXPECT_EQ(answer.Header("content-disposition"), "attachment; filename=\"" + fileName +
                                                            "\"; filename*=UTF-8''" +
                                                            web_kit::Encode(fileName));
        ExpectDownloadHeaders(answer);
    }
    // Decodes to text=&name=empty: the name is given and just the text is missing, so the error
    // comes from the empty text.
    SetSessionValue(client, "generateLog", "text%3D%26name%3Dempty");
    const Response empty = client.Get("generatelog");
    EXPECT_EQ(empty.status, 500);
    EXPECT_FALSE(empty.HasHeader("content-disposition"));
    EXPECT_NE(empty.body.find("ファイルを作成できませんでした。"), std::string::npos);
}

TEST_F(WebDownloadsTest, ChoicesOutOfRangeAnswerNotFound) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    // Already in stored form and starting with the encoded "&", so it can be appended to any
    // session value below.
    const std::string period = "%26periodStart%3D2026-01-01%26periodEnd%3D2026-12-31";
    struct BadCase {
        std::string target;
        const char* sessionName;
        std::string sessionValue;
    };
    // Order matters: a row that expects no session value must stand above the rows that write one
    // for the same route, since values stay in the session. Among the choices are 2024-02-30,
    // which is no date even in a leap year, a key climbing to another list's 1001, a count of -1
    // customers, and "%25ZZ", which decodes to the broken escape "%ZZ".
    const BadCase cases[] = {
        {"generatepdf?type=5&key=1001", nullptr, ""},
        {"generatepdf?type=0&key=1001", nullptr, ""},
        {"generatepdf?type=abc&key=1001", nullptr, ""},
        {"generatepdf?type=1", nullptr, ""},
        {"generatepdf?type=1&key=9999", nullptr, ""},
        {"generatepdf?type=1&key=" + std::string(300, 'x'), nullptr, ""},
        {"generatepdf?type=2&key=..%2F..%2FInvoices%2F1001", nullptr, ""},
        {"packingslipsaveaspdf", nullptr, ""},
        {"receiptsaveaspdf?id=1001", nullptr, ""},
        {"shiplabelsaveaspdf", nullptr, ""},
        {"shiplabelsaveaspdf", "shipLabelSaveAsPDF", "id%3D9999"},
        {"generatereportperiod", nullptr, ""},
        {"generatereportperiod", "periodReport", "outputType%3Dpdf" + period},
        {"generatereportperiod", "periodReport", "reportType%3D1%26outputType%3Dpdf" + period},
        {"generatereportperiod", "periodReport", "reportType%3D3%26outputType%3Dxls" + period},
        {"generatereportperiod", "periodReport",
         "reportType%3D3%26outputType%3Dpdf%26periodStart%3D2024-02-30%26periodEnd%3D2024-03-01"},
        {"generatereportperiod", "periodReport",
         "reportType%3D3%26outputType%3Dpdf%26periodStart%3D%26periodEnd%3D2024-03-01"},
        {"generatereportperiod", "periodReport",
         "reportType%3D3%26outputType%3Dpdf%26bShowWithCustomerList%3D1%26iCustomers%3D2%"
         "26multiCus0%3Da%26multiCus1%3Db" +
             period},
        {"generatereportperiod", "periodReport",
         "reportType%3D3%26outputType%3Dpdf%26bShowWithCustomerList%3D1%26iCustomers%3D-1" +
             period},
        {"generatereportperiod", "periodReport", "reportType%3D3%26outputType%3Dpdf%25ZZ" + period},
        {"generateStatement", "generateStatement", "iMode%3D2%26customer%3Dx"},
        {"generateStatement", "generateStatement", "iMode%3D0%26customer%3Dnobody"},
        {"generatelog", nullptr, ""},
    };
    for (const BadCase& c : cases) {
        // Several rows share a target, so the trace names the session value too.
        SCOPED_TRACE(c.target + " " + c.sessionValue);
        if (c.sessionName)
            SetSessionValue(client, c.sessionName, c.sessionValue);
        const Response answer = client.Get(c.target);
        EXPECT_EQ(answer.status, 404);
        EXPECT_NE(answer.body.find("見つかりませんでした"), std::string::npos);
    }
    // The list of customers holds the names up to "iCustomers" only.
    SetSessionValue(client, "periodReport",
                    "reportType%3D3%26outputType%3Dcsv%26bShowWithCustomerList%3D1%26iCustomers%"
                    "3D1%26multiCus0%3D%25E5%25B1%25B1%25E7%2594%25B0%25E5%2595%2586%25E5%25BA%"
                    "2597%26multiCus1%3Dother" +
                        period);
    const Response listed = client.Get("generatereportperiod");
    // multiCus0 decodes to 山田商店 and the count is 1, so "other" at index 1 is not read. If it were,
    // it would name a customer nobody seeded.
    EXPECT_EQ(listed.status, 200);
    EXPECT_NE(listed.body.find("1001"), std::string::npos);
}

TEST_F(WebDownloadsTest, AnotherBusinessIsReachedByNoRoute) {
    // The second business gets keys the first lacks, B-77 and PB-77, so any of them in an answer
    // can have come from there alone.
    const std::string other = web_kit::SeedFurtherBusiness(SharedFolder(), 1, "別会社");
    SeedDocuments(other, "別会社の客", "B-77");
    ASSERT_TRUE(StartService()) << Service().Errors();
    // Taken before the first request and compared after the last one, so a write by any request in
    // between shows up.
    const auto before = web_kit::Snapshot(other);
    // This account's list names 本社 and not the other business.
    web_kit::WebClient client = LoggedOn("user@example.jp");
    // Encoded once for use in a query; inside a session value it is encoded again, like every
    // other value there.
    const std::string folder = web_kit::Encode(other);
    // A request's own business and keys that only the other business holds.
    for (const std::string& target : std::vector<std::string>{
             "generatepdf?type=1&key=B-77&profile=" + folder, "generatepdf?type=1&key=B-77",
             "packingslipsaveaspdf?id=B-77&profile=" + folder, "receiptsaveaspdf?id=PB-77"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(client.Get(target).status, 404);
    }
    // The session's business for the document named by a request's "profile".
    const Response own = client.Get("generatepdf?type=1&key=1001&profile=" + folder);
    // The other business has no 1001, so a 200 proves that the document came from the session's
    // business in spite of the "profile".
    EXPECT_EQ(own.status, 200);
    // Session values written with another business inside.
    SetSessionValue(client, "shipLabelSaveAsPDF",
                    "id%3DB-77%26profile%3D" + web_kit::Encode(folder));
    EXPECT_EQ(client.Get("shiplabelsaveaspdf").status, 404);
    SetSessionValue(client, "generateStatement",
                    "iMode%3D0%26customer%3D" + web_kit::Encode(web_kit::Encode("別会社の客")) +
                        "%26profile%3D" + web_kit::Encode(folder));
    EXPECT_EQ(client.Get("generateStatement").status, 404);
    SetSessionValue(client, "periodReport",
                    "reportType%3D3%26outputType%3Dcsv%26periodStart%3D2026-01-01%26periodEnd%"
                    "3D2026-12-31%26profile%3D" +
                        web_kit::Encode(folder));
    const Response report = client.Get("generatereportperiod");
    // Both businesses have an invoice dated 2026-03-02, so B-77 would be listed if the stored
    // "profile" were followed.
    EXPECT_EQ(report.status, 200);
    EXPECT_EQ(report.body.find("B-77"), std::string::npos);
    EXPECT_NE(report.body.find("1001"), std::string::npos);
    // An invoice print log line of another business's key writes nothing there.
    EXPECT_EQ(client.Post("invoiceprintlog", "id=B-77&currentDateTimeBrowser=x").status, 200);
    EXPECT_EQ(web_kit::Snapshot(other), before);
}

TEST_F(WebDownloadsTest, TemporaryFilesArePrivateAndGoneOnEveryPath) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client = LoggedOn("admin@example.jp");
    // A client that stops reading holds the download open: the file is the user's alone.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    const int small = 1024;
    // The receive buffer is set before connect, because TCP settles its window scaling in the
    // handshake. A small buffer makes the service's sending stall soon when nobody reads.
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Borrows the session cookie of the logged-on client, so the raw connection sees the session
    // value written below. The path has no leading slash yet; it is put in when the request is
    // sent.
    const std::string request = "GET generatereportperiod HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: "
                                "tallion_sess=" +
                                client.Cookie("tallion_sess") + "\r\n\r\n";
    // A report long enough not to fit the socket's buffers.
    for (int i = 0; i < 100; ++i)
        web_kit::SeedRecord("", kLListInvoices, "L" + std::to_string(i),
                            {{"Customer", "山田商店"}, {"Date", "2026-03-02"}, {"Total", "5"}});
    // Written before the request goes out, as are the 100 further invoices, all dated inside this
    // period.
    SetSessionValue(client, "periodReport",
                    "reportType%3D3%26outputType%3Dpdf%26periodStart%3D2026-01-01%26periodEnd%"
                    "3D2026-12-31");
    // "GET " and "generatereportperiod" make 4 + 20 = 24 characters; they are replaced by the same
    // text with the slash, and the rest from " HTTP/1.1" on is kept. A change to the route's name
    // has to change the 24 as well.
    const std::string fixed = "GET /generatereportperiod" + request.substr(24);
    ASSERT_EQ(send(socket, fixed.data(), fixed.size(), 0), static_cast<ssize_t>(fixed.size()));
    // While the report is drawn its folder holds the file made for it and the writer's.
    std::vector<std::string> held;
    std::vector<fs::directory_entry> files;
    // Looks every 5 ms, for about two seconds at most, and stops at the first look that finds a
    // file. The folder may vanish between listing and opening it, hence the error code instead of
    // an exception.
    for (int i = 0; i < 400; ++i) {
        held = TemporaryFolders();
        std::error_code error;
        if (held.size() == 1)
            files.assign(fs::directory_iterator(held[0], error), {});
        if (!files.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both checks must stop the test, since held[0] is used next and an empty file list would let
    // the loop below pass without testing anything.
    ASSERT_EQ(held.size(), 1u);
    ASSERT_FALSE(files.empty());
    struct stat status = {};
    ASSERT_EQ(stat(held[0].c_str(), &status), 0);
    // The mask drops the file type bits; 0700 leaves the folder to its owner, and 0600 below does
    // the same for the files.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (const fs::directory_entry& file : files) {
        // lstat looks at the entry itself, so a symbolic link would fail the regular file check
        // instead of passing as its target.
        if (lstat(file.path().c_str(), &status) != 0)
            continue; // the writer's file, renamed meanwhile
        EXPECT_TRUE(S_ISREG(status.st_mode)) << file.path();
        EXPECT_EQ(status.st_mode & 0777, 0600u) << file.path();
    }
    // Closed without reading the answer: this is the first dropped download whose folder has to
    // disappear.
    close(socket);

    // 100 downloads, some of clients that leave at once.
    for (int i = 0; i < 100; ++i) {
        // True for 0, 10, up to 90: ten clients leave without reading, and the other ninety
        // downloads must succeed in between.
        if (i % 10 == 0) {
            web_test::RawClient dropped;
            ASSERT_TRUE(dropped.Connect(Port()));
            dropped.Send("GET /generatepdf?type=1&key=1001 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: "
                         "tallion_sess=" +
                         client.Cookie("tallion_sess") + "\r\n\r\n");
            continue;
        }
        ASSERT_EQ(client.Get("generatepdf?type=1&key=1001").status, 200);
    }
    // Every download's folder went with it (the dropped clients' too, once served).
    const auto expectNoneLeft = [] {
        // Waits up to 800 x 25 ms, 20 seconds, because the dropped requests may still be in work
        // when their clients are gone.
        for (int i = 0; i < 800 && !TemporaryFolders().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::vector<std::string> left = TemporaryFolders();
        // left[0] is evaluated only when the check fails, and then the list has an entry.
        EXPECT_TRUE(left.empty()) << left[0];
    };
    expectNoneLeft();
    // A file that cannot be made answers 500 with a page, never an empty attachment.
    char cache[kLFixedBufferSize];
    LFile::GetTempFolder(cache);
    // (A file where the folder should be: permissions do not stop the root user.)
    const std::string aside = std::string(cache) + ".aside";
    // Between here and the rename back nothing but the request runs; its answer is checked
    // afterwards, so a wrong answer does not leave the cache folder out of place.
    ASSERT_EQ(rename(cache, aside.c_str()), 0);
    std::ofstream(cache) << "not a folder";
    const Response failed = client.Get("generatepdf?type=1&key=1001");
    ASSERT_EQ(unlink(cache), 0);
    ASSERT_EQ(rename(aside.c_str(), cache), 0);
    EXPECT_EQ(failed.status, 500);
    EXPECT_FALSE(failed.HasHeader("content-disposition"));
    EXPECT_NE(failed.body.find("ファイルを作成できませんでした。"), std::string::npos);
    // Also shows that the failed download left nothing behind in the restored folder.
    expectNoneLeft();
}

TEST_F(WebDownloadsTest, PrintLogLinesOfParallelPostsAllArrive) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient first = LoggedOn("admin@example.jp");
    web_kit::WebClient second = LoggedOn("user@example.jp");
    // A GET records nothing; a view-only account writes nothing, its print included.
    EXPECT_EQ(second.Get("invoiceprintlog?id=1001&currentDateTimeBrowser=x").status, 405);
    web_kit::WebClient viewer = LoggedOn("viewer@example.jp");
    // Taken after the logons, so that nothing but the refused post lies between the two snapshots.
    const auto before = web_kit::Snapshot(SharedFolder());
    EXPECT_EQ(viewer.Post("invoiceprintlog", "id=1001&currentDateTimeBrowser=V").status, 403);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // Its print view posts no log line.
    const Response view = viewer.Get("invoiceprintview?key=1001");
    EXPECT_EQ(view.status, 200);
    EXPECT_EQ(view.body.find("invoiceprintlog"), std::string::npos);
    EXPECT_NE(first.Get("invoiceprintview?key=1001").body.find("invoiceprintlog"),
              std::string::npos);
    // The time is 14 bytes and 長い is 6, so a limit of 64 leaves room for 44 of the x, the number
    // looked for below. The 10000 line breaks in the middle must neither stay nor use up the
    // limit.
    std::string hostile = "2026/3/4 10:00";
    hostile += std::string(5000, '\r') + std::string(5000, '\n') + "長い" + std::string(10000, 'x');
    // Two accounts post to the same field of one invoice at once; an append that read the log
    // before the other's write was stored would lose a line. Each client is used by one thread
    // only until the join.
    std::thread a([&] {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(
                first
                    .Post("invoiceprintlog", "id=1001&currentDateTimeBrowser=A" + std::to_string(i))
                    .status,
                200);
    });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(
            second.Post("invoiceprintlog", "id=1001&currentDateTimeBrowser=B" + std::to_string(i))
                .status,
            200);
    // Needed before "first" is used again and before the log is read, so that all twenty lines are
    // due.
    a.join();
    EXPECT_EQ(
        second.Post("invoiceprintlog", "id=1001&currentDateTimeBrowser=" + web_kit::Encode(hostile))
            .status,
        200);
    // Nothing for an invoice that is not there, or without one.
    EXPECT_EQ(first.Post("invoiceprintlog", "id=404&currentDateTimeBrowser=x").body, "");
    // A post without an id is still answered 200.
    EXPECT_EQ(first.Post("invoiceprintlog", "currentDateTimeBrowser=x").status, 200);

    const std::string log = web_kit::StoredField("", kLListInvoices, "1001", "InvLog");
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(log.find("A" + std::to_string(i) +
                           "請求書1001がadmin@example.jpにより印刷されました。\r\n"),
                  std::string::npos);
        EXPECT_NE(log.find("B" + std::to_string(i) +
                           "請求書1001がuser@example.jpにより印刷されました。\r\n"),
                  std::string::npos);
    }
    // Printable text of at most 64 bytes.
    EXPECT_NE(log.find("\r\n2026/3/4 10:00長い" + std::string(44, 'x') + "請求書1001がuser"),
              std::string::npos)
        << log;
    EXPECT_EQ(web_kit::StoredField("", kLListInvoices, "1001", "InvoiceWasPrinted"), "1");
    // The post for invoice 404 must not have created a record under that key.
    EXPECT_EQ(web_kit::StoredField("", kLListInvoices, "404", "InvLog"), "<none>");
    EXPECT_EQ(log.find("viewer"), std::string::npos);
}

} // namespace
