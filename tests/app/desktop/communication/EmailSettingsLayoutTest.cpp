// The e-mail page's rows as the routes offer them: the sendmail route only where the tool is
// installed or chosen, the server's rows and the reply address usable only with the routes
// that need them; the page alone in its dialog at its least size with nothing cut, and
// typed through with Tab in the order its rows stand.
#include "app/desktop/LEmailSendSettingsDlg.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "llib/qt/LMacWindow.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"
#include "tests/app/desktop/kit/TabWalk.h"

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace tallion_test {
namespace {

constexpr const char* kPageTitle = "電子メール";
// The sendmail tool found when nothing on PATH is.
constexpr const char* kSystemSendMail = "/usr/sbin/sendmail";

// A dialog is sized in the character units of a window not yet shown.
constexpr int kOpeningUnitWidth = 8;
constexpr int kOpeningUnitHeight = 17;

constexpr int kServerRows[] = {kIdEmailHost,          kIdEmailHostLabel, kIdEmailUserName,
                               kIdEmailUserNameLabel, kIdEmailPassword,  kIdEmailPasswordLabel,
                               kIdEmailUseSSL,        kIdEmailDownSend};
constexpr int kReplyRows[] = {kIdEmailReplyTo, kIdEmailReplyToLabel};

// PATH for as long as it lives: a folder holding a sendmail tool, or only an empty one.
class SendMailOnPath {
public:
    SendMailOnPath(const std::string& folder, bool withTool) : m_old(getenv("PATH")) {
        std::filesystem::create_directories(folder);
        const std::string tool = folder + "/sendmail";
        std::filesystem::remove(tool);
        if (withTool) {
            std::ofstream(tool) << "#!/bin/sh\nexit 0\n";
            std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        }
        setenv("PATH", folder.c_str(), 1);
    }
    ~SendMailOnPath() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// Every control of the list in the state, named in the message.
void ExpectEnabled(const UserSteps& page, std::span<const int> ids, bool enabled,
                   const char* what) {
    for (int id : ids)
        EXPECT_EQ(page.Enabled(id), enabled) << what << " " << id;
}

TEST_F(CommunicationTest, TheRoutesRowsFollowTheToolAndTheChosenRoute) {
    const bool systemTool = access(kSystemSendMail, X_OK) == 0;
    const struct {
        bool toolOnPath;
        const char* storedKey; // null: nothing stored
        int checked;
        bool sendMailShown;
    } cases[] = {
        {false, nullptr, kIdEmailRouteDirect, false},
        {true, nullptr, kIdEmailRouteDirect, true},
        {false, "UseSendMail", kIdEmailRouteSendMail, true},
        {false, "UseAppleMail", kIdEmailRouteMailApp, false},
        {false, "UseSMTPHost", kIdEmailRouteSMTP, false},
    };
    // The top of the first route shown: a hidden row leaves no gap above the others.
    int firstRouteTop = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedKey ? c.storedKey : "nothing stored");
        if (systemTool && !c.sendMailShown && !c.toolOnPath)
            continue;
        for (const char* key : {"UseSendMail", "UseAppleMail", "UseSMTPHost", "SendDirect"})
            LUserSettingSetString("Email", key,
                                  c.storedKey && !strcmp(key, c.storedKey) ? "1" : "0");
        LUserSettingSetString("Email", "MailSMTPHost", "smtp.example.com");
        const SendMailOnPath path(Home().Path(c.toolOnPath ? "tool" : "empty"), c.toolOnPath);
        OnPage(kSettingsPageEmail, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            EXPECT_TRUE(page.Checked(c.checked));
            EXPECT_EQ(page.Visible(kIdEmailRouteSendMail), c.sendMailShown);
            for (int id : {kIdEmailRouteMailApp, kIdEmailRouteSMTP, kIdEmailRouteDirect})
                EXPECT_TRUE(page.Visible(id)) << id;
            const int top =
                page.Window()
                    .GetControl(c.sendMailShown ? kIdEmailRouteSendMail : kIdEmailRouteMailApp)
                    ->y();
            EXPECT_TRUE(firstRouteTop < 0 || top == firstRouteTop) << top;
            firstRouteTop = top;
            // Each route in turn: the server's rows with SMTP, the reply address with SMTP
            // or direct delivery.
            for (int route : {kIdEmailRouteSMTP, kIdEmailRouteDirect, kIdEmailRouteMailApp}) {
                page.Tick(route);
                ExpectEnabled(page, kServerRows, route == kIdEmailRouteSMTP, "server");
                ExpectEnabled(page, kReplyRows, route != kIdEmailRouteMailApp, "reply");
            }
            sheet.Press(kCmCancel);
        });
    }
}

