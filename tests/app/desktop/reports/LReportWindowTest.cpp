// The report window opened by the main window's report commands: its prompt answered as
// a user does, its rows and summary pairs, and every way the report leaves it: PDF, CSV,
// the print queue, e-mail (and a refused one), with the customer list's report commands
// going the same way.

#include "app/desktop/LAppStartup.h"
#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LReportRuns.h"
#include "app/desktop/LReportView.h"
#include "app/desktop/MainDialogReports.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS.h"
#include "app/layouts/DlgGendlgEMAIL.h"
#include "app/layouts/DlgGendlgEMAILPROMPT.h"
#include "app/layouts/DlgGendlgSORTCOLUMN.h"
#include "llib/net/LEmail.h"
#include "tests/app/desktop/reports/ReportsDesktopTestSupport.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

constexpr const char* kInvoicesWindow = "報告書: 請求書";

class ReportWindowTest : public ReportsDesktopTest {
protected:
    // The invoices report of this month for both customers, its prompt accepted.
    void RunInvoices(const std::function<void(UserSteps&)>& inWindow) {
        Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption,
                   [](UserSteps& prompt) { prompt.Press(kCmOk); });
        Kit().When(kInvoicesWindow, [&](UserSteps& window) {
            inWindow(window);
            window.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1202)); });
    }
    static std::vector<std::string> Row(UserSteps& window, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 8; ++column)
            cells.push_back(window.Cell(kLReportViewList, row, column));
        return cells;
    }
    std::string Folder() { return Home().Path("out"); }
};

// The prompt's OK reads "画面表示"; the window lists this month's invoices by amount,
// largest first, then the totals, with the count and the total at the top right.
TEST_F(ReportWindowTest, InvoicesOfThisMonthWithTheirSummary) {
    Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption, [](UserSteps& prompt) {
        EXPECT_EQ(prompt.Text(kCmOk), "画面表示");
        EXPECT_EQ(prompt.Entries(kIdPeriodPresets).at(2), "今月");
        EXPECT_EQ(prompt.Rows(kIdPeriodCustomers), 2);
        EXPECT_TRUE(prompt.Checked(kIdPeriodCheckAll));
        prompt.Press(kCmOk);
    });
    Kit().When(kInvoicesWindow, [&](UserSteps& window) {
        ASSERT_EQ(window.Rows(kLReportViewList), 4);
        EXPECT_EQ(window.Cell(kLReportViewList, 0, 1), "1003");
        EXPECT_EQ(Row(window, 1), (std::vector<std::string>{"2026-03-10", "1002", "伊藤商店", "",
                                                            "入金済み", "¥0", "¥200", "¥2,200"}));
        EXPECT_EQ(window.Cell(kLReportViewList, 2, 1), "1001");
        EXPECT_EQ(Row(window, 3),
                  (std::vector<std::string>{"合計", "", "", "", "", "", "¥600", "¥6,600"}));
        EXPECT_EQ(window.Text(111), "請求書");
        EXPECT_EQ(window.Text(116), "請求書数：");
        EXPECT_EQ(window.Text(117), "3");
        EXPECT_EQ(window.Text(118), "合計：");
        EXPECT_EQ(window.Text(119), "¥6,600");
        window.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1202)); });
}

// A report that finds nothing says so and opens no window.
TEST_F(ReportWindowTest, AnEmptyReportShowsOnlyTheAlert) {
    Kit().When(kDlgGendlgSORTCOLUMNCaption, [](UserSteps& prompt) { prompt.Press(kCmOk); });
    Kit().Answer("この報告書に関する情報はありません。", "OK");
    Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1208)); });
}

// Ctrl+S saves the PDF where the panel says: its words hold the title and the period, and
// its fonts are embedded Japanese subsets.
TEST_F(ReportWindowTest, SavedAsPDF) {
    std::filesystem::create_directories(Folder());
    const std::string path = Folder() + "/invoices.pdf";
    Kit().AnswerPath("PDF", path);
    RunInvoices([](UserSteps& window) { window.Key(Qt::Key_S, Qt::ControlModifier); });
    const std::string text = CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
    EXPECT_NE(text.find("請求書"), std::string::npos) << text;
    EXPECT_NE(text.find("期間：2026/03/01～2026/03/31"), std::string::npos) << text;
    EXPECT_NE(text.find("¥6,600"), std::string::npos) << text;
    const std::string fonts = CommandOutput("pdffonts '" + path + "' 2>/dev/null");
    EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded\n" << fonts;
}

