// The customer list's output driven as a user drives it: the list report as CSV and PDF
// over the rows as shown and e-mailed to the SMTP stand-in, envelopes saved into a real
// folder, the mail-merge export, the statements asking their period first, and the
// shipping labels that are not built yet saying so before they ask anything.
#include "app/desktop/LCustomerStatements.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPrintInfo.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/desktop/customerlist/CustomerListTestSupport.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/net/MailTestPeers.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompany = "テスト商会";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string UserSetting(const char* section, const char* key) {
    char value[kLFixedBufferSize] = {};
    _LUserSettingGetString(section, key, "", value);
    return value;
}

std::string PdfText(const std::string& path) {
    return CommandOutput("pdftotext -layout '" + path + "' -");
}

// The print panel as the user answers it: OK on the test's queue.
class ScriptedPrintPanel : public LPrintPanel {
public:
    ScriptedPrintPanel() { LPrintSetPanel(this); }
    ~ScriptedPrintPanel() override { LPrintSetPanel(nullptr); }
    bool Run(LPaintView*, LPrintInfo& info) override {
        ++runs;
        snprintf(info.printerName, sizeof info.printerName, "%s", print_test::kTestQueue);
        return true;
    }
    int runs = 0;
};

class LCustomerListOutputTest : public CustomerListTest {
protected:
    void SetUp() override {
        CustomerListTest::SetUp();
        SetOption("Company", "Name", kCompany);
        m_folder = Home().Path("書類");
        fs::create_directories(m_folder);
    }
    // Opens the list, selects the rows of those customers (none: no row), runs the steps
    // and closes it.
    void WithCustomers(const std::vector<std::string>& customers,
                       const std::function<void(UserSteps&)>& steps) {
        Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
            std::vector<int> rows;
            for (const std::string& name : customers)
                rows.push_back(RowOf(list, name));
            list.SelectRows(kCustomerList, rows);
            steps(list);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    }
    void Send(const std::vector<std::string>& customers, int command) {
        WithCustomers(customers, [&](UserSteps& list) { list.Window().SendCommand(command); });
    }
    std::string m_folder;
};

// The report holds exactly the rows the list shows, in its current sort order, without
// the group column: as CSV from the save button's menu, and as a PDF.
TEST_F(LCustomerListOutputTest, ReportHasTheRowsAsShownInTheirOrder) {
    const std::string csv = m_folder + "/customers.csv";
    const std::string pdf = m_folder + "/customers.pdf";
    Kit().Answer("CSVで保存", "CSVで保存");
    Kit().AnswerPath("CSVで保存", csv);
    Kit().AnswerPath("PDFとして保存", pdf);
    WithCustomers({}, [&](UserSteps& list) {
        list.Choose(kLCustomerListIdGroup, "全て");
        static_cast<LCustomerListWindow&>(list.Window())
            .LVSorterSort(kLCustomerListColBalance, false);
        ASSERT_EQ(Names(list), (std::vector<std::string>{"ABC商事", "Baba", "伊藤商店", "大野"}));
        list.Window().SendCommand(kLCustomerListCmReportSave);
        list.Window().SendCommand(kLCustomerListCmReportPDF);
    });
    EXPECT_EQ(FileText(csv),
              "\"取引先\",\"残高 \",\"支払い期日\",\"直近の請求書\",\"営業担当者\",\"電話番号\"\r\n"
              "\"ABC商事\",\"￥120,000 \",\"2026-02-28\",\"1001\",\"佐藤\",\"03-1111-2222\"\r\n"
              "\"Baba\",\"￥300 \",\"\",\"\",\"\",\"\"\r\n"
              "\"伊藤商店\",\"￥0 \",\"\",\"\",\"\",\"06-3333-4444\"\r\n"
              "\"大野\",\"-￥500 \",\"\",\"\",\"\",\"\"\r\n");
    const std::string text = PdfText(pdf);
    const size_t abc = text.find("ABC商事"), baba = text.find("Baba"), ito = text.find("伊藤商店"),
                 ono = text.find("大野");
    ASSERT_NE(ono, std::string::npos) << text;
    EXPECT_TRUE(abc < baba && baba < ito && ito < ono) << text;
    EXPECT_EQ(text.find("卸売"), std::string::npos) << "the group column is not printed";
}

