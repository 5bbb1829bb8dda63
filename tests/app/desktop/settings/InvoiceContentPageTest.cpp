// The invoice content page driven as a user drives it: what a business without settings
// shows, changes read back from "Invoice" and "Options" after OK, the number's limits, the
// custom-field rows with their byte limit, the prefix while cloud sync is on, and stamps
// copied into the images folder and deleted again.
#include "app/data/LOptions.h"
#include "app/desktop/LInvoiceContentPage.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace tallion_test {
namespace {

// Opens the invoice sheet through OnContentPage, which finds the content page by its title and
// gives the steps a driver for the page and one for the sheet. Tests seed fields with SetOptions,
// queue dialog answers with Kit() before the opening that needs them, act, and close the sheet
// with OK or Cancel themselves. The results are then read back with Option, which gives "(none)"
// for a field that was never stored and an empty text for a cleared one. Within a test each
// opening starts from what the previous one left.
constexpr const char* kTooLarge = "入力した数値は大きすぎます。別の数値を入力してください。";

using Rows = std::vector<std::pair<std::string, std::string>>;

class InvoiceContentPageTest : public SettingsTest {
protected:
    void SetOptions(const char* record,
                    std::initializer_list<std::pair<const char*, const char*>> fields) {
        {
            LRecord options;
            LOptionRecordOpen(Profile(), options, record);
            for (const auto& [name, value] : fields)
                options.SetString(name, value);
        }
        // Runs after the block above has let go of the record, so that the page opened next sees
        // the new values.
        Profile().Reload();
    }
    // The sheet on the content page; the steps get the page.
    bool OnContentPage(std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        return OpenSheet(kSettingsPageInvoice, [&](OptionsSheet& sheet, UserSteps& steps2) {
            EXPECT_EQ(Title(steps2), "請求書");
            // The page's place in the sheet is looked up by title, not assumed; the steps run only
            // when a page of that title is found.
            for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
                if (strcmp(sheet.pages[i]->szTitle, "請求書") == 0) {
                    UserSteps page = ShowPage(sheet, int(i));
                    steps(page, steps2);
                }
        });
    }
    // Reads the rows from top to bottom as pairs of name and location, so a comparison covers
    // order as well as content.
    static Rows FieldRows(UserSteps& page) {
        Rows rows;
        for (int row = 0; row < page.Rows(kIdContentCustomFields); ++row)
            rows.emplace_back(page.Cell(kIdContentCustomFields, row, 0),
                              page.Cell(kIdContentCustomFields, row, 1));
        return rows;
    }
    // Clicks the middle of the tab as a user would and lets pending events run, so the new tab's
    // controls are visible to the next step. The ASSERT leaves only this helper, not the test that
    // called it.
    void ClickTab(UserSteps& page, int index) {
        auto* tabs = dynamic_cast<QTabWidget*>(page.Control(kIdContentTabs));
        ASSERT_TRUE(tabs);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        Kit().RunUntilIdle();
    }
    std::string Images() const { return SharedFolder() + "/Images"; }
};

TEST_F(InvoiceContentPageTest, ABusinessWithoutSettingsShowsTheDefaults) {
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdContentNumber), "10000");
        EXPECT_EQ(page.Text(kIdContentNumberPrefix), "");
        EXPECT_TRUE(page.Enabled(kIdContentNumberPrefix));
        const struct {
            int id;
            bool ticked;
        } boxes[] = {{kIdContentShowItemCode, true},
                     {kIdContentShowDiscount, false},
                     {10004, true},
                     {10005, false},
                     {10006, false},
                     {10007, true},
                     {10009, true},
                     {10010, true},
                     {10011, true},
                     {10012, false},
                     {10013, false},
                     {kIdContentStamps, false}};
        for (const auto& box : boxes)
            EXPECT_EQ(page.Checked(box.id), box.ticked) << box.id;
        // The stamp controls follow the box for all stamps, which is unticked here.
        EXPECT_FALSE(page.Enabled(kIdContentStampLeft));
        EXPECT_EQ(page.Rows(kIdContentCustomFields), 0);
        EXPECT_FALSE(page.Enabled(kIdContentCustomFieldDelete));
        EXPECT_EQ(page.Text(kIdContentNotesAlign), "左");
        EXPECT_EQ(page.Text(kIdContentFooterSize), "標準");
        EXPECT_EQ(page.Entries(kIdContentNotesAlign),
                  (std::vector<std::string>{"左", "中央", "右"}));
        // Only the first tab is in front, so the notes on the second tab count as hidden.
        EXPECT_TRUE(page.Visible(kIdContentCustomFields));
        EXPECT_FALSE(page.Visible(kIdContentNotes));
        sheet.Press(kCmCancel);
    });
    EXPECT_EQ(Option("Invoice", "Number"), "(none)") << "cancel writes nothing";
}

