// Progress windows: Cancel reaching the job, the confirmation asked first, the waits
// (signals set by another thread included), the status lines, the parent found for a
// null view and refused while it lays out, and the main menu held during the job.
#include "LMainMenuFixture.h"

#include "llib/gen/LSignalObject.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LCocoaProgressBar.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LProcessDialog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A job whose body the test writes.
struct ScriptedJob {
    // Has to be set before a dialog opens, because calling an empty std::function throws. Most
    // tests assign it after building the dialog, since the lambda captures that dialog.
    std::function<LProcessResult(LProcessInterface&)> body;
    // Set before the body is called, so a refused open, which leaves it false, can be told from a
    // job that ran and failed.
    bool ran = false;
};

// No test calls this directly. The process dialog is built with a ScriptedJob and reaches this
// overload through the job's type; whatever body returns becomes the dialog's result.
LProcessResult Process(LProcessInterface& process, ScriptedJob& job) {
    job.ran = true;
    return job.body(process);
}

// Answers alerts with the button of that text, and keeps what was asked.
class ScriptedAsker : public LGuiQuestionAsker {
public:
    // Answers at once without showing a window, so a key press or click that leads to a question
    // returns with the question already answered. Captions, texts and styles pile up over all
    // questions of a test, one entry for each.
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& q) override {
        captions.push_back(q.caption.c_str());
        texts.push_back(q.text.c_str());
        styles.push_back(q.alertStyle);
        // Unlike the other lists, this one holds the buttons of the latest question.
        choices.clear();
        for (size_t i = 0; i < q.choices.GetCount(); ++i)
            choices.push_back(q.choices[i]);
        // The button's index is the answer: with the choices "中止する" and "続行する", an answerText of
        // "続行する" gives 1. When no button has that text, choice keeps the default of LGuiAnswer.
        LGuiAnswer answer;
        for (size_t i = 0; i < choices.size(); ++i)
            if (answerText == choices[i])
                answer.choice = int(i);
        return answer;
    }
    // Read anew at each question, so a job can change it between two cancels.
    std::string answerText;
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    std::vector<int> styles;
    std::vector<std::string> choices;
};

// A missing control or one that is not a label gives "(none)", as qobject_cast passes null
// through; the comparison then fails with a readable value instead of a crash.
std::string LabelText(LMacWindow& window, int id) {
    auto* label = qobject_cast<QLabel*>(window.GetControl(id));
    return label ? label->text().toStdString() : "(none)";
}

class TestDialog : public LDialog {
public:
    void InitDialog() override {
        if (onInit)
            onInit(*this);
    }
    // May stay empty; InitDialog tests it before the call.
    std::function<void(TestDialog&)> onInit;
};

class ProgressDialogTest : public LMainMenuFixture {
protected:
    void SetUp() override {
        LMainMenuFixture::SetUp();
        // The asker is a member of the fixture and is registered by address, so TearDown has to
        // unregister it before the fixture is destroyed.
        LGuiSetQuestionAsker(&asker);
    }
    void TearDown() override {
        LGuiSetQuestionAsker(nullptr);
        LMainMenuFixture::TearDown();
        Settle();
    }
    ScriptedAsker asker;
};

