// Wizards: Next and Back skipping invalid pages, the buttons each page shows, refusals,
// page sizes, and the process page whose job starts from its timer and stops when the
// page is left.
#include "LControlTestWindow.h"

#include "llib/qt/LWizard.h"
#include "llib/qt/LWizardProcessPage.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>

namespace {

constexpr int kField = 10;

// Counts the wizard's calls and answers them from fields the test sets. The wizard works on this
// very object, so a test can change an answer while the wizard is open and read the counts after
// it has closed.
class TestPage : public LWizardPage {
public:
    explicit TestPage(bool valid = true) : valid(valid) {}
    void InitDialog() override {
        ++inits;
        AddInput(kField, LInputFlags(), 10, 10, 200);
    }
    void Activate() override {
        ++activations;
        // Runs inside the activation, so its effect is in place by the time the SendCommand that
        // brought the page up returns.
        if (onActivate)
            onActivate(*this);
    }
    void Deactivate() override { ++deactivations; }
    bool CmOk() override {
        ++oks;
        return acceptOk;
    }
    bool CmCancel() override { return acceptCancel; }
    bool IsPageValid() const override { return valid; }

    bool valid;
    bool acceptOk = true;
    bool acceptCancel = true;
    int inits = 0;
    int activations = 0;
    int deactivations = 0;
    int oks = 0;
    std::function<void(TestPage&)> onActivate;
};

// A job that runs until it is told to stop.
class TestProcessPage : public LWizardProcessBase {
public:
    void InitDialog() override {
        // The lines start with text so that an empty one later proves it was cleared. They are
        // made before the base class's InitDialog so that it finds them there.
        for (int id : {idStatus0, idStatus1, idStatus2})
            AddStatic(id, "前回の文字");
        AddProgressBar(idProgress, 10, 90, 200);
        LWizardProcessBase::InitDialog();
    }
    void Start() override {
        ++starts;
        // True if the job were started from within the page change, before the wizard has made
        // this page the current one.
        startedInSelection = pWizard->GetCurrentPage() != this;
        SetStatus("送信しています", 0);
        // The lines are 0 to 2, so 3 is one past the last and must leave them as they are.
        SetStatus("無視される行", 3);
        SetProgress(0.5);
        // ProcessWait lets events through, which is how a test's timer can press Back or Cancel
        // while Start is still on the stack. Without it the loop would never end.
        while (!IsToStop())
            ProcessWait(5);
        ++stops;
    }
    int starts = 0;
    int stops = 0;
    bool startedInSelection = false;
};

// Shown and enabled are kept apart for Back because a hidden button can still be enabled, as
// PageButtonOperations expects after EnableFinishOnly.
struct ButtonState {
    bool backShown, backEnabled, nextShown, finishShown;
    bool operator==(const ButtonState&) const = default;
};

// Lets a failed comparison print the flags by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ButtonState& s) {
    return out << "back " << s.backShown << "/" << s.backEnabled << " next " << s.nextShown
               << " finish " << s.finishShown;
}

ButtonState Buttons(LWizard& wizard) {
    auto shown = [&](int id) { return LMacWindow::_IsControlVisible(wizard.GetControl(id)); };
    return {shown(kCmBack), LMacWindow::IsControlEnabled(wizard.GetControl(kCmBack)), shown(kCmOk),
            shown(kCmFinish)};
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override { owner.Open(); }

    // Runs the wizard with script on its first turn, once the first page is shown.
    bool Run(LWizard& wizard, std::function<void()> script) {
        // The timer is set before Open because Open blocks; it fires in the wizard's own event
        // loop. If no page appears in time, the script is skipped.
        QTimer::singleShot(0, [&wizard, script] {
            if (RunUntil([&] { return wizard.GetCurrentPage() != nullptr; }))
                script();
            // A script may leave the wizard open. Cancelling it here lets Open return, with false,
            // so the test does not hang.
            if (wizard.IsWindowValid())
                wizard.Close(kCmCancel);
        });
        return wizard.Open(owner.hWindow, "新規作成ウィザード");
    }

    LControlTestWindow owner;
};