TEST_F(InvoiceContentPageTest, ChangesAreStoredAtOk) {
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdContentShowItemCode, false);
        page.Tick(kIdContentShowDiscount);
        page.Tick(10012);
        page.Tick(10010, false);
        page.Type(kIdContentNumberPrefix, "INV-");
        page.Type(kIdContentNumber, "42");
        ClickTab(page, 1);
        EXPECT_TRUE(page.Visible(kIdContentNotes));
        EXPECT_FALSE(page.Visible(kIdContentCustomFields));
        page.Type(kIdContentNotes, "毎度ありがとうございます。振込手数料はご負担ください。");
        page.Choose(kIdContentNotesAlign, "中央");
        page.Choose(kIdContentNotesSize, "小");
        ClickTab(page, 2);
        page.Type(kIdContentFooter, "株式会社テスト");
        page.Choose(kIdContentFooterAlign, "右");
        sheet.Press(kCmOk);
    });
    // DontShowDiscountColumn is the reverse of its box: the discount box was ticked, so 0 is
    // stored. Choices are stored by position, 中央 as 1 and 右 as 2. Fields left alone are written as
    // well, such as the empty CustomFieldsTop.
    const struct {
        const char* record;
        const char* field;
        const char* value;
    } stored[] = {
        {"Invoice", "ShowItemCode", "0"},
        {"Options", "DontShowDiscountColumn", "0"},
        {"Invoice", "CopyWatermark", "1"},
        {"Invoice", "PaidWatermark", "0"},
        {"Invoice", "OverdueWatermark", "1"},
        {"Invoice", "NumberPrefix", "INV-"},
        {"Invoice", "Number", "42"},
        {"Invoice", "NotesText", "毎度ありがとうございます。振込手数料はご負担ください。"},
        {"Invoice", "NotesAlign", "1"},
        {"Invoice", "NotesFontSize", "1"},
        {"Invoice", "FooterText", "株式会社テスト"},
        {"Invoice", "FooterAlign", "2"},
        {"Invoice", "FooterFontSize", "0"},
        {"Invoice", "StampsEnabled", "0"},
        {"Invoice", "CustomFieldsTop", ""},
    };
    for (const auto& s : stored)
        EXPECT_EQ(Option(s.record, s.field), s.value) << s.field;
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdContentNotesAlign), "中央");
        EXPECT_TRUE(page.Checked(kIdContentShowDiscount));
        sheet.Press(kCmCancel);
    });
}

// The limit is inclusive; a refusal writes nothing; a box without digits is 0.
TEST_F(InvoiceContentPageTest, TheNextNumberIsCheckedBeforeAnythingIsWritten) {
    // The rows build on each other, since all work on the same record: a refused row expects the
    // number stored before it. Both 2000000001 and -1 get the too-large message and leave
    // 2000000000 in place.
    const struct {
        const char* typed;
        const char* bubble; // empty: saved
        const char* stored;
    } cases[] = {{"2000000000", "", "2000000000"},
                 {"2000000001", kTooLarge, "2000000000"},
                 {"-1", kTooLarge, "2000000000"},
                 {"", "", "0"},
                 {"abc", "", "0"},
                 {"12", "", "12"}};
    for (const auto& c : cases) {
        OnContentPage([&](UserSteps& page, UserSteps& sheet) {
            page.Type(kIdContentNumber, c.typed);
            // The prefix gets the same text so that a refusal which had written other fields first
            // would show up in it.
            page.Type(kIdContentNumberPrefix, c.typed);
            sheet.Press(kCmOk);
            if (c.bubble[0]) {
                EXPECT_TRUE(sheet.IsOpen()) << c.typed;
                EXPECT_EQ(page.BubbleText(), c.bubble) << c.typed;
                EXPECT_EQ(page.BubbleId(), kIdContentNumber);
                sheet.Press(kCmCancel);
            }
        });
        EXPECT_EQ(Option("Invoice", "Number"), c.stored) << c.typed;
        if (c.bubble[0]) {
            EXPECT_NE(Option("Invoice", "NumberPrefix"), c.typed) << "nothing written";
        }
    }
}

