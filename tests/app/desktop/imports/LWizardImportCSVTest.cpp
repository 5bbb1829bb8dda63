/*
 * Runs the CSV import wizard from choosing a file to reading its results, for items, customers and
 * invoices. A test writes a file, often saves column choices in the user settings, registers the
 * steps for the wizard's caption and then starts an import driver, which opens the wizard. The
 * steps move between pages with the wizard's own buttons and reach the controls of the current
 * page through OnPage. After the run the tests compare stored records, and in places the saved
 * settings, with the file's contents. Finishing the wizard makes the driver answer true, while
 * leaving it by Escape makes it answer false.
 */
#include "app/desktop/LWizardImportCSV.h"

#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LItemListWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LWizard.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/app/import/SpreadsheetFiles.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace tallion_test {
namespace {

constexpr const char* kWizardCaption = "CSVインポートウィザード";
constexpr int kIdFile = 19602;
constexpr int kIdEncoding = 19606;
constexpr int kIdEncodingRead = 19607;
constexpr int kIdSeparator = 19611;
constexpr int kIdFields = 19612;
constexpr int kIdMatchList = 20605;
constexpr int kIdClear = 20607;
constexpr int kIdFirstRow = 20611;
constexpr int kIdResults = 21602;
// The encoding pull-down's entries from "自動判別" on.
constexpr const char* kEncodingNames[] = {"自動判別", "UTF-8", "UTF-16", "Shift_JIS"};
// The separator pull-down's entry of a separator chosen.
const char* SeparatorName(char separator) {
    // The names must match the pull-down's entries exactly, since they are used to choose from it.
    switch (separator) {
    case ',':
        return "カンマ";
    case '\t':
        return "タブ";
    case kLCSVNoSeparator:
        return "なし（1列）";
    default:
        return "自動判別";
    }
}

using tallion_test::SpreadsheetField;
using tallion_test::SpreadsheetFile;
using tallion_test::SpreadsheetImport;

class LWizardImportCSVTest : public DesktopTest {
protected:
    // The bytes are written in binary so that encodings and line ends reach the wizard unchanged.
    // The path is the same for each call, so a second file in a test replaces the first; write it
    // only when the earlier import is over. The temporary stream closes at the end of its
    // statement, before the path is returned.
    std::string WriteFile(const std::string& bytes) {
        std::string path = Home().Path("items.csv");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The steps on the page the wizard shows.
    static void OnPage(DesktopKit& kit, UserSteps& wizard,
                       const std::function<void(UserSteps&)>& steps) {
        // A failed assertion here returns from OnPage alone: the steps are skipped and the caller
        // goes on. The page is looked up anew at each call, so steps for the next page need their
        // own call after the button that leads there.
        auto* window = dynamic_cast<LWizard*>(&wizard.Window());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetCurrentPage(), nullptr);
        UserSteps page(kit, *window->GetCurrentPage());
        steps(page);
    }
    // Reads one column of a list from top to bottom; an empty list gives an empty vector.
    static std::vector<std::string> Column(UserSteps& page, int list, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < page.Rows(list); ++row)
            cells.push_back(page.Cell(list, row, column));
        return cells;
    }
};

