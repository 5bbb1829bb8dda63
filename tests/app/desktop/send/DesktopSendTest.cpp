// The send functions on the desktop: the real prompts driven like a user, the real
// progress window, alerts and save panel answered through the question seam, and the
// messages received by the SMTP stand-in.

#include "app/desktop/LAppStartup.h"
#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/net/SendTestSupport.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace send_test;
using tallion_test::DesktopKit;
using tallion_test::UserSteps;

namespace {

constexpr const char* kEmailCaption = "電子メールアドレス";
constexpr const char* kFaxCaption = "Fax番号";

class DesktopSendTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        m_pKit = std::make_unique<DesktopKit>();
    }
    void TearDown() override {
        m_pKit.reset();
        SendTest::TearDown();
    }
    DesktopKit& Kit() { return *m_pKit; }
    std::string CustomerField(const char* field) {
        LRecord customer;
        LStringLongTemplate<char> value;
        if (LFileStoreListBase(Profile().GetDataStore(), "Customers")
                .Open(customer, print_test::kCustomerName))
            customer.GetString(field, "", value);
        return value.c_str();
    }
    bool Shown(const char* caption) {
        const auto& shown = Kit().ShownWindows();
        return std::find(shown.begin(), shown.end(), caption) != shown.end();
    }

private:
    std::unique_ptr<DesktopKit> m_pKit;
};

// What pdfinfo says of a file's page count; empty when it is no PDF.
std::string PdfPages(const std::string& path) {
    const std::string info =
        "\n" + tallion_test::CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
    const size_t pages = info.find("\nPages:");
    if (pages == std::string::npos)
        return "";
    std::string out = info.substr(pages + 7, info.find('\n', pages + 1) - pages - 7);
    out.erase(0, out.find_first_not_of(' '));
    out.erase(out.find_last_not_of(" \n") + 1);
    return out;
}

// A holder of a lock on a file, in another process, until it is destroyed.
class LockingProcess {
public:
    explicit LockingProcess(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            int file = open(path.c_str(), O_RDWR);
            flock(file, LOCK_EX);
            char done = 1;
            (void)!write(ready[1], &done, 1);
            pause();
            _exit(0);
        }
        char done = 0;
        (void)!read(ready[0], &done, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~LockingProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

// The invoice put into the message body: the details prompt opens on the stored address,
// the user types another, keeps the remember box and chooses the body form; the message
// carries the HTML and text alternatives and no attachment, the address is remembered
// and the send is logged.
TEST_F(DesktopSendTest, InvoiceInTheMessageBodyThroughTheDetailsPrompt) {
    Kit().When(kEmailCaption, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdEmailDetailsAddress), kCustomerEmail);
        EXPECT_TRUE(user.Checked(kIdEmailDetailsRemember));
        user.Type(kIdEmailDetailsAddress, "keiri@example.test");
        user.Tick(kIdEmailDetailsInBody);
        user.Type(kIdEmailDetailsComment, "今月分  です");
        user.Press(kCmOk);
    });
    char error[kLFixedBufferSize] = "untouched";
    EXPECT_TRUE(Kit().Run([&] {
        return LInvoiceEmail(Profile(), kKey, "", false, true, true, Kit().HostView(), error);
    }));
    EXPECT_STREQ(error, "");
    EXPECT_TRUE(Shown("送信中"));
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].envelope.find("keiri@example.test"), std::string::npos);
    EXPECT_EQ(messages[0].subject, "ABC請求書（10001）");
    EXPECT_TRUE(messages[0].attachments.empty());
    EXPECT_NE(messages[0].tree.find("multipart/alternative"), std::string::npos)
        << messages[0].tree;
    EXPECT_NE(messages[0].html.find("今月分&nbsp;&nbsp;です"), std::string::npos);
    EXPECT_NE(messages[0].text.find("今月分  です"), std::string::npos);
    EXPECT_EQ(CustomerField("Email"), "keiri@example.test");
    EXPECT_NE(InvLog(kKey).find("keiri@example.test"), std::string::npos) << InvLog(kKey);
    EXPECT_TRUE(LeftPdfs().empty());
}

