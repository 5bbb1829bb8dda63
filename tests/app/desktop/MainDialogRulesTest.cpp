// The main window's rules over fixture businesses written through the record store in a
// temporary home, with the clock fixed: which items and blocks the explorer bar and the
// diagram hide or dim, the to-do topic, the info-bar hints and the seventh-run offer.
#include "app/desktop/MainDialogRules.h"
#include "app/data/LRecurring.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using tallion_test::DocumentTest;

// 2026-12-13 12:00 in Tokyo.
constexpr time_t kNow = 1797130800;
constexpr time_t kDay = 86400;

// Reduces the flags to the commands that are on, so the tests compare whole sets whatever order
// the rules return them in. A command that is on unexpectedly fails a test just as a missing one
// does.
std::set<int> On(const std::vector<MainCommandFlag>& flags) {
    std::set<int> on;
    for (const MainCommandFlag& flag : flags)
        if (flag.on)
            on.insert(flag.command);
    return on;
}

// An absent key comes back as "(none)".
std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "(none)", value);
    return value;
}

class MainRulesTest : public DocumentTest {
protected:
    // The fixed clock is shared by the whole process, so TearDown has to release it or later tests
    // would run at this time.
    void SetUp() override {
        DocumentTest::SetUp();
        LClockSetFixedTime(kNow);
    }
    void TearDown() override {
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }

public:
    // The fixtures build through these.
    using DocumentTest::MakeCustomer;
    // Makes records with the keys "1" to the given count, each with a total of 100.
    void Records(const char* list, int count) {
        for (int i = 1; i <= count; ++i)
            MakeRecord(list, std::to_string(i).c_str(), {{"Total", "100"}});
    }
    // Setting this stops the logo question and hides item 1410 in the to-do topic, which lets the
    // other hints be seen.
    void SetLogo() { SetOption("Company", "LogoImage", "1"); }
};

// One business and everything the rules should say about it. The sets are compared for equality,
// so each row has to list all the commands concerned.
struct Fixture {
    const char* name;
    std::function<void(MainRulesTest&)> make;
    std::set<int> hiddenItems;
    std::set<int> hiddenTodo;
    std::set<int> dimmed;
    // Empty: no hint.
    std::string hint;
};

// What an empty business hides in the explorer list. Rows with records leave out the items that
// those records bring back.
const std::set<int> kAllListItems = {1301, 1302, 1303, 1305, 1307, 1308};
// What an empty business dims in the diagram.
const std::set<int> kAllDimmable = {1003, 1201, 1212, 1301, 1302, 1304, 1309, 1311};
// Nothing due, backup time just started, nothing viewed.
const std::set<int> kNewTodo = {1404, 1405, 1406, 1407};
// The space at the end belongs to the text, as the hint is compared for equality.
const std::string kLogoQuestion = "請求書に会社ロゴを挿入しますか？ ";