// The Cancel button and Escape only request a stop: the button is disabled at once, the
// job sees the request at its next test and the window lasts until the job returns.
TEST_F(ProgressDialogTest, CancelStopsTheJobWhichClosesTheWindowByReturning) {
    // Both ways of cancelling have to pass the same checks; the name tells in a failure message
    // which one broke.
    struct Case {
        const char* name;
        std::function<void(LProgressDialog&)> cancel;
    } cases[] = {
        {"Cancel button",
         [](LProgressDialog& d) { QTest::mouseClick(d.GetControl(kCmCancel), Qt::LeftButton); }},
        {"Escape", [](LProgressDialog& d) { QTest::keyClick(d.GetCocoaWindow(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        ScriptedJob job;
        LProcessDialog<ScriptedJob> dialog("再計算", job);
        bool menuDuringJob = true, modal = false, disabledAtOnce = false, stillShown = false;
        QWidget* parentTop = nullptr;
        job.body = [&](LProcessInterface& process) {
            menuDuringJob = MenuEnabled();
            modal = QApplication::activeModalWidget() == dialog.GetCocoaWindow();
            parentTop = dialog.GetCocoaWindow()->parentWidget();
            // The timer cannot fire here, as the job holds the thread. It fires when IsToStop in
            // the loop below lets events through, so the loop also proves that testing for a stop
            // keeps the window responsive.
            QTimer::singleShot(0, [&] {
                c.cancel(dialog);
                disabledAtOnce = !dialog.GetControl(kCmCancel)->isEnabled();
            });
            // The limit turns a lost cancel into a failed result instead of a test that hangs.
            int tests = 0;
            while (!process.IsToStop())
                if (++tests > 100000)
                    return kLProcessFailed;
            // Taken after the stop was seen and before the job returns, the span in which the
            // window must still be there.
            stillShown = dialog.IsWindowValid() && dialog.GetCocoaWindow()->isVisible();
            return kLProcessStopped;
        };
        EXPECT_EQ(dialog.result, kLProcessFailed) << "failed until the job ran";
        // Open tells whether the window opened and the job was run, not how the job ended: it is
        // true here although the job was stopped. The outcome is in result.
        EXPECT_TRUE(dialog.Open(owner.hWindow)) << c.name;
        EXPECT_EQ(dialog.result, kLProcessStopped) << c.name;
        EXPECT_FALSE(menuDuringJob) << c.name;
        EXPECT_TRUE(modal) << c.name;
        EXPECT_EQ(parentTop, owner.GetCocoaWindow()) << c.name;
        EXPECT_TRUE(disabledAtOnce) << c.name;
        EXPECT_TRUE(stillShown) << c.name;
        EXPECT_EQ(dialog.hWindow, nullptr) << c.name;
        EXPECT_TRUE(MenuEnabled()) << c.name;
        // Checked in each round, so that a hold on the menu left by the first case is not mistaken
        // for a fault of the second.
        EXPECT_EQ(LMainMenu::uRefCount, 0u) << c.name;
    }
}

TEST_F(ProgressDialogTest, ConfirmCancelAsksBeforeStopping) {
    ScriptedJob job;
    LProcessDialogConfirmCancel<ScriptedJob> dialog("通貨の桁数", "変換を中止しますか？", job);
    bool keptRunning = false, enabledAfterContinue = false;
    job.body = [&](LProcessInterface& process) {
        // First answer: go on. The job must see no stop, and Cancel must be enabled again so that
        // the user can ask once more.
        asker.answerText = "続行する";
        QTest::keyClick(dialog.GetCocoaWindow(), Qt::Key_Escape);
        keptRunning = !process.IsToStop();
        enabledAfterContinue = dialog.GetControl(kCmCancel)->isEnabled();
        asker.answerText = "中止する";
        QTest::mouseClick(dialog.GetControl(kCmCancel), Qt::LeftButton);
        // The result depends on the second answer alone: kLProcessStopped shows that the confirmed
        // cancel reached the job.
        return process.IsToStop() ? kLProcessStopped : kLProcessDone;
    };
    EXPECT_TRUE(dialog.Open(owner.hWindow));
    EXPECT_TRUE(keptRunning);
    EXPECT_TRUE(enabledAfterContinue);
    EXPECT_EQ(dialog.result, kLProcessStopped);
    EXPECT_EQ(asker.captions, (std::vector<std::string>{"キャンセルを確認", "キャンセルを確認"}))
        << "one question for each Escape or click";
    EXPECT_EQ(asker.texts.back(), "変換を中止しますか？");
    EXPECT_EQ(asker.choices, (std::vector<std::string>{"中止する", "続行する"}));
    EXPECT_EQ(asker.styles.back(), 0) << "warning";

    // Without a text Cancel stops at once.
    ScriptedJob plain;
    LProcessDialogConfirmCancel<ScriptedJob> unconfirmed("通貨の桁数", nullptr, plain);
    plain.body = [&](LProcessInterface& process) {
        // Sends the button's command directly; with a null text no question may come between it
        // and the stop.
        unconfirmed.SendCommand(kCmCancel);
        return process.IsToStop() ? kLProcessStopped : kLProcessDone;
    };
    EXPECT_TRUE(unconfirmed.Open(owner.hWindow));
    EXPECT_EQ(unconfirmed.result, kLProcessStopped);
    // Still the two questions of the first dialog, so this cancel asked nothing.
    EXPECT_EQ(asker.captions.size(), 2u);
}

// The waits of the interface, from the caller's own code between DirectOpen and the end.
TEST_F(ProgressDialogTest, WaitsAnswerSignalledTimedOutOrStopped) {
    // There is no job object here: the test body itself plays the job, and the window stays open
    // from DirectOpen until the Cancel at the end.
    LProcessDialogRunInterface progress("接続テスト");
    ASSERT_TRUE(progress.DirectOpen(owner.hWindow));
    LProcessInterface& process = progress;

    bool pass = false;
    // A zero timer needs a turn of the event loop to fire, so pass becomes true only if the wait
    // processes events.
    QTimer::singleShot(0, [&] { pass = true; });
    EXPECT_EQ(process.ProcessWait(0), kLProcessDone);
    EXPECT_TRUE(pass) << "a wait of 0 ms runs one pass";

    LSignalObject early, late, other;
    early.Set();
    // The signal is set before the wait starts, and even a limit of 0 ms must report it rather
    // than a time-out.
    EXPECT_EQ(process.ProcessWaitSignal(early.GetRef(), 0), kLProcessDone);

    QElapsedTimer clock;
    clock.start();
    // Nothing has set this signal yet, so the wait can end by its limit alone; the clock checks
    // that it did not give up early.
    EXPECT_EQ(process.ProcessWaitSignal(late.GetRef(), 40), kLProcessFailed);
    EXPECT_GE(clock.elapsed(), 40);

    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        late.Set();
    });
    // A time-out of an hour: a wait that returns Done was woken by the signal.
    EXPECT_EQ(process.ProcessWaitSignal(late.GetRef(), 3600 * 1000), kLProcessDone);
    // The thread uses late by reference, so it has to end before the signal goes out of scope.
    worker.join();

    // The order of Add gives the indexes tested below: other is 0 and late is 1.
    LSignalObjectGroup group;
    group.Add(other.GetRef());
    group.Add(late.GetRef());
    std::thread groupWorker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        late.Set();
    });
    // The earlier worker left this signal set; without the reset the group would be ready at once
    // and the wait would prove nothing.
    late.Reset();
    EXPECT_EQ(process.ProcessWaitSignalObjectGroupForever(group), kLProcessDone);
    groupWorker.join();
    EXPECT_FALSE(group.IsReady(0));
    // The signal is still set after the wait that it ended, so waiting on a group does not use it
    // up.
    EXPECT_TRUE(group.IsReady(1));

    // With no signal in it the group can never become ready, and the wait must run out its 20 ms
    // instead of reporting Done.
    LSignalObjectGroup empty;
    EXPECT_EQ(process.ProcessWaitSignalObjectGroup(empty, 20), kLProcessFailed);

    // A stop ends even the waits without a limit, and sticks.
    QTimer::singleShot(20, [&] { progress.LProgressDialog::Close(); });
    // Nobody sets other, so the stop alone can end this wait. The timer names the base class's
    // Close to bypass virtual dispatch and request a stop without closing the window.
    EXPECT_EQ(process.ProcessWaitSignalForever(other.GetRef()), kLProcessStopped);
    EXPECT_EQ(process.ProcessWaitUntilStopped(), kLProcessStopped);
    EXPECT_TRUE(process.IsToStop());
    EXPECT_NE(progress.hWindow, nullptr) << "a stop request alone leaves the window";

    // Cancel of the run interface closes the window at once.
    progress.SendCommand(kCmCancel);
    EXPECT_EQ(progress.hWindow, nullptr);
    // The window is gone but the interface object lives on, and must keep telling the caller's
    // code to stop.
    EXPECT_TRUE(process.IsToStop());
    EXPECT_TRUE(MenuEnabled());
}

