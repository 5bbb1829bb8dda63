// The settings sheet driven as a user drives it: the page it opens on, OK saving the pages
// shown in order and stopping at the first that refuses, Cancel, and the business,
// regional and currency pages with what they store.
#include "app/data/LCompanyOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LBusinessPages.h"
#include "app/desktop/LEmailSendSettingsDlg.h"
#include "app/desktop/LInvoiceContentPage.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LLinkSyncDlg.h"
#include "app/desktop/LOtherPage.h"
#include "app/desktop/LRegionalPages.h"
#include "app/desktop/LSyncDevicePage.h"
#include "app/desktop/LWebRoutingPage.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebAccount.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <QImage>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace tallion_test {
namespace {

// The option records on a small file system of their own (mounting needs root), which the
// test fills or makes read-only; the folder's own files are back once it is unmounted.
class SmallMiscFolder {
public:
    static constexpr long kPageBytes = 4096;

    explicit SmallMiscFolder(std::string folder) : m_folder(std::move(folder)) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        m_mounted = geteuid() == 0 &&
                    mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=512k,mode=0700") == 0;
        if (!m_mounted)
            return;
        for (const auto& [name, bytes] : files)
            std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
        std::filesystem::create_directory(m_folder + "/.fill");
    }
    ~SmallMiscFolder() {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    // Fills the file system but for that many pages, with files out of the records' way.
    void Fill(int pagesLeft) {
        const std::string filler = m_folder + "/.fill";
        const std::string page(kPageBytes, 'x');
        std::vector<std::string> written;
        for (int n = 0;; ++n) {
            const std::string path = filler + "/" + std::to_string(n);
            FILE* file = fopen(path.c_str(), "wb");
            const bool whole = file && fwrite(page.data(), 1, page.size(), file) == page.size();
            const bool closed = file && fclose(file) == 0;
            if (!whole || !closed) {
                std::filesystem::remove(path);
                break;
            }
            written.push_back(path);
        }
        for (int i = 0; i < pagesLeft && !written.empty(); ++i) {
            std::filesystem::remove(written.back());
            written.pop_back();
        }
    }
    bool MakeReadOnly() {
        return mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

class SettingsSheetTest : public SettingsTest {
protected:
    // The files of the lists, each path below the business with its bytes.
    std::map<std::string, std::string> Files(std::initializer_list<const char*> lists = {
                                                 "Misc"}) const {
        std::map<std::string, std::string> files;
        for (const char* list : lists) {
            const std::string folder = SharedFolder() + "/" + list;
            if (!std::filesystem::exists(folder))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                files[std::string(list) + "/" + entry.path().filename().string()] = bytes.str();
            }
        }
        return files;
    }
    std::map<std::string, std::string> MiscFiles() const { return Files(); }
    std::map<std::string, std::string> BusinessFiles() const {
        return Files({"Misc", "Items", "Customers", "Invoices"});
    }
};

TEST_F(SettingsSheetTest, OpensOnTheAskedPageAndAnIndexWithoutAPageOnTheFirst) {
    const std::pair<int, const char*> cases[] = {
        {kSettingsPageBusiness, "ビジネス"},
        {kSettingsPageLogo, "会社ロゴ"},
        {kSettingsPageRegional, "地域"},
        {kSettingsPageCurrency, "通貨"},
        {kSettingsPageInvoice, "請求書"},
        {kSettingsPageInvoiceOther, "環境設定"},
        {kSettingsPageInvoiceCustomize, "カスタム化"},
        {kSettingsPageInvoiceText, "名称"},
        {kSettingsPageInvoiceTemplate, "テンプレート"},
        {kSettingsPageCount, "ビジネス"},
    };
    for (const auto& [page, title] : cases) {
        OpenSheet(page, [&](OptionsSheet&, UserSteps& sheet) {
            EXPECT_EQ(Title(sheet), title) << page;
            EXPECT_EQ(sheet.Text(kCmOk), "保存");
            sheet.Press(kCmCancel);
        });
    }
}

// On a screen narrower than the tree beside a page (the test screen is 800 pixels), the
// sheet shows the page alone: no control of any page is cut off at the right.
TEST_F(SettingsSheetTest, OnANarrowScreenEveryPageShowsWhole) {
    OpenSheet(kSettingsPageBusiness, [&](OptionsSheet& sheet, UserSteps& steps) {
        QWidget* window = sheet.hWindow;
        ASSERT_LT(window->width(), 1000);
        for (size_t i = 0; i < sheet.pages.GetSize(); ++i) {
            UserSteps page = ShowPage(sheet, int(i));
            for (QWidget* control : page.Window().hWindow->findChildren<QWidget*>()) {
                if (!control->isVisible() || control->parentWidget() != page.Window().hWindow)
                    continue;
                const QPoint right = control->mapTo(window, QPoint(control->width(), 0));
                EXPECT_LE(right.x(), window->width())
                    << sheet.pages[i]->szTitle << " control " << control->metaObject()->className();
            }
        }
        steps.Press(kCmCancel);
    });
}

// OK asks only the pages that were shown, in page order; the first refusal keeps the sheet
// open on that page, and nothing of any page is stored until every page passes.
TEST_F(SettingsSheetTest, OkSavesTheShownPagesInOrderAndStopsAtTheFirstRefusal) {
    const std::string company = Option("Company", "Name");
    const std::string logo = Option("Company", "LogoJpeg");
    EXPECT_TRUE(OpenSheet(kSettingsPageRegional, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps regional = ShowPage(sheet, kSettingsPageRegional);
        regional.Type(kIdRegionalDecimal, "");
        regional.Type(kIdRegionalThousands, " ' ");
        UserSteps business = ShowPage(sheet, kSettingsPageBusiness);
        business.Type(kIdCompanyName, "  ");
        steps.Press(kCmOk);
        EXPECT_TRUE(steps.IsOpen());
        EXPECT_EQ(Title(steps), "ビジネス");
        EXPECT_EQ(business.BubbleText(), "会社名を入力してください。");
        EXPECT_EQ(Option("Options", "DecimalSymbol"), ".") << "not reached yet";
        business.Type(kIdCompanyName, " 山田商店 ");
        business.Type(kIdCompanyNumber, "T1234");
        business.Type(kIdCompanyAddress, std::string(kCompanyTextMaxBytes, 'a'));
        business.Type(kIdCompanyContact, std::string(kCompanyTextMaxBytes + 1, 'c'));
        steps.Press(kCmOk);
        EXPECT_EQ(business.BubbleText(), "お問い合わせ先詳細を短くしてください。");
        EXPECT_EQ(Option("Company", "Name"), company) << "a refused save writes nothing";
        EXPECT_EQ(Option("Company", "Number"), "(none)");
        EXPECT_EQ(Option("Company", "Contact"), "(none)");
        business.Type(kIdCompanyAddress, std::string(kCompanyTextMaxBytes + 1, 'a'));
        steps.Press(kCmOk);
        EXPECT_EQ(business.BubbleText(), "住所を短くしてください。");
        business.Type(kIdCompanyAddress, "東京都");
        business.Type(kIdCompanyContact, "03-1234-5678");
        steps.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Company", "Address"), "東京都");
    EXPECT_EQ(Option("Options", "DecimalSymbol"), ".") << "an empty symbol stores the default";
    EXPECT_EQ(Option("Options", "ThousandsSymbol"), "'");
    EXPECT_EQ(Option("Company", "Name"), "山田商店");
    EXPECT_EQ(Option("Company", "Number"), "T1234");
    EXPECT_EQ(Option("Company", "LogoJpeg"), logo) << "the logo page was never shown";
}

// Leaving the regional page stores its unit at once (the logo page shows it), but Cancel
// puts it back with everything else: the business is as it was.
TEST_F(SettingsSheetTest, CancelLeavesTheBusinessAsItWas) {
    const std::string name = Option("Company", "Name");
    const std::string units = Option("Options", "MeasurementUnits");
    const std::string symbol = Option("Options", "CurrencySymbol");
    EXPECT_FALSE(OpenSheet(kSettingsPageRegional, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps regional = ShowPage(sheet, kSettingsPageRegional);
        regional.Choose(kIdRegionalUnits, units == "0" ? "インチ" : "ミリ");
        regional.Type(kIdRegionalDecimal, ",");
        UserSteps logo = ShowPage(sheet, kSettingsPageLogo);
        EXPECT_EQ(logo.Text(kIdLogoHeightLabel),
                  units == "0" ? "ロゴの高さ (インチ)：" : "ロゴの高さ (ミリ)：")
            << "the unit left behind is the logo's unit at once";
        UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
        currency.Type(kIdCurrencySymbol, "€");
        UserSteps business = ShowPage(sheet, kSettingsPageBusiness);
        business.Type(kIdCompanyName, "変更");
        steps.Press(kCmCancel);
    }));
    EXPECT_EQ(Option("Options", "MeasurementUnits"), units);
    EXPECT_EQ(Option("Options", "CurrencySymbol"), symbol);
    EXPECT_NE(Option("Options", "DecimalSymbol"), ",");
    EXPECT_EQ(Option("Company", "Name"), name);
}

// A change on one page, then another page that refuses: the refused save writes nothing of
// either page, and Cancel leaves every option record as it was before the sheet opened.
TEST_F(SettingsSheetTest, ARefusedSaveWritesNothingOfAnyPage) {
    struct Case {
        const char* what;
        int page;
        std::function<void(UserSteps&)> refuse;
        const char* bubble; // null: any
    };
    const Case cases[] = {
        {"e-mail without a reply address", kSettingsPageEmail,
         [](UserSteps& page) {
             page.Tick(kIdEmailRouteSMTP);
             page.Type(kIdEmailReplyTo, "");
         },
         nullptr},
        {"no payment methods", kSettingsPageOther,
         [](UserSteps& page) { page.Type(kIdOtherPaymentMethods, ""); }, nullptr},
        {"a margin that is no length", kSettingsPageLayout,
         [](UserSteps& page) { page.Type(kIdLayoutMarginSides, "abc"); }, nullptr},
        {"the name of another business in half-width kana", kSettingsPageBusiness,
         [](UserSteps& page) { page.Type(kIdCompanyName, "ｼｮｯﾌﾟ"); },
         "同一の会社名が既に存在しています（「ショップ」）。"},
        {"the name of another business in other case", kSettingsPageBusiness,
         [](UserSteps& page) { page.Type(kIdCompanyName, " SHOP "); },
         "同一の会社名が既に存在しています（「Shop」）。"},
    };
    for (const auto& [number, name] : {std::pair{"1", "ショップ"}, std::pair{"2", "Shop"}}) {
        const std::string folder = SharedFolder() + "/MultiBus/" + number;
        std::filesystem::create_directories(folder + "/Misc");
        LProfile other;
        other.SetDatabaseName(folder.c_str());
        LCompanyOptions company;
        LOptionRecordOpen(other, company);
        company.SetString("Name", name);
    }
    const auto before = MiscFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(OpenSheet(kSettingsPageBusiness, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps business = ShowPage(sheet, kSettingsPageBusiness);
            business.Type(kIdCompanyName, "本社");
            business.Type(kIdCompanyNumber, "T9876543210123");
            UserSteps page = ShowPage(sheet, c.page);
            c.refuse(page);
            ShowPage(sheet, kSettingsPageBusiness);
            steps.Press(kCmOk);
            EXPECT_TRUE(steps.IsOpen());
            EXPECT_EQ(Title(steps), sheet.pages[size_t(c.page)]->szTitle);
            if (c.bubble)
                EXPECT_EQ(page.BubbleText(), c.bubble);
            else
                EXPECT_FALSE(page.BubbleText().empty());
            EXPECT_EQ(MiscFiles(), before) << "the refused save wrote";
            Grab(steps, ("settings-refused-" + std::to_string(&c - cases)).c_str());
            steps.Press(kCmCancel);
        }));
        EXPECT_EQ(MiscFiles(), before);
        EXPECT_NE(Option("Company", "Number"), "T9876543210123");
    }
}

// A business without minor digits, its name and digits changed, then one page after the
// currency page refuses (a value, the inventory server's connection test, a stamp that is
// no image) or cannot write (the images folder): nothing is left written, the amounts are
// not converted though the digits question was answered "変更", and Cancel leaves the
// business as it was. Before, the pages ahead of the refusing page, the conversion
// included, had saved when it refused in its save step.
TEST_F(SettingsSheetTest, ARefusalWritesNothingAndConvertsNoAmount) {
    SetCurrencyDigits(0);
    MakeRecord("Items", "W", {{"Value", "1200"}});
    MakeRecord("Customers", "A", {{"Balance", "5000"}});
    MakeRecord("Invoices", "I1", {{"Customer", "A"}, {"Total", "5000"}});
    std::filesystem::create_directories(Home().Path("Desktop"));
    const std::string fake = Home().Path("Desktop/fake.png"),
                      seal = Home().Path("Desktop/seal.png");
    { std::ofstream(fake) << "not an image"; }
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(seal), "PNG"));
    const std::string images = SharedFolder() + "/Images";
    struct Case {
        const char* what;
        int page;
        std::function<void(UserSteps&)> refuse;
        const char* question; // the question whose answer refuses
        const char* answer;
    };
    const Case cases[] = {
        {"the inventory server's test", kSettingsPageInventory,
         [](UserSteps& page) {
             page.Tick(kIdLinkSyncEnabled);
             page.Type(kIdLinkSyncAuthKey, "key");
             page.Type(kIdLinkSyncAddress, "127.0.0.1");
             page.Type(kIdLinkSyncPort, "9");
         },
         "経由で接続できません", "設定を変更"},
        {"a margin that is no length", kSettingsPageLayout,
         [](UserSteps& page) { page.Type(kIdLayoutMarginSides, "abc"); }, nullptr, nullptr},
        {"no payment methods", kSettingsPageOther,
         [](UserSteps& page) { page.Type(kIdOtherPaymentMethods, ""); }, nullptr, nullptr},
        {"a stamp that is no image", kSettingsPageInvoice,
         [&](UserSteps& page) {
             page.Tick(kIdContentStamps);
             page.Tick(kIdContentStampLeft);
             page.Type(kIdContentStampLeft + 1, fake);
         },
         "印鑑画像を読み込めませんでした", "OK"},
        // Checked and accepted, then the copy cannot be written: what the pages before it
        // wrote goes back.
        {"an images folder that cannot be written", kSettingsPageInvoice,
         [&](UserSteps& page) {
             std::filesystem::remove_all(images);
             std::ofstream(images) << "in the way";
             page.Tick(kIdContentStamps);
             page.Tick(kIdContentStampLeft);
             page.Type(kIdContentStampLeft + 1, seal);
         },
         "印鑑画像を保存できませんでした", "OK"},
    };
    const auto before = BusinessFiles();
    for (const Case& c : cases) {
        for (bool digits : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (digits ? ", digits changed" : ""));
            if (digits)
                Kit().Answer("金額の桁数を変更すると", "変更");
            if (c.question)
                Kit().Answer(c.question, c.answer);
            EXPECT_FALSE(
                OpenSheet(kSettingsPageBusiness, [&](OptionsSheet& sheet, UserSteps& steps) {
                    UserSteps business = ShowPage(sheet, kSettingsPageBusiness);
                    business.Type(kIdCompanyName, "新社名");
                    if (digits) {
                        UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
                        currency.Choose(kIdCurrencyDigits,
                                        Option("Options", "CurrencySymbol") + "18.00");
                    }
                    UserSteps page = ShowPage(sheet, c.page);
                    c.refuse(page);
                    steps.Press(kCmOk);
                    EXPECT_TRUE(steps.IsOpen());
                    EXPECT_EQ(Title(steps), sheet.pages[size_t(c.page)]->szTitle);
                    EXPECT_EQ(BusinessFiles(), before) << "the refused save wrote";
                    if (digits && c.page == kSettingsPageInventory)
                        Grab(steps, "settings-inventory-refused");
                    steps.Press(kCmCancel);
                }));
            EXPECT_EQ(BusinessFiles(), before);
            EXPECT_EQ(Option("Options", "CurrencyDigits"), "0");
            EXPECT_NE(Option("Company", "Name"), "新社名");
            if (std::filesystem::is_regular_file(images))
                std::filesystem::remove(images);
        }
    }
}