// The whole way through: the file remembered, saved choices restored or dropped, a header
// refused twice, Back, the import and its results.
TEST_F(LWizardImportCSVTest, ItemsThroughTheWizard) {
    // The file names this record again with blank cells, so the import has one record to create
    // and one to overwrite.
    MakeRecord("Items", "OLD", {{"Description", "古い"}, {"Value", "9"}});
    const std::string path = WriteFile("コード,名前,価格\nA,りんご,120\nOLD,,\n");
    // Saved choices: the code in column 0 and a description in column 9, beyond the file.
    LUserSettingSetString("ItemsCSVImport", "Count", "7");
    // In these settings the key is the field's row on the match page and the value is the file's
    // column, both counted from 0.
    LUserSettingSetString("ItemsCSVImport", "0", "0");
    LUserSettingSetString("ItemsCSVImport", "1", "9");
    // Registered before the run, as the question comes up in the middle of the steps, when a
    // header already in use is chosen for a second field.
    Kit().Answer("この領域は既に割り当てられています。", "OK");
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            EXPECT_EQ(Column(intro, kIdFields, 0).front(), "（必須）品目コード");
            EXPECT_EQ(intro.Rows(kIdFields), 7);
            // No file has this name, so OK must keep the wizard on its first page and explain
            // itself in a bubble.
            intro.Type(kIdFile, path + ".none");
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            EXPECT_EQ(intro.BubbleText(),
                      "ファイルが見つかりませんでした。別のファイルを選択してください。");
            intro.Type(kIdFile, path);
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            // Row 0 takes the header of column 0 from the saved choices. The choice of column 9
            // has no header in a file of three columns, so row 1 appears unassigned like the rows
            // without a choice.
            EXPECT_EQ(Column(match, kIdMatchList, 1),
                      (std::vector<std::string>{"コード", "クリックして適用", "クリックして適用",
                                                "クリックして適用", "クリックして適用",
                                                "クリックして適用", "クリックして適用"}));
            EXPECT_EQ(match.Text(kIdFirstRow), "2");
            match.ChooseCell(kIdMatchList, 2, 1, "価格");
            // "価格" is taken: refused, the row keeps what it had.
            match.ChooseCell(kIdMatchList, 1, 1, "価格");
            EXPECT_EQ(match.Cell(kIdMatchList, 1, 1), "クリックして適用");
            match.ChooseCell(kIdMatchList, 1, 1, "名前");
        });
        wizard.Press(kCmBack);
        wizard.Press(kCmOk);
        // Shown again, the page reads the saved choices, which Back did not change.
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            // The header picked before Back was never confirmed with OK, so the saved column 9
            // applies again and both headers have to be chosen once more.
            EXPECT_EQ(match.Cell(kIdMatchList, 1, 1), "クリックして適用");
            match.ChooseCell(kIdMatchList, 1, 1, "名前");
            match.ChooseCell(kIdMatchList, 2, 1, "価格");
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& results) {
            // The first two result lines are the counts of imported and failed rows. The two
            // imported rows are the new A and the overwritten OLD.
            EXPECT_EQ(Column(results, kIdResults, 0),
                      (std::vector<std::string>{"2のインポートが完了しました",
                                                "0のインポートが失敗しました"}));
        });
        // By now the records are stored, so the results page offers no way to cancel.
        EXPECT_FALSE(wizard.Visible(kCmCancel));
        wizard.Press(kCmFinish);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LItemListWindow::ImportItemsFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_EQ(Stored("Items", "A").Get("Description"), "りんご");
    EXPECT_EQ(Stored("Items", "A").Get("Value"), "120");
    // An empty cell in a matched column clears the field and does not leave the former "古い" in
    // place.
    EXPECT_EQ(Stored("Items", "OLD").Get("Description"), "");
    // The choices and the file are kept for the next run.
    char text[kLFixedBufferSize];
    // "名前" is the second column, so field 1 is now saved as 1 in place of the 9 set at the start.
    LUserSettingGetString("ItemsCSVImport", "1", "", text);
    EXPECT_STREQ(text, "1");
    LUserSettingGetString("Settings", "ItemsCSVImport", "", text);
    EXPECT_EQ(text, path);
}

