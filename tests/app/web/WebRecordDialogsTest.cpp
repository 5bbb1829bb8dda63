// The e-mail and shipping-label dialogs against the running service: the mail through the
// SMTP stand-in (attachment, subject, send log), the checks before anything is touched
// (address, view-only, the hourly limit, the stored choices), and the shipping label in
// Chromium through the download page to its PDF and back to the invoice list.
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebMailTest.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using web_kit::Response;
namespace fs = std::filesystem;

// Percent-decoded, the button's value is "  OK  " with two spaces on each side. Tests append
// further fields to it, each starting with "&".
constexpr const char* kOk = "submit=%20%20OK%20%20";

// The "-" sends the text to standard output, which is what comes back. Error output is dropped, so
// an unreadable PDF shows up as missing text. The path sits in single quotes and must not contain
// one itself.
std::string PdfTextOf(const std::string& path) {
    return tallion_test::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
}

// Each test starts from one customer and one invoice that refers to it by key. The key holds "&",
// "=" and "%", so a step that forgets to encode or escape it would cut the name or turn its tail
// into a separate "profile" parameter.
class WebRecordDialogsTest : public web_kit::WebKitMailTest {
protected:
    void SetUp() override {
        WebKitMailTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, "A&profile=x%",
                            {{"Name", "A&profile=x%"}, {"Email", "old@example.test"}});
        // "Customer" repeats the customer's key exactly. The single line of 1 x 1000 matches the
        // total.
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Customer", "A&profile=x%"},
                             {"Date", "2026-03-02"},
                             {"Total", "1000"},
                             {"ItemCount", "1"},
                             {"Item1Description", "作業"},
                             {"Item1Qty", "1"},
                             {"Item1UnitValue", "1000"}});
    }
    // The list's link to the dialog, then the dialog's form.
    Response OpenEmailDialog(web_kit::WebClient& client, const std::string& query) {
        // The choices travel only in this first request. The redirect carries no query, so the
        // dialog has to take them from the session, and the client must already be logged on.
        const Response redirect = client.Get("recordemailfromlist?" + query);
        // These checks do not stop the helper, so the caller still gets the dialog's own answer.
        // Choices that name no document also redirect with 302; the 404 comes from the second
        // request.
        EXPECT_EQ(redirect.status, 302);
        EXPECT_EQ(redirect.Header("location"), "recordemailinfo");
        return client.Get("recordemailinfo");
    }
};

// "profile" decodes to "/etc", yet the tests expect the dialog to work on the seeded business.
// "typelist" is the tab the dialog returns to.
const std::string kInvoiceQuery =
    "type=1&email=old%40example.test&customer=" + web_kit::Encode("A&profile=x%") +
    "&key=1001&profile=%2Fetc&typelist=recorded";

TEST_F(WebRecordDialogsTest, MailsTheDocumentAndLogsIt) {
    StartMail();
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    const Response form = OpenEmailDialog(client, kInvoiceQuery);
    ASSERT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("value='old@example.test'"), std::string::npos);
    // The "&" of the name must arrive in the page as "&amp;".
    EXPECT_NE(form.body.find("A&amp;profile=x%にこのメールアドレスを保存"), std::string::npos);

    // 101 is the recipient and 104 ticks saving that address to the customer. 102 has a line break
    // and a space at both ends.
    const Response sent = client.Post(
        "recordemailinfo",
        std::string(kOk) + "&101=new%40example.test&104=on&102=%0A%20ご確認ください%20%0A");
    ASSERT_EQ(sent.status, 200);
    EXPECT_NE(sent.body.find("window.location = 'invoicelist?type=recorded'"), std::string::npos)
        << sent.body;
    // The count must be exact before going on, because messages[0] is read below.
    const std::vector<std::string> messages = net_test::StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/envelope.txt").find("new@example.test"),
              std::string::npos);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/subject.txt").find("1001"), std::string::npos);
    // rfind with position 0 tests for the prefix "att-". The text of each attachment is joined, so
    // the check depends on neither file names nor their number.
    std::string attachments;
    for (const auto& entry : fs::directory_iterator(messages[0]))
        if (entry.path().filename().string().rfind("att-", 0) == 0)
            attachments += PdfTextOf(entry.path().string());
    EXPECT_NE(attachments.find("1001"), std::string::npos) << attachments;
    EXPECT_EQ(web_kit::StoredField("", kLListCustomers, "A&profile=x%", "Email"),
              "new@example.test");
    EXPECT_NE(web_kit::StoredField("", kLListInvoices, "1001", "InvLog").find("new@example.test"),
              std::string::npos);

    // An order without "typelist" goes back to the recorded orders.
    web_kit::SeedRecord("", kLListOrders, "5001", {{"Customer", "A&profile=x%"}});
    // Opening the dialog again replaces the stored choices. The cancel below names no document, so
    // its return to the orders shows which choices the session now holds.
    ASSERT_EQ(OpenEmailDialog(client, "type=2&key=5001").status, 200);
    const Response cancel =
        client.Post("recordemailinfo", "submit=%E3%82%AD%E3%83%A3%E3%83%B3%E3%82%BB%E3%83%AB");
    EXPECT_NE(cancel.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << cancel.body;
}