// The window of the table of controls, status lines 0 and 1 only, the bar, and errors
// reported in an alert after which the job goes on.
TEST_F(ProgressDialogTest, StatusLinesBarAndErrors) {
    ScriptedJob job;
    LProcessDialog<ScriptedJob> dialog("税名の変更", job);
    // The body copies what the window shows into these variables, because the checks run after the
    // window has closed.
    std::string line0, line1, extra, notice;
    int barValue = -1;
    bool barBusy = false, wentOn = false;
    QRect icon, status, noticeRect, cancel;
    QSize client;
    job.body = [&](LProcessInterface& process) {
        dialog.SetText(kIdProgressExtraLine, "残り 3 件");
        process.SetStatus("請求書を更新しています", 0);
        process.SetStatusF(1, "%d / %d 件", 7, 10);
        process.SetStatus("三行目", 2);
        process.SetProgress(0.42);
        // Read before the bar is switched to indeterminate. The fraction 0.42 must arrive as 42.
        barValue = static_cast<QProgressBar*>(dialog.GetControl(kIdProgressBar))->value();
        process.SetProgressIndeterminateOn();
        barBusy = static_cast<LCocoaProgressBarImpl*>(dialog.GetControl(kIdProgressBar))
                      ->isIndeterminate();
        process.SetError("受注書 12 を開けません。");
        wentOn = true;
        line0 = LabelText(dialog, kIdProgressStatus0);
        line1 = LabelText(dialog, kIdProgressStatus1);
        extra = LabelText(dialog, kIdProgressExtraLine);
        notice = LabelText(dialog, kIdProgressNotice);
        icon = dialog.GetControl(kIdProgressIcon)->geometry();
        status = dialog.GetControl(kIdProgressStatus0)->geometry();
        noticeRect = dialog.GetControl(kIdProgressNotice)->geometry();
        cancel = dialog.GetControl(kCmCancel)->geometry();
        int w = 0, h = 0;
        dialog.GetClientSize(w, h);
        client = QSize(w, h);
        return kLProcessDone;
    };
    // Opened step by step instead of with Open, so that the character sizes can be read while the
    // window exists and before MainFunction runs the job. The modal state has to enclose
    // MainFunction.
    ASSERT_TRUE(dialog._Open(owner.hWindow, true));
    const float cw = dialog.fCharWidthPixels, ch = dialog.fCharHeightPixels;
    dialog.OpenModalWindow();
    EXPECT_TRUE(dialog.MainFunction());
    dialog.CloseModalWindow();

    EXPECT_EQ(line0, "請求書を更新しています");
    EXPECT_EQ(line1, "7 / 10 件");
    EXPECT_EQ(extra, "残り 3 件") << "line 2 changes nothing";
    EXPECT_EQ(barValue, 42);
    EXPECT_TRUE(barBusy);
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(asker.captions, (std::vector<std::string>{"税名の変更"}));
    EXPECT_EQ(asker.texts, (std::vector<std::string>{"受注書 12 を開けません。"}));
    EXPECT_EQ(asker.choices, (std::vector<std::string>{"続行する"}));
    EXPECT_EQ(asker.styles, (std::vector<int>{2})) << "critical";
    EXPECT_NE(notice.find("Tallion"), std::string::npos);

    // 55 characters wide, 7.5 + 0.59 + 1.23 high with the extra line; the texts right of
    // the icon; the notice at the text's left on Cancel's line.
    EXPECT_EQ(client.width(), int(55 * cw + 0.5));
    // Each part is rounded by itself, as a sum of separately placed rows. With a character height
    // of 20 this gives 150 + 12 + 25 = 187, while rounding the total of 186.4 would give 186.
    EXPECT_EQ(client.height(), int(7.5 * ch + 0.5) + int(0.59 * ch + 0.5) + int(1.23 * ch + 0.5));
    // The place follows the font but the size is fixed: with characters of 8 by 20 pixels the icon
    // lies at (16, 19) and stays 64 pixels square.
    EXPECT_EQ(icon, QRect(int(2 * cw + 0.5), int(0.94 * ch + 0.5), 64, 64));
    // QRect::right() is the last pixel inside, hence the 1. An icon from 16 to 79 and a character
    // width of 8 put the text at 80 + 10 = 90.
    EXPECT_EQ(status.left(), icon.right() + 1 + int(1.25 * cw + 0.5));
    EXPECT_EQ(noticeRect.left(), status.left());
    EXPECT_EQ(noticeRect.center().y(), cancel.center().y());
    EXPECT_LT(noticeRect.right(), cancel.left());
}