// Checks the list, diagram, to-do and hint rules together over one table. Drafts count as records:
// a single quote draft is enough to bring back 1302 in both the list and the diagram.
TEST_F(MainRulesTest, FixtureBusinesses) {
    const Fixture fixtures[] = {
        {"empty business", [](MainRulesTest&) {}, kAllListItems, kNewTodo, kAllDimmable,
         kLogoQuestion},
        {"only quote drafts",
         [](MainRulesTest& t) { t.Records("QuotesDrafts", 1); },
         {1301, 1303, 1305, 1307, 1308},
         kNewTodo,
         {1003, 1201, 1212, 1301, 1304, 1309, 1311},
         kLogoQuestion},
        {"one invoice and a customer",
         [](MainRulesTest& t) {
             // Compared with the row of 30 invoices and no customer, this one shows which record
             // lifts what: the invoice takes 1003, 1201, 1212 and 1301 out of the dimmed set, and
             // the customer takes out 1304 and 1311.
             t.Records("Invoices", 1);
             t.MakeCustomer("山田商店");
         },
         {1302, 1303, 1305, 1307, 1308},
         {1013, 1404, 1405, 1406, 1407},
         {1302, 1309},
         kLogoQuestion},
        {"a payment and a credit-note draft",
         [](MainRulesTest& t) {
             // Together these bring back 1303 and 1305 in the list and 1309 in the diagram, two of
             // the three lists holding only drafts.
             t.Records("Payments", 1);
             t.Records("CreditNotesDrafts", 1);
             t.Records("OrdersDrafts", 1);
         },
         {1301, 1302, 1307, 1308},
         kNewTodo,
         {1003, 1201, 1212, 1301, 1302, 1304, 1311},
         kLogoQuestion},
        {"nine items and a logo",
         [](MainRulesTest& t) {
             // Nine and ten items lie on the two sides of the limit for the stock hint. The logo
             // is set because its question would otherwise replace that hint.
             t.Records("Items", 9);
             t.SetLogo();
         },
         kAllListItems,
         {1404, 1405, 1406, 1407, 1410},
         kAllDimmable,
         ""},
        {"ten items and a logo",
         [](MainRulesTest& t) {
             t.Records("Items", 10);
             t.SetLogo();
         },
         kAllListItems,
         {1404, 1405, 1406, 1407, 1410},
         kAllDimmable,
         "Tallionの情報を使って在庫管理を行うには…"},
        {"30 invoices and a logo",
         [](MainRulesTest& t) {
             // Enough invoices for the backup hint. They also hide 1013, as a single invoice does.
             t.Records("Invoices", 30);
             t.SetLogo();
         },
         {1302, 1303, 1305, 1307, 1308},
         {1013, 1404, 1405, 1406, 1407, 1410},
         {1302, 1304, 1309, 1311},
         "データのバックアップ"},
        {"last backup 31 days ago",
         [](MainRulesTest&) {
             // Stores 1797130800 - 31 * 86400 = 1794452400. The reminder is due by then, so 1407
             // is missing from the hidden set. The section is "Setting", not the "Settings" used
             // for the other keys.
             LUserSettingSetString("Setting", "LastBackup",
                                   std::to_string(kNow - 31 * kDay).c_str());
         },
         kAllListItems,
         {1404, 1405, 1406},
         kAllDimmable,
         kLogoQuestion},
        {"settings viewed and tutorial watched",
         [](MainRulesTest&) {
             // These two settings add 1015 and 1412 to the hidden to-do items.
             LUserSettingSetString("Settings", "Viewed", "1");
             LUserSettingSetString("Settings", "WebTutorial", "1");
         },
         kAllListItems,
         {1015, 1404, 1405, 1406, 1407, 1412},
         kAllDimmable,
         kLogoQuestion},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // Gives each row an empty home and settings of its own. googletest has already run SetUp
        // before the body and runs TearDown after it, so the calls have to come in this order to
        // stay paired.
        TearDown();
        SetUp();
        fixture.make(*this);

        EXPECT_EQ(On(MainExplorerListRules(Profile())), fixture.hiddenItems);
        EXPECT_EQ(On(MainDiagramDimRules(Profile())), fixture.dimmed);
        // This call isn't just a query: when no backup time is stored, it stores the current one.
        MainTodoState todo = MainTodoRules(Profile());
        std::set<int> hiddenTodo;
        // 1401 to 1403 are left out of the table; the next test checks them in the full set.
        for (const MainCommandFlag& item : todo.items)
            if (item.on && item.command != 1401 && item.command != 1402 && item.command != 1403)
                hiddenTodo.insert(item.command);
        EXPECT_EQ(hiddenTodo, fixture.hiddenTodo);
        EXPECT_FALSE(todo.topicHidden);
        MainInfoBarHint hint;
        bool shown = MainInfoBarChooseHint(Profile(), true, hint);
        // The text is read only when a hint was chosen.
        EXPECT_EQ(shown ? std::string(hint.text) : "", fixture.hint);
    }
}

TEST_F(MainRulesTest, ToDoTopicHidesWithItsLastItemAndTwinsFollow) {
    // The invoice hides 1013 and the logo 1410, while the backup time has just started and hides
    // 1407. Only the tutorial setting then stands between the topic and being hidden.
    Records("Invoices", 1);
    SetLogo();
    LUserSettingSetString("Settings", "Viewed", "1");
    LUserSettingSetString("Settings", "WebTutorial", "0");
    MainTodoState todo = MainTodoRules(Profile());
    EXPECT_FALSE(todo.topicHidden); // "0" is not set: the tutorial item stays
    LUserSettingSetString("Settings", "WebTutorial", "1");
    todo = MainTodoRules(Profile());
    EXPECT_TRUE(todo.topicHidden);
    EXPECT_EQ(On(todo.items),
              (std::set<int>{1013, 1015, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1410, 1412}));
}

TEST_F(MainRulesTest, BackupReminderStartsAtTheFirstRefreshAndIsStoredIn64Bits) {
    // After 2038: a 32-bit write would wrap.
    const time_t late = 4102444800; // 2100-01-01
    LClockSetFixedTime(late);
    // Each call runs the rules anew, along with their storing of the first backup time, so the
    // calls below act as successive refreshes.
    auto backupHidden = [&] {
        for (const MainCommandFlag& item : MainTodoRules(Profile()).items)
            if (item.command == 1407)
                return item.on;
        return false;
    };
    EXPECT_TRUE(backupHidden());
    // The value lies above 2147483647; cut to a signed 32-bit number it would read -192522496.
    EXPECT_EQ(Setting("Setting", "LastBackup"), "4102444800");
    // One second before the limit the reminder is still hidden; exactly at the limit it shows.
    LClockSetFixedTime(late + kMainBackupReminderSeconds - 1);
    EXPECT_TRUE(backupHidden());
    LClockSetFixedTime(late + kMainBackupReminderSeconds);
    EXPECT_FALSE(backupHidden());
    // Later refreshes must not move the start, or the reminder would never come due.
    EXPECT_EQ(Setting("Setting", "LastBackup"), "4102444800");
}

