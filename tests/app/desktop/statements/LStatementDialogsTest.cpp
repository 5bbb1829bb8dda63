// The statement dialogs driven as a user drives them: the period rules of both, the
// customer ticks, and each output of the statements of many customers and of the customer
// list, printed on the test's queue, e-mailed and faxed to the SMTP stand-in and saved
// through the file panel, every PDF read back with pdftotext.
#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LCustomerStatementsDialog.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LStatementPeriodDialog.h"
#include "app/layouts/DlgGendlgCUSTOMERSTATEMENTSDIALOG.h"
#include "app/layouts/DlgGendlgEMAILPROMPT.h"
#include "app/layouts/DlgGendlgFAXNUMBER.h"
#include "app/layouts/DlgGendlgSTATEMENTDIALOG.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/desktop/statements/StatementsTestSupport.h"

#include <QAbstractItemView>

#include <filesystem>

namespace tallion_test {
namespace {

constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";

std::string DateOf(int64_t t) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(time_t(t), date);
    return date;
}

int64_t At(const char* date, const char* time) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

// A click on a row's check box, as the list reports it.
void ClickRowCheck(DesktopKit& kit, UserSteps& user, int row, bool on) {
    QWidget* control = user.Control(kIdStatementsCustomers);
    auto* view = qobject_cast<QAbstractItemView*>(control);
    if (!view && control)
        view = control->findChild<QAbstractItemView*>();
    ASSERT_TRUE(view);
    QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        if (model->flags(index) & Qt::ItemIsUserCheckable) {
            model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            kit.RunUntilIdle();
            return;
        }
    }
    ADD_FAILURE() << "no check box in row " << row;
}

class StatementDialogsTest : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        MakeCustomerWithInvoice("青木商店", "1001", "aoki@example.test", "2026-03-01", "1000");
        MakeCustomerWithInvoice("伊藤商店", "1002", "", "2026-03-01", "1000");
    }
    struct Choices {
        LStringListTemplate<char> customers;
        CustomerStatementActionType action = kStatementActionPreview;
        int periodKind = 0;
        int64_t start = 0, end = 0;
        bool sortByDate = true, ascending = true;
    };
    bool RunStatementsDialog(Choices& c) {
        return Kit().Run([&] {
            LCustomerStatementsDialog dialog(Profile(), c.customers, c.action, c.periodKind,
                                             c.start, c.end, c.sortByDate, c.ascending);
            LDialog::OpenGenData gen(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption,
                                     kDlgGendlgCUSTOMERSTATEMENTSDIALOGWidth,
                                     kDlgGendlgCUSTOMERSTATEMENTSDIALOGHeight,
                                     DlgGendlgCUSTOMERSTATEMENTSDIALOG<LDialog>, false);
            return dialog.Open(Kit().HostView(), gen);
        });
    }
    static std::vector<std::string> Names(const LStringListTemplate<char>& list) {
        std::vector<std::string> names;
        for (size_t i = 0; i < list.GetCount(); ++i)
            names.push_back(list[i]);
        return names;
    }
};