// The texts show whole in the desktop's font, whatever its size: the labels take the
// application's font, which a desktop sets larger than the program's own.
TEST_F(ProgressDialogTest, TextsShowWholeInTheDesktopsFont) {
    const QFont original = QApplication::font();
    for (const int pixels : {13, 15, 17}) {
        QFont font = original;
        font.setPixelSize(pixels);
        // Set before the dialog is built, so that its layout is made with this font.
        QApplication::setFont(font);
        ScriptedJob job;
        LProcessDialog<ScriptedJob> dialog("作業をインポートしています", job);
        std::vector<std::string> cut;
        job.body = [&](LProcessInterface& process) {
            process.SetStatus("取引先をインポートしています", 0);
            process.SetStatusF(1, "%d / %d 件", 128, 214);
            // A label is cut when the width it asks for exceeds the width it was given. Hidden
            // labels are passed over.
            for (QLabel* label : dialog.GetCocoaWindow()->findChildren<QLabel*>())
                if (label->isVisible() && label->sizeHint().width() > label->width())
                    cut.push_back(label->text().toStdString() + ": " +
                                  std::to_string(label->sizeHint().width()) + " > " +
                                  std::to_string(label->width()));
            return kLProcessDone;
        };
        EXPECT_TRUE(dialog.Open(owner.hWindow));
        // Comparing with an empty list instead of testing for emptiness makes a failure print each
        // cut text with both widths.
        EXPECT_EQ(cut, std::vector<std::string>{}) << pixels << " px";
    }
    // The font belongs to the whole application and would otherwise leak into later tests. The
    // checks above are EXPECTs, which do not leave the function, so this line is reached after a
    // failure too.
    QApplication::setFont(original);
}

