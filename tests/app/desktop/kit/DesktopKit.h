#pragma once
// Drives the program's real windows in a test. A test scripts the windows it expects
// ("when the window captioned X shows, take these steps") and the questions it expects
// (alerts, pop-up menus and file panels, answered through the question seam), then runs
// an opener: the function that opens the first window. Every window that shows runs its
// script once the loop is idle, nested windows inside the steps that open them. A window
// or question nobody scripted fails the test and is closed or dismissed; a script that
// leaves its window open fails and the window is closed; a watchdog fails a run that
// stops progressing and closes its windows. Timers and posted calls run until the loop is
// idle (IdleMainLoop), never slept for: when a script starts, after each step and at the
// end of Run. Code that waits in a loop of its own for a program timer needs the test to
// call RunUntilIdle.
//
// A progress window runs its job unscripted and is only noted among the windows shown.
// While a kit lives, sends ask the desktop's real send window steps.
//
// The kit's host window is the parent to open windows over: it records the commands
// posted or sent to it and the inter-window messages it listens for.

#include "llib/qt/LCocoaColorPicker.h"
#include "llib/qt/LGuiQuestions.h"
#include "tests/app/desktop/kit/IdleMainLoop.h"
#include "tests/app/desktop/kit/UserSteps.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class LMacWindow;
class LSendWindowSteps;
class QWidget;

namespace tallion_test {

struct AskedQuestion {
    LGuiQuestionKind kind = LGuiQuestionKind::kAlert;
    std::string caption;
    std::string text;
    std::vector<std::string> choices;
    // The answer given: the choice's index, -1 for dismissed.
    int answer = -1;
};

struct SeenBubble {
    std::string window;
    int id = -1;
    std::string text;
    int kind = 0;
};

struct HostMessage {
    int event = 0;
    long data1 = 0;
    long data2 = 0;
};

class KitHostWindow;

class DesktopKit : public QObject, public LGuiQuestionAsker {
public:
    using Script = std::function<void(UserSteps&)>;
    using WindowMatch = std::function<bool(LMacWindow&)>;

    // Only a guard against a run that hangs: a busy machine may take seconds for a step.
    static constexpr int kDefaultWatchdogMs = 60000;

    // Installs the idle loop and the question asker and opens the host window.
    DesktopKit();
    ~DesktopKit() override;
    DesktopKit(const DesktopKit&) = delete;
    DesktopKit& operator=(const DesktopKit&) = delete;

    // --- Scripts, used in the order given ---
    // The next window shown with this caption.
    void When(const std::string& caption, Script steps);
    // The next window whose window object matches; description names it in failures.
    void WhenWindow(const std::string& description, WindowMatch match, Script steps);
    // The next question whose text or caption contains textPart is answered with the
    // choice of that text (an alert's button, a menu entry); the alert's check box is
    // left checked or not as given. A pop-up menu, which has no text, is told by one of
    // its entries as textPart.
    void Answer(const std::string& textPart, const std::string& choice, bool checkBox = false);
    // The next file panel whose caption or text contains textPart answers the path.
    void AnswerPath(const std::string& textPart, const std::string& path);
    // The next colour panel picks that colour (components 0-255).
    void AnswerColour(int red, int green, int blue);
    // The next "not yet available" message is expected (answered "OK").
    void ExpectNotYetAvailable();

    // Runs the opener with the watchdog on, then the loop until idle; fails the test
    // for every script and answer left unused. Answers what the opener answers.
    template <class F>
    auto Run(F&& opener) -> decltype(opener()) {
        BeginRun();
        if constexpr (std::is_void_v<decltype(opener())>) {
            opener();
            EndRun();
        } else {
            auto result = opener();
            EndRun();
            return result;
        }
    }
    // Runs posted calls, events and timers until the loop is idle.
    void RunUntilIdle();

    // --- The host window ---
    LMacWindow& Host();
    QWidget* HostView();
    // Commands that reached the host (posted or sent), in order.
    const std::vector<int>& HostCommands() const;
    // The host registers for that inter-window message and records it.
    void ListenFor(int message);
    const std::vector<HostMessage>& HostMessages() const;
    // Forgets the host's commands and messages.
    void ClearHost();

    // --- What happened ---
    const std::vector<AskedQuestion>& Questions() const { return m_questions; }
    // Every bubble seen shown after a step, in order (one entry while it stays).
    const std::vector<SeenBubble>& Bubbles() const { return m_bubbles; }
    // The captions of the windows that showed, in order.
    const std::vector<std::string>& ShownWindows() const { return m_shownWindows; }
    IdleMainLoop& Loop() { return m_loop.Loop(); }
    void SetWatchdog(int ms) { m_watchdogMs = ms; }
    // Every window fails the test that shows a text cut off as it first shows, at its
    // default size: buttons, labels, column titles, and amount columns too narrow for the
    // widest amount, as the business formats it then (TextFit.h).
    void CheckTextFit(std::function<std::string()> widestAmount) {
        m_widestAmount = std::move(widestAmount);
    }

    // --- For the steps ---
    // After each step: runs until idle and notes the bubbles shown.
    void AfterStep();

    LGuiAnswer Ask(LMacWindow* parent, const LGuiQuestion& question) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WindowScript {
        std::string description;
        WindowMatch match;
        Script steps;
        bool used = false;
    };
    struct ScriptedAnswer {
        std::string textPart;
        std::string choice;
        std::string path;
        bool checkBox = false;
        bool used = false;
        bool colour = false;
        int rgb[3] = {};
    };

    void BeginRun();
    void EndRun();
    void StartScript(QWidget* top);
    void NoteBubbles();
    void CheckProgress();
    void CloseEverything(const char* why);

    ScopedIdleMainLoop m_loop;
    // The program's colour panel, asked through the question seam as in the program.
    LCocoaColorPanel m_colourPanel;
    LGuiQuestionAsker* m_pPreviousAsker = nullptr;
    LSendWindowSteps* m_pPreviousSendSteps = nullptr;
    std::unique_ptr<KitHostWindow> m_pHost;
    std::vector<WindowScript> m_scripts;
    std::vector<ScriptedAnswer> m_answers;
    std::vector<AskedQuestion> m_questions;
    std::vector<SeenBubble> m_bubbles;
    std::vector<std::string> m_shownWindows;
    std::vector<QPointer<QWidget>> m_openWindows;
    QTimer m_watchdog;
    int m_watchdogMs = kDefaultWatchdogMs;
    std::function<std::string()> m_widestAmount;
    uint64_t m_lastProgress = 0;
    qint64 m_lastProgressAt = 0;
    uint64_t m_steps = 0;
};

} // namespace tallion_test
