// The kit on a small dialog of its own: scripted and nested windows, timers run without
// sleeping, posted commands and bubbles read back, and the failures it reports for
// windows, questions and scripts nobody planned.
#include "tests/app/desktop/kit/DesktopTest.h"

#include "llib/qt/LDialog.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LStockDialogs.h"
#include "llib/qt/LTimerHandler.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr int kField = 102;
constexpr int kOpenNested = 201;
constexpr int kAsk = 202;
constexpr int kTimerFill = 1;
constexpr int kPostedToParent = 5033;

void SampleLayout(LDialog& d, int x, int y, bool) {
    d.AddStatic(101, "名前：", LStaticFlags(), x + 18, y + 14, 120, 21);
    d.AddInput(kField, LInputFlags(), x + 140, y + 14, 200);
    d.AddPushButton(kOpenNested, "入れ子...", x + 18, y + 50, 120, 21);
    d.AddPushButton(kAsk, "質問...", x + 150, y + 50, 120, 21);
    d.AddPushButton(kCmOk, "OK", x + 240, y + 90, 100, 21);
    d.AddPushButton(kCmCancel, "キャンセル", x + 130, y + 90, 100, 21);
}

// Fills its field from a timer a minute after it opens, the furthest ahead the kit runs
// timers; opens a nested text dialog and asks a question on its buttons; refuses OK with
// an empty field by a bubble and posts a command to its parent on OK.
class SampleDialog : public LDialog, public LTimerHandler {
public:
    bool Open(QWidget* parent) {
        OpenGenData gen("見本", 360, 125, SampleLayout, true);
        return LDialog::Open(parent, gen);
    }
    // Set exactly at the horizon, so the text appears only if the idle loop runs timers right up
    // to that limit.
    void InitDialog() override { TimerSet(kTimerFill, tallion_test::IdleMainLoop::kHorizonMs); }
    void EvTimer(int id) override {
        if (id == kTimerFill)
            SetText(kField, "時間切れ");
    }
    void DestroyDialog() override { TimerDestroy(); }
    void Command(int id, int detail) override {
        if (id == kOpenNested) {
            char text[kLFixedBufferSize] = "";
            // The field is changed only when the nested dialog is accepted; cancelling it leaves
            // the old text.
            if (LTextEdit(text, "入れ子", hWindow))
                SetText(kField, text);
            return;
        }
        if (id == kAsk) {
            LGuiQuestion question;
            question.text = "続けますか？";
            question.choices.Add("はい");
            question.choices.Add("いいえ");
            // Dismissing the question gives index 1, the same as choosing "いいえ". The test of
            // unscripted questions relies on this.
            question.cancelChoice = 1;
            answer = LGuiAsk(this, question).choice;
            return;
        }
        LDialog::Command(id, detail);
    }
    // Returning false keeps the dialog open. The command is posted only after the field has
    // passed, so a refused OK sends nothing to the parent.
    bool CmOk() override {
        GetText(kField, result);
        if (!result[0]) {
            BubbleTipShow(bubbleTip, kField, "名前を入力してください。", 2);
            return false;
        }
        PostParentCommand(kPostedToParent);
        return true;
    }

    char result[kLFixedBufferSize] = "";
    // Starts at -2, which is neither a choice index nor the -1 of a dismissed question, so a test
    // can tell that nothing was asked.
    int answer = -2;
};

class DesktopKitTest : public DesktopTest {};

TEST_F(DesktopKitTest, ScriptsNestedWindowsAndRunsTimersOnItsOwnClock) {
    SampleDialog dialog;
    // The kit settles the loop before the steps start, so the timer set a minute ahead has already
    // filled the field here, without a minute of real waiting.
    Kit().When("見本", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kField), "時間切れ");
        EXPECT_GE(Kit().Loop().Now(), tallion_test::IdleMainLoop::kHorizonMs);
        // Returns only after the nested window's script has run and the dialog has copied the text
        // back, which is why the next line can read it. That script must be registered before Run,
        // though it comes later in the source.
        user.Press(kOpenNested);
        EXPECT_EQ(user.Text(kField), "内側の名前");
        user.Press(kAsk);
        user.Press(kCmOk);
    });
    Kit().When("入れ子", [](UserSteps& user) {
        user.Type(102, "内側の名前");
        user.Press(kCmOk);
    });
    // Only a part of the question's text is given. The choice is the second one offered, hence the
    // index 1 expected below.
    Kit().Answer("続けますか", "いいえ");
    EXPECT_TRUE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_STREQ(dialog.result, "内側の名前");
    EXPECT_EQ(dialog.answer, 1);
    EXPECT_EQ(Kit().ShownWindows(), (std::vector<std::string>{"見本", "入れ子"}));
    EXPECT_EQ(Kit().HostCommands(), std::vector<int>{kPostedToParent});
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].choices, (std::vector<std::string>{"はい", "いいえ"}));
}

