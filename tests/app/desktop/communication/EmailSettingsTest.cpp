// The e-mail page against the SMTP stand-in on loopback (STARTTLS and AUTH LOGIN): a
// server is kept only after a test dialogue with it passes, unchanged settings are not
// tested again, the password is stored encrypted, and the direct route needs only a
// reply address; the same page alone in its dialog.
#include "app/desktop/LEmailSendSettingsDlg.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tallion_test {
namespace {

constexpr const char* kPageTitle = "電子メール";
constexpr const char* kWrongPassword =
    "電子メールの認証用ユーザー名またはパスワードが承認されません";

class EmailSettingsTest : public CommunicationTest {
protected:
    void SetUp() override {
        CommunicationTest::SetUp();
        const net_test::Certificates& certificates = net_test::TestCertificates();
        ASSERT_TRUE(certificates.ok);
        m_smtp = net_test::StartSMTPServer(
            Home().Path("mail"),
            {"--tls", certificates.server, certificates.key, "--auth", "mailuser:s3cret-pass"});
        ASSERT_TRUE(m_smtp->IsRunning());
        m_host = "127.0.0.1:" + std::to_string(m_smtp->Port());
    }
    // Fills the SMTP route on the page.
    void TypeServer(UserSteps& page, const std::string& password) {
        page.Tick(kIdEmailRouteSMTP);
        page.Type(kIdEmailHost, m_host);
        page.Type(kIdEmailUserName, "mailuser");
        page.Type(kIdEmailPassword, password);
        page.Type(kIdEmailReplyTo, "info@example.com");
        page.Tick(kIdEmailUseSSL, true);
    }
    bool TestShown() {
        for (const std::string& caption : Kit().ShownWindows())
            if (caption == kEmailVerifyCaption)
                return true;
        return false;
    }
    // Every settings file of the user, as text.
    std::string SettingsFiles() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Home().Path("")))
            if (entry.is_regular_file() &&
                entry.path().string().find("/mail") == std::string::npos) {
                std::ifstream file(entry.path(), std::ios::binary);
                std::stringstream text;
                text << file.rdbuf();
                all += text.str();
            }
        return all;
    }

    std::unique_ptr<net_test::PeerProcess> m_smtp;
    std::string m_host;
};

// A passing test keeps the server; the password is stored only encrypted and comes back
// masked. A wrong password is refused with the server's answer and nothing is kept.
TEST_F(EmailSettingsTest, AServerIsKeptOnlyAfterItsTestPasses) {
    EXPECT_FALSE(OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_TRUE(page.Checked(kIdEmailRouteDirect));
        TypeServer(page, "wrong-pass");
        Kit().Answer(kWrongPassword, kEmailVerifyFailedButton);
        sheet.Press(kCmOk);
        EXPECT_TRUE(sheet.IsOpen());
        EXPECT_EQ(page.Text(kIdEmailPassword), "wrong-pass");
        sheet.Press(kCmCancel);
    }));
    EXPECT_TRUE(TestShown());
    EXPECT_EQ(UserSetting("Email", "MailSMTPHost"), "(none)");

    EXPECT_TRUE(OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        TypeServer(page, "s3cret-pass");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(UserSetting("Email", "UseSMTPHost"), "1");
    EXPECT_EQ(UserSetting("Email", "SendDirect"), "0");
    EXPECT_EQ(UserSetting("Email", "MailSMTPHost"), m_host);
    EXPECT_EQ(UserSetting("Email", "SMTPUserName"), "mailuser");
    EXPECT_EQ(UserSetting("Email", "UseSSL"), "1");
    EXPECT_EQ(UserSetting("Email", "SetViewed"), "1");
    EXPECT_EQ(Password("Email", "SMTPPassword"), "s3cret-pass");
    EXPECT_EQ(SettingsFiles().find("s3cret-pass"), std::string::npos);
    EXPECT_TRUE(net_test::StoredMessages(Home().Path("mail")).empty());

    OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_TRUE(page.Checked(kIdEmailRouteSMTP));
        EXPECT_EQ(page.Text(kIdEmailHost), m_host);
        EXPECT_EQ(page.Text(kIdEmailPassword), "s3cret-pass");
        EXPECT_TRUE(page.Checked(kIdEmailUseSSL));
        sheet.Press(kCmCancel);
    });
}