// The period dialog: the automatic period keeps the dates the caller had, the given one
// takes the pickers' and refuses an end before the start.
TEST_F(StatementDialogsTest, PeriodDialogAutomaticOrGiven) {
    int kind = 7;
    int64_t start = 111, end = 222;
    auto run = [&] {
        return Kit().Run([&] {
            return LStatementPeriodDialogRun(Kit().HostView(), Profile(), kind, start, end);
        });
    };
    Kit().When(kDlgGendlgSTATEMENTDIALOGCaption, [](UserSteps& dialog) {
        EXPECT_TRUE(dialog.Checked(kIdPeriodAutomatic));
        EXPECT_FALSE(dialog.Enabled(kIdPeriodStart));
        EXPECT_FALSE(dialog.Enabled(kIdPeriodEnd));
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(start, 111);
    EXPECT_EQ(end, 222);

    Kit().When(kDlgGendlgSTATEMENTDIALOGCaption, [](UserSteps& dialog) {
        dialog.Tick(kIdPeriodGiven);
        EXPECT_TRUE(dialog.Enabled(kIdPeriodStart));
        dialog.SetDate(kIdPeriodStart, 2026, 3, 20);
        dialog.Press(kCmOk);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.BubbleId(), kIdPeriodEnd);
        EXPECT_EQ(dialog.BubbleText(), kEndBeforeStart);
        dialog.SetDate(kIdPeriodStart, 2026, 3, 5);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(DateOf(start), "2026-03-05");
    EXPECT_EQ(end, At("2026-03-13", "23:59:59"));
}

// OK's checks as a table: no customer ticked, an end before the start under a given
// period (the dialog stays open with its bubble), and the same dates under the automatic
// period, which no longer blocks.
TEST_F(StatementDialogsTest, StatementsDialogValidation) {
    struct Case {
        const char* name;
        bool untickAll;
        bool endBeforeStart;
        bool givenPeriod;
        int bubbleId; // -1: closes with OK
        const char* bubble;
    } cases[] = {
        {"no customer", true, false, false, kIdStatementsCustomers, "取引先を選択してください"},
        {"given period backwards", false, true, true, kIdStatementsEnd, kEndBeforeStart},
        {"automatic period, backwards pickers", false, true, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kit().When(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption, [&](UserSteps& dialog) {
            if (c.untickAll)
                dialog.Tick(kIdStatementsCheckAll, false);
            if (c.endBeforeStart) {
                dialog.Tick(kIdStatementsGivenPeriod);
                dialog.SetDate(kIdStatementsStart, 2026, 3, 20);
            }
            if (!c.givenPeriod)
                dialog.Tick(kIdStatementsAutomaticPeriod);
            dialog.Press(kCmOk);
            if (c.bubbleId < 0)
                return;
            EXPECT_TRUE(dialog.IsOpen());
            EXPECT_EQ(dialog.BubbleId(), c.bubbleId);
            EXPECT_EQ(dialog.BubbleText(), c.bubble);
            dialog.Press(kCmCancel);
        });
        Choices choices;
        EXPECT_EQ(RunStatementsDialog(choices), c.bubbleId < 0);
        if (c.bubbleId < 0) {
            EXPECT_EQ(choices.periodKind, 0);
            EXPECT_EQ(choices.customers.GetCount(), 2u);
        }
    }
}

// Unticking a row clears "全てをチェック" and ticking it again ticks every row; OK passes
// the ticked rows in the list's order, the action and the period; with sort by date off
// ascending is passed as true whatever was chosen.
TEST_F(StatementDialogsTest, TicksOrderAndChoices) {
    MakeCustomerWithInvoice("上田工業", "1003", "", "2026-03-01", "0");
    Kit().When(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption, [&](UserSteps& dialog) {
        ASSERT_EQ(dialog.Rows(kIdStatementsCustomers), 3);
        EXPECT_TRUE(dialog.Checked(kIdStatementsCheckAll));
        EXPECT_TRUE(dialog.Checked(kIdStatementsPreview));
        EXPECT_TRUE(dialog.Checked(kIdStatementsAscending));
        ClickRowCheck(Kit(), dialog, 1, false);
        EXPECT_FALSE(dialog.Checked(kIdStatementsCheckAll));
        ClickRowCheck(Kit(), dialog, 1, true);
        EXPECT_FALSE(dialog.Checked(kIdStatementsCheckAll)) << "ticking by hand leaves it";
        dialog.Tick(kIdStatementsCheckAll, false);
        dialog.Tick(kIdStatementsCheckAll, true);
        ClickRowCheck(Kit(), dialog, 0, false);
        dialog.Tick(kIdStatementsDescending);
        dialog.Tick(kIdStatementsSortByDate, false);
        EXPECT_FALSE(dialog.Enabled(kIdStatementsDescending));
        dialog.Tick(kIdStatementsGivenPeriod);
        dialog.SetDate(kIdStatementsStart, 2026, 2, 1);
        dialog.Tick(kIdStatementsFax);
        dialog.Press(kCmOk);
    });
    Choices choices;
    ASSERT_TRUE(RunStatementsDialog(choices));
    std::vector<std::string> expected = {"上田工業", "伊藤商店", "青木商店"};
    std::sort(expected.begin(), expected.end());
    expected.erase(expected.begin());
    EXPECT_EQ(Names(choices.customers), expected);
    EXPECT_EQ(choices.action, kStatementActionFax);
    EXPECT_EQ(choices.periodKind, 1);
    EXPECT_EQ(DateOf(choices.start), "2026-02-01");
    EXPECT_EQ(choices.end, At("2026-03-13", "23:59:59"));
    EXPECT_FALSE(choices.sortByDate);
    EXPECT_TRUE(choices.ascending);
}

class StatementOutputTest : public StatementDialogsTest {
protected:
    // The statements of both customers with the action chosen in the dialog.
    void RunAll(int actionId) {
        Kit().When(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption, [actionId](UserSteps& dialog) {
            dialog.Tick(actionId);
            dialog.Press(kCmOk);
        });
        Kit().Run([&] { LCustomerStatementsRun(Kit().HostView(), Profile()); });
    }
    StatementPrintPanel panel;
};

// Print: one job per customer on the test's queue through the print panel.
TEST_F(StatementOutputTest, PrintEachCustomer) {
    RunAll(kIdStatementsPrint);
    EXPECT_EQ(panel.runs, 2);
    EXPECT_EQ(PrintedJobs(), 2);
}

// E-mail: the valid address without a prompt; the missing one asked for and kept.
TEST_F(StatementOutputTest, EmailEachCustomer) {
    Kit().When(kDlgGendlgEMAILPROMPTCaption, [](UserSteps& prompt) {
        EXPECT_EQ(prompt.Text(kIdEmailPromptRemember), "取引先メールとして保存");
        prompt.Type(kIdEmailPromptAddress, "ito@example.test");
        prompt.Press(kCmOk);
    });
    RunAll(kIdStatementsEmail);
    const std::vector<StatementMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    std::vector<std::string> recipients = Recipients();
    std::sort(recipients.begin(), recipients.end());
    EXPECT_EQ(recipients, (std::vector<std::string>{"aoki@example.test", "ito@example.test"}));
    for (const StatementMessage& message : messages) {
        ASSERT_EQ(message.pdfTexts.size(), 1u);
        const char* own =
            message.envelope.find("aoki@") != std::string::npos ? "青木商店" : "伊藤商店";
        EXPECT_NE(message.pdfTexts[0].find(own), std::string::npos) << message.pdfTexts[0];
    }
    EXPECT_EQ(Stored("Customers", "伊藤商店").Get("Email"), "ito@example.test");
}

// Fax: the number confirmed for each customer goes to the gateway; a gateway the mail
// cannot go to fails each fax with the fax failure alert.
TEST_F(StatementOutputTest, FaxEachCustomerAndAFailedFaxSaysSo) {
    Kit().When(kDlgGendlgFAXNUMBERCaption, [](UserSteps& prompt) {
        prompt.Type(kIdFaxPromptNumber, "0311112222");
        prompt.Press(kCmOk);
    });
    Kit().When(kDlgGendlgFAXNUMBERCaption, [](UserSteps& prompt) {
        prompt.Type(kIdFaxPromptNumber, "0333334444");
        prompt.Press(kCmOk);
    });
    RunAll(kIdStatementsFax);
    std::vector<std::string> recipients = Recipients();
    std::sort(recipients.begin(), recipients.end());
    EXPECT_EQ(recipients, (std::vector<std::string>{"0311112222@fax.example.test",
                                                    "0333334444@fax.example.test"}));

    ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", "fax example.test"));
    for (int i = 0; i < 2; ++i) {
        Kit().When(kDlgGendlgFAXNUMBERCaption, [](UserSteps& prompt) { prompt.Press(kCmOk); });
        Kit().Answer("Faxゲートウェイサーバーの設定が正しくありません", "続行する");
        Kit().Answer("Faxの設定ダイアログを開きますか？", "キャンセル");
    }
    RunAll(kIdStatementsFax);
    EXPECT_EQ(Recipients().size(), 2u);
}

// Save as PDF: the panel proposes company, "明細" and customer; the chosen file holds the
// customer's statement.
TEST_F(StatementOutputTest, SaveEachCustomerAsPDF) {
    const std::string folder = Home().Path("書類");
    std::filesystem::create_directories(folder);
    Kit().AnswerPath("PDF", folder + "/a.pdf");
    Kit().AnswerPath("PDF", folder + "/b.pdf");
    RunAll(kIdStatementsPDF);
    std::string texts;
    for (const char* name : {"a.pdf", "b.pdf"})
        texts += CommandOutput("pdftotext '" + folder + "/" + name + "' - 2>/dev/null");
    EXPECT_NE(texts.find("青木商店"), std::string::npos) << texts;
    EXPECT_NE(texts.find("伊藤商店"), std::string::npos) << texts;
}

// The customer list's statement commands ask for the period, then print, e-mail or save
// the selected customer's statement.
TEST_F(StatementOutputTest, CustomerListStatementsThroughThePeriodDialog) {
    const std::string folder = Home().Path("書類");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 3; ++i)
        Kit().When(kDlgGendlgSTATEMENTDIALOGCaption, [](UserSteps& period) {
            period.Tick(kIdPeriodGiven);
            period.SetDate(kIdPeriodStart, 2026, 2, 1);
            period.Press(kCmOk);
        });
    Kit().AnswerPath("PDF", folder + "/aoki.pdf");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        const std::vector<std::string> names = {
            list.Cell(kLCustomerListView, 0, kLCustomerListColName),
            list.Cell(kLCustomerListView, 1, kLCustomerListColName)};
        const int aoki = names[0] == "青木商店" ? 0 : 1;
        list.SelectRows(kLCustomerListView, {aoki});
        for (int command : {kLCustomerListCmStatementPrint, kLCustomerListCmStatementEmail,
                            kLCustomerListCmStatementPDF})
            list.Window().SendCommand(command);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(panel.runs, 1);
    EXPECT_EQ(PrintedJobs(), 1);
    EXPECT_EQ(Recipients(), std::vector<std::string>{"aoki@example.test"});
    EXPECT_NE(CommandOutput("pdftotext '" + folder + "/aoki.pdf' - 2>/dev/null").find("青木商店"),
              std::string::npos);
}

} // namespace
} // namespace tallion_test
