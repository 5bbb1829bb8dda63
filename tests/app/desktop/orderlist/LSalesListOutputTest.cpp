// The order and quote lists' document output: orders saved as PDFs into a real folder
// with one question for the files already there, quotes e-mailed to the SMTP stand-in,
// and the preview, which is not built yet, saying so.
#include "app/desktop/LEmailMultiDlg.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/desktop/orderlist/OrderListTestSupport.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/net/MailTestPeers.h"

#include <filesystem>
#include <fstream>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompany = "ABC商事";
constexpr const char* kRefused = "refused@example.test";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LSalesListOutputTest : public LSalesListWindowTest {
protected:
    void SetUp() override {
        LSalesListWindowTest::SetUp();
        SetOption("Company", "Name", kCompany);
        m_folder = Home().Path("書類");
        fs::create_directories(m_folder);
    }
    // Orders by date: 2003, 2001, 2002.
    void SendToOrders(const std::vector<int>& rows, int command) {
        OpenOrders([&](UserSteps& list) {
            list.SelectRows(kList, rows);
            list.Window().SendCommand(command);
        });
    }
    std::string Pdf(const char* key) const {
        return m_folder + "/" + kCompany + "注文書 " + key + ".pdf";
    }
    std::string m_folder;
};

// Three orders into a folder that holds one of them: one question; "キャンセル" keeps it
// and writes the others, which pdftotext reads back. The folder is remembered.
TEST_F(LSalesListOutputTest, SavingSeveralOrdersAsPDFAsksOnce) {
    std::ofstream(Pdf("2001")) << "old";
    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().Answer("選択した注文書のうち1通がフォルダ内に既に存在します", "キャンセル");
    SendToOrders({0, 1, 2}, kLSalesListCmSavePDF);
    EXPECT_EQ(FileText(Pdf("2001")), "old");
    for (const char* key : {"2002", "2003"}) {
        EXPECT_NE(CommandOutput("pdfinfo '" + Pdf(key) + "'").find("Pages:"), std::string::npos)
            << key;
        EXPECT_NE(CommandOutput("pdftotext '" + Pdf(key) + "' -").find(key), std::string::npos)
            << key;
    }
    char folder[kLFixedBufferSize] = {};
    _LUserSettingGetString("Order", "SaveFolder", "", folder);
    EXPECT_EQ(std::string(folder), m_folder);
}

// The preview command opens the selected order's and quote's preview.
TEST_F(LSalesListOutputTest, PreviewOpensTheDocumentsPreview) {
    Kit().When("プレビュー", [](UserSteps& preview) {
        EXPECT_STREQ(dynamic_cast<LQVPrintPreviewWindowBase&>(preview.Window()).GetKind(), "Order");
        preview.Key(Qt::Key_Escape);
    });
    SendToOrders({0}, kLSalesListCmPreview);
    Kit().When("プレビュー", [](UserSteps& preview) {
        EXPECT_STREQ(dynamic_cast<LQVPrintPreviewWindowBase&>(preview.Window()).GetKind(), "Quote");
        preview.Key(Qt::Key_Escape);
    });
    OpenQuotes([&](UserSteps& list) {
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    });
}

// Two quotes to their customers' own addresses through the multiple-recipient dialog; the
// refused address fails and the next quote is still sent.
TEST_F(LSalesListOutputTest, QuotesEmailedToTheCustomersGoOnAfterAFailure) {
    LIPSetLocalFQDN("localhost");
    MakeRecord("Customers", "ACME Corp", {{"Name", "ACME Corp"}, {"Email", kRefused}});
    MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}, {"Email", "yamada@example.test"}});
    const std::string store = Home().Path("store");
    auto server = net_test::StartSMTPServer(store, {"--reject", std::string(kRefused) + ":550"});
    ASSERT_TRUE(server->IsRunning());
    const std::string host = "127.0.0.1:" + std::to_string(server->Port());
    for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                              {"SendDirect", "0"},
                              {"UseSMTPHost", "1"},
                              {"MailSMTPHost", host.c_str()},
                              {"ReplyToEmail", "office@abc.example.test"}})
        ASSERT_TRUE(LUserSettingSetString("Email", key, value));
    Kit().Answer(kRefused, "続行する");
    Kit().Answer("メール設定ダイアログを開きますか？", "キャンセル");
    Kit().When("複数にメールを送信", [](UserSteps& dialog) {
        dialog.Tick(kIdEmailMultiToCustomers);
        dialog.Press(kCmOk);
    });
    OpenQuotes([&](UserSteps& list) {
        list.SelectRows(kList, {0, 1});
        list.Window().SendCommand(kLSalesListCmEmail);
    });
    const std::vector<std::string> messages = net_test::StoredMessages(store);
    ASSERT_EQ(messages.size(), 1u);
    const std::string envelope = net_test::ReadFile(messages[0] + "/envelope.txt");
    EXPECT_NE(envelope.find("yamada@example.test"), std::string::npos) << envelope;
    const std::string message = net_test::ReadFile(messages[0] + "/raw.eml");
    EXPECT_NE(message.find("application/pdf"), std::string::npos);
}

} // namespace
} // namespace tallion_test
