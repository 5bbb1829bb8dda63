// Alerts: the buttons asked and the answers of every display function (Escape
// included), the check box, the main menu held disabled while an alert runs, and one run
// of each kind through a real message box.
#include "LControlTestWindow.h"

#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// Answers the button with answerText; "<esc>" answers as Escape does (the cancelling
// choice, or dismissed).
class ScriptedAsker : public LGuiQuestionAsker {
public:
    // Records the question in the public fields, runs the hook, then turns answerText into the
    // index of the choice with that label. With the choices {"キャンセル", "保存する"}, the answer "保存する"
    // gives 1. A label that matches no choice leaves -1.
    LGuiAnswer Ask(LMacWindow* parentWindow, const LGuiQuestion& q) override {
        ++asked;
        parent = parentWindow;
        // Taken at the moment of asking, because a window hidden before the alert must be visible
        // by now. The parent may be null, as for the PopupBoxError that names no window.
        parentVisible = parentWindow && parentWindow->GetCocoaWindow()->isVisible();
        caption = q.caption.c_str();
        text = q.text.c_str();
        style = q.alertStyle;
        defaultChoice = q.defaultChoice;
        checkBoxText = q.checkBoxText.c_str();
        checkBoxIn = q.checkBoxState;
        choices.clear();
        for (size_t i = 0; i < q.choices.GetCount(); ++i)
            choices.push_back(q.choices[i]);
        // Sampled while the alert is running; once _Run has returned, the count has dropped again.
        menuCount = LMainMenu::uRefCount;
        // Runs after the recording, so the hook sees the current question. If it runs another
        // alert, Ask is entered again and the fields then describe that inner question.
        if (onAsk)
            onAsk();
        LGuiAnswer answer;
        // The cancelling choice applies to Escape only; otherwise the loop below must find the
        // label.
        answer.choice = answerText == "<esc>" ? q.cancelChoice : -1;
        for (size_t i = 0; i < choices.size(); ++i)
            if (answerText == choices[i])
                answer.choice = static_cast<int>(i);
        answer.checkBoxState = checkBoxOut;
        return answer;
    }
    std::string answerText;
    bool checkBoxOut = false;
    std::function<void()> onAsk;

    int asked = 0;
    LMacWindow* parent = nullptr;
    bool parentVisible = false;
    std::string caption;
    std::string text;
    // Starts at -1, outside the styles 0 to 2 that the tests expect, so a question that was not
    // asked can't pass for a warning.
    int style = -1;
    int defaultChoice = -1;
    std::string checkBoxText;
    bool checkBoxIn = false;
    std::vector<std::string> choices;
    unsigned menuCount = 0;
};

class AlertTest : public ::testing::Test {
protected:
    // The bar needs its menus and its place in the window before it becomes the main menu. The
    // scripted asker comes last and answers every alert from here on.
    void SetUp() override {
        window.Open();
        bar = new QMenuBar();
        bar->addMenu(QStringLiteral("ファイル"));
        bar->addMenu(QStringLiteral("編集"));
        window.pCocoaWindow->SetMenuBarWidget(bar);
        LMainMenu::SetMainMenu(bar, &window);
        LGuiSetQuestionAsker(&asker);
    }
    // Both registrations hold plain pointers to things that end with the fixture, so they are
    // withdrawn before its members are destroyed.
    void TearDown() override {
        LGuiSetQuestionAsker(nullptr);
        LMainMenu::SetMainMenu(nullptr, nullptr);
    }
    // One disabled menu is enough for false. A bar without menus would count as enabled, which is
    // why SetUp adds two.
    bool MenuEnabled() const {
        for (QAction* action : bar->actions())
            if (!action->isEnabled())
                return false;
        return true;
    }
    LControlTestWindow window;
    QMenuBar* bar = nullptr;
    ScriptedAsker asker;
};

using Strings = std::vector<std::string>;

