// The document pages of the sheet (quote, order, credit note, packing slip, delivery
// statement, receipt, statement) driven from one table: what a business without the record
// shows, what OK writes, captions kept across item changes and a keyboard OK, the prefix
// while cloud sync is active, and each page's extras: the quote's follow-up and
// conversion fields, the receipt paper's lengths, the statement's automatic sending.
#include "app/desktop/LDocumentPages.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <filesystem>

namespace tallion_test {
namespace {

// Walks the document pages through kPages, whose rows give each page's record, control ids and
// default captions, so one test body serves pages with different layouts. OnPage opens the sheet,
// hands the steps a driver for the page and one for the sheet, and cancels whatever the steps
// leave open. Once the sheet has closed, the tests read the records back with Stored or Option.
// Several tests open a page more than once, and a later opening starts from what an earlier one
// wrote.
struct Caption {
    const char* field;
    const char* defaultText;
};

// Control ids of one page; 0 means the page has no such control, and the tests skip the checks for
// it. A page has either a chooser with one shared input for several captions, or a single
// titleInput. Prefix, notes and footer also serve as bases: the number box is prefix + 3, the
// alignment list is notes + 5 or footer + 5, and the size list is notes + 6.
struct PageCase {
    int index;
    const char* record;
    int chooser;
    int input;
    // In the order of the chooser's entries: choosing entry 1 puts captions[1] into the input.
    std::vector<Caption> captions;
    int titleInput;
    const char* titleDefault;
    int prefix;
    int notes;
    int footer;
    // Stem of the stored field names, so the statement's text is read from CommentsText and the
    // others' from NotesText.
    const char* comments; // "Notes" or "Comments"
};

const PageCase kPages[] = {
    {kSettingsPageQuote,
     "Quote",
     10004,
     10006,
     {{"Title", "見積書"}, {"QuoteDateTitle", "日付："}, {"QuoteNoTitle", "見積書番号："}},
     0,
     nullptr,
     10009,
     10015,
     10023,
     "Notes"},
    {kSettingsPageOrder,
     "Order",
     10004,
     10006,
     {{"Title", "注文書"}, {"OrderDateTitle", "日付："}, {"OrderNoTitle", "注文番号："}},
     0,
     nullptr,
     10009,
     10015,
     10023,
     "Notes"},
    {kSettingsPageCreditNote,
     "CreditNote",
     10004,
     10006,
     {{"Title", "貸方票"}, {"DateTitle", "日付："}, {"NumberTitle", "貸方票番号："}},
     0,
     nullptr,
     10009,
     10015,
     10023,
     "Notes"},
    {kSettingsPagePackingSlip,
     "PackingSlip",
     0,
     0,
     {},
     10002,
     "梱包明細書",
     0,
     10005,
     10013,
     "Notes"},
    {kSettingsPageDeliveryStatement,
     "DeliveryStatement",
     0,
     0,
     {},
     10002,
     "納品書",
     0,
     10005,
     10013,
     "Notes"},
    {kSettingsPageReceipt,
     "Receipt",
     10015,
     10017,
     {{"Title", "領収書"}, {"ReceiptDateTitle", "日付："}, {"ReceiptNoTitle", "領収書番号："}},
     0,
     nullptr,
     10021,
     10027,
     10035,
     "Notes"},
    {kSettingsPageStatement,
     "Statement",
     10023,
     10025,
     {{"Title", "明細書"},
      {"StatementFromDateTitle", "開始日："},
      {"StatementToDateTitle", "終了日："},
      {"StatementOpeningBalanceTitle", "期首残高："}},
     0,
     nullptr,
     0,
     10027,
     0,
     "Comments"},
};

class DocumentPagesTest : public SettingsTest {
protected:
    // Steps that only look may return with the sheet open. Steps that press OK see a refusal as a
    // sheet that is still open, and can go on working in the same page.
    bool OnPage(int index, std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        return OpenSheet(index, [&](OptionsSheet& sheet, UserSteps& sheetSteps) {
            UserSteps page = ShowPage(sheet, sheet.initialPage);
            steps(page, sheetSteps);
            if (sheetSteps.IsOpen())
                sheetSteps.Press(kCmCancel);
        });
    }
    static std::string Field(const char* stem, const char* kind) {
        return std::string(stem) + kind;
    }
};

// Opens each page twice: once to look and cancel, once to change and press OK. The first opening
// must leave no record behind, so the second still starts from the defaults.
TEST_F(DocumentPagesTest, DefaultsWithoutTheRecordAndWhatOkWrites) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.record);
        // The new business's defaults go: a business without the record.
        std::filesystem::remove(SharedFolder() + "/Misc/" + c.record + ".dat");
        OnPage(c.index, [&](UserSteps& page, UserSteps&) {
            if (c.chooser) {
                EXPECT_EQ(page.Entries(c.chooser).size(), c.captions.size());
                EXPECT_EQ(page.Text(c.input), c.captions[0].defaultText);
            } else {
                EXPECT_EQ(page.Text(c.titleInput), c.titleDefault);
            }
            if (c.prefix) {
                EXPECT_EQ(page.Text(c.prefix + 3), "10000");
                EXPECT_EQ(page.Text(c.prefix), "");
            }
            // The order matters because the position is what gets stored: 右 is the third entry and
            // reads back as 2 below.
            EXPECT_EQ(page.Entries(c.notes + 5), (std::vector<std::string>{"左", "中央", "右"}));
            EXPECT_EQ(page.Text(c.notes + 6), "標準");
            EXPECT_EQ(page.Text(c.notes), "");
        });
        EXPECT_FALSE(Stored("Misc", c.record).Exists()) << "cancel writes nothing";