// CSV with and without the byte-order mark; a file that cannot be written is named in an
// alert.
TEST_F(ReportWindowTest, SavedAsCSV) {
    std::filesystem::create_directories(Folder());
    Kit().AnswerPath("CSV", Folder() + "/plain.csv");
    RunInvoices([](UserSteps& window) { window.Window().SendCommand(kLReportViewCmCSV); });
    const std::string plain = net_test::ReadFile(Folder() + "/plain.csv");
    EXPECT_EQ(plain.rfind("\"日付\",\"請求書\"", 0), 0u) << plain;
    EXPECT_NE(plain.find("\"合計\",\"\",\"\",\"\",\"\",\"\",\"¥600\",\"¥6,600\""),
              std::string::npos);

    SetOption("Options", "CSVBOMIncluded", "1");
    Kit().AnswerPath("CSV", Folder() + "/bom.csv");
    RunInvoices([](UserSteps& window) { window.Window().SendCommand(kLReportViewCmCSV); });
    EXPECT_EQ(net_test::ReadFile(Folder() + "/bom.csv"), "\xEF\xBB\xBF" + plain);

    Kit().AnswerPath("CSV", Folder() + "/missing/x.csv");
    Kit().Answer("missing/x.csv", "OK");
    RunInvoices([](UserSteps& window) { window.Window().SendCommand(kLReportViewCmCSV); });
}

// Ctrl+P prints one job on the test's queue through the print panel.
TEST_F(ReportWindowTest, PrintedOnTheQueue) {
    StatementPrintPanel panel;
    RunInvoices([](UserSteps& window) { window.Key(Qt::Key_P, Qt::ControlModifier); });
    EXPECT_EQ(panel.runs, 1);
    EXPECT_EQ(PrintedJobs(), 1);
}

// Ctrl+E sends the report to the stand-in with the report's PDF; a refused recipient
// offers the e-mail settings, which "開く" opens in their own dialog.
TEST_F(ReportWindowTest, SentByEmail) {
    Kit().When(kDlgGendlgEMAILPROMPTCaption, [](UserSteps& prompt) {
        prompt.Type(kIdEmailPromptAddress, "boss@example.test");
        prompt.Press(kCmOk);
    });
    RunInvoices([](UserSteps& window) { window.Key(Qt::Key_E, Qt::ControlModifier); });
    const std::vector<StatementMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].subject.find("テスト商会 請求書"), std::string::npos)
        << messages[0].subject;
    ASSERT_EQ(messages[0].pdfTexts.size(), 1u);
    EXPECT_NE(messages[0].pdfTexts[0].find("¥6,600"), std::string::npos);
    char remembered[kLFixedBufferSize];
    _LUserSettingGetString("Settings", "ReportEmail", "", remembered);
    EXPECT_STREQ(remembered, "boss@example.test");

    Kit().When(kDlgGendlgEMAILPROMPTCaption, [](UserSteps& prompt) {
        prompt.Type(kIdEmailPromptAddress, kRefusedAddress);
        prompt.Press(kCmOk);
    });
    Kit().Answer("電子メールを送信中にエラーが発生しました", "続行する");
    Kit().Answer("メール設定ダイアログを開きますか？", "開く");
    LAppConnectHooks();
    Kit().When(kDlgGendlgEMAILCaption, [](UserSteps& settings) { settings.Press(kCmCancel); });
    RunInvoices([](UserSteps& window) { window.Key(Qt::Key_E, Qt::ControlModifier); });
    LEmail::SetSendSettingsDialogHook(nullptr);
    LFax::SetSettingsDialogHook(nullptr);
    EXPECT_EQ(Messages().size(), 1u);
}

// The customer list's report commands still save through the same output.
TEST_F(ReportWindowTest, CustomerListReportStillSavesCSV) {
    std::filesystem::create_directories(Folder());
    Kit().AnswerPath("CSV", Folder() + "/customers.csv");
    Kit().When("取引先", [](UserSteps& list) {
        list.Window().SendCommand(kLCustomerListCmReportCSV);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    const std::string csv = net_test::ReadFile(Folder() + "/customers.csv");
    EXPECT_NE(csv.find("\"青木商店\""), std::string::npos) << csv;
}

} // namespace
} // namespace tallion_test