TEST_F(AlertTest, DisplayFunctionsAskTheirButtonsAndAnswerByPosition) {
    QWidget* view = window.hWindow;
    // The result is converted to int so that yes-or-no functions and those that answer with a
    // number fit the same table.
    auto okCancel = [&] {
        return int(LAlertWithButtonText::DisplayOkCancelDefaultCancel(view, "本文", "保存",
                                                                      "保存する", "キャンセル"));
    };
    auto yesNo = [&] {
        return int(LAlertWithButtonText::DisplayYesNoWarningDefaultNo(view, "本文", "削除", "はい",
                                                                      "いいえ"));
    };
    auto yesNoCancel = [&] {
        return LAlertWithButtonText::DisplayYesNoCancel(view, "本文", "変更", "はい", "いいえ",
                                                        "キャンセル");
    };
    auto topMost = [&] {
        return int(LAlertDisplayTopMostDialog(view, "本文", "更新", "今すぐ", "後で"));
    };
    auto single = [&] {
        LAlert alert(view, "本文", "情報");
        return alert._Run();
    };
    // The second button gets no text, so two choices are asked, yet the answer is 3: results count
    // button positions, not places in the list shown.
    auto thirdOnly = [&] {
        LAlert alert(view, "本文", "情報");
        alert.SetButtonText(3, "いいえ");
        return alert._Run();
    };
    // One call with the answer to give, the labels in the order they must be asked, and the number
    // the caller must get.
    struct Row {
        const char* name;
        std::function<int()> run;
        Strings choices;
        int style;
        const char* answer;
        int expected;
    };
    const Strings okCancelButtons{"キャンセル", "保存する"};
    const Strings yesNoButtons{"いいえ", "はい"};
    const Strings yesNoCancelButtons{"はい", "キャンセル", "いいえ"};
    // In the three-button rows the answer is the choice's index plus one, so Cancel, in the
    // middle, gives 2 and No gives 3. The ok-cancel and yes-no functions ask the declining button
    // first and answer 0 for it. A plain alert with one button gives 2 when dismissed, although it
    // has no second button.
    const Row rows[] = {
        {"ok-cancel OK", okCancel, okCancelButtons, 1, "保存する", 1},
        {"ok-cancel Cancel (default)", okCancel, okCancelButtons, 1, "キャンセル", 0},
        {"ok-cancel Escape", okCancel, okCancelButtons, 1, "<esc>", 0},
        {"yes-no Yes", yesNo, yesNoButtons, 0, "はい", 1},
        {"yes-no No (default)", yesNo, yesNoButtons, 0, "いいえ", 0},
        {"yes-no Escape", yesNo, yesNoButtons, 0, "<esc>", 0},
        {"yes-no-cancel Yes", yesNoCancel, yesNoCancelButtons, 1, "はい", 1},
        {"yes-no-cancel Cancel", yesNoCancel, yesNoCancelButtons, 1, "キャンセル", 2},
        {"yes-no-cancel No", yesNoCancel, yesNoCancelButtons, 1, "いいえ", 3},
        {"yes-no-cancel Escape", yesNoCancel, yesNoCancelButtons, 1, "<esc>", 2},
        {"top-most first", topMost, {"今すぐ", "後で"}, 1, "今すぐ", 1},
        {"top-most second", topMost, {"今すぐ", "後で"}, 1, "後で", 0},
        {"top-most Escape", topMost, {"今すぐ", "後で"}, 1, "<esc>", 0},
        {"one button", single, {"OK"}, 1, "OK", 1},
        {"one button dismissed", single, {"OK"}, 1, "<esc>", 2},
        {"empty second, third", thirdOnly, {"OK", "いいえ"}, 1, "いいえ", 3},
    };
    // The asker keeps only the latest question, so each row is checked right after its own run.
    for (const Row& row : rows) {
        asker.answerText = row.answer;
        EXPECT_EQ(row.run(), row.expected) << row.name;
        EXPECT_EQ(asker.choices, row.choices) << row.name;
        EXPECT_EQ(asker.style, row.style) << row.name;
        // Index 0 is the default in each row, which makes it Cancel or No where that button is
        // asked first and the first button elsewhere.
        EXPECT_EQ(asker.defaultChoice, 0) << row.name;
        // The functions were given the window's widget; the asker must receive the window that
        // belongs to it.
        EXPECT_EQ(asker.parent, &window) << row.name;
        EXPECT_EQ(asker.text, "本文") << row.name;
        EXPECT_TRUE(asker.checkBoxText.empty()) << row.name;
    }
}