// A page whose records cannot be written (a full disk, a read-only folder) keeps the sheet
// open on it with the cause, and what the pages before it wrote goes back. Before, the
// sheet closed as saved while nothing was.
TEST_F(SettingsSheetTest, AWriteThatFailsKeepsTheSheetOpenAndTheRecordsAsTheyWere) {
    struct Case {
        const char* what;
        int page;
        std::function<void(UserSteps&)> change;
        // How the file system fails: pages left free, or -1 for read-only.
        int pagesLeft;
        const char* cause;
    };
    const Case cases[] = {
        {"a full disk on the business page", kSettingsPageBusiness,
         [](UserSteps& page) { page.Type(kIdCompanyName, "新社名"); }, 0, "空き容量"},
        {"a full disk on the regional page", kSettingsPageRegional,
         [](UserSteps& page) { page.Type(kIdRegionalThousands, "'"); }, 0, "空き容量"},
        {"a full disk on the currency page", kSettingsPageCurrency,
         [](UserSteps& page) { page.Type(kIdCurrencyName, "ユーロ"); }, 0, "空き容量"},
        {"a full disk on the other page", kSettingsPageOther,
         [](UserSteps& page) { page.Type(kIdOtherPaymentMethods, "現金"); }, 0, "空き容量"},
        {"a read-only folder on the business page", kSettingsPageBusiness,
         [](UserSteps& page) { page.Type(kIdCompanyName, "新社名"); }, -1, "権限"},
        {"a read-only folder on the regional page", kSettingsPageRegional,
         [](UserSteps& page) { page.Type(kIdRegionalThousands, "'"); }, -1, "権限"},
        // The business record is made anew in the last free page; then the regional page
        // finds the disk full, and the made record goes again.
        {"a disk that fills after the business page", kSettingsPageRegional,
         [](UserSteps& page) { page.Type(kIdRegionalThousands, "'"); }, 1, "空き容量"},
    };
    const std::string misc = SharedFolder() + "/Misc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallMiscFolder small(misc);
        if (!small.Mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here";
        const bool fillsLater = c.pagesLeft == 1;
        if (fillsLater)
            std::filesystem::remove(misc + "/Company.dat");
        const auto before = MiscFiles();
        if (c.pagesLeft < 0)
            ASSERT_TRUE(small.MakeReadOnly());
        else
            small.Fill(c.pagesLeft);
        Kit().Answer("設定を保存できませんでした", "OK");
        EXPECT_FALSE(OpenSheet(c.page, [&](OptionsSheet& sheet, UserSteps& steps) {
            if (fillsLater)
                ShowPage(sheet, kSettingsPageBusiness).Type(kIdCompanyName, "新社名");
            UserSteps page = ShowPage(sheet, c.page);
            c.change(page);
            steps.Press(kCmOk);
            EXPECT_TRUE(steps.IsOpen());
            EXPECT_EQ(Title(steps), sheet.pages[size_t(c.page)]->szTitle);
            EXPECT_EQ(MiscFiles(), before) << "what was written stayed";
            steps.Press(kCmCancel);
        }));
        const AskedQuestion* told = nullptr;
        for (const AskedQuestion& question : Kit().Questions())
            if (question.text.rfind("設定を保存できませんでした", 0) == 0)
                told = &question;
        ASSERT_NE(told, nullptr);
        EXPECT_NE(told->text.find(c.cause), std::string::npos) << told->text;
        EXPECT_EQ(MiscFiles(), before);
    }
}