// A customer list saved by a spreadsheet in Shift_JIS: the first page says how it is read,
// the match page offers its Japanese headers, and the records hold what the spreadsheet
// shows. A row that is not text refuses the file on the first page. Grabbed for review.
TEST_F(LWizardImportCSVTest, ShiftJISCustomersThroughTheWizardScreens) {
    // The text uses characters such as ㈱, ① and 髙, which CP932 has beyond the basic Shift_JIS set.
    // The last address holds a line break inside quotes, so three lines after the header make only
    // two records.
    const std::string path = WriteFile(tallion_test::Encoded(
        "取引先名,問い合わせ先,住所,電話番号\r\n"
        "株式会社ﾔﾏﾀﾞ商事,山田 太郎,東京都千代田区丸の内１－１,03-1234-5678\r\n"
        "㈱髙島屋①,髙橋～様,\"大阪府大阪市\r\n中央区\",06-0000-0000\r\n",
        "CP932"));
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            EXPECT_EQ(intro.Entries(kIdEncoding),
                      (std::vector<std::string>{"自動判別", "UTF-8", "UTF-16", "Shift_JIS"}));
            EXPECT_EQ(intro.Entries(kIdSeparator),
                      (std::vector<std::string>{"自動判別", "カンマ", "タブ", "なし（1列）"}));
            intro.Type(kIdFile, path);
            EXPECT_EQ(intro.Text(kIdEncodingRead),
                      "このファイルを Shift_JIS・カンマ区切りと判別して読み込みます。");
            const std::string shot = ScreenshotPath("csv_wizard_intro_shift_jis");
            if (!shot.empty())
                wizard.Grab(shot);
            // Read as UTF-8, the file does not decode; back to the file's own.
            intro.Choose(kIdEncoding, "UTF-8");
            // The header's first character already fails to decode as UTF-8, hence row 1 and
            // column 1.
            EXPECT_EQ(intro.Text(kIdEncodingRead),
                      "1行目の1列目に UTF-8 として読めない文字があります。");
            // The refusal keeps the first page current, so the same intro object can still read
            // the bubble and change the encoding.
            wizard.Press(kCmOk);
            EXPECT_EQ(intro.BubbleText(), "1行目の1列目に UTF-8 として読めない文字があります。");
            intro.Choose(kIdEncoding, "自動判別");
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            // The customer fields matched here are rows 0, 1, 3 and 5; the rows between them stay
            // without a header.
            match.ChooseCell(kIdMatchList, 0, 1, "取引先名");
            match.ChooseCell(kIdMatchList, 1, 1, "問い合わせ先");
            match.ChooseCell(kIdMatchList, 3, 1, "住所");
            match.ChooseCell(kIdMatchList, 5, 1, "電話番号");
            EXPECT_EQ(match.Cell(kIdMatchList, 0, 1), "取引先名");
            const std::string shot = ScreenshotPath("csv_wizard_match_shift_jis");
            if (!shot.empty())
                wizard.Grab(shot);
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& results) {
            EXPECT_EQ(Column(results, kIdResults, 0),
                      (std::vector<std::string>{"2のインポートが完了しました",
                                                "0のインポートが失敗しました"}));
        });
        wizard.Press(kCmFinish);
    });
    EXPECT_TRUE(Kit().Run([&] { return ImportCustomersFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_EQ(Stored("Customers", "株式会社ﾔﾏﾀﾞ商事").Get("Contact"), "山田 太郎");
    EXPECT_EQ(Stored("Customers", "株式会社ﾔﾏﾀﾞ商事").Get("FullAddress"),
              "東京都千代田区丸の内１－１");
    EXPECT_EQ(Stored("Customers", "㈱髙島屋①").Get("Contact"), "髙橋～様");
    EXPECT_EQ(Stored("Customers", "㈱髙島屋①").Get("Phone"), "06-0000-0000");

    // A UTF-8 list with one Shift_JIS row: refused before its headers, naming the rows.
    const std::string mixed = WriteFile("取引先名,電話番号\n佐藤,03\n" +
                                        tallion_test::Encoded("鈴木,06", "CP932") + "\n高橋,04\n");
    // The first wizard has finished before this second handler is registered for the same caption,
    // and the mixed file has taken the place of the first one on disk.
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            intro.Type(kIdFile, mixed);
            const std::string refusal =
                "文字コードが混在しています。一つの文字コードで保存し直してください。\n"
                "UTF-8：1～2、4行目、Shift_JIS：3行目";
            EXPECT_EQ(intro.Text(kIdEncodingRead), refusal);
            wizard.Press(kCmOk);
            EXPECT_EQ(intro.BubbleText(), refusal);
            const std::string shot = ScreenshotPath("csv_wizard_intro_refused");
            if (!shot.empty())
                wizard.Grab(shot);
        });
        wizard.Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(Kit().Run([&] { return ImportCustomersFromCSV(Profile(), Kit().HostView()); }));
    // 佐藤's own line decodes well, yet it must not be stored from a refused file.
    EXPECT_FALSE(Stored("Customers", "佐藤").Exists());
}