TEST_F(AlertTest, PopupBoxesHaveOneOkButtonAndTheirStyleAndCaption) {
    struct Row {
        std::function<void()> run;
        const char* caption;
        int style;
        LMacWindow* parent;
    };
    // The styles are 0 for a warning, 1 for information and 2 for an error. Without a caption the
    // program's name is used, and the function that takes no window must ask without a parent.
    const Row rows[] = {
        {[&] { window.PopupBoxWarning("金額が不正です。"); }, "Tallion", 0, &window},
        {[&] { window.PopupBoxError("金額が不正です。"); }, "Tallion", 2, &window},
        {[&] { window.PopupBoxError("金額が不正です。", "エラー"); }, "エラー", 2, &window},
        {[&] { window.PopupBoxInfo("金額が不正です。", "情報"); }, "情報", 1, &window},
        {[&] { PopupBoxInfo(window.hWindow, "金額が不正です。", "情報"); }, "情報", 1, &window},
        {[&] { PopupBoxError("金額が不正です。", "エラー"); }, "エラー", 2, nullptr},
    };
    asker.answerText = "OK";
    for (const Row& row : rows) {
        row.run();
        EXPECT_EQ(asker.choices, Strings{"OK"}) << row.caption;
        EXPECT_EQ(asker.caption, row.caption);
        EXPECT_EQ(asker.style, row.style) << row.caption;
        EXPECT_EQ(asker.parent, row.parent) << row.caption;
    }
    // Six rows, six questions: a box that asked twice or not at all would show here even if the
    // recorded fields looked right.
    EXPECT_EQ(asker.asked, 6);
}

TEST_F(AlertTest, CheckBoxStateIsAskedAndWrittenBackWhateverEndedTheAlert) {
    // Covers both buttons and Escape, each with both final states, on a fresh alert every time.
    for (const char* answer : {"送信", "やめる", "<esc>"}) {
        for (bool checked : {false, true}) {
            LAlertWithButtonTextAndCheckBox alert(window.hWindow, "本文", "送信");
            alert.iStyle = kLAlertStyleWarning;
            alert.SetButtonText(1, "送信");
            alert.SetButtonText(2, "やめる");
            alert.bCheckBoxShown = true;
            LAlert::SetField(alert.szCheckBoxText, "今後このメッセージを表示しない");
            // Starts from the opposite of what the asker will answer, so the last check can pass
            // only if the state was really written back.
            alert.bCheckBoxState = !checked;
            asker.answerText = answer;
            asker.checkBoxOut = checked;
            alert._Run();
            EXPECT_EQ(asker.checkBoxText, "今後このメッセージを表示しない");
            EXPECT_EQ(asker.checkBoxIn, !checked);
            EXPECT_EQ(alert.bCheckBoxState, checked) << answer;
        }
    }
    // Not shown: the state is left alone whatever the seam answers.
    LAlert alert(window.hWindow, "本文", "送信");
    alert.bCheckBoxState = true;
    asker.checkBoxOut = false;
    alert._Run();
    EXPECT_TRUE(asker.checkBoxText.empty());
    EXPECT_TRUE(alert.bCheckBoxState);
}

TEST_F(AlertTest, LongTextsAreCutAtAWholeCharacter) {
    std::string longCaption;
    for (int i = 0; i < 100; ++i)
        longCaption += "請"; // 300 bytes
    LAlert alert(window.hWindow, nullptr, longCaption.c_str());
    // The first button keeps its standard label "OK", which the asker answers; the long label goes
    // to the second.
    alert.SetButtonText(2, longCaption.c_str());
    asker.answerText = "OK";
    EXPECT_EQ(alert._Run(), 1);
    // Each character takes three bytes: 86 of them make 258, and the 87th would end at byte 261,
    // past the room in the field.
    EXPECT_EQ(asker.caption, longCaption.substr(0, 258));
    EXPECT_EQ(asker.choices[1], longCaption.substr(0, 258));
    EXPECT_EQ(asker.text, ""); // no text is shown as empty
}

TEST_F(AlertTest, MainMenuStaysDisabledWhileAlertsRunNested) {
    ASSERT_TRUE(MenuEnabled());
    // Both flags start as true, the failing value, so a hook that did not run can't pass the
    // checks.
    bool enabledInOuter = true;
    bool enabledInInner = true;
    unsigned innerCount = 0;
    asker.onAsk = [&] {
        // The inner alert calls this hook as well; by then asked is 2, and the test stops it from
        // opening alerts without end.
        if (asker.asked == 1) {
            enabledInOuter = MenuEnabled();
            LAlert inner(window.hWindow, "内側", "確認");
            inner._Run();
            // The inner question has just overwritten menuCount, so this is the count with both
            // alerts running. Its end takes the count from 2 to 1, and the menu must stay disabled
            // until it reaches 0.
            innerCount = asker.menuCount;
            enabledInInner = MenuEnabled();
        }
    };
    asker.answerText = "OK";
    LAlert outer(window.hWindow, "外側", "確認");
    outer._Run();
    EXPECT_FALSE(enabledInOuter);
    EXPECT_EQ(innerCount, 2u);
    EXPECT_FALSE(enabledInInner); // still inside the outer alert
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
    EXPECT_TRUE(MenuEnabled());
}