// A conversion that fails after every page saved puts back all they wrote: a web account
// ticked on the web access page is not enabled, device sync is not on. Before, only the
// option records came back.
TEST_F(SettingsSheetTest, AFailedConversionPutsBackTheAccountsAndTheSync) {
    SetCurrencyDigits(0);
    MakeRecord("Customers", "A", {{"Balance", "9223372036854775807"}});
    {
        LWebAccount account;
        LWebAccountGetList().OpenAlways(account, "a@x.jp");
        account.SetString("DisplayName", "利用者");
        account.SetString("Enabled", "0");
        ASSERT_TRUE(account.Invalidate());
    }
    const auto before = BusinessFiles();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Kit().Answer("金額の桁数を変更すると", "変更");
        Kit().Answer("大きすぎます", "続行する");
        EXPECT_FALSE(OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps web = ShowPage(sheet, kSettingsPageWebAccess);
            ASSERT_EQ(web.Rows(kIdWebAccessUsers), 1);
            web.Window().LVSetCheck(kIdWebAccessUsers, 0, true);
            UserSteps sync = ShowPage(sheet, kSettingsPageSyncDevices);
            sync.Tick(kIdSyncDevicesOn);
            sync.Tick(kIdSyncDevicesStorage);
            UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
            currency.Choose(kIdCurrencyDigits, Option("Options", "CurrencySymbol") + "18.00");
            steps.Press(kCmOk);
            EXPECT_TRUE(steps.IsOpen());
            steps.Press(kCmCancel);
        }));
        LWebAccount account;
        ASSERT_TRUE(LWebAccountOpen("a@x.jp", account));
        EXPECT_FALSE(account.IsEnabled());
        char value[kLFixedBufferSize];
        LSharedSettingGetString("Sync", "SyncDeviceEnabled", "", value);
        EXPECT_STRNE(value, "1");
        EXPECT_FALSE(LUserSettingTestExists("Sync", "SyncDevicePrefix"));
        EXPECT_EQ(BusinessFiles(), before);
    }
}