        EXPECT_TRUE(OnPage(c.index, [&](UserSteps& page, UserSteps& sheet) {
            if (c.chooser) {
                // Picks the second caption and types over it without moving to another entry, so
                // only OK can pick the text up.
                page.Choose(c.chooser, page.Entries(c.chooser)[1]);
                page.Type(c.input, "発行日：");
            } else {
                page.Type(c.titleInput, "   ");
            }
            if (c.prefix) {
                page.Type(c.prefix, "Q-");
                page.Type(c.prefix + 3, "42");
            }
            page.Type(c.notes, "備考です");
            page.Choose(c.notes + 5, "右");
            page.Choose(c.notes + 6, "小");
            if (c.footer) {
                page.Type(c.footer, "フッタです");
                page.Choose(c.footer + 5, "中央");
            }
            sheet.Press(kCmOk);
        }));
        const StoredRecord stored = Stored("Misc", c.record);
        if (c.chooser) {
            EXPECT_EQ(stored.Get(c.captions[0].field), c.captions[0].defaultText);
            EXPECT_EQ(stored.Get(c.captions[1].field), "発行日：") << "taken at OK";
            for (size_t i = 2; i < c.captions.size(); ++i)
                EXPECT_EQ(stored.Get(c.captions[i].field), c.captions[i].defaultText);
        } else {
            EXPECT_EQ(stored.Get("Title"), "") << "spaces only are trimmed away";
        }
        if (c.prefix) {
            EXPECT_EQ(stored.Get("Number"), "42");
            EXPECT_EQ(stored.Get("NumberPrefix"), "Q-");
        }
        EXPECT_EQ(stored.Get(Field(c.comments, "Text")), "備考です");
        EXPECT_EQ(stored.Get(Field(c.comments, "Align")), "2");
        EXPECT_EQ(stored.Get(Field(c.comments, "FontSize")), "1");
        if (c.footer) {
            EXPECT_EQ(stored.Get("FooterText"), "フッタです");
            EXPECT_EQ(stored.Get("FooterAlign"), "1");
            EXPECT_EQ(stored.Get("FooterFontSize"), "0");
        }
    }
}

// Each caption has to keep its own text while the one input is passed between the entries. The
// third is still in the input when OK comes.
TEST_F(DocumentPagesTest, CaptionsSurviveItemChangesAndAKeyboardOk) {
    for (const PageCase& c : kPages) {
        if (!c.chooser)
            continue;
        SCOPED_TRACE(c.record);
        // The entry labels are read in an opening of their own, which ends in Cancel, because
        // Choose takes a label and the table holds none.
        const std::vector<std::string> items = [&] {
            std::vector<std::string> entries;
            OnPage(c.index,
                   [&](UserSteps& page, UserSteps&) { entries = page.Entries(c.chooser); });
            return entries;
        }();
        // A caption longer than 259 bytes is cut on a whole character.
        const std::string japanese = "長" + std::string(251, 'y') + "長長長";
        EXPECT_TRUE(OnPage(c.index, [&](UserSteps& page, UserSteps& sheet) {
            page.Type(c.input, "題名A");
            page.Choose(c.chooser, items[1]);
            EXPECT_EQ(page.Text(c.input), c.captions[1].defaultText);
            page.Type(c.input, japanese);
            page.Choose(c.chooser, items[0]);
            EXPECT_EQ(page.Text(c.input), "題名A") << "kept in its buffer";
            page.Choose(c.chooser, items[2]);
            page.Type(c.input, "番号B");
            // Return keeps the focus in the input; OK takes what it holds.
            page.Key(Qt::Key_Return);
            // Holds for either outcome of Return: OK is pressed only if the key has left the sheet
            // open.
            if (sheet.IsOpen())
                sheet.Press(kCmOk);
        }));
        const StoredRecord stored = Stored("Misc", c.record);
        EXPECT_EQ(stored.Get(c.captions[0].field), "題名A");
        // 長 takes 3 bytes in UTF-8. The first one and the 251 letters make 254, a second makes
        // 257, and a third would make 260 and pass the limit of 259, so one of the three at the
        // end survives.
        EXPECT_EQ(stored.Get(c.captions[1].field), "長" + std::string(251, 'y') + "長");
        EXPECT_EQ(stored.Get(c.captions[2].field), "番号B");
    }
}

