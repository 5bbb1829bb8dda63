/*
 * Turns a test's scripted expectations into a driven run of real windows. A dialog's show event is
 * caught by an application-wide event filter, which queues StartScript; that lets the loop settle,
 * picks the first unused script that matches and runs it. Questions come in through Ask instead
 * and take the first unused answer that matches. A nested window starts its own script inside the
 * step that opened it, so StartScript can be active several times at once over the same lists.
 * BeginRun sets the watchdog's baseline, and EndRun reports what was left unused and empties the
 * scripts and answers.
 */
#include "tests/app/desktop/kit/DesktopKit.h"

#include "app/desktop/LAppStartup.h"
#include "app/desktop/LDesktopSendWindowSteps.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LHelpUnavailable.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LNotYetAvailable.h"
#include "llib/qt/LProgressDialog.h"
#include "tests/app/desktop/kit/TextFit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

namespace tallion_test {

namespace {

constexpr int kWatchdogTickMs = 200;

std::string S(const QString& text) {
    return text.toUtf8().constData();
}

// An empty part matches nothing. Otherwise find would report it at position 0 of every text, and
// an answer without a text part would take any question.
bool Contains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

// A pop-up menu has no text: it is told by one of its entries.
bool OffersEntry(const AskedQuestion& asked, const std::string& entry) {
    // The entry must equal a whole menu text, unlike the part match used for a question's text and
    // caption.
    return asked.kind == LGuiQuestionKind::kPopupMenu &&
           std::find(asked.choices.begin(), asked.choices.end(), entry) != asked.choices.end();
}

// The window object of a top-level widget of the program, or null.
LMacWindow* WindowObjectOf(QWidget* top) {
    auto* impl = dynamic_cast<LCocoaWindowImpl*>(top);
    return impl && impl->GetManager() ? impl->GetManager()->GetLlibWindow() : nullptr;
}

// Monotonic real time, started on first use. The watchdog measures with this and not with the
// loop's own clock, which can run a minute ahead at once.
QElapsedTimer& Clock() {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

} // namespace

// The parent the windows under test open over.
class KitHostWindow : public LMacWindow, public LInterWinMessageHandler {
public:
    KitHostWindow() {
        CreateCocoaWindow(640, 480, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        SetCaption("テスト");
        InitCommon(kLDialogCenterOnScreen, true);
    }
    ~KitHostWindow() override {
        if (hWindow)
            DestroyCommon();
    }
    // Only recorded: the host never closes on a command meant for its parent role.
    void Command(int id, int) override { commands.push_back(id); }
    void EvInterWinMessage(int event, long data1, long data2) override {
        messages.push_back({event, data1, data2});
    }

    std::vector<int> commands;
    std::vector<HostMessage> messages;
};

// The previous asker and send steps are taken in the initialiser list, before the body replaces
// them, so that the destructor can put them back.
DesktopKit::DesktopKit()
    : m_pPreviousAsker(LGuiGetQuestionAsker()), m_pPreviousSendSteps(LSendGetWindowSteps()) {
    // Sends reach the desktop's real prompts and windows, as in the program, and its
    // windows draw in the program's font.
    LSendSetWindowSteps(&LDesktopSendWindowStepsInstance());
    LAppSetApplicationFont();
    // Help without an address says why over the asking window, as in the program.
    LHelpInstallUnavailableMessage();
    m_pHost = std::make_unique<KitHostWindow>();
    QApplication::setActiveWindow(m_pHost->GetCocoaWindow());
    LGuiSetQuestionAsker(this);
    qApp->installEventFilter(this);
    m_watchdog.setInterval(kWatchdogTickMs);
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] { CheckProgress(); });
    RunUntilIdle();
    // Opening the host may itself have brought commands in. They are dropped once the loop has
    // settled, so that HostCommands starts empty for the test.
    m_pHost->commands.clear();
}

// Undoes the constructor while the host still exists: the event filter looks at m_pHost, so it is
// removed before the host goes. The last idle run handles what closing the host posted.
DesktopKit::~DesktopKit() {
    m_watchdog.stop();
    qApp->removeEventFilter(this);
    LGuiSetQuestionAsker(m_pPreviousAsker);
    LSendSetWindowSteps(m_pPreviousSendSteps);
    LHelpSetUnavailableFunction(nullptr);
    m_pHost.reset();
    RunUntilIdle();
    // Objects given to deleteLater wait for a DeferredDelete event, which ordinary event
    // processing may leave queued when no event loop is running. Sending them here keeps widgets
    // from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DesktopKit::When(const std::string& caption, Script steps) {
    WhenWindow(
        "«" + caption + "»",
        [caption](LMacWindow& window) {
            // The whole caption must be equal; a part of it does not match.
            return S(window.GetCocoaWindow()->windowTitle()) == caption;
        },
        std::move(steps));
}

void DesktopKit::WhenWindow(const std::string& description, WindowMatch match, Script steps) {
    m_scripts.push_back({description, std::move(match), std::move(steps)});
}

void DesktopKit::Answer(const std::string& textPart, const std::string& choice, bool checkBox) {
    ScriptedAnswer answer;
    answer.textPart = textPart;
    answer.choice = choice;
    answer.checkBox = checkBox;
    m_answers.push_back(answer);
}

void DesktopKit::AnswerPath(const std::string& textPart, const std::string& path) {
    ScriptedAnswer answer;
    answer.textPart = textPart;
    answer.path = path;
    m_answers.push_back(answer);
}

void DesktopKit::AnswerColour(int red, int green, int blue) {
    ScriptedAnswer answer;
    answer.colour = true;
    answer.rgb[0] = red;
    answer.rgb[1] = green;
    answer.rgb[2] = blue;
    m_answers.push_back(answer);
}

void DesktopKit::ExpectNotYetAvailable() {
    Answer(kLNotYetAvailableText, "OK");
}

void DesktopKit::RunUntilIdle() {
    EXPECT_TRUE(Loop().RunUntilIdle()) << "the program's timers never settled";
}

LMacWindow& DesktopKit::Host() {
    return *m_pHost;
}

QWidget* DesktopKit::HostView() {
    return m_pHost->hWindow;
}

const std::vector<int>& DesktopKit::HostCommands() const {
    return m_pHost->commands;
}

void DesktopKit::ListenFor(int message) {
    m_pHost->HandleInterWinMessage(*m_pHost, message);
}

const std::vector<HostMessage>& DesktopKit::HostMessages() const {
    return m_pHost->messages;
}

void DesktopKit::ClearHost() {
    m_pHost->commands.clear();
    m_pHost->messages.clear();
}

// The step is counted before the loop runs, so even a step that causes no work in the loop shows
// as progress to the watchdog.
void DesktopKit::AfterStep() {
    ++m_steps;
    RunUntilIdle();
    NoteBubbles();
}

// Answers at once from the script, so no real prompt opens. The question is recorded whether or
// not an answer was found for it.
LGuiAnswer DesktopKit::Ask(LMacWindow*, const LGuiQuestion& question) {
    ++m_steps;
    AskedQuestion asked;
    asked.kind = question.kind;
    asked.caption = question.caption.c_str();
    asked.text = question.text.c_str();
    if (question.menu) {
        for (QAction* action : LGuiPopupMenuEntries(question.menu))
            asked.choices.push_back(S(action->text()));
    } else {
        for (size_t i = 0; i < question.choices.GetCount(); ++i)
            asked.choices.push_back(question.choices[i]);
    }
    LGuiAnswer answer;
    // The cancel choice stands unless an answer below replaces it. An unscripted question, or a
    // scripted choice that is not offered, therefore fails the test but still lets the program go
    // on as if dismissed.
    answer.choice = question.cancelChoice;
    const bool colour = question.kind == LGuiQuestionKind::kColour;
    // Answers are tried in the order given and each serves once. The colour flag must agree both
    // ways: a colour answer has no text part and takes the next colour question, and a text answer
    // never takes one.
    auto scripted = std::find_if(m_answers.begin(), m_answers.end(), [&](const ScriptedAnswer& a) {
        if (a.used || a.colour != colour)
            return false;
        return colour || Contains(asked.text, a.textPart) || Contains(asked.caption, a.textPart) ||
               OffersEntry(asked, a.textPart);
    });
    if (scripted == m_answers.end()) {
        ADD_FAILURE() << "unscripted question «" << asked.caption << "»: " << asked.text;
    } else {
        scripted->used = true;
        answer.checkBoxState = scripted->checkBox;
        if (scripted->colour) {
            answer.choice = 0;
            // Components are scaled from 0-255 to 0-1, so 51 becomes 0.2 and 255 becomes 1.0.
            answer.red = scripted->rgb[0] / 255.0;
            answer.green = scripted->rgb[1] / 255.0;
            answer.blue = scripted->rgb[2] / 255.0;
        } else if (!scripted->path.empty()) {
            // A negative default choice becomes 0, so that an answer carrying a path is not given
            // with the index of a dismissal.
            answer.choice = std::max(0, question.defaultChoice);
            answer.path = scripted->path.c_str();
        } else {
            auto choice = std::find(asked.choices.begin(), asked.choices.end(), scripted->choice);
            if (choice == asked.choices.end())
                ADD_FAILURE() << "the question «" << asked.text << "» offers no «"
                              << scripted->choice << "»";
            else
                answer.choice = int(choice - asked.choices.begin());
        }
    }
    asked.answer = answer.choice;
    m_questions.push_back(asked);
    return answer;
}

// Sees the events of every object in the application, so it filters hard: only top-level dialogs
// other than the host count. It returns false on every path, so the event still reaches its
// widget.
bool DesktopKit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* top = dynamic_cast<QDialog*>(watched);
    if (!top || !top->isWindow() || top == m_pHost->GetCocoaWindow())
        return false;
    // A dialog object that is hidden and shown again is still listed here and does not start a
    // second script.
    if (std::find(m_openWindows.begin(), m_openWindows.end(), top) != m_openWindows.end())
        return false;
    // A QPointer becomes null when its widget is destroyed; those entries are dropped before the
    // new one is added.
    m_openWindows.erase(std::remove_if(m_openWindows.begin(), m_openWindows.end(),
                                       [](const QPointer<QWidget>& w) { return !w; }),
                        m_openWindows.end());
    m_openWindows.emplace_back(top);
    QPointer<QWidget> shown = top;
    // The show event arrives while the window is still being shown. Queuing the call lets the
    // opener go on into its own loop first, and the script then runs from there. The QPointer
    // covers a window destroyed before the call is delivered.
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            if (shown)
                StartScript(shown);
        },
        Qt::QueuedConnection);
    return false;
}