// A stamp chosen on the same save as a conversion that fails: the box shows the file the
// user chose, the copy made goes, and the next OK takes the stamp. Before, the box showed
// the copy's bare name, which the next OK refused, and the copy stayed behind.
TEST_F(SettingsSheetTest, AFailedConversionLeavesTheStampAsChosenAndNoCopy) {
    SetCurrencyDigits(0);
    MakeRecord("Customers", "A", {{"Balance", "9223372036854775807"}});
    std::filesystem::create_directories(Home().Path("Desktop"));
    const std::string seal = Home().Path("Desktop/seal.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(seal), "PNG"));
    const std::string images = SharedFolder() + "/Images";
    const auto imagesBefore = [&] {
        std::vector<std::string> names;
        if (std::filesystem::exists(images))
            for (const auto& entry : std::filesystem::directory_iterator(images))
                names.push_back(entry.path().filename().string());
        return names;
    }();
    Kit().Answer("金額の桁数を変更すると", "変更");
    Kit().Answer("大きすぎます", "続行する");
    EXPECT_TRUE(OpenSheet(kSettingsPageInvoice, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps content = ShowPage(sheet, kSettingsPageInvoice);
        content.Tick(kIdContentStamps);
        content.Tick(kIdContentStampLeft);
        content.Type(kIdContentStampLeft + 1, seal);
        UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
        currency.Choose(kIdCurrencyDigits, Option("Options", "CurrencySymbol") + "18.00");
        steps.Press(kCmOk);
        EXPECT_TRUE(steps.IsOpen());
        EXPECT_EQ(content.Text(kIdContentStampLeft + 1), seal);
        std::vector<std::string> names;
        if (std::filesystem::exists(images))
            for (const auto& entry : std::filesystem::directory_iterator(images))
                names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, imagesBefore) << "the copy stayed";
        currency.Choose(kIdCurrencyDigits, Option("Options", "CurrencySymbol") + "18");
        steps.Press(kCmOk);
    }));
    const std::string stored = Option("Invoice", "LeftStampPath");
    EXPECT_EQ(std::filesystem::path(stored).filename(), "seal.png");
    EXPECT_TRUE(std::filesystem::exists(stored));
}