// The report's commands have no button of their own: the window's menu bar reaches them,
// enabled while the list has rows; the statement items wait for one selected customer.
TEST_F(LCustomerListOutputTest, TheMenuBarReachesTheReportAndWaitsForASelection) {
    const std::string pdf = m_folder + "/menu.pdf";
    Kit().AnswerPath("PDFとして保存", pdf);
    WithCustomers({}, [&](UserSteps& list) {
        EXPECT_FALSE(list.MenuItemEnabled("取引先", "取引先にメール送信"));
        EXPECT_TRUE(list.MenuItemEnabled("取引先", "取引先検索"));
        EXPECT_TRUE(list.MenuItemEnabled("報告書", "CSVで保存"));
        list.ChooseMenuItem("報告書", "PDFで保存");
        list.SelectRows(kCustomerList, {RowOf(list, "ABC商事")});
        EXPECT_TRUE(list.MenuItemEnabled("取引先", "取引先にメール送信"));
        EXPECT_TRUE(list.MenuItemEnabled("ヘルプ", "Tallion 情報"));
    });
    EXPECT_NE(PdfText(pdf).find("ABC商事"), std::string::npos) << PdfText(pdf);
}

// Envelopes print one job per selected customer, each through its own panel; the report
// prints once with every row shown.
TEST_F(LCustomerListOutputTest, PrintsEnvelopesOneJobEachAndTheReportOnce) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    ScriptedPrintPanel panel;
    Send({"ABC商事", "伊藤商店"}, kLCustomerListCmEnvelopePrint);
    EXPECT_EQ(panel.runs, 2);
    ASSERT_EQ(server.WaitForJobs(), 2) << server.LogTail();
    const std::string envelope = PdfText(server.OutputPath());
    EXPECT_TRUE(envelope.find("ABC商事") != std::string::npos ||
                envelope.find("伊藤商店") != std::string::npos)
        << envelope;

    Send({}, kLCustomerListCmReportPrint);
    EXPECT_EQ(panel.runs, 3);
    ASSERT_EQ(server.WaitForJobs(), 3) << server.LogTail();
    const std::string report = PdfText(server.OutputPath());
    for (const char* name : {"ABC商事", "Baba", "伊藤商店", "大野"})
        EXPECT_NE(report.find(name), std::string::npos) << name << report;
}

// Two customers into a folder holding one envelope already: "いいえ" keeps it and the
// other is written; then both exist, and one answer with the box checked rewrites both.
TEST_F(LCustomerListOutputTest, EnvelopesIntoAFolderAskPerExistingFile) {
    const std::string abc = m_folder + "/封筒印刷 ABC商事.pdf";
    const std::string ito = m_folder + "/封筒印刷 伊藤商店.pdf";
    std::ofstream(abc) << "old";
    Kit().AnswerPath("PDFの封筒をフォルダに保存", m_folder);
    Kit().Answer("ファイル「封筒印刷 ABC商事.pdf」を上書きしますか？", "いいえ");
    Send({"ABC商事", "伊藤商店"}, kLCustomerListCmEnvelopePDF);
    EXPECT_EQ(FileText(abc), "old");
    EXPECT_NE(CommandOutput("pdfinfo '" + ito + "'").find("Pages:"), std::string::npos);
    EXPECT_NE(PdfText(ito).find("伊藤商店"), std::string::npos) << PdfText(ito);
    EXPECT_EQ(UserSetting("Envelope", "SaveFolder"), m_folder);

    std::ofstream(ito) << "old";
    Kit().AnswerPath("PDFの封筒をフォルダに保存", m_folder);
    Kit().Answer("を上書きしますか？", "上書きする", true);
    const size_t asked = Kit().Questions().size();
    Send({"ABC商事", "伊藤商店"}, kLCustomerListCmEnvelopePDF);
    EXPECT_EQ(Kit().Questions().size(), asked + 2) << "the folder and one question";
    EXPECT_NE(PdfText(abc).find("ABC商事"), std::string::npos);
    EXPECT_NE(PdfText(ito).find("伊藤商店"), std::string::npos);
}