TEST_F(DesktopKitTest, ReadsBubblesBackAndLeavesRefusedWindowsOpen) {
    SampleDialog dialog;
    Kit().When("見本", [&](UserSteps& user) {
        // The timer has filled the field by now, so it is emptied first; otherwise OK would be
        // accepted.
        user.Type(kField, "");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleId(), kField);
        EXPECT_EQ(user.BubbleText(), "名前を入力してください。");
        EXPECT_EQ(user.BubbleKind(), 2);
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    // The bubble is looked for after each step, yet it counts once while it stays.
    ASSERT_EQ(Kit().Bubbles().size(), 1u);
    EXPECT_EQ(Kit().Bubbles()[0].window, "見本");
    EXPECT_EQ(Kit().Bubbles()[0].id, kField);
    EXPECT_TRUE(Kit().HostCommands().empty());
}

// EXPECT_NONFATAL_FAILURE wants exactly one failure with the given text, so each case also shows
// that the kit reports a mistake once and recovers. The cases share one kit, which works because
// each Run ends by emptying its scripts.
TEST_F(DesktopKitTest, FailsAndClosesWhatNobodyScripted) {
    SampleDialog dialog;
    // Starts as true, so the check below proves that Run handed back the refusal of a cancelled
    // dialog.
    bool result = true;
    EXPECT_NONFATAL_FAILURE(result = Kit().Run([&] { return dialog.Open(Kit().HostView()); }),
                            "unscripted window «見本»");
    EXPECT_FALSE(result);

    Kit().When("見本", [](UserSteps& user) {
        user.Press(kAsk);
        user.Press(kCmCancel);
    });
    EXPECT_NONFATAL_FAILURE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }),
                            "unscripted question «»: 続けますか？");
    // The unscripted question was answered with its cancel choice, index 1.
    EXPECT_EQ(dialog.answer, 1);

    // Steps that do nothing leave the window open; the kit then reports it and closes it, so Run
    // still returns.
    Kit().When("見本", [](UserSteps&) {});
    EXPECT_NONFATAL_FAILURE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }),
                            "the script left «見本» open");

    Kit().When("見本", [](UserSteps& user) { user.Press(kCmCancel); });
    // Nothing presses the button that opens the nested window, so this script stays unused and is
    // reported at the end of the run.
    Kit().When("入れ子", [](UserSteps& user) { user.Press(kCmCancel); });
    EXPECT_NONFATAL_FAILURE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }),
                            "no window showed for the script of «入れ子»");
}

// Each refused step must add its one failure and do nothing more. If the press on the disabled
// button went through, the nested window would show without a script and add a second failure.
TEST_F(DesktopKitTest, RefusesStepsAUserCouldNotTake) {
    SampleDialog dialog;
    Kit().When("見本", [&](UserSteps& user) {
        dialog.EnableControl(kOpenNested, false);
        EXPECT_NONFATAL_FAILURE(user.Press(kOpenNested), "the control is disabled");
        dialog.ShowControl(kAsk, false);
        EXPECT_NONFATAL_FAILURE(user.Press(kAsk), "the control is hidden");
        EXPECT_NONFATAL_FAILURE(user.Type(999, "x"), "no such control");
        user.Press(kCmCancel);
    });
    Kit().Run([&] { return dialog.Open(Kit().HostView()); });
}

TEST_F(DesktopKitTest, WatchdogClosesAWindowWhenTheRunStopsProgressing) {
    SampleDialog dialog;
    // Short enough for the test, but longer than one watchdog tick, so the window is closed at the
    // second tick without progress.
    Kit().SetWatchdog(300);
    Kit().When("見本", [&](UserSteps& user) {
        // A script that waits for the window to close by itself never progresses.
        while (user.IsOpen())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });
    bool result = true;
    EXPECT_NONFATAL_FAILURE(result = Kit().Run([&] { return dialog.Open(Kit().HostView()); }),
                            "the run stopped progressing: closing «見本»");
    EXPECT_FALSE(result);
}

constexpr int kList = 143;

void ListLayout(LDialog& d, int x, int y, bool) {
    LListFlags flags;
    flags.flags[3] = 1;
    d.AddList(kList, flags, x + 10, y + 10, 440, 200);
    d.AddPushButton(kCmOk, "OK", x + 350, y + 220, 100, 21);
}

