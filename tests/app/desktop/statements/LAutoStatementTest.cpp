// The automatic statements: which customers are due, the choice of method remembered per
// user, and the run over a small business by each method, e-mailing to the SMTP stand-in
// and printing on the test's default queue without a panel.
#include "app/data/LAutoStatementDue.h"
#include "app/desktop/LAutoStatementDlg.h"
#include "app/desktop/LAutoStatementRun.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/layouts/DlgGendlgAUTOSTATEMENT.h"
#include "app/layouts/DlgGendlgEMAILPROMPT.h"
#include "tests/app/desktop/statements/StatementsTestSupport.h"
#include "tests/llib/net/NetTestPeers.h"

namespace tallion_test {
namespace {

// The fixed clock's day is 2026-03-13.
class AutoStatementTest : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        MakeCustomerWithInvoice("青木商店", "1001", "aoki@example.test", "2026-03-01", "1000");
        MakeCustomerWithInvoice("伊藤商店", "1002", "", "2026-03-12", "1000");
        MakeCustomerWithInvoice("上田工業", "1003", "ueda@example.test", "2026-03-13", "1000");
        MakeCustomerWithInvoice("江藤", "1004", kRefusedAddress, "2026-02-01", "1000");
        SetOption("Company", "LastAutoStatement", "2026-02-01");
    }
    bool Run(bool email, bool print) {
        return Kit().Run(
            [&] { return LAutoStatementRun(Profile(), Kit().HostView(), email, print); });
    }
};

// Due by AutoStatementOption: 0 and 1 once the OldestDue day is over, others with a
// positive Balance; dates and numbers that do not parse are never due.
TEST_F(AutoStatementTest, DueByOptionDateAndBalance) {
    const time_t now = LClockGetTime();
    struct Case {
        const char* oldestDue;
        const char* balance;
        bool due[3]; // AutoStatementOption 0, 1, 2
    } cases[] = {
        {"2026-03-12", "1000", {true, true, true}},
        {"2026-03-12", "-1000", {true, true, false}},
        {"2026-03-13", "1000", {false, false, true}},
        {"", "1000", {false, false, true}},
        {"", "0", {false, false, false}},
        {"昨日", "1000", {false, false, true}},
        {"2026-02-30", "abc", {false, false, false}},
        {"2026-03-01", "12abc", {true, true, false}},
    };
    for (const Case& c : cases)
        for (int option = 0; option < 3; ++option) {
            LRecord customer;
            customer.SetString("OldestDue", c.oldestDue);
            customer.SetString("Balance", c.balance);
            EXPECT_EQ(LAutoStatementIsDue(customer, option, now), c.due[option])
                << c.oldestDue << " " << c.balance << " option " << option;
        }
}

// The dialog opens on the remembered method (both on by default) and stores the choice.
TEST_F(AutoStatementTest, DialogRemembersTheMethod) {
    struct Case {
        int radio;
        bool email, print;
        const char* emailSetting;
        const char* printSetting;
    } cases[] = {
        {kIdAutoStatementPrint, false, true, "0", "1"},
        {kIdAutoStatementEmail, true, false, "1", "0"},
        {kIdAutoStatementEmailOrPrint, true, true, "1", "1"},
    };
    int expectedOpen = kIdAutoStatementEmailOrPrint;
    for (const Case& c : cases) {
        Kit().When(kDlgGendlgAUTOSTATEMENTCaption, [&](UserSteps& dialog) {
            EXPECT_TRUE(dialog.Checked(expectedOpen));
            dialog.Tick(c.radio);
            dialog.Press(kCmOk);
        });
        bool email = false, print = false;
        EXPECT_TRUE(
            Kit().Run([&] { return LAutoStatementDlgRun(Kit().HostView(), email, print); }));
        EXPECT_EQ(email, c.email);
        EXPECT_EQ(print, c.print);
        char value[kLFixedBufferSize];
        _LUserSettingGetString("Settings", "AutoStatementEmail", "", value);
        EXPECT_STREQ(value, c.emailSetting);
        _LUserSettingGetString("Settings", "AutoStatementPrint", "", value);
        EXPECT_STREQ(value, c.printSetting);
        expectedOpen = c.radio;
    }
}