TEST_F(SettingsSheetTest, RegionalPageShowsAndStoresCountryAndDateRows) {
    {
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        options.SetString("CountryCode", "CA");
        options.SetInt("PrintedDateFormat", 2);
        options.SetInt("PrintedDateOrder", 2);
        options.SetString("PrintedDateSeparator", "-");
    }
    OpenSheet(kSettingsPageRegional, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps regional = ShowPage(sheet, kSettingsPageRegional);
        EXPECT_EQ(regional.Text(kIdRegionalCountry), "カナダ");
        EXPECT_EQ(regional.Text(kIdRegionalDate), "2000-12-25");
        EXPECT_EQ(regional.Entries(kIdRegionalDate).size(), 15u);
        regional.Choose(kIdRegionalCountry, "日本");
        regional.Choose(kIdRegionalDate, "25.12.00");
        steps.Press(kCmOk);
    });
    EXPECT_EQ(Option("Options", "CountryCode"), "JP");
    EXPECT_EQ(Option("Options", "PrintedDateFormat"), "3");
    EXPECT_EQ(Option("Options", "PrintedDateOrder"), "1");
    EXPECT_EQ(Option("Options", "PrintedDateSeparator"), ".");

    // A format the list does not offer, an unknown country: no row, and OK keeps the dates.
    {
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        options.SetInt("PrintedDateFormat", 0);
        options.SetString("CountryCode", "XX");
    }
    OpenSheet(kSettingsPageRegional, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps regional = ShowPage(sheet, kSettingsPageRegional);
        EXPECT_EQ(regional.Text(kIdRegionalDate), "");
        EXPECT_EQ(regional.Text(kIdRegionalCountry), "");
        steps.Press(kCmOk);
    });
    EXPECT_EQ(Option("Options", "PrintedDateFormat"), "0");
    EXPECT_EQ(Option("Options", "PrintedDateSeparator"), ".");
    EXPECT_EQ(Option("Options", "CountryCode"), "");
}