// A list with a text column and a pull-down column that keeps what is typed and chosen,
// and rows that can be dragged.
class ListDialog : public LDialog, public LListViewExtColumnHandler, public LListViewDragHandler {
public:
    bool Open(QWidget* parent) {
        OpenGenData gen("一覧", 460, 250, ListLayout, true);
        return LDialog::Open(parent, gen);
    }
    void InitDialog() override {
        static const LVColDynamicGlobal kColumns[] = {
            {"品番", 8, 0, 0}, {"品名", 14, 0, 1}, {"税", 8, 0, 0}, {nullptr, -1, 0, 0}};
        // The first number is the column: 1 is the one typed into and 2 the one with choices, and
        // -1 ends the table. The same table goes to both calls below, so they agree on the
        // columns.
        static const LVExtCol kCells[] = {{1, 3}, {2, 1}, {-1, 0}};
        LVInit(kList, kColumns, *this, kCells, false);
        LVExtColumnHandlerInitDropDownHandlerFromWindow(this, kList, kCells);
        LVDragInit(this, kList);
        for (const char* code : {"A", "B", "C", "D"})
            LVAddRow(kList, code, "", "無し", nullptr);
    }
    void DestroyDialog() override { LVDragDestroy(this, kList); }
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget*) override {
        // The typed text is written back to the list here; the test reads the cell afterwards to
        // see that the edit arrived.
        LVSetColumnString(list, row, column, text);
        return true;
    }
    void EvLVDropDownInitData(int, int, int) override {
        // Clearing first keeps the choices from piling up when the list is asked for again.
        LVDropDownClear();
        LVDropDownAddString("無し");
        LVDropDownAddString("消費税");
    }
    using LListViewExtColumnHandler::EvLVDropDownSelectionChanged;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int,
                                      const char* title) override {
        LVSetColumnString(list, row, column, title);
    }
    void EvLVDragFinish(int, int row) override { dropRow = row; }

    int dropRow = -1;
};

TEST_F(DesktopKitTest, EditsCellsChoosesInCellsSelectsAndDropsRows) {
    ListDialog dialog;
    Kit().When("一覧", [&](UserSteps& user) {
        EXPECT_EQ(user.Rows(kList), 4);
        // Rows and columns count from 0. The cell starts empty, and the one chosen next starts as
        // "無し", so neither check can pass on the initial text.
        user.EditCell(kList, 1, 1, "青森産りんご");
        EXPECT_EQ(user.Cell(kList, 1, 1), "青森産りんご");
        user.ChooseCell(kList, 2, 2, "消費税");
        EXPECT_EQ(user.Cell(kList, 2, 2), "消費税");
        user.SelectRows(kList, {0, 3});
        EXPECT_EQ(dialog.LVGetSelCount(kList), 2);
        EXPECT_TRUE(dialog.LVGetSel(kList, 3));
        user.Drop(kList, 1);
        EXPECT_EQ(dialog.dropRow, 1);
        // The four rows are 0 to 3, so 4 is the place after the last row: a drop at the end of the
        // list.
        user.Drop(kList, 4);
        EXPECT_EQ(dialog.dropRow, 4);
        user.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
}

TEST_F(DesktopKitTest, ReadsRecordFilesWithItsOwnDecoding) {
    // %26 and %3D decode to & and =, and a plus sign to a space, while the invalid %zz and the
    // cut-off %4 stay as they are. Encoding works on the UTF-8 bytes, so "品" gives three escapes,
    // and it writes a space as %20, not as a plus sign.
    EXPECT_EQ(tallion_test::PercentDecode("a%26b%3Dc+d%zz%4"), "a&b=c d%zz%4");
    EXPECT_EQ(tallion_test::PercentEncode("品 A/b"), "%E5%93%81%20A%2Fb");
    // The name and a value hold characters that need escaping, so reading them back unchanged
    // checks the encoding of both.
    MakeRecord("Items", "A&B 品", {{"Description", "x=1&y=2"}, {"Value", "1234"}});
    tallion_test::StoredRecord item = Stored("Items", "A&B 品");
    ASSERT_TRUE(item.Exists());
    EXPECT_EQ(item.Get("Description"), "x=1&y=2");
    EXPECT_EQ(item.Get("Value"), "1234");
    // A field that is not in the record reads as "(none)", which keeps it apart from an empty one.
    EXPECT_EQ(item.Get("Missing"), "(none)");
    EXPECT_EQ(tallion_test::StoredRecord::Keys(SharedFolder(), "Items"),
              std::vector<std::string>{"A&B 品"});
    EXPECT_FALSE(Stored("Items", "none").Exists());
}

// The kit's business is made as a Japanese user's is: money in yen, as the locale writes it.
TEST_F(DesktopKitTest, NewBusinessIsInYen) {
    tallion_test::StoredRecord options = Stored("Misc", "Options");
    EXPECT_EQ(options.Get("CurrencyType"), "JPY");
    EXPECT_EQ(options.Get("CurrencySymbol"), "￥");
    // Fields are compared as text: a stored "0" differs from the "(none)" that a missing field
    // would give.
    EXPECT_EQ(options.Get("CurrencyDigits"), "0");
    EXPECT_EQ(options.Get("CurrencyOrder"), "0");
}

} // namespace