// The page alone opens at 90 by 32 character units, which is also its least size; there
// every control stands whole inside the dialog.
TEST_F(CommunicationTest, TheEmailDialogOpensAtItsLeastSizeWithNothingCut) {
    LUserSettingSetString("Email", "UseSMTPHost", "1");
    LUserSettingSetString("Email", "MailSMTPHost", "smtp.example.com:587");
    LUserSettingSetString("Email", "SMTPUserName", "info@example.com");
    LUserSettingSetString("Email", "ReplyToEmail", "info@example.com");
    Kit().When(kPageTitle, [&](UserSteps& dialog) {
        auto& single = dynamic_cast<LSingleEmbeddedPageDialog&>(dialog.Window());
        QWidget* window = single.hWindow;
        const QSize expected(90 * kOpeningUnitWidth, 32 * kOpeningUnitHeight);
        EXPECT_EQ(window->size(), expected);
        EXPECT_EQ(window->window()->minimumSize(), expected);
        QWidget* page = single.pages[0]->hWindow;
        int shown = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->parentWidget() != page)
                continue;
            ++shown;
            const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(rect))
                << control->metaObject()->className() << " " << LMacWindow::GetControlId(control);
        }
        EXPECT_GE(shown, 15);
        const std::string path = ScreenshotPath("email_dialog_least_size");
        if (!path.empty())
            dialog.Grab(path);
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LEmailSendSettingsDialogOpen(Kit().HostView()); });
}

// Typed through with Tab on the SMTP route: the server's fields in the order they stand
// under the route, the boxes, then the reply address past the unchecked routes.
TEST_F(CommunicationTest, TabFollowsTheFieldsAsLaidOut) {
    LUserSettingSetString("Email", "UseSMTPHost", "1");
    LUserSettingSetString("Email", "MailSMTPHost", "smtp.example.com");
    const std::vector<TabWalkStop> stops = {
        {kIdEmailRouteSMTP, ""},
        {kIdEmailHost, "mail.example.com:587"},
        {kIdEmailUserName, "山田 太郎"},
        {kIdEmailPassword, "pass word"},
        {kIdEmailUseSSL, " "},
        {kIdEmailDownSend, " "},
        {kIdEmailReplyTo, "info@example.com"},
    };
    Kit().When(kPageTitle, [&](UserSteps& dialog) {
        auto& single = dynamic_cast<LSingleEmbeddedPageDialog&>(dialog.Window());
        UserSteps page(Kit(), *single.pages[0]);
        const bool tls = page.Checked(kIdEmailUseSSL);
        TypeThroughWithTab(Kit(), page, stops);
        EXPECT_EQ(page.Text(kIdEmailHost), "mail.example.com:587");
        EXPECT_EQ(page.Text(kIdEmailUserName), "山田 太郎");
        EXPECT_EQ(page.Text(kIdEmailPassword), "pass word");
        EXPECT_NE(page.Checked(kIdEmailUseSSL), tls);
        EXPECT_TRUE(page.Checked(kIdEmailDownSend));
        EXPECT_EQ(page.Text(kIdEmailReplyTo), "info@example.com");
        EXPECT_TRUE(page.Checked(kIdEmailRouteSMTP));
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LEmailSendSettingsDialogOpen(Kit().HostView()); });
}

} // namespace
} // namespace tallion_test