// The stored prefix and the device's differ so that they can be told apart: the box shows M2-, and
// the record must still say SHARED- after OK.
TEST_F(DocumentPagesTest, ThePrefixWhileCloudSyncIsActiveStaysAsStored) {
    MakeRecord("Misc", "Quote", {{"NumberPrefix", "SHARED-"}});
    ASSERT_TRUE(LUserSettingSetString("Sync", "SyncDevicePrefix", "M2-"));
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "1"));
    EXPECT_TRUE(OnPage(kSettingsPageQuote, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(10009), "M2-");
        EXPECT_FALSE(page.Enabled(10009));
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Quote", "NumberPrefix"), "SHARED-");
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "0"));
}

TEST_F(DocumentPagesTest, FollowUpAndConversionFieldsAreKeptWhileUnchecked) {
    MakeRecord("Misc", "Quote",
               {{"AutomatedFollowUp", "1"},
                {"AutomatedDuration", "7"},
                {"AutomatedExpiry", "30"},
                {"AutomatedMessage", "ご検討ください"},
                {"QuoteConversionTracking", "0"}});
    EXPECT_TRUE(OnPage(kSettingsPageQuote, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(10034), "7");
        EXPECT_EQ(page.Text(10045), "10");
        EXPECT_EQ(page.Text(10048), "80");
        EXPECT_FALSE(page.Enabled(10045));
        // The order is the point: 9 is typed while the box is enabled, then the tick goes. OK must
        // drop the 9 and leave the stored 7.
        page.Type(10034, "9");
        page.Tick(10032, false);
        EXPECT_FALSE(page.Enabled(10034));
        EXPECT_FALSE(page.Enabled(10040));
        page.Tick(10043);
        page.Type(10045, "55");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Quote", "AutomatedFollowUp"), "0");
    EXPECT_EQ(Option("Quote", "AutomatedDuration"), "7") << "unchecked: kept";
    EXPECT_EQ(Option("Quote", "AutomatedMessage"), "ご検討ください");
    EXPECT_EQ(Option("Quote", "QuoteConversionTracking"), "1");
    EXPECT_EQ(Option("Quote", "QuoteConversionProbability"), "55");
    // Never typed: the 80 the page showed is written along with the probability.
    EXPECT_EQ(Option("Quote", "QuoteConversionTime"), "80");
}

TEST_F(DocumentPagesTest, ReceiptLengthsInMillimetresAndTheirRefusals) {
    SetOption("Options", "MeasurementUnits", "0");
    Profile().Reload();
    EXPECT_TRUE(OnPage(kSettingsPageReceipt, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_EQ(page.Text(10004), "19.05");
        EXPECT_EQ(page.Text(10008), "6.35");
        EXPECT_EQ(page.Text(10010), "6.35");
        EXPECT_FALSE(page.Enabled(10004)) << "receipt paper is off";
        page.Tick(10002);
        // A minus or plus sign, a letter after the digits and a second decimal point are each
        // refused. Every refusal leaves the sheet open, so the loop goes on in the same page.
        for (const char* bad : {"-1", "1x", "+2", "1.2.3"}) {
            page.Type(10010, bad);
            sheet.Press(kCmOk);
            EXPECT_TRUE(sheet.IsOpen()) << bad;
            EXPECT_EQ(page.BubbleId(), 10010) << bad;
            EXPECT_EQ(page.BubbleText(), "正数を入力してください。") << bad;
        }
        page.Type(10004, "10");
        page.Type(10010, "5");
        page.Type(10008, "");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Receipt", "SmallReceipt"), "1");
    // 10 mm divided by 25.4 is about 0.3937 inch, compared with a small tolerance.
    EXPECT_NEAR(std::stod(Option("Receipt", "LogoHeight")), 10 / 25.4, 1e-6);
    EXPECT_NEAR(std::stod(Option("Options", "SmallMarginSides")), 5 / 25.4, 1e-6);
    EXPECT_EQ(std::stod(Option("Options", "SmallMarginTopBottom")), 0) << "empty passes as 0";

    // With receipt paper off the lengths are neither checked nor written.
    EXPECT_TRUE(OnPage(kSettingsPageReceipt, [&](UserSteps& page, UserSteps& sheet) {
        page.Tick(10002, false);
        sheet.Press(kCmOk);
    }));
    EXPECT_NEAR(std::stod(Option("Receipt", "LogoHeight")), 10 / 25.4, 1e-6);
}

TEST_F(DocumentPagesTest, TheStatementMinimumAndAutomaticSending) {
    struct Case {
        int digits;
        const char* shown;
    } shows[] = {{0, "500"}, {2, "5.00"}};
    // The same default of 500 smallest units is shown as 500 without decimals and as 5.00 with
    // two. Searching for the number lets other text stand beside it in the box.
    for (const Case& c : shows) {
        SetCurrencyDigits(c.digits);
        OnPage(kSettingsPageStatement, [&](UserSteps& page, UserSteps&) {
            EXPECT_NE(page.Text(10019).find(c.shown), std::string::npos) << page.Text(10019);
        });
    }
    SetCurrencyDigits(0);
    MakeRecord("Misc", "Company",
               {{"AutomatedStatementDuration", "14"}, {"AutomatedStatementType", "7"}});
    EXPECT_TRUE(OnPage(kSettingsPageStatement, [&](UserSteps& page, UserSteps& sheet) {
        EXPECT_FALSE(page.Enabled(10019));
        for (int kind : {10014, 10015, 10016})
            EXPECT_FALSE(page.Checked(kind)) << "a stored kind outside 0-2 selects none";
        // 2147483648 is one more than a signed 32-bit integer can hold, and gets the same message
        // as plain letters.
        const struct {
            const char* text;
            const char* bubble;
        } refusals[] = {{"-5", "負の値になることはありません。"},
                        {"abc", "有効な値を入力してください。"},
                        {"2147483648", "有効な値を入力してください。"}};
        // Checked even while automatic statements are off.
        for (const auto& refusal : refusals) {
            // The box takes input only while the sending is on, so the tick is set for the typing
            // and removed again before OK. The next round sets it anew.
            page.Tick(10002);
            page.Type(10019, refusal.text);
            page.Tick(10002, false);
            sheet.Press(kCmOk);
            EXPECT_TRUE(sheet.IsOpen()) << refusal.text;
            EXPECT_EQ(page.BubbleText(), refusal.bubble) << refusal.text;
        }
        page.Tick(10002);
        page.Type(10019, "2147483647");
        page.Tick(10015);
        page.Tick(10006);
        page.Type(10010, "21");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Company", "AutomatedStatement"), "1");
    EXPECT_EQ(Option("Company", "AutoStatementMin"), "2147483647");
    EXPECT_EQ(Option("Company", "AutomatedStatementType"), "1");
    EXPECT_EQ(Option("Company", "SendToAllCustomers"), "1");
    EXPECT_EQ(Option("Company", "AutomatedStatementDuration"), "21");

    // Off: the others keep their stored values.
    EXPECT_TRUE(OnPage(kSettingsPageStatement, [&](UserSteps& page, UserSteps& sheet) {
        // Only the switch may change: the duration of 21 stored above must outlive this OK.
        page.Tick(10002, false);
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Company", "AutomatedStatement"), "0");
    EXPECT_EQ(Option("Company", "AutomatedStatementDuration"), "21");
}

// The id of the preview differs from page to page; 0 marks the delivery statement, which must lack
// the control altogether rather than hide it.
TEST_F(DocumentPagesTest, OnlyTheDeliveryStatementPageHasNoPreview) {
    for (const PageCase& c : kPages)
        OnPage(c.index, [&](UserSteps& page, UserSteps&) {
            const int preview = c.index == kSettingsPageQuote || c.index == kSettingsPageOrder ||
                                        c.index == kSettingsPageCreditNote
                                    ? 10030
                                : c.index == kSettingsPagePackingSlip ? 10020
                                : c.index == kSettingsPageReceipt     ? 10042
                                : c.index == kSettingsPageStatement   ? 10034
                                                                      : 0;
            // The other branch looks for 10020, the packing slip's preview id, as the two pages
            // share their notes and footer ids.
            if (preview)
                EXPECT_TRUE(page.Visible(preview)) << c.record;
            else
                EXPECT_EQ(page.Control(10020), nullptr);
        });
}

} // namespace
} // namespace tallion_test