// The position and digits choices show the business's own sign, and the one typed or
// chosen while the page is open.
TEST_F(SettingsSheetTest, CurrencyNameAndSymbolFollowEachOther) {
    auto samples = [](const std::string& sign) {
        return std::vector<std::string>{sign + "18.00", "18.00" + sign, sign + "18",
                                        sign + "18.0",  sign + "18.00", sign + "18.000"};
    };
    auto shown = [](UserSteps& currency) {
        std::vector<std::string> texts = currency.Entries(kIdCurrencyOrder);
        for (const std::string& text : currency.Entries(kIdCurrencyDigits))
            texts.push_back(text);
        return texts;
    };
    struct Case {
        const char* symbol;
        const char* name;
        bool typeSymbol;
        const char* text;
        const char* expectedSymbol;
        const char* expectedName;
    } cases[] = {
        {"$", "ドル", true, "¥", "¥", "円"},       {"¥", "円", true, "$", "$", "ドル"},
        {"$", "ペソ", true, "$", "$", "ペソ"},     {"$", "ドル", false, "円", "¥", "円"},
        {"$", "ドル", true, "XYZ", "XYZ", "ドル"}, {"€", "ユーロ", false, "ポンド", "£", "ポンド"},
    };
    for (const Case& c : cases) {
        {
            LOptions options;
            LOptionRecordOpen(Profile(), options);
            options.SetString("CurrencySymbol", c.symbol);
            options.SetString("CurrencyName", c.name);
        }
        OpenSheet(kSettingsPageCurrency, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
            EXPECT_EQ(currency.Entries(kIdCurrencySymbol).front(), c.symbol);
            EXPECT_EQ(shown(currency), samples(c.symbol));
            if (c.typeSymbol)
                currency.Type(kIdCurrencySymbol, c.text);
            else
                currency.Choose(kIdCurrencyName, c.text);
            EXPECT_EQ(currency.Text(kIdCurrencySymbol), c.expectedSymbol) << c.text;
            EXPECT_EQ(currency.Text(kIdCurrencyName), c.expectedName) << c.text;
            EXPECT_EQ(shown(currency), samples(c.expectedSymbol)) << c.text;
            steps.Press(kCmCancel);
        });
    }
}

