// The page "その他" and the fax settings it opens: payment methods required, the
// user-access controls only for administrators, the login name from the user database,
// and the gateway domain.
#include "app/desktop/LFaxSettingsDlg.h"
#include "app/desktop/LOtherPage.h"
#include "app/layouts/DlgGendlgOTHER.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUser.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"
#include "tests/common/LTestEnvironment.h"

#include <pwd.h>
#include <unistd.h>

namespace tallion_test {
namespace {

constexpr const char* kPageTitle = "その他";

class OtherPageTest : public CommunicationTest {
protected:
    // The page alone in a sheet, made with the administrator flag given.
    bool OnPageAs(bool administrator,
                  std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        LOtherPage page(Profile(), administrator);
        OptionsSheet sheet(Profile());
        sheet.AddPage(&page,
                      LDialog::OpenGenData("", kDlgGendlgOTHERWidth, kDlgGendlgOTHERHeight,
                                           DlgGendlgOTHER<LDialog>, true),
                      kPageTitle);
        Kit().When(kSheetCaption, [&](UserSteps& sheetSteps) {
            UserSteps pageSteps(Kit(), page);
            steps(pageSteps, sheetSteps);
        });
        return Kit().Run(
            [&] { return sheet.Open(Kit().HostView(), "EmbeddedSheet", 126, 40, 126, 40); });
    }
};

// Payment methods of blanks only are refused; a list is stored as typed, without being
// split or joined again.
TEST_F(OtherPageTest, PaymentMethodsAreRequiredAndStoredAsTyped) {
    const struct {
        const char* typed;
        const char* stored; // null: refused
    } cases[] = {
        {"   ", nullptr},
        {" 現金 ,  手形 ", "現金 ,  手形"},
        {"振込", "振込"},
    };
    for (const auto& c : cases) {
        const bool saved =
            OnPage(kSettingsPageOther, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
                page.Type(kIdOtherPaymentMethods, c.typed);
                sheet.Press(kCmOk);
                if (sheet.IsOpen()) {
                    EXPECT_EQ(page.BubbleId(), kIdOtherPaymentMethods);
                    sheet.Press(kCmCancel);
                }
            });
        EXPECT_EQ(saved, c.stored != nullptr) << c.typed;
        if (c.stored) {
            EXPECT_EQ(Option("Company", "PaymentMethodsList"), c.stored);
        }
    }
}

// Without administrator rights the access controls are disabled and a save leaves their
// settings alone; an administrator (root, or a member of "sudo" or "wheel") edits them.
// The allowed user is the login name from the user database, whatever LOGNAME and USER say.
TEST_F(OtherPageTest, AccessControlsBelongToAdministrators) {
    passwd* own = getpwuid(getuid());
    ASSERT_TRUE(own);
    ScopedVariable logname("LOGNAME", "somebody-else");
    ScopedVariable user("USER", "another-one");
    EXPECT_TRUE(OnPageAs(false, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_FALSE(page.Enabled(kIdOtherAllowedOnly));
        EXPECT_FALSE(page.Enabled(kIdOtherAllowedUsers));
        EXPECT_EQ(page.Text(kIdOtherAllowedUsers), own->pw_name);
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Options", "AllowAdministratorsAndUsers"), "(none)");
    EXPECT_EQ(Option("Options", "AllowedUsersList"), "(none)");

    EXPECT_TRUE(OnPageAs(true, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_TRUE(page.Enabled(kIdOtherAllowedOnly));
        EXPECT_FALSE(page.Enabled(kIdOtherAllowedUsers));
        page.Tick(kIdOtherAllowedOnly);
        EXPECT_TRUE(page.Enabled(kIdOtherAllowedUsers));
        page.Type(kIdOtherAllowedUsers, "  tanaka,suzuki \t");
        page.Tick(kIdOtherCSVWithBOM);
        page.Tick(kIdOtherPromptSaveOnPreview, false);
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Options", "AllowAdministratorsAndUsers"), "1");
    EXPECT_EQ(Option("Options", "AllowedUsersList"), "tanaka,suzuki");
    EXPECT_EQ(Option("Options", "CSVBOMIncluded"), "1");
    EXPECT_EQ(Option("Options", "PromptSaveOnPreview"), "0");

    // The sheet's own page takes the running user's rights: this test runs as root or
    // as an administrator only when the user is one.
    OnPage(kSettingsPageOther, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Enabled(kIdOtherAllowedOnly),
                  LIsUserAdministrator() || LIsUserRunningAsAdministrator());
        sheet.Press(kCmCancel);
    });
}

// The fax button opens the fax settings: one leading "@" is dropped; a domain without a
// dot, with blanks or with another "@" is refused.
TEST_F(OtherPageTest, TheFaxGatewayIsADomain) {
    const struct {
        const char* typed;
        const char* stored; // null: refused
    } cases[] = {
        {"", nullptr},
        {"nodot", nullptr},
        {"fax example.com", nullptr},
        {"@@fax.example.com", nullptr},
        {"fax@example.com", nullptr},
        {"@fax.example.com", "fax.example.com"},
        {"  fax.example.com ", "fax.example.com"},
    };
    for (const auto& c : cases) {
        LUserSettingSetString("Fax", "Gateway", "before.example.com");
        Kit().When("Fax設定", [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Text(kIdFaxSettingsGateway), "before.example.com");
            dialog.Type(kIdFaxSettingsGateway, c.typed);
            dialog.Press(kCmOk);
            if (dialog.IsOpen()) {
                EXPECT_EQ(dialog.BubbleId(), kIdFaxSettingsGateway);
                EXPECT_EQ(dialog.BubbleText().rfind("ゲートウェイドメインを入力してください。", 0),
                          0u);
                dialog.Press(kCmCancel);
            }
        });
        OnPage(kSettingsPageOther, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            page.Press(kIdOtherFaxSettings);
            sheet.Press(kCmCancel);
        });
        EXPECT_EQ(UserSetting("Fax", "Gateway"), c.stored ? c.stored : "before.example.com")
            << c.typed;
    }
}

// The link to the recommended gateways is offered only once its page has an address.
TEST_F(OtherPageTest, TheGatewaysLinkNeedsItsAddress) {
    for (const char* address : {"", "https://maker.example/fax.html"}) {
        LUserSettingSetString(kLMakerPagesSection, "FaxGateways", address);
        Kit().When("Fax設定", [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Visible(kIdFaxSettingsGatewaysLink), address[0] != 0) << address;
            dialog.Press(kCmCancel);
        });
        Kit().Run([&] { return LFaxSettingsDialogOpen(Kit().HostView()); });
    }
}

} // namespace
} // namespace tallion_test