void DesktopKit::StartScript(QWidget* shownTop) {
    QPointer<QWidget> top = shownTop;
    QApplication::setActiveWindow(top);
    RunUntilIdle();
    // Letting the loop settle can close or even destroy the window, so it is checked again before
    // anything reads it.
    if (!top || !top->isVisible())
        return;
    // A real alert, shown while the test asks no questions through the kit, is the test's
    // own to answer (a screenshot of it, on a loaded machine taken after this runs).
    if (qobject_cast<QMessageBox*>(top.data()) && LGuiGetQuestionAsker() != this)
        return;
    const std::string caption = S(top->windowTitle());
    m_shownWindows.push_back(caption);
    LMacWindow* window = WindowObjectOf(top);
    if (!window) {
        ADD_FAILURE() << "a window that is not the program's showed: «" << caption << "»";
        // The cast holds because eventFilter passes on nothing but QDialog objects.
        static_cast<QDialog*>(top.data())->reject();
        RunUntilIdle();
        return;
    }
    // A progress window runs its job and closes itself: nobody drives it.
    if (dynamic_cast<LProgressDialog*>(window))
        return;
    if (m_widestAmount)
        for (const std::string& cut : CutTextsIn(top, m_widestAmount()))
            ADD_FAILURE() << "«" << caption << "»: " << cut;
    auto script = std::find_if(m_scripts.begin(), m_scripts.end(),
                               [&](const WindowScript& s) { return !s.used && s.match(*window); });
    if (script == m_scripts.end()) {
        ADD_FAILURE() << "unscripted window «" << caption << "»";
        window->Close(kCmCancel);
        RunUntilIdle();
        return;
    }
    // Marked before the steps run, so a nested window with the same caption takes the next script.
    // The steps are copied because they may call When themselves, and the vector could then move
    // its elements while this one is running.
    script->used = true;
    Script steps = script->steps;
    UserSteps user(*this, *window);
    // A bubble shown on opening is noted now, before the first step can make it go away.
    NoteBubbles();
    steps(user);
    AfterStep();
    // The steps may have destroyed the window. The object is used only if the widget still lives,
    // is visible and still maps to the same object; the order of the tests matters, since the
    // later ones need a live widget.
    if (top && top->isVisible() && WindowObjectOf(top) == window) {
        ADD_FAILURE() << "the script left «" << caption << "» open";
        window->Close(kCmCancel);
        RunUntilIdle();
    }
}