// With a null view the running modal dialog becomes the parent.
TEST_F(ProgressDialogTest, NullViewAttachesToTheRunningModalDialog) {
    TestDialog modal;
    ScriptedJob job;
    job.body = [](LProcessInterface&) { return kLProcessDone; };
    LMacWindow* parentWindow = nullptr;
    QWidget *parentTop = nullptr, *modalTop = nullptr;
    bool opened = false;
    modal.onInit = [&](TestDialog& d) {
        // InitDialog runs while the dialog is still being set up. The zero timer puts the rest off
        // until the dialog's event loop turns, when it is the running modal dialog.
        QTimer::singleShot(0, [&] {
            modalTop = d.GetCocoaWindow();
            LProcessDialog<ScriptedJob> progress("検索", job);
            // Replaces the body given above, as this one needs the progress window, which exists
            // only from here on.
            job.body = [&](LProcessInterface&) {
                parentWindow = progress.pParentWindow;
                parentTop = progress.GetCocoaWindow()->parentWidget();
                return kLProcessDone;
            };
            opened = progress.Open(nullptr);
            // Ends the outer dialog; without it modal.Open below would not return.
            d.SendCommand(kCmOk);
        });
    };
    LDialog::OpenGenData gen("一覧", 400, 125, nullptr, true);
    EXPECT_TRUE(modal.Open(owner.hWindow, gen));
    EXPECT_TRUE(opened);
    // The owner window is open as well, so this shows that the innermost modal dialog is chosen
    // and not the main window.
    EXPECT_EQ(parentWindow, &modal);
    EXPECT_EQ(parentTop, modalTop);
}

TEST_F(ProgressDialogTest, ParentLayingOutRefusesWithoutRunningTheJob) {
    ScriptedJob job;
    job.body = [](LProcessInterface&) { return kLProcessDone; };
    LProcessDialog<ScriptedJob> dialog("再計算", job);
    // Imitates a parent in the middle of its layout by setting the flag by hand. It is put back
    // right after the attempt, before the fixture takes the owner down.
    owner.bOutsideRelayout = false;
    EXPECT_FALSE(dialog.Open(owner.hWindow));
    owner.bOutsideRelayout = true;
    EXPECT_FALSE(job.ran);
    // The value from before opening: a refused open leaves the same result as a failed job, so
    // callers need the return value of Open to tell them apart.
    EXPECT_EQ(dialog.result, kLProcessFailed);
    EXPECT_EQ(dialog.hWindow, nullptr);
    // A refusal must not leave the main menu held, as no closing window would release it later.
    EXPECT_TRUE(MenuEnabled());
}

} // namespace