// The amounts move to the new digits; a price keeps its value (123.45 stays, kept in two
// decimals of its own).
TEST_F(SettingsSheetTest, ChangingTheDigitsConvertsTheAmountsOnlyWhenConfirmed) {
    SetCurrencyDigits(2);
    MakeRecord("Items", "W", {{"Value", "12345"}, {"ValueDigits", "2"}});
    MakeRecord("Customers", "A", {{"Balance", "12345"}});
    const struct {
        const char* answer;
        const char* digits;
        const char* balance;
    } cases[] = {{"変更しない", "2", "12345"}, {"変更", "0", "123"}};
    for (const auto& c : cases) {
        Kit().Answer("金額の桁数を変更すると", c.answer);
        OpenSheet(kSettingsPageCurrency, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps currency = ShowPage(sheet, kSettingsPageCurrency);
            currency.Choose(kIdCurrencyDigits, Option("Options", "CurrencySymbol") + "18");
            currency.Type(kIdCurrencyName, "円");
            steps.Press(kCmOk);
        });
        EXPECT_EQ(Option("Options", "CurrencyDigits"), c.digits) << c.answer;
        EXPECT_EQ(Stored("Customers", "A").Get("Balance"), c.balance) << c.answer;
        EXPECT_EQ(Stored("Items", "W").Get("Value"), "12345") << c.answer;
        EXPECT_EQ(Stored("Items", "W").Get("ValueDigits"), "2") << c.answer;
        EXPECT_EQ(Option("Options", "CurrencyName"), "円") << "stored whatever the answer";
    }
}

