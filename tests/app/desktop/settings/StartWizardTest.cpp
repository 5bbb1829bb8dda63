// The quick-start wizard driven as a user drives it, in Japan, French and English Canada
// and the United States: the pages shown, the province, what each page and the end steps
// write, a duplicate name, and a cancelled first start at the main window.
#include "app/data/LCompanyOptions.h"
#include "app/data/LOptions.h"
#include "app/desktop/LStartWizard.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"
#include "tests/common/LTestEnvironment.h"

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace tallion_test {
namespace {

// Runs the wizard from first page to Finish or Cancel, then reads the stored records back to see
// what it wrote. RunWizard hands a test's steps to the kit before the wizard starts, and those
// steps work on the live wizard and its page objects. Fields and bubbles are reached through a
// page's own steps, while OK, Finish and Cancel are pressed on the wizard's. Stored values are
// checked after RunWizard has returned, since the end steps write even when the wizard is
// cancelled.
class StartWizardTest : public SettingsTest {
protected:
    // The pages' titles as the wizard adds them, read while it runs.
    using WizardSteps = std::function<void(NewBusinessWizard&, UserSteps&)>;
    // The result is LStartWizardRun's own, passed through the kit: true after Finish, false after
    // Cancel. The steps must be registered before Run, which is what opens the window they wait
    // for.
    bool RunWizard(WizardSteps steps) {
        Kit().When(kStartWizardCaption, [&](UserSteps& wizard) {
            steps(dynamic_cast<NewBusinessWizard&>(wizard.Window()), wizard);
        });
        return Kit().Run([&] { return LStartWizardRun(Profile(), Kit().HostView()); });
    }
    UserSteps PageSteps(LWizardPage& page) { return UserSteps(Kit(), page); }
    // Asks the password database for the real user id, so LOGNAME and USER have no say. A user id
    // without an entry gives an empty name.
    static std::string LoginName() {
        passwd* own = getpwuid(getuid());
        return own ? own->pw_name : "";
    }
};

TEST_F(StartWizardTest, PagesAndWhatTheyWriteByLocation) {
    // A null province marks a location with two pages and no province step; a null firstTax skips
    // the tax check. taxColumn is the value expected for both DisplayTaxRateColumn and
    // DisplayRowTaxAmount.
    struct Case {
        const char* locale;
        int pages;
        const char* province;
        const char* taxColumn;
        const char* paperSize;
        const char* firstTax;
    } cases[] = {
        {"ja_JP.UTF-8", 2, nullptr, "1", "0", nullptr},
        {"fr_CA.UTF-8", 3, "ケベック", "1", "1", "GST"},
        {"en_CA.UTF-8", 3, "オンタリオ", "1", "1", "HST"},
        {"en_US.UTF-8", 2, nullptr, "0", "1", nullptr},
    };
    // Both variables name another user while the wizard runs, so a salesperson taken from the
    // environment would be stored as someone-else and fail the last two checks.
    ScopedVariable logname("LOGNAME", "someone-else");
    ScopedVariable user("USER", "someone-else");
    for (const Case& c : cases) {
        UseLocale(c.locale);
        EXPECT_TRUE(RunWizard([&](NewBusinessWizard& wizard, UserSteps& steps) {
            EXPECT_EQ(wizard.GetPageCount(), c.pages) << c.locale;
            UserSteps name = PageSteps(wizard.namePage);
            // The spaces around the name are part of the test: the record must hold the name
            // without them.
            name.Type(kIdStartWizardName, " 山田商店 ");
            steps.Press(kCmOk);
            UserSteps details = PageSteps(wizard.detailsPage);
            details.Type(kIdStartWizardAddress, "東京都千代田区1-1");
            if (c.province) {
                // With three pages a second OK leads from the details to the country page. The
                // province is only read there, so it must already be filled in from the locale.
                steps.Press(kCmOk);
                UserSteps country = PageSteps(wizard.countryPage);
                EXPECT_EQ(country.Text(kIdStartWizardProvince), c.province) << c.locale;
            }
            steps.Press(kCmFinish);
        })) << c.locale;
        EXPECT_EQ(Option("Company", "Name"), "山田商店");
        EXPECT_EQ(Option("Company", "Address"), "東京都千代田区1-1");
        EXPECT_EQ(Option("Company", "Contact"), "(none)") << "an empty text is not stored";
        // ActiveCurrency is expected to hold the path of the shared folder, not a currency code.
        EXPECT_EQ(Option("Company", "ActiveCurrency"), SharedFolder());
        EXPECT_EQ(Option("Options", "DisplayTaxRateColumn"), c.taxColumn) << c.locale;
        EXPECT_EQ(Option("Options", "DisplayRowTaxAmount"), c.taxColumn) << c.locale;
        EXPECT_EQ(Option("Options", "DisplayRowTaxPercentage"), "1");
        EXPECT_EQ(Option("Options", "DisplayRowTaxName"), "0");
        EXPECT_EQ(Option("Options", "PaperSize"), c.paperSize) << c.locale;
        if (c.firstTax) {
            EXPECT_EQ(Option("Tax", "TaxName1"), c.firstTax) << "the province's rates";
        }
        EXPECT_TRUE(Stored("SalesPerson", LoginName()).Exists())
            << "the salesperson is the real user, whatever the environment says";
        EXPECT_FALSE(Stored("SalesPerson", "someone-else").Exists());
    }
}

TEST_F(StartWizardTest, ANameTakenByAnotherBusinessInAnyCaseOrWidthIsRefused) {
    const std::string other = SharedFolder() + "/MultiBus/1";
    std::filesystem::create_directories(other + "/Misc");
    {
        // The other business gets its name through the program's own option classes. The block
        // ends both objects before the wizard starts looking for taken names.
        LProfile business;
        business.SetDatabaseName(other.c_str());
        LCompanyOptions company;
        LOptionRecordOpen(business, company);
        company.SetString("Name", "Acme");
    }
    // The business's own name is already stored, so the page must open with it. Typing it again at
    // the end must pass, because only other businesses count as duplicates.
    MakeRecord("Misc", "Company", {{"Name", "Own"}});
    EXPECT_TRUE(RunWizard([&](NewBusinessWizard& wizard, UserSteps& steps) {
        UserSteps name = PageSteps(wizard.namePage);
        EXPECT_EQ(name.Text(kIdStartWizardName), "Own");
        // Lower case, upper case with a trailing space, and full-width letters all match the
        // stored name, and the bubble quotes it in its stored spelling, Acme.
        for (const char* taken : {"acme", "ACME ", "ａｃｍｅ"}) {
            name.Type(kIdStartWizardName, taken);
            steps.Press(kCmOk);
            EXPECT_EQ(name.BubbleText(), "同一の会社名が既に存在しています（「Acme」）。") << taken;
        }
        name.Type(kIdStartWizardName, "");
        steps.Press(kCmOk);
        EXPECT_EQ(name.BubbleText(), "会社名を入力してください。");
        name.Type(kIdStartWizardName, "Own");
        steps.Press(kCmOk);
        steps.Press(kCmFinish);
    }));
    EXPECT_EQ(Option("Company", "Name"), "Own");
}

TEST_F(StartWizardTest, ACancelledWizardLeavesADefaultNameAndTheEndSteps) {
    EXPECT_FALSE(RunWizard([&](NewBusinessWizard&, UserSteps& steps) { steps.Press(kCmCancel); }));
    EXPECT_EQ(Option("Company", "Name"), kStartWizardDefaultName);
    EXPECT_EQ(Option("Company", "ActiveCurrency"), SharedFolder());
    EXPECT_EQ(Option("Options", "DisplayRowTaxPercentage"), "1");
}

} // namespace
} // namespace tallion_test