// Saving again with the same server runs no test; changing only the TLS box runs it.
TEST_F(EmailSettingsTest, OnlyAChangedServerIsTestedAgain) {
    ASSERT_TRUE(OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        TypeServer(page, "s3cret-pass");
        sheet.Press(kCmOk);
    }));
    const struct {
        bool untickTLS;
        bool tested;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        Kit().RunUntilIdle();
        const size_t before = Kit().ShownWindows().size();
        EXPECT_TRUE(OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            if (c.untickTLS)
                page.Tick(kIdEmailUseSSL, false);
            sheet.Press(kCmOk);
        }));
        const std::vector<std::string>& shown = Kit().ShownWindows();
        const bool tested = std::find(shown.begin() + long(before), shown.end(),
                                      kEmailVerifyCaption) != shown.end();
        EXPECT_EQ(tested, c.tested) << c.untickTLS;
    }
    EXPECT_EQ(UserSetting("Email", "UseSSL"), "0");
}

// The direct route needs a valid reply address and no server; every refusal leaves the
// settings as they were.
TEST_F(EmailSettingsTest, TheDirectRouteNeedsOnlyAValidReplyAddress) {
    const struct {
        const char* reply;
        const char* bubble; // empty: saved
    } cases[] = {
        {"", "SMTPを選択する場合は、有効な返信アドレスを入力する必要があります。"},
        {"info@@example.com", "有効な返信用電子メールアドレスを入力してください。"},
        {"info@example.com@example.com", "有効な返信用電子メールアドレスを入力してください。"},
        {"a@example.com, b@example.com", "有効な返信用電子メールアドレスを入力してください。"},
        {"info@example.com", ""},
    };
    for (const auto& c : cases) {
        const bool saved =
            OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
                page.Tick(kIdEmailRouteDirect);
                page.Type(kIdEmailReplyTo, c.reply);
                sheet.Press(kCmOk);
                if (sheet.IsOpen()) {
                    EXPECT_EQ(page.BubbleId(), kIdEmailReplyTo);
                    EXPECT_EQ(page.BubbleText().rfind(c.bubble, 0), 0u) << page.BubbleText();
                    sheet.Press(kCmCancel);
                }
            });
        EXPECT_EQ(saved, !*c.bubble) << c.reply;
    }
    EXPECT_EQ(UserSetting("Email", "SendDirect"), "1");
    EXPECT_EQ(UserSetting("Email", "ReplyToEmail"), "info@example.com");
    EXPECT_EQ(UserSetting("Email", "UseSMTPHost"), "0");
}

// A preset carrying ":25" clears the TLS box, any other sets it; the host between its
// brackets is what is stored, and the heading stores none, which SMTP refuses.
TEST_F(EmailSettingsTest, PresetsSetTheTLSBoxAndGiveTheirHost) {
    OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdEmailRouteSMTP);
        page.Choose(kIdEmailHost, "このコンピューターのメールサーバー [localhost:25]");
        EXPECT_FALSE(page.Checked(kIdEmailUseSSL));
        page.Choose(kIdEmailHost, "Gmail [smtp.gmail.com]");
        EXPECT_TRUE(page.Checked(kIdEmailUseSSL));
        page.Choose(kIdEmailHost, "--人気商品--");
        page.Type(kIdEmailReplyTo, "info@example.com");
        sheet.Press(kCmOk);
        EXPECT_EQ(page.BubbleId(), kIdEmailHost);
        sheet.Press(kCmCancel);
    });
    // A stored preset host selects its entry again.
    LUserSettingSetString("Email", "UseSMTPHost", "1");
    LUserSettingSetString("Email", "MailSMTPHost", "smtp.gmail.com");
    OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdEmailHost), "Gmail [smtp.gmail.com]");
        sheet.Press(kCmCancel);
    });
}

// The e-mail component's settings entry opens the page alone in its own dialog.
TEST_F(EmailSettingsTest, TheSettingsEntryOpensThePageAlone) {
    LEmail::SetSendSettingsDialogHook(LEmailSendSettingsDialogOpen);
    Kit().When("電子メール", [&](UserSteps& dialog) {
        auto& single = dynamic_cast<LSingleEmbeddedPageDialog&>(dialog.Window());
        ASSERT_EQ(single.pages.GetSize(), 1u);
        UserSteps page(Kit(), *single.pages[0]);
        page.Tick(kIdEmailRouteDirect);
        page.Type(kIdEmailReplyTo, "office@example.com");
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return LEmail::SendSettingsDialog(Kit().HostView()); }));
    LEmail::SetSendSettingsDialogHook(nullptr);
    EXPECT_EQ(UserSetting("Email", "ReplyToEmail"), "office@example.com");
}

} // namespace
} // namespace tallion_test