// The fax prompt takes the digits the user types; the fax goes to the gateway with the
// document attached and the number is remembered on the customer.
TEST_F(DesktopSendTest, FaxToTheNumberTypedIntoThePrompt) {
    Kit().When(kFaxCaption, [](UserSteps& user) {
        user.Type(kIdFaxPromptNumber, "0355556666");
        user.Press(kCmOk);
    });
    char error[kLFixedBufferSize] = "";
    EXPECT_TRUE(Kit().Run([&] { return LOrderFax(Profile(), kKey, Kit().HostView(), error); }));
    EXPECT_TRUE(Shown("ファックスで送信中"));
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].envelope.find("0355556666@fax.example.test"), std::string::npos)
        << messages[0].envelope;
    EXPECT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(CustomerField("Fax"), "0355556666");
}

// A send the server refuses: the progress window shows the server's reason, the send
// fails with the error text, and the alert's "開く" opens the settings sheet on its
// e-mail page.
TEST_F(DesktopSendTest, RefusedSendOffersTheMailSettings) {
    Kit().When(kEmailCaption, [](UserSteps& user) {
        user.Type(kIdEmailPromptAddress, kRefused);
        user.Press(kCmOk);
    });
    Kit().Answer("refused@example.test", "続行する");
    Kit().Answer("メール設定ダイアログを開きますか？", "開く");
    Kit().When("Tallionの環境設定", [](UserSteps& sheet) {
        EXPECT_EQ(sheet.Text(LEmbeddedSheet::kIdTitle), "電子メール");
        sheet.Press(kCmCancel);
    });
    char error[kLFixedBufferSize] = "";
    EXPECT_FALSE(Kit().Run([&] {
        return LQuoteEmail(Profile(), kKey, "", false, true, true, Kit().HostView(), error);
    }));
    EXPECT_STREQ(error, kEmailFailed);
    EXPECT_EQ(MessageCount(), 0u);
}

// Save as PDF through the save panel: the chosen file is written and its folder comes
// back; a file another process holds locked is left alone with the sharing alert.
TEST_F(DesktopSendTest, SaveAsPDFThroughThePanel) {
    const std::string folder = Home().Path("書類");
    std::filesystem::create_directories(folder);
    const std::string chosen = folder + "/請求書10001.pdf";
    char start[kLFixedBufferSize] = "";
    Kit().AnswerPath("PDFとして保存", chosen);
    EXPECT_TRUE(
        Kit().Run([&] { return LInvoiceSaveToPDF(Profile(), kKey, Kit().HostView(), start); }));
    EXPECT_EQ(std::string(start), folder);
    EXPECT_EQ(PdfPages(chosen), "1");

    const std::string before = net_test::ReadFile(chosen);
    LockingProcess holder(chosen);
    Kit().AnswerPath("PDFとして保存", chosen);
    Kit().Answer("この文書は別のプログラムで使われているためアクセスできません", "OK");
    EXPECT_FALSE(
        Kit().Run([&] { return LInvoiceSaveToPDF(Profile(), kKey, Kit().HostView(), start); }));
    EXPECT_EQ(net_test::ReadFile(chosen), before);
}

// The start-up makes the error-report e-mailer: with "EmailErrors"/"On" set, an error line
// of the log reaches the chosen address through the SMTP stand-in; while it is off, the
// log's errors are not mailed.
TEST_F(DesktopSendTest, TheStartUpMakesTheErrorMailer) {
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "Email", "admin@example.test"));
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "DelayAfterError", "0"));
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "On", "0"));
    LAppStartupInit();
    LOGERRORF("%s", "switched off");
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "On", "1"));
    LOGERRORF("%s", "在庫ファイルを読めませんでした");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (MessageCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    LAppStartupEnd();
    const std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].subject, "Tallion 請求書作成ソフト エラー");
    EXPECT_NE(messages[0].envelope.find("\nadmin@example.test\n"), std::string::npos)
        << messages[0].envelope;
    EXPECT_NE(messages[0].text.find("在庫ファイルを読めませんでした"), std::string::npos)
        << messages[0].text;
    EXPECT_EQ(messages[0].text.find("switched off"), std::string::npos) << messages[0].text;
}

} // namespace