void DesktopKit::NoteBubbles() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        LMacWindow* window = WindowObjectOf(top);
        if (!window || !top->isVisible())
            continue;
        const LMacWindow::BubbleTip& tip = window->bubbleTip;
        if (!tip.pPanel || !tip.pPanel->isShown())
            continue;
        SeenBubble bubble{S(top->windowTitle()), LMacWindow::GetControlId(tip.pControl),
                          S(tip.pPanel->text()), tip.kind};
        // Compares with the last entry only. A bubble that stays over several steps gives one
        // entry, while the same bubble coming back after a different one is recorded again.
        const bool same = !m_bubbles.empty() && m_bubbles.back().window == bubble.window &&
                          m_bubbles.back().id == bubble.id && m_bubbles.back().text == bubble.text;
        if (!same)
            m_bubbles.push_back(bubble);
    }
}

// The baseline is taken afresh, so time spent between runs does not count as a hang.
void DesktopKit::BeginRun() {
    m_lastProgress = Loop().Progress() + m_steps;
    m_lastProgressAt = Clock().elapsed();
    m_watchdog.start();
}

void DesktopKit::EndRun() {
    // Windows and questions still queued get their turn before anything is called unused. The
    // lists are emptied afterwards, so leftovers cannot match in a later Run.
    RunUntilIdle();
    m_watchdog.stop();
    for (const WindowScript& script : m_scripts)
        if (!script.used)
            ADD_FAILURE() << "no window showed for the script of " << script.description;
    for (const ScriptedAnswer& answer : m_answers)
        if (!answer.used)
            ADD_FAILURE() << "no question was asked for the answer to «" << answer.textPart << "»";
    m_scripts.clear();
    m_answers.clear();
}