TEST_F(WizardTest, NextSkipsInvalidPageAndEndsWithOk) {
    LWizard wizard;
    TestPage first, invalid(false), last;
    wizard.AddPage(first, "会社の情報", "会社名を入力します", 150, 80, false);
    wizard.AddPage(invalid, "不要なページ", "", 150, 80, false);
    wizard.AddPage(last, "確認", "内容を確認します", 150, 80, false);
    int afterFirstNext = -1;
    ButtonState lastButtons{};
    int backIndex = -1;
    const bool ok = Run(wizard, [&] {
        // The page index goes 0, 2, 0, 2, and the fourth command closes the wizard. That gives the
        // first page two CmOk calls, one for each time it was left with Next, and the last page
        // one. Both are deactivated twice: the last page once by Back and once by closing.
        wizard.SendCommand(kCmOk);
        afterFirstNext = wizard.GetCurrentPageIndex();
        lastButtons = Buttons(wizard);
        wizard.SendCommand(kCmBack);
        backIndex = wizard.GetCurrentPageIndex();
        wizard.SendCommand(kCmOk);
        wizard.SendCommand(kCmOk);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(afterFirstNext, 2);
    EXPECT_EQ(backIndex, 0) << "Back skips the invalid page too";
    EXPECT_EQ(lastButtons, (ButtonState{true, true, false, true}));
    EXPECT_EQ(invalid.inits, 0) << "an invalid page is never made";
    EXPECT_EQ(first.oks, 2);
    EXPECT_EQ(last.oks, 1) << "Back asks no page";
    EXPECT_EQ(first.deactivations, 2);
    EXPECT_EQ(last.deactivations, 2);
    EXPECT_EQ(first.inits, 1) << "a page is made once";
    EXPECT_EQ(first.hWindow, nullptr) << "pages are destroyed with the wizard's window";
}

TEST_F(WizardTest, NextOnLastValidPageEndsWithOk) {
    LWizard wizard;
    TestPage first, trailing(false);
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(trailing, "二", "", 150, 80, false);
    // No valid page follows index 0, so Next has nowhere to go and counts as accepting the wizard.
    EXPECT_TRUE(Run(wizard, [&] { wizard.SendCommand(kCmOk); }));
    EXPECT_EQ(trailing.inits, 0);
}

TEST_F(WizardTest, ButtonsFollowFirstMiddleAndLastPages) {
    // The expected flags are Back shown, Back enabled, Next shown, Finish shown. Two steps in
    // three pages reach the last one, where Finish takes the place of Next.
    struct Case {
        const char* name;
        int pages;
        int stepsForward;
        ButtonState expected;
    } cases[] = {
        {"single page", 1, 0, {false, false, false, true}},
        {"first of three", 3, 0, {false, false, true, false}},
        {"middle of three", 3, 1, {true, true, true, false}},
        {"last of three", 3, 2, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        LWizard wizard;
        TestPage pages[3];
        // Only the first page asks for Help, so the button must go away once the wizard moves on.
        for (int i = 0; i < c.pages; ++i)
            wizard.AddPage(pages[i], "ページ", "", 150, 80, i == 0);
        ButtonState seen{};
        // Starts as true because the cases without a step never look at Help on a second page.
        bool helpShown = false, helpHidden = true;
        Run(wizard, [&] {
            helpShown = LMacWindow::_IsControlVisible(wizard.GetControl(kCmHelp));
            for (int i = 0; i < c.stepsForward; ++i)
                wizard.SendCommand(kCmOk);
            if (c.stepsForward > 0)
                helpHidden = !LMacWindow::_IsControlVisible(wizard.GetControl(kCmHelp));
            seen = Buttons(wizard);
        });
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_TRUE(helpShown) << c.name << ": the first page asked for Help";
        EXPECT_TRUE(helpHidden) << c.name;
    }
}

TEST_F(WizardTest, FinishPageWithBackDisabledHidesBack) {
    LWizard wizard;
    TestPage first, middle, last;
    middle.onActivate = [](TestPage& page) { page.EnableGoBack(false); };
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(middle, "二", "", 150, 80, false);
    wizard.AddPage(last, "三", "", 150, 80, false);
    // Finish normally belongs to the last page; this flag brings it to index 1 of three. As Back
    // is disabled there too, it is expected to be hidden and not just greyed.
    middle.bShowFinish = true;
    ButtonState seen{};
    EXPECT_TRUE(Run(wizard, [&] {
        wizard.SendCommand(kCmOk);
        seen = Buttons(wizard);
        wizard.SendCommand(kCmFinish);
    }));
    EXPECT_FALSE(seen.backShown);
    EXPECT_TRUE(seen.finishShown);
    EXPECT_EQ(last.inits, 0) << "Finish closes without the pages after it";
}

TEST_F(WizardTest, RefusalsKeepWizardOnPage) {
    LWizard wizard;
    TestPage first, second;
    first.acceptOk = false;
    first.acceptCancel = false;
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(second, "二", "", 150, 80, false);
    int afterNext = -1, afterBack = -1;
    bool openAfterCancel = false;
    const bool ok = Run(wizard, [&] {
        // The refused Next and the refused Cancel both leave the wizard open at index 0. Cancel
        // works only after acceptCancel is changed further down.
        wizard.SendCommand(kCmOk);
        afterNext = wizard.GetCurrentPageIndex();
        wizard.SendCommand(kCmCancel);
        openAfterCancel = wizard.IsWindowValid();
        wizard.SendCommand(kCmBack);
        afterBack = wizard.GetCurrentPageIndex();
        first.acceptCancel = true;
        wizard.SendCommand(kCmCancel);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(afterNext, 0);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(afterBack, 0) << "Back on the first page changes nothing";
    // The one count is from Back; neither the refusals nor the final Cancel adds another.
    EXPECT_EQ(first.deactivations, 1) << "but still deactivates the page";
    EXPECT_EQ(second.inits, 0);
}

TEST_F(WizardTest, PageSizesAndWindowSize) {
    LWizard wizard;
    TestPage pixels, record;
    // This size is taken as it stands, while the numbers given to the other page are doubled. The
    // largest width and height are kept separately, so the wizard is sized for 400 by 160, which
    // neither page has.
    LDialog::OpenGenData gen("", 400, 150, nullptr, false);
    wizard.AddPage(pixels, "一", "", 150, 80, false);
    wizard.AddPage(record, gen, "二", "", false);
    EXPECT_EQ(pixels.iPageWidth, 300) << "twice the given numbers";
    EXPECT_EQ(pixels.iPageHeight, 160);
    EXPECT_EQ(record.iPageWidth, 400);
    EXPECT_EQ(wizard.iLargestPageWidth, 400);
    EXPECT_EQ(wizard.iLargestPageHeight, 160);
    QSize client, page;
    QRect next, cancel, line;
    Run(wizard, [&] {
        int w = 0, h = 0;
        wizard.GetClientSize(w, h);
        client = QSize(w, h);
        // Geometry has to be read while the wizard is open, since the page's window is gone once
        // Run returns.
        page = pixels.hWindow->size();
        next = wizard.GetControl(kCmOk)->geometry();
        cancel = wizard.GetControl(kCmCancel)->geometry();
        line = wizard.GetControl(kIdWizardButtonLine)->geometry();
    });
    const float cw = wizard.fCharWidthPixels, ch = wizard.fCharHeightPixels;
    // Rounds to the nearest pixel: 1.23 characters of 16 pixels are 19.68, which gives 20.
    auto chars = [](float unit, double k) { return int(k * unit + 0.5); };
    EXPECT_EQ(client.width(), 2 * chars(cw, 2) + 400);
    // Each part is rounded before adding. With a height of 20 a gap is 18.8, rounded to 19, so six
    // gaps take 114 and not the 113 that rounding their sum would give.
    EXPECT_EQ(client.height(), chars(ch, 1.23) + 160 + chars(ch, 3.13) + 6 * chars(ch, 0.94));
    EXPECT_EQ(page, QSize(300, 160));
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
    EXPECT_EQ(next.right() + 1, client.width() - chars(cw, 2));
    EXPECT_LT(cancel.right(), next.left());
    EXPECT_LT(line.bottom(), next.top());
}

TEST_F(WizardTest, PendingNextRunsOnceShown) {
    LWizard wizard;
    TestPage first, second, third;
    // Set while the page is being shown, this makes the wizard press Next by itself. One command
    // thus goes from index 0 through 1 to 2, and the flag is cleared so that it acts once.
    second.onActivate = [](TestPage& page) { page.bNextPending = true; };
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(second, "二", "", 150, 80, false);
    wizard.AddPage(third, "三", "", 150, 80, false);
    int index = -1;
    Run(wizard, [&] {
        wizard.SendCommand(kCmOk);
        index = wizard.GetCurrentPageIndex();
    });
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(second.bNextPending);
}

TEST_F(WizardTest, PageButtonOperations) {
    LWizard wizard;
    TestPage first, middle, last;
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(middle, "二", "", 150, 80, false);
    wizard.AddPage(last, "三", "", 150, 80, false);
    auto enabled = [&](int id) { return LMacWindow::IsControlEnabled(wizard.GetControl(id)); };
    ButtonState disabled{}, finishOnly{};
    bool nextEnabled = true, finishEnabled = false, nextAfterChange = false;
    const bool ok = Run(wizard, [&] {
        wizard.SendCommand(kCmOk);
        // Disabling leaves Back and Next visible, whereas EnableFinishOnly below hides them. Each
        // state is read before the next call changes it.
        middle.DisableAllButtons();
        disabled = Buttons(wizard);
        nextEnabled = enabled(kCmOk);
        middle.EnableChangePage(true);
        nextAfterChange = enabled(kCmOk);
        middle.EnableFinishOnly();
        finishOnly = Buttons(wizard);
        finishEnabled = enabled(kCmFinish);
        // A page's Close posts Cancel to the wizard.
        middle.Close();
        // Close only posts the command, so the loop must run until it arrives. Otherwise the
        // Cancel at the end of Run would close the wizard and hide a failure.
        RunUntil([&] { return !wizard.IsWindowValid(); });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(disabled, (ButtonState{true, false, true, false}));
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(nextAfterChange);
    EXPECT_EQ(finishOnly, (ButtonState{false, true, false, true}));
    EXPECT_TRUE(finishEnabled);
}

TEST_F(WizardTest, ProcessPageStartsFromTimerAndStopsOnBack) {
    LWizard wizard;
    TestPage first;
    TestProcessPage process;
    TestPage last;
    EXPECT_EQ(process.idStatus0, 23602);
    EXPECT_EQ(process.idProgress, 23605);
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(process, "送信", "", 150, 80, false);
    wizard.AddPage(last, "三", "", 150, 80, false);
    int startsAtSelection = -1, backIndex = -1;
    bool sessionDuringJob = false, sessionAfterBack = true;
    char status0[260] = {}, status2[260] = {};
    bool status2Enabled = true;
    const bool ok = Run(wizard, [&] {
        wizard.SendCommand(kCmOk);
        // Read straight after Next, before the event loop has run again, so the job's timer has
        // had no chance to fire.
        startsAtSelection = process.starts;
        // Back comes while the job runs: its own waits carry the click.
        QTimer::singleShot(50, [&] {
            sessionDuringJob = process.HasModalSession();
            process.GetText(process.idStatus0, status0);
            process.GetText(process.idStatus2, status2);
            status2Enabled = process.IsControlEnabled(process.GetControl(process.idStatus2));
            wizard.SendCommand(kCmBack);
            // Still inside the job's wait, so Start has not returned yet. The page change and the
            // end of the modal session must nevertheless be done when SendCommand returns.
            backIndex = wizard.GetCurrentPageIndex();
            sessionAfterBack = process.HasModalSession();
        });
        // This wait first lets the job's timer fire and then stays inside Start until Back stops
        // it.
        RunUntil([&] { return process.stops == 1; });
        // Back to the page: the job runs again, and Cancel stops it.
        wizard.SendCommand(kCmOk);
        QTimer::singleShot(50, [&] { wizard.SendCommand(kCmCancel); });
        RunUntil([&] { return process.stops == 2; });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(startsAtSelection, 0) << "the job starts from the timer, not inside Next";
    EXPECT_FALSE(process.startedInSelection);
    EXPECT_TRUE(sessionDuringJob);
    EXPECT_STREQ(status0, "送信しています");
    // The line began with leftover text, so being empty and disabled shows that it was reset and
    // then never written.
    EXPECT_STREQ(status2, "") << "line 3 changes nothing";
    EXPECT_FALSE(status2Enabled);
    EXPECT_EQ(backIndex, 0);
    EXPECT_FALSE(sessionAfterBack);
    EXPECT_EQ(process.starts, 2);
    EXPECT_EQ(process.stops, 2);
    EXPECT_EQ(last.inits, 0);
}

TEST_F(WizardTest, ProcessPageNeverShownNeverStarts) {
    LWizard wizard;
    TestPage first;
    TestProcessPage process;
    wizard.AddPage(first, "一", "", 150, 80, false);
    wizard.AddPage(process, "送信", "", 150, 80, false);
    // The wait gives a wrongly started timer time to fire while the first page is current; Run
    // then cancels the wizard.
    EXPECT_FALSE(Run(wizard, [&] { Settle(50); }));
    EXPECT_EQ(process.starts, 0);
}

} // namespace
