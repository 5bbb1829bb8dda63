#pragma once
// The main window over a business in a temporary home with the clock fixed: questions are
// answered through the question seam from a script and recorded, the windows its commands
// open are closed as they show and recorded, quitting leaves the test's event loop alone,
// and fired timers are recorded.

#include "app/desktop/MainDialog.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LNotYetAvailable.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/qt/LControlTestWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tallion_test {

// 2026-12-13 10:00 in Tokyo.
inline constexpr time_t kMainTestNow = 1797123600;

struct AskedQuestion {
    LGuiQuestionKind kind;
    std::string caption;
    std::string text;
    std::vector<std::string> choices;
};

// Records every question and answers from the script; an empty script answers the first
// choice of an alert and dismisses a menu.
class ScriptedAsker : public LGuiQuestionAsker {
public:
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& question) override {
        AskedQuestion asked{question.kind, question.caption.c_str(), question.text.c_str(), {}};
        for (size_t i = 0; i < question.choices.GetCount(); ++i)
            asked.choices.emplace_back(question.choices[i]);
        questions.push_back(asked);
        LGuiAnswer answer;
        if (question.kind == LGuiQuestionKind::kChooseFolder && !paths.empty()) {
            answer.choice = 0;
            answer.path = paths.front().c_str();
            paths.pop_front();
        } else if (!script.empty()) {
            answer.choice = script.front();
            script.pop_front();
        } else {
            answer.choice = question.kind == LGuiQuestionKind::kAlert ? 0 : -1;
        }
        return answer;
    }
    int NotYetAvailableCount() const {
        int count = 0;
        for (const AskedQuestion& asked : questions)
            count += asked.text == kLNotYetAvailableText;
        return count;
    }

    std::vector<AskedQuestion> questions;
    std::deque<int> script;
    // The folders that folder panels choose, in order.
    std::deque<std::string> paths;
};

// Closes each window a command opens as soon as it shows, noting its caption: these tests
// check that a command reaches its window; the windows' own tests drive them.
class OpenedWindowCloser : public QObject {
public:
    // The captions of the windows closed this way.
    inline static const char* const kCaptions[] = {
        "クイック入力", "品目", "取引先", "新規請求書", "請求書", "営業担当者", "定期請求",
        "定期注文", "新規注文書", "新規見積書", "注文書", "見積書", "取引先別明細書",
        "明細書の自動発行", "貸方票", "入金", "返金", "返品/返金", "新規貸方票",
        "Tallionの環境設定", "CSVインポートウィザード", "請求書を編集 [1]",
        // The report prompts.
        "並べ替えの基準値を選択", "売掛金年齢表", "報告書用の期間を選択",
        "報告書用を作成する取引先と期間を選択", "取引先別品目報告書",
        // The business and currency dialogs.
        "複数の会社", "複数の通貨",
        // Backup.
        "データをバックアップ"};

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || !widget->isWindow())
            return false;
        const std::string caption = widget->windowTitle().toStdString();
        for (const char* closed : kCaptions)
            if (caption == closed) {
                shown.push_back(caption);
                QPointer<QWidget> target(widget);
                QTimer::singleShot(0, widget, [target] {
                    if (target)
                        target->close();
                });
            }
        return false;
    }

    std::vector<std::string> shown;
};

class TestMainDialog : public MainDialog {
public:
    void EvTimer(int id) override {
        firedTimers.push_back(id);
        firedAt.push_back(std::chrono::steady_clock::now());
        MainDialog::EvTimer(id);
    }
    void TerminateApplication() override { ++terminations; }

    using MainDialog::explorerBar;
    using MainDialog::itemSyncThread;
    using MainDialog::narrowBlocks;
    using MainDialog::pushNotificationClient;
    using MainDialog::soInitialSync;
    using MainDialog::wideBlocks;

    std::vector<int> firedTimers;
    std::vector<std::chrono::steady_clock::time_point> firedAt;
    int terminations = 0;
};

class MainDialogTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        LClockSetFixedTime(kMainTestNow);
        LGuiSetQuestionAsker(&asker);
        qApp->installEventFilter(&windows);
        // A service start fails at once: there is no service program here.
        LServiceAgent::SetUserManagerForTest(false);
        // Both variants on, not a seventh run, not a first start.
        LUserSettingSetString("Software", "SVar",
                              "TALLIONWebacctbbtnonTALLIONInfobarRunRecurringon");
        LUserSettingSetString("Settings", "Runs", "1");
        LUserSettingSetString("Settings", "FirstRun", "1");
        // A named business: one without a name starts the quick-start wizard.
        MakeRecord("Misc", "Company", {{"Name", "山田商店"}});
    }
    void TearDown() override {
        Close();
        qApp->removeEventFilter(&windows);
        LGuiSetQuestionAsker(nullptr);
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    // Start-up as the application delegate runs it, then the window-ready step.
    TestMainDialog& Start(bool ready = true) {
        window = std::make_unique<TestMainDialog>();
        EXPECT_TRUE(window->InitApplication());
        window->MainWindowInitCommon();
        window->ShowWindow(true);
        if (ready)
            window->EvWindowReady();
        Settle();
        return *window;
    }
    void Close() {
        if (!window)
            return;
        if (window->hWindow)
            window->MainWindowDestroy();
        Settle();
        window.reset();
    }
    bool ItemVisible(int command) {
        LExplorerBarItem* item = window->explorerBar.FindItem(command);
        return item && item->bVisible;
    }

    ScriptedAsker asker;
    OpenedWindowCloser windows;
    std::unique_ptr<TestMainDialog> window;
};

} // namespace tallion_test