// E-mail where the address is valid, print the rest: 青木 mailed, 伊藤 printed without a
// panel, 上田 not due until today is over, 江藤's refused send counted nowhere.
TEST_F(AutoStatementTest, EmailOrPrint) {
    Kit().Answer(kRefusedAddress, "続行する");
    Kit().Answer("自動明細書を電子メールで1枚送信し、1枚印刷しました。", "続行する");
    EXPECT_TRUE(Run(true, true));
    EXPECT_EQ(Recipients(), std::vector<std::string>{"aoki@example.test"});
    const std::vector<StatementMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].pdfTexts.size(), 1u);
    EXPECT_NE(messages[0].pdfTexts[0].find("青木商店"), std::string::npos);
    EXPECT_EQ(PrintedJobs(), 1);
    EXPECT_EQ(Company("LastAutoStatement"), "2026-03-13");
}

TEST_F(AutoStatementTest, PrintOnly) {
    Kit().Answer("自動明細書を3枚印刷しました。", "続行する");
    EXPECT_TRUE(Run(false, true));
    EXPECT_TRUE(Recipients().empty());
    EXPECT_EQ(PrintedJobs(), 3);
    EXPECT_EQ(Company("LastAutoStatement"), "2026-03-13");
}

// E-mail only: the customer without an address is asked for one, which is kept; a
// cancelled prompt passes the customer over.
TEST_F(AutoStatementTest, EmailOnlyAsksForMissingAddresses) {
    Kit().When(kDlgGendlgEMAILPROMPTCaption, [](UserSteps& prompt) {
        EXPECT_EQ(prompt.Text(kIdEmailPromptRemember), "取引先メールとして保存： 伊藤商店");
        prompt.Type(kIdEmailPromptAddress, "ito@example.test");
        prompt.Press(kCmOk);
    });
    Kit().Answer(kRefusedAddress, "続行する");
    Kit().Answer("自動明細書を2枚電子メールで送信しました。", "続行する");
    EXPECT_TRUE(Run(true, false));
    std::vector<std::string> recipients = Recipients();
    std::sort(recipients.begin(), recipients.end());
    EXPECT_EQ(recipients, (std::vector<std::string>{"aoki@example.test", "ito@example.test"}));
    EXPECT_EQ(Stored("Customers", "伊藤商店").Get("Email"), "ito@example.test");
    EXPECT_EQ(PrintedJobs(), 0);

    // Every due customer's prompt cancelled: neither alert, and the date is still written.
    for (const char* name : {"青木商店", "伊藤商店", "江藤"})
        MakeRecord("Customers", name, {{"Email", ""}, {"OldestDue", "2026-03-01"}});
    SetOption("Company", "LastAutoStatement", "2026-02-01");
    for (int i = 0; i < 3; ++i)
        Kit().When(kDlgGendlgEMAILPROMPTCaption,
                   [](UserSteps& prompt) { prompt.Press(kCmCancel); });
    const size_t asked = Kit().Questions().size();
    EXPECT_TRUE(Run(true, false));
    EXPECT_EQ(Kit().Questions().size(), asked);
    EXPECT_EQ(Recipients().size(), 2u);
    EXPECT_EQ(Company("LastAutoStatement"), "2026-03-13");
}

// Nobody due: the run says so and still writes the date; a run stopped before its first
// customer leaves the date as it was.
TEST_F(AutoStatementTest, NothingDueAndStopped) {
    SetOption("Company", "AutoStatementOption", "2");
    for (const char* name : {"青木商店", "伊藤商店", "上田工業", "江藤"})
        MakeRecord("Customers", name, {{"Balance", "0"}});
    Kit().Answer("印刷または電子メール送信する明細書がありません。", "OK");
    EXPECT_TRUE(Run(false, true));
    EXPECT_EQ(Company("LastAutoStatement"), "2026-03-13");

    SetOption("Company", "LastAutoStatement", "2026-02-01");
    net_test::StopAfterProcess stopped;
    stopped.Stop();
    LAutoStatementRunData data{Profile(), Kit().HostView(), true, true};
    EXPECT_EQ(Kit().Run([&] { return Process(stopped, data); }), kLProcessStopped);
    EXPECT_EQ(Company("LastAutoStatement"), "2026-02-01");
    EXPECT_EQ(PrintedJobs(), 0);
}

} // namespace
} // namespace tallion_test