TEST_F(WebRecordDialogsTest, RefusesBeforeTouchingAnything) {
    StartMail();
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    // The session's choices change before the comparison below, so it can hold only while Snapshot
    // leaves session data out.
    const auto before = web_kit::Snapshot(SharedFolder());

    // Stored choices that name no document of the business, or are not valid encoding.
    for (const std::string& query :
         {std::string("type=5&key=1001"), std::string("type=1&key=9"), std::string("type=1")}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(OpenEmailDialog(admin, query).status, 404);
    }
    // Decoded once, this is "type=1&key=10%ZZ". "%ZZ" is not a valid escape, so the second
    // decoding must fail instead of yielding a shortened key.
    web_kit::SetSessionValue(SharedFolder(), admin, "recordEmailInfo", "type%3D1%26key%3D10%25ZZ");
    EXPECT_EQ(admin.Get("recordemailinfo").status, 404);

    // Valid choices are stored first, so the refusal that follows is due to the address alone.
    ASSERT_EQ(OpenEmailDialog(admin, kInvoiceQuery).status, 200);
    const Response invalid =
        admin.Post("recordemailinfo", std::string(kOk) + "&101=not-an-address&104=on");
    EXPECT_NE(invalid.body.find("電子メールアドレスが、無効です。"), std::string::npos)
        << invalid.body;
    // The viewer never opened the dialog and has no stored choices, yet gets 403 and not 404: the
    // right to change comes before the lookup.
    EXPECT_EQ(viewer.Get("recordemailinfo").status, 403);
    EXPECT_EQ(viewer.Post("recordemailinfo", std::string(kOk) + "&101=a%40example.test").status,
              403);
    // This has to stand before the sends below, which write to the invoice's log.
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    EXPECT_EQ(Sent(), 0u);

    // Twenty sends an hour, then the error box.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(admin.Post("recordemailinfo", std::string(kOk) + "&101=a%40example.test")
                      .body.find("window.location"),
                  std::string::npos);
    // One opening of the dialog serves all twenty posts, and the refused address above did not use
    // up a send.
    EXPECT_EQ(Sent(), 20u);
    const Response limited =
        admin.Post("recordemailinfo", std::string(kOk) + "&101=a%40example.test");
    EXPECT_NE(limited.body.find("1時間に送信できる電子メールの数（20通）を超えました。"),
              std::string::npos)
        << limited.body;
    EXPECT_EQ(Sent(), 20u);
}

TEST_F(WebRecordDialogsTest, ShippingLabelKeepsItsInstructionsForTheDownload) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    ASSERT_EQ(client.Get("shiplabelinstructions?id=1001").status, 200);
    // The text contains "&profile=x" and runs past 1200 characters, so it must be kept as one
    // encoded value.
    const std::string typed = "午前中に配達&profile=x" + std::string(1200, 'z');
    const Response ok = client.Post("shiplabelinstructions",
                                    std::string(kOk) + "&id=1001&103=" + web_kit::Encode(typed));
    // "\x26" is "&" inside the page's script string. "%3F" and "%3D" keep the list's own query
    // within the single "redirect" value. With no type posted, the list opens on "All".
    EXPECT_NE(ok.body.find("window.location = 'reportredirect?download=shiplabelsaveaspdf\\x26id="
                           "1001\\x26redirect=invoicelist%3Ftype%3DAll\\x26downloadTime=1\\x26"
                           "redirectTime=8000'"),
              std::string::npos)
        << ok.body;
    // Neither id nor text is sent here; both come from the session filled by the post above, so
    // the same client must ask.
    const Response label = client.Get("shiplabelsaveaspdf");
    ASSERT_EQ(label.status, 200);
    const std::string path = Home().Path("label.pdf");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // pdftotext opens it.
    std::ofstream(path, std::ios::binary) << label.body;
    EXPECT_NE(PdfTextOf(path).find("午前中に配達"), std::string::npos) << PdfTextOf(path);
    // The cancel page follows the list's tab.
    EXPECT_NE(client
                  .Post("shiplabelinstructions?type=recorded",
                        "submit=%E3%82%AD%E3%83%A3%E3%83%B3%E3%82%BB%E3%83%AB")
                  .body.find("window.location = 'invoicelist?type=recorded'"),
              std::string::npos);
    // An invoice of nobody.
    EXPECT_NE(client.Post("shiplabelinstructions", std::string(kOk) + "&id=9&103=x")
                  .body.find("請求書が見つかりません。"),
              std::string::npos);
}

TEST_F(WebRecordDialogsTest, BrowserGoesThroughTheDownloadPageBackToTheList) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, "admin@example.jp"));

    ASSERT_TRUE(browser.Open(Url("recordemailfromlist?" + kInvoiceQuery)));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/recordemailinfo'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('101').value;"), "old@example.test");
    ASSERT_TRUE(browser.Screenshot(Home().Path("recordemailinfo.png")));

    ASSERT_TRUE(browser.Open(Url("shiplabelinstructions?id=1001&type=recorded")));
    // A CSS id selector cannot start with a bare digit. "\31 " is the escape for "1", its space
    // ending the escape, so this selects id "103"; "\35 4546" below is "54546".
    ASSERT_TRUE(browser.Type("#\\31 03", "午前中に配達"));
    ASSERT_TRUE(browser.Screenshot(Home().Path("shiplabelinstructions.png")));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/reportredirect'"));
    // The page loads the label after a second (the session's values go with the
    // download), then returns to the list.
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"));
    EXPECT_EQ(browser.Eval("return location.search;"), "?type=recorded");
    // Checked only after the return to the list, since it is the download that removes the values.
    for (const auto& entry : fs::directory_iterator(SharedFolder() + "/SessionData"))
        EXPECT_EQ(web_kit::ReadWhole(entry.path()).find("shipLabelSaveAsPDF"), std::string::npos);
    // Reached only when no ASSERT above has ended the test.
    for (const char* name : {"recordemailinfo.png", "shiplabelinstructions.png"})
        KeepShot(name);
}

} // namespace