// The invoice list's settings commands open their pages; the business is reloaded after,
// so a setting changed meanwhile is seen.
TEST_F(SettingsSheetTest, TheInvoiceListsSettingsCommandsOpenTheirPages) {
    const std::pair<int, const char*> cases[] = {{kLInvoiceListCmCompanyLogo, "会社ロゴ"},
                                                 {kLInvoiceListCmInvoiceOther, "環境設定"},
                                                 {kLInvoiceListCmInvoiceTemplate, "テンプレート"},
                                                 {kLInvoiceListCmInvoiceText, "名称"},
                                                 {kLInvoiceListCmInvoiceCustomize, "カスタム化"}};
    for (const auto& [command, title] : cases) {
        const bool inches = Profile().GetMeasurementUnits().iInches;
        Kit().When(kSheetCaption, [&](UserSteps& sheet) {
            EXPECT_EQ(Title(sheet), title);
            LOptions options;
            LOptionRecordOpen(Profile(), options);
            options.SetString("MeasurementUnits", inches ? "0" : "1");
            options.Invalidate();
            sheet.Press(kCmCancel);
        });
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            list.Window().SendCommand(command);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
        EXPECT_NE(Profile().GetMeasurementUnits().iInches, inches) << title;
    }
}

} // namespace
} // namespace tallion_test