// Ten items, thirty invoices and no logo make three hints due in one call.
TEST_F(MainRulesTest, HintsAreShownOnceExceptTheLogoQuestion) {
    Records("Items", 10);
    Records("Invoices", 30);
    MainInfoBarHint hint;
    ASSERT_TRUE(MainInfoBarChooseHint(Profile(), true, hint));
    // The later hint replaces the earlier ones; each marks itself shown.
    EXPECT_STREQ(hint.text, kLogoQuestion.c_str());
    EXPECT_EQ(hint.command1, 1410);
    EXPECT_EQ(hint.command2, 1411);
    // Both hints count as shown although the logo question took their place, so they won't come up
    // later.
    EXPECT_EQ(Setting("InfoBar", "Shown10Items"), "1");
    EXPECT_EQ(Setting("InfoBar", "ShownCreateBackup"), "1");
    ASSERT_TRUE(MainInfoBarChooseHint(Profile(), true, hint));
    EXPECT_STREQ(hint.text, kLogoQuestion.c_str());
    SetLogo();
    // With the logo set nothing is left: the other two are already marked.
    EXPECT_FALSE(MainInfoBarChooseHint(Profile(), true, hint));
}

// The offer needs a run that is a multiple of seven and a counter below 5. Run 14 with no counter
// or 0 sets it to 3, and run 21 raises 3 to 4. Run 0 divides by seven too, yet makes no offer.
// When none is due the counter stays untouched.
TEST_F(MainRulesTest, SeventhRunOffer) {
    struct Case {
        int runs;
        const char* counter; // empty: not set
        bool due;
        const char* counterAfter;
    } cases[] = {
        {14, "", true, "3"},   {14, "0", true, "3"}, {21, "3", true, "4"}, {14, "5", false, "5"},
        {21, "5", false, "5"}, {15, "", false, ""},  {0, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        SCOPED_TRACE(c.counter);
        LUserSettingSetString("Settings", "Runs", std::to_string(c.runs).c_str());
        LUserSettingSetString(kMainInfoBarSection, kMainOfferCounterKey, c.counter);
        EXPECT_EQ(MainSeventhRunOfferDue(), c.due);
        EXPECT_EQ(Setting(kMainInfoBarSection, kMainOfferCounterKey), c.counterAfter);
    }
    // Runs 14 with counter 0 makes the offer and the counter 3; run 21 makes it again.
    LUserSettingSetString("Settings", "Runs", "14");
    LUserSettingSetString(kMainInfoBarSection, kMainOfferCounterKey, "0");
    EXPECT_TRUE(MainSeventhRunOfferDue());
    LUserSettingSetString("Settings", "Runs", "21");
    EXPECT_TRUE(MainSeventhRunOfferDue());
    EXPECT_EQ(MainSeventhRunOfferHint().command1, 1101);
}

// Seen from 13 December, the older use has to be later than midnight on 1 November. 2 November
// passes; 1 November is exactly that moment and fails. One missing use is enough to hide the item.
TEST_F(MainRulesTest, QuickEntryItemNeedsTwoUsesSinceThePreviousMonth) {
    struct Case {
        const char* first;
        const char* second;
        bool shown;
    } cases[] = {
        {"", "2026-12-10", false},
        {"2026-11-02", "2026-12-10", true},
        {"2026-11-01", "2026-12-10", false}, // midnight of the first day is not later
        {"2026-10-31", "2026-12-10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        LUserSettingSetString("QInvoice", "LastUsed1", c.first);
        LUserSettingSetString("QInvoice", "LastUsed2", c.second);
        EXPECT_EQ(MainQuickEntryShown(kNow), c.shown);
    }
    LUserSettingSetString("QInvoice", "LastUsed1", "");
    LUserSettingSetString("QInvoice", "LastUsed2", "");
    // Two uses on the same day fill both keys with that day, and the item shows, so the uses
    // needn't fall on different days.
    MainQuickEntryRecordUse(kNow);
    MainQuickEntryRecordUse(kNow);
    EXPECT_EQ(Setting("QInvoice", "LastUsed1"), "2026-12-13");
    EXPECT_EQ(Setting("QInvoice", "LastUsed2"), "2026-12-13");
    EXPECT_TRUE(MainQuickEntryShown(kNow));
}

} // namespace