TEST_F(InvoiceContentPageTest, CustomFieldRowsRoundTripWithTheirByteLimit) {
    // Rows from CustomFieldsTop come first and carry 上, those from CustomFieldsNotes follow with
    // 下.
    SetOptions("Invoice", {{"CustomFieldsTop", "A,X,Y"}, {"CustomFieldsNotes", "B"}});
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(FieldRows(page), (Rows{{"A", "上"}, {"X", "上"}, {"Y", "上"}, {"B", "下"}}));
        // Names are counted in UTF-8 bytes and refused whole, never cut.
        const struct {
            const char* typed;
            bool taken;
        } names[] = {{"注文番号等", false},  // 15 bytes
                     {"担当部署", false},    // 12 bytes
                     {"ABCDEFGHIJK", false}, // 11 bytes
                     {"ABCDEFGHIJ", true},   // 10 bytes
                     {"部署名", true}};      // 9 bytes
        // All of them go into row 1 in turn, so the last accepted one, 部署名, replaces ABCDEFGHIJ
        // and is what gets stored.
        for (const auto& name : names) {
            page.EditCell(kIdContentCustomFields, 1, 0, name.typed);
            if (name.taken) {
                EXPECT_EQ(page.Cell(kIdContentCustomFields, 1, 0), name.typed);
            } else {
                EXPECT_NE(page.Cell(kIdContentCustomFields, 1, 0), name.typed);
                EXPECT_EQ(page.BubbleText(), "この領域に入力できる文字数は10文字までです。");
            }
        }
        // A keeps its place in the table and only changes location; the list it is stored in
        // follows from the location, so OK writes it before B into CustomFieldsNotes.
        page.ChooseCell(kIdContentCustomFields, 0, 1, "下");
        // An emptied row goes.
        page.EditCell(kIdContentCustomFields, 2, 0, "");
        EXPECT_EQ(FieldRows(page), (Rows{{"A", "下"}, {"部署名", "上"}, {"B", "下"}}));
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "CustomFieldsTop"), "部署名");
    EXPECT_EQ(Option("Invoice", "CustomFieldsNotes"), "A,B");

    Kit().Answer("選択した項目を削除します。", "削除");
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        // After reopening, the order is 部署名, A, B because the upper rows are loaded first. Rows 0
        // and 2 are picked with a gap between them, so a deletion that lets the indexes shift
        // would take the wrong row.
        page.SelectRows(kIdContentCustomFields, {0, 2});
        EXPECT_TRUE(page.Enabled(kIdContentCustomFieldDelete));
        page.Press(kIdContentCustomFieldDelete);
        EXPECT_EQ(FieldRows(page), (Rows{{"A", "下"}}));
        EXPECT_FALSE(page.Enabled(kIdContentCustomFieldDelete));
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "CustomFieldsTop"), "");
    EXPECT_EQ(Option("Invoice", "CustomFieldsNotes"), "A");
}

// While sync is on each device numbers with its own prefix; the shared one stays as stored.
TEST_F(InvoiceContentPageTest, ThePrefixWhileCloudSyncIsActive) {
    SetOptions("Invoice", {{"NumberPrefix", "INV-"}});
    ASSERT_TRUE(LUserSettingSetString("Sync", "SyncDevicePrefix", "M2-"));
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "1"));
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdContentNumberPrefix), "M2-");
        EXPECT_FALSE(page.Enabled(kIdContentNumberPrefix));
        // Only the prefix is locked: the number can still be changed and has to be stored, while
        // OK leaves INV- alone.
        page.Type(kIdContentNumber, "77");
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "NumberPrefix"), "INV-");
    EXPECT_EQ(Option("Invoice", "Number"), "77");
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "0"));
}

TEST_F(InvoiceContentPageTest, StampsAreCopiedIntoTheImagesFolderAndDeletedAgain) {
    const std::string seal = Home().Path("Desktop/seal.png");
    std::filesystem::create_directories(Home().Path("Desktop"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(seal), "PNG"));
    // Queued under the title of the file dialog, before the button that opens it is pressed.
    Kit().AnswerPath("印鑑画像を参照", seal);
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        // Each stamp has three controls in a row: its box, the path at + 1 and the browse button
        // at + 2. The button works only once both the box for all stamps and the stamp's own box
        // are ticked.
        EXPECT_FALSE(page.Enabled(kIdContentStampLeft + 2));
        page.Tick(kIdContentStamps);
        page.Tick(kIdContentStampLeft);
        EXPECT_TRUE(page.Enabled(kIdContentStampLeft + 2));
        EXPECT_FALSE(page.Enabled(kIdContentStampMiddle + 2));
        page.Press(kIdContentStampLeft + 2);
        // The full path of the source is shown until OK; OK makes the copy and stores the copy's
        // path instead.
        EXPECT_EQ(page.Text(kIdContentStampLeft + 1), seal);
        sheet.Press(kCmOk);
    });
    const std::string copy = Images() + "/seal.png";
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), copy);
    EXPECT_EQ(Option("Invoice", "LeftStampEnabled"), "1");
    EXPECT_EQ(Option("Invoice", "MiddleStampEnabled"), "0");
    EXPECT_EQ(Option("Invoice", "StampsEnabled"), "1");
    EXPECT_TRUE(std::filesystem::exists(copy));
    // Reopened the box shows the name, and OK keeps the copy.
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(kIdContentStampLeft + 1), "seal.png");
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), copy);
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        // Clearing the path is how a stamp is removed: the stored path becomes empty and the copy
        // is deleted, since no other stamp names it.
        page.Type(kIdContentStampLeft + 1, "");
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), "");
    EXPECT_FALSE(std::filesystem::exists(copy));
}