TEST_F(AlertTest, HiddenParentWindowIsShownFirst) {
    // Hidden before the alert is made; the asker notes whether the window is back when the
    // question arrives.
    window.GetCocoaWindow()->hide();
    asker.answerText = "OK";
    LAlert alert(window.hWindow, "本文", "情報");
    alert._Run();
    EXPECT_TRUE(asker.parentVisible);
}

// The message box on screen: found by a zero-time timer and driven with keys and clicks.
class RealAlertTest : public AlertTest {
protected:
    // The base class installs the scripted asker; taking it out again sends the alerts to real
    // message boxes, while window and menu stay as set up.
    void SetUp() override {
        AlertTest::SetUp();
        LGuiSetQuestionAsker(nullptr);
    }
    // Call this before the alert: _Run returns only when the box has been answered, so the action
    // has to be queued already and is carried out by the event loop that runs the box.
    void Drive(std::function<void(QMessageBox*)> act) {
        QTimer::singleShot(0, [this, act] {
            // The cast gives null both when no modal widget is up and when it is something other
            // than a message box; either way the action is queued again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                Drive(act); // not running yet
                return;
            }
            // Menu state and labels are read before the action, since the action usually closes
            // the box.
            menuEnabledWhileRunning = MenuEnabled();
            buttons.clear();
            for (QAbstractButton* button : box->buttons())
                buttons.push_back(button->text().toStdString());
            act(box);
        });
    }
    // The label must match in full; otherwise the result is null, which the caller uses without a
    // check.
    QAbstractButton* Button(QMessageBox* box, const char* text) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromUtf8(text))
                return button;
        return nullptr;
    }
    // Starts as true so that an action that was not carried out fails the check for a disabled
    // menu.
    bool menuEnabledWhileRunning = true;
    std::vector<std::string> buttons;
};

TEST_F(RealAlertTest, EscapeAnswersTheCancellingChoice) {
    Drive([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(LAlertWithButtonText::DisplayOkCancelDefaultCancel(
        window.hWindow, "変更を保存しますか?", "保存", "保存する", "キャンセル"));
    EXPECT_FALSE(menuEnabledWhileRunning);
    EXPECT_TRUE(MenuEnabled());

    Drive([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Escape reaches Cancel at position 2 although it is neither the default nor the last button.
    EXPECT_EQ(LAlertWithButtonText::DisplayYesNoCancel(window.hWindow, "本文", "変更", "はい",
                                                       "いいえ", "キャンセル"),
              2);
}

TEST_F(RealAlertTest, ButtonsAndCheckBoxOfARealBox) {
    Drive([this](QMessageBox* box) { Button(box, "いいえ")->click(); });
    EXPECT_EQ(LAlertWithButtonText::DisplayYesNoCancel(window.hWindow, "本文", "変更", "はい",
                                                       "いいえ", "キャンセル"),
              3);
    EXPECT_EQ(buttons.size(), 3u);

    // Queued before the alert below is even built; it runs inside _Run. Clicking the check box
    // leaves the box open, and Return then presses the default button, so the alert answers 1 and
    // the ticked state is copied back into it.
    Drive([](QMessageBox* box) {
        ASSERT_TRUE(box->checkBox());
        EXPECT_FALSE(box->checkBox()->isChecked());
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("送信"));
        box->checkBox()->click();
        QTest::keyClick(box, Qt::Key_Return);
    });
    LAlertWithButtonTextAndCheckBox alert(window.hWindow, "本文", "送信");
    alert.SetButtonText(1, "送信");
    alert.SetButtonText(2, "やめる");
    alert.bCheckBoxShown = true;
    LAlert::SetField(alert.szCheckBoxText, "今後表示しない");
    EXPECT_EQ(alert._Run(), 1);
    EXPECT_TRUE(alert.bCheckBoxState);
}

} // namespace