// The export of the selected customers; with none selected a bubble and no panel; a
// file that cannot be opened is reported.
TEST_F(LCustomerListOutputTest, MailMergeExportsTheSelectedCustomers) {
    WithCustomers({}, [&](UserSteps& list) {
        list.Window().SendCommand(kLCustomerListCmMailMergeCSV);
        EXPECT_EQ(list.BubbleText(), "エクスポートする取引先を選択してください");
    });

    const std::string path = m_folder + "/merge.csv";
    const std::string folderNamedCSV = m_folder + "/folder.csv";
    fs::create_directories(folderNamedCSV);
    Kit().AnswerPath("CSVにエクスポート", path);
    Kit().Answer("CSVデータファイルをエクスポートしました", "OK");
    Kit().AnswerPath("CSVにエクスポート", folderNamedCSV);
    Kit().Answer("書き込み用に選択したファイルを開くことができません", "OK");
    WithCustomers({"ABC商事", "Baba"}, [&](UserSteps& list) {
        list.Window().SendCommand(kLCustomerListCmMailMergeCSV);
        list.Window().SendCommand(kLCustomerListCmMailMergeCSV);
    });
    const std::string text = FileText(path);
    EXPECT_EQ(text.rfind("\"取引先\",\"問い合わせ先\",\"名\"", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n\"ABC商事\",\"\",\"\",\"東京都港区1-2\","), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\"Baba\","), std::string::npos) << text;
    EXPECT_EQ(text.find("伊藤商店"), std::string::npos) << text;
}

// The tool bar's arrows, clicked, pressed and held, and reached by Tab and opened with
// Alt+Down or F4: the statement's arrow offers every way out (its button itself takes the
// customer's preferred one), the save arrow the report's formats.
TEST_F(LCustomerListOutputTest, ToolBarArrowsOpenTheirMenus) {
    const std::string csv = m_folder + "/arrow.csv";
    const std::function<void(UserSteps&, const std::string&)> opens[] = {
        [](UserSteps& list, const std::string& label) { list.ToolBarArrow(label); },
        [](UserSteps& list, const std::string& label) { list.ToolBarArrow(label, true); },
        [](UserSteps& list, const std::string& label) {
            list.ToolBarKey(label, Qt::Key_Down, Qt::AltModifier);
        },
        [](UserSteps& list, const std::string& label) { list.ToolBarKey(label, Qt::Key_F4); },
    };
    for (size_t round = 0; round < std::size(opens); ++round) {
        Kit().Answer("印刷プレビュー", "Fax");
        Kit().When("明細書期間", [](UserSteps& period) { period.Press(kCmCancel); });
        Kit().Answer("CSVで保存", "CSVで保存");
        Kit().AnswerPath("CSVで保存", csv);
    }
    WithCustomers({"ABC商事"}, [&](UserSteps& list) {
        for (const auto& open : opens) {
            open(list, "明細書");
            open(list, "保存");
        }
    });
    const std::vector<std::string> statement{"印刷", "印刷プレビュー", "電子メール", "Fax",
                                             "PDFで保存"};
    const std::vector<std::string> save{"PDFで保存", "CSVで保存"};
    std::vector<std::vector<std::string>> menus;
    for (const AskedQuestion& question : Kit().Questions())
        if (question.kind == LGuiQuestionKind::kPopupMenu)
            menus.push_back(question.choices);
    std::vector<std::vector<std::string>> expected;
    for (size_t round = 0; round < std::size(opens); ++round) {
        expected.push_back(statement);
        expected.push_back(save);
    }
    EXPECT_EQ(menus, expected);
    EXPECT_NE(FileText(csv).find("ABC商事"), std::string::npos);
}

// The statement button: fax for method 3, e-mail for 2, print otherwise.
TEST_F(LCustomerListOutputTest, StatementCommandFollowsThePreferredMethod) {
    const std::pair<int, int> cases[] = {{0, kLCustomerListCmStatementPrint},
                                         {1, kLCustomerListCmStatementPrint},
                                         {2, kLCustomerListCmStatementEmail},
                                         {3, kLCustomerListCmStatementFax},
                                         {9, kLCustomerListCmStatementPrint}};
    for (const auto& [method, command] : cases)
        EXPECT_EQ(LCustomerStatementCommand(method), command) << method;
}