// A file with a refused row: the results name the row and say that nothing went in, and no
// missing-information alert follows.
TEST_F(LWizardImportCSVTest, ARefusedRowKeepsTheWholeFileOut) {
    // The third line has no item code. The rows around it are good, which shows that the import is
    // all or nothing.
    const std::string path = WriteFile("コード,名前\nA,りんご\n,なし\nB,みかん\n");
    // With fields 0 and 1 already matched to columns 0 and 1, the match page can be confirmed
    // untouched; that is why two presses of OK follow each other below.
    for (const auto& [key, value] : {std::pair{"Count", "7"}, {"0", "0"}, {"1", "1"}})
        LUserSettingSetString("ItemsCSVImport", key, value);
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) { intro.Type(kIdFile, path); });
        wizard.Press(kCmOk);
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& results) {
            EXPECT_EQ(Column(results, kIdResults, 0),
                      (std::vector<std::string>{
                          "0のインポートが完了しました", "1のインポートが失敗しました",
                          "行番号#0003：「品目コード」がありません",
                          "何もインポートされていません：取り込めない行があります（上の行番号）"}));
        });
        wizard.Press(kCmFinish);
    });
    // True tells that the wizard was finished, not that records went in: here nothing was
    // imported.
    EXPECT_TRUE(Kit().Run(
        [&] { return LItemListWindow::ImportItemsFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_FALSE(Stored("Items", "A").Exists());
    EXPECT_FALSE(Stored("Items", "B").Exists());
}

// The match page's refusals: a required field without header, a first row below 1; the
// clear button.
TEST_F(LWizardImportCSVTest, MatchPageRefusals) {
    const std::string path = WriteFile("名前,電話\n佐藤,03\n");
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) { intro.Type(kIdFile, path); });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            // Only the phone field is matched, so the required customer name in row 0 is still
            // without a header when OK is pressed.
            match.ChooseCell(kIdMatchList, 5, 1, "電話");
            wizard.Press(kCmOk);
            EXPECT_EQ(match.BubbleText(), "(必須)取引先名にヘッダーが割り当てられていません。");
            match.ChooseCell(kIdMatchList, 0, 1, "名前");
            // The name is assigned first, so the missing header no longer stops OK and the row
            // number is what gets refused.
            match.Type(kIdFirstRow, "0");
            wizard.Press(kCmOk);
            EXPECT_EQ(match.BubbleText(), "最初の行に正の数を入力してください。");
            match.Press(kIdClear);
            EXPECT_EQ(match.Cell(kIdMatchList, 0, 1), "クリックして適用");
        });
        wizard.Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(Kit().Run([&] { return ImportCustomersFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_FALSE(Stored("Customers", "佐藤").Exists());
}

// The table of spreadsheet files through the wizard: what its first page says of each
// file, and the fields stored or the refusal. Where both readings of a file are possible,
// the first page shows both and the user picks one. The first page of each refusal and
// of the Unicode texts, and every first page of two lines, is grabbed for review.
TEST_F(LWizardImportCSVTest, SpreadsheetFilesThroughTheWizardScreens) {
    UseYen("¥");
    // Ties each kind of import to the settings section holding its column choices and to the
    // driver that opens its wizard.
    const struct {
        SpreadsheetImport import;
        const char* section;
        bool (*driver)(LProfile&, QWidget*);
    } imports[] = {
        {SpreadsheetImport::kCustomers, "CustomerCSVImport", ImportCustomersFromCSV},
        {SpreadsheetImport::kItems, "ItemsCSVImport", LItemListWindow::ImportItemsFromCSV},
        {SpreadsheetImport::kInvoices, "InvoicesCSVImport", ImportInvoicesFromCSV},
    };
    int shot = 0;
    for (const SpreadsheetFile& file : tallion_test::SpreadsheetFiles()) {
        SCOPED_TRACE(file.title);
        // The result is dereferenced directly, so a kind of import used in the file table needs an
        // entry in the array above.
        const auto& import = *std::find_if(std::begin(imports), std::end(imports),
                                           [&](const auto& i) { return i.import == file.import; });
        // The files share the settings, so the choices of the previous file are removed before
        // this file's columns are saved; otherwise leftover fields would stay matched.
        LUserSettingDeleteSection(import.section);
        LUserSettingSetString(import.section, "Count", std::to_string(file.columns.size()).c_str());
        for (size_t field = 0; field < file.columns.size(); ++field)
            LUserSettingSetString(import.section, std::to_string(field).c_str(),
                                  std::to_string(file.columns[field]).c_str());
        const std::string path = WriteFile(file.bytes);
        // Records pile up in the shared folder from file to file. This snapshot lets the check
        // below pick out what the present file added.
        const auto before = tallion_test::SpreadsheetRecords(SharedFolder());
        std::vector<std::string> log;
        Kit().When(kWizardCaption, [&](UserSteps& wizard) {
            OnPage(Kit(), wizard, [&](UserSteps& intro) {
                intro.Type(kIdFile, path);
                // The encoding's distance from kLCSVEncodingAuto is the index into kEncodingNames,
                // so both must keep the same order: one past it picks "UTF-8".
                if (file.asked != kLCSVEncodingAuto)
                    intro.Choose(kIdEncoding, kEncodingNames[file.asked - kLCSVEncodingAuto]);
                if (file.separator)
                    intro.Choose(kIdSeparator, SeparatorName(file.separator));
                EXPECT_EQ(intro.Text(kIdEncodingRead), file.firstPage);
                // FF FE is the byte order mark of little-endian UTF-16. A line break in the
                // expected text marks a first page of two lines.
                if (file.refusedOnFirstPage || file.bytes.substr(0, 2) == "\xFF\xFE" ||
                    file.firstPage.find('\n') != std::string::npos) {
                    // The counter rises even when no screenshot is wanted, so a picture's number
                    // depends only on the file table.
                    const std::string name =
                        ScreenshotPath("csv_wizard_file_" + std::to_string(++shot));
                    if (!name.empty())
                        wizard.Grab(name);
                }
                if (!file.refusedOnFirstPage)
                    return;
                wizard.Press(kCmOk);
                EXPECT_EQ(intro.BubbleText(), file.firstPage);
            });
            // The return inside the page steps left only that inner function, so the refusal is
            // tested again here to close the wizard. The log then stays empty, as the expected
            // outcome assumes.
            if (file.refusedOnFirstPage) {
                wizard.Key(Qt::Key_Escape);
                return;
            }
            wizard.Press(kCmOk);
            OnPage(Kit(), wizard, [&](UserSteps& match) {
                match.Type(kIdFirstRow, std::to_string(file.firstRow));
            });
            wizard.Press(kCmOk);
            OnPage(Kit(), wizard, [&](UserSteps& results) {
                log = Column(results, kIdResults, 0);
                // Drops the two count lines and keeps the messages: four lines leave two. The
                // minimum keeps the erase in range when the list is shorter.
                log.erase(log.begin(), log.begin() + std::min<size_t>(2, log.size()));
            });
            wizard.Press(kCmFinish);
        });
        Kit().Run([&] { return import.driver(Profile(), Kit().HostView()); });
        // The expected text below is built by the same function from the table's own values, so
        // both sides share one layout and a difference points to the data.
        const std::string outcome = tallion_test::SpreadsheetOutcome(
            log,
            tallion_test::SpreadsheetRecordsMade(before,
                                                 tallion_test::SpreadsheetRecords(SharedFolder())),
            file.stored, [this](const SpreadsheetField& field) {
                return Stored(field.list, field.key).Get(field.field);
            });
        // The outcome whole, so that a run shows what each file gave.
        EXPECT_EQ(outcome, tallion_test::SpreadsheetOutcome(
                               file.refusedOnFirstPage ? std::vector<std::string>{} : file.log,
                               file.made, file.stored, nullptr))
            << "<<<\n"
            << outcome << ">>>";
    }
}

// Invoices that ran short of a stocked item: the warning's "削除" deletes them, "いいえ"
// keeps them.
TEST_F(LWizardImportCSVTest, TheStockWarningDeletesTheShortInvoicesWhenAsked) {
    // The columns as a former run chose them: code, customer, quantity, item, name, price.
    const std::pair<const char*, const char*> choices[] = {
        {"Count", "24"}, {"0", "0"},  {"2", "1"}, {"15", "2"},
        {"16", "3"},     {"17", "4"}, {"18", "5"}};
    for (const auto& [key, value] : choices)
        LUserSettingSetString("InvoicesCSVImport", key, value);
    SetOption("Options", "WarnAboutQty", "1");
    // Each case has its own item and invoice numbers, so the second starts from a full stock and
    // finds none of the first case's invoices.
    const struct {
        const char* answer;
        const char* item;
        const char* enough;
        const char* tooMany;
        bool shortKept;
    } cases[] = {{"いいえ", "P", "I1", "I2", true}, {"削除", "Q", "I3", "I4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Against a stock of 5, the first invoice takes 2 and the second asks for 9, which cannot
        // be met.
        const std::string path =
            WriteFile(std::string("番号,請求先,数量,コード,品名,単価\n") + c.enough + ",A社,2," +
                      c.item + ",ペン,100\n" + c.tooMany + ",A社,9," + c.item + ",ペン,100\n");
        // The first invoice brings the stock to 3, below the warning quantity of 4, and must still
        // survive both answers; only the one the stock cannot cover is deleted.
        MakeRecord("Items", c.item,
                   {{"ManageInventory", "1"}, {"Quantity", "5"}, {"WarnQuantity", "4"}});
        Kit().Answer("これらの請求書を削除しますか？", c.answer);
        Kit().When(kWizardCaption, [&](UserSteps& wizard) {
            OnPage(Kit(), wizard, [&](UserSteps& intro) { intro.Type(kIdFile, path); });
            wizard.Press(kCmOk);
            wizard.Press(kCmOk);
            wizard.Press(kCmFinish);
        });
        EXPECT_TRUE(Kit().Run([&] { return ImportInvoicesFromCSV(Profile(), Kit().HostView()); }));
        EXPECT_TRUE(Stored("Invoices", c.enough).Exists());
        EXPECT_EQ(Stored("Invoices", c.tooMany).Exists(), c.shortKept);
        // 5 less 2 is 3 in both cases: the invoice for 9 takes nothing from the stock, even when
        // it is kept. Parsing the text as a number makes its format irrelevant.
        EXPECT_EQ(std::stod(Stored("Items", c.item).Get("Quantity")), 3.0);
    }
}

} // namespace
} // namespace tallion_test