// Called by the watchdog's timer, so it needs events to be processed: code that blocks without
// doing so is not interrupted. With a limit of 300 ms and ticks every 200 ms, a stalled run passes
// the tick at 200 and is closed at about 400.
void DesktopKit::CheckProgress() {
    const uint64_t progress = Loop().Progress() + m_steps;
    const qint64 now = Clock().elapsed();
    if (progress != m_lastProgress) {
        m_lastProgress = progress;
        m_lastProgressAt = now;
        return;
    }
    if (now - m_lastProgressAt < m_watchdogMs)
        return;
    // Restarts the period, so the run gets a full limit to unwind before it is reported again.
    m_lastProgressAt = now;
    CloseEverything("the run stopped progressing");
}

void DesktopKit::CloseEverything(const char* why) {
    bool closed = false;
    // Windows are listed in the order they showed, so going backwards closes a nested window
    // before the one that opened it.
    for (auto it = m_openWindows.rbegin(); it != m_openWindows.rend(); ++it) {
        QWidget* top = *it;
        if (!top || !top->isVisible())
            continue;
        closed = true;
        ADD_FAILURE() << why << ": closing «" << S(top->windowTitle()) << "»";
        if (LMacWindow* window = WindowObjectOf(top))
            window->Close(kCmCancel);
        else
            static_cast<QDialog*>(top)->reject();
    }
    if (!closed)
        ADD_FAILURE() << why << " with no window open";
}

} // namespace tallion_test