// The statement button for a customer who takes faxes and the statement menu's fax entry
// ask for the period first (cancelled here: nothing else is asked); the report and
// envelope previews open the preview; a label command asks for its notes.
TEST_F(LCustomerListOutputTest, StatementsAskThePeriodAndLabelsAskForNotes) {
    MakeRecord("Customers", "Fax商会", {{"Fax", "0612345678"}, {"PreferredMethod", "3"}});
    for (int i = 0; i < 2; ++i)
        Kit().When("明細書期間", [](UserSteps& period) { period.Press(kCmCancel); });
    Kit().Answer("印刷プレビュー", "Fax");
    for (int preview = 0; preview < 2; ++preview)
        Kit().When("プレビュー", [](UserSteps& window) { window.Key(Qt::Key_Escape); });
    WithCustomers({"Fax商会"}, [&](UserSteps& list) {
        list.Window().SendCommand(kLCustomerListCmStatement);
        Kit().RunUntilIdle();
        ASSERT_EQ(Kit().ShownWindows().size(), 2u) << "the fax statement's period, posted";
        list.Window().SendCommand(kLCustomerListCmStatementMenu);
        list.Window().SendCommand(kLCustomerListCmReportPreview);
        list.Window().SendCommand(kLCustomerListCmEnvelopePreview);
    });
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(
        Kit().Questions()[0].choices,
        (std::vector<std::string>{"印刷", "印刷プレビュー", "電子メール", "Fax", "PDFで保存"}));
    // A label command asks for the notes first; cancelled, it does nothing more.
    Kit().When("出荷ラベル", [](UserSteps& notes) { notes.Press(kCmCancel); });
    WithCustomers({"ABC商事", "伊藤商店"}, [&](UserSteps& list) {
        list.Window().SendCommand(kLCustomerListCmShipLabelPDF);
    });
    EXPECT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().ShownWindows(),
              (std::vector<std::string>{kLCustomerListCaptionText, "明細書期間", "明細書期間",
                                        "プレビュー", "プレビュー", kLCustomerListCaptionText,
                                        "出荷ラベル"}));
}

// The list report e-mailed to the SMTP stand-in: the remembered address is offered and
// the typed one remembered while the box is checked; a refused address offers the mail
// settings.
class LCustomerListReportEmailTest : public LCustomerListOutputTest {
protected:
    void SetUp() override {
        LCustomerListOutputTest::SetUp();
        LIPSetLocalFQDN("localhost");
        m_store = Home().Path("store");
        m_server = net_test::StartSMTPServer(m_store, {"--reject", "refused@example.test:550"});
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                                  {"SendDirect", "0"},
                                  {"UseSMTPHost", "1"},
                                  {"MailSMTPHost", host.c_str()},
                                  {"ReplyToEmail", "office@example.test"}})
            ASSERT_TRUE(LUserSettingSetString("Email", key, value));
        ASSERT_TRUE(LUserSettingSetString("Settings", "ReportEmail", "old@example.test"));
    }
    void TearDown() override {
        m_server.reset();
        LCustomerListOutputTest::TearDown();
    }
    void EmailTo(const std::string& address, bool remember = true) {
        const std::string offered = UserSetting("Settings", "ReportEmail");
        Kit().When("電子メールアドレス", [&](UserSteps& prompt) {
            EXPECT_EQ(prompt.Text(kIdEmailPromptAddress), offered);
            EXPECT_TRUE(prompt.Checked(kIdEmailPromptRemember));
            prompt.Tick(kIdEmailPromptRemember, remember);
            prompt.Type(kIdEmailPromptAddress, address);
            prompt.Type(kIdEmailPromptComment, "今月分です");
            prompt.Press(kCmOk);
        });
        Send({}, kLCustomerListCmReportEmail);
    }
    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

TEST_F(LCustomerListReportEmailTest, SendsTheReportAndRemembersTheAddress) {
    EmailTo("team@example.test");
    const std::vector<std::string> messages = net_test::StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/envelope.txt").find("team@example.test"),
              std::string::npos);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/subject.txt").find("取引先"), std::string::npos);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/text.txt").find("今月分です"), std::string::npos);
    std::string attachment;
    for (const auto& entry : fs::directory_iterator(messages[0]))
        if (entry.path().filename().string().rfind("att-", 0) == 0)
            attachment = entry.path().string();
    ASSERT_FALSE(attachment.empty());
    EXPECT_NE(PdfText(attachment).find("ABC商事"), std::string::npos);
    EXPECT_EQ(UserSetting("Settings", "ReportEmail"), "team@example.test");

    // With the box unchecked the address is used once and not kept.
    EmailTo("once@example.test", false);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), 2u);
    EXPECT_EQ(UserSetting("Settings", "ReportEmail"), "team@example.test");
}

TEST_F(LCustomerListReportEmailTest, ARefusedAddressOffersTheMailSettings) {
    Kit().Answer("refused@example.test", "続行する");
    Kit().Answer("メール設定ダイアログを開きますか？", "キャンセル");
    EmailTo("refused@example.test");
    EXPECT_TRUE(net_test::StoredMessages(m_store).empty());
}

} // namespace
} // namespace tallion_test