// A file that is no image is refused with nothing stored; a copy two locations name stays
// until neither does.
TEST_F(InvoiceContentPageTest, AStampThatIsNoImageIsRefusedAndASharedCopyIsKept) {
    const std::string fake = Home().Path("Desktop/fake.png");
    std::filesystem::create_directories(Home().Path("Desktop"));
    { std::ofstream(fake) << "not an image"; }
    // Two answers are queued: the file for the browse button, and OK for the message that appears
    // when the file cannot be read.
    Kit().AnswerPath("印鑑画像を参照", fake);
    Kit().Answer("印鑑画像を読み込めませんでした。", "OK");
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdContentStamps);
        page.Tick(kIdContentStampLeft);
        page.Press(kIdContentStampLeft + 2);
        sheet.Press(kCmOk);
        EXPECT_TRUE(sheet.IsOpen());
        sheet.Press(kCmCancel);
    });
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), "(none)");
    EXPECT_FALSE(std::filesystem::exists(Images() + "/fake.png"));

    const std::string seal = Home().Path("Desktop/seal.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(seal), "PNG"));
    const std::string copy = Images() + "/seal.png";
    // Queued twice, once for each browse button pressed below. Both picks name the same file, and
    // both locations end up with the path of one copy.
    Kit().AnswerPath("印鑑画像を参照", seal);
    Kit().AnswerPath("印鑑画像を参照", seal);
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdContentStamps);
        page.Tick(kIdContentStampLeft);
        page.Tick(kIdContentStampRight);
        page.Press(kIdContentStampLeft + 2);
        page.Press(kIdContentStampRight + 2);
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), copy);
    EXPECT_EQ(Option("Invoice", "RightStampPath"), copy);
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        // Only the left path is cleared. The file has to stay, or the right stamp would point to
        // nothing.
        page.Type(kIdContentStampLeft + 1, "");
        sheet.Press(kCmOk);
    });
    EXPECT_EQ(Option("Invoice", "LeftStampPath"), "");
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the right stamp still names it";
}

// A style that carries stamps ticks every box; changing one makes it the customised style.
TEST_F(InvoiceContentPageTest, AStyleWithStampsTicksEveryBoxAndIsCustomisedByAChange) {
    SetOptions("InvoiceStyle", {{"Name", "DefaultStamps"}});
    // Says the opposite of the style on purpose: the ticks below must come from the style and not
    // from this 0.
    SetOptions("Invoice", {{"StampsEnabled", "0"}});
    OnContentPage([&](UserSteps& page, UserSteps& sheet) {
        for (int id :
             {kIdContentStamps, kIdContentStampLeft, kIdContentStampMiddle, kIdContentStampRight})
            EXPECT_TRUE(page.Checked(id)) << id;
        EXPECT_TRUE(page.Enabled(kIdContentStampRight + 1));
        page.Tick(kIdContentStampMiddle, false);
        // Read while the sheet is still open: the style is renamed at the change itself, not at
        // OK.
        EXPECT_EQ(Option("InvoiceStyle", "Name"), "カスタム化");
        sheet.Press(kCmOk);
    });
    // The 0 set at the start has become 1, because OK writes the boxes as they stand.
    EXPECT_EQ(Option("Invoice", "StampsEnabled"), "1");
    EXPECT_EQ(Option("Invoice", "MiddleStampEnabled"), "0");
}

TEST_F(InvoiceContentPageTest, ContentPageScreens) {
    // Fills the table with two upper rows and one lower and turns the left stamp on, so the
    // picture shows rows and enabled stamp controls rather than an empty page.
    SetOptions("Invoice", {{"CustomFieldsTop", "件名,納期"},
                           {"CustomFieldsNotes", "担当"},
                           {"StampsEnabled", "1"},
                           {"LeftStampEnabled", "1"}});
    OnContentPage([&](UserSteps&, UserSteps& sheet) {
        // The picture has to be taken before Cancel closes the sheet.
        Grab(sheet, "settings-invoice-content-page");
        sheet.Press(kCmCancel);
    });
}

} // namespace
} // namespace tallion_test
