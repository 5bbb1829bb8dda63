// The real process entry with a test main window: an application menu table before the
// Window and Help menus, a tool bar with the share and help items, a status bar and a
// Japanese info-bar message, in the IPA fonts.
// - TALLION_TEST_HOST_LOG names a file that gets one line per event reaching the window,
//   for the two-process tests.
// - TALLION_TEST_HOST_MODAL=1 makes it behave as if a modal window refused to close.
// - TALLION_TEST_HOST_SHOW=menu says "bars", then opens the Help menu for a screenshot; =notify
// sends two
//   desktop notifications and reports what the notification service says of the second.
//   Lines on standard output tell the X server scripts where it is.
#include "app/desktop/LAppEntry.h"
#include "llib/qt/LMainWindow.h"
#include "llib/qt/LUserNotificationManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const LMenuItem kMenu[] = {
    {-1, "ファイル(&F)", 0}, {1001, "新しい請求書", 0}, {1005, "新しい注文書", 0}, {-1, nullptr, 0},
    {-1, "リスト(&L)", 0},   {1301, "請求書の一覧", 0}, {1304, "顧客の一覧", 0},   {-1, nullptr, 0},
};
const LKeyToCommandMap kKeys[] = {{LKey(kLKeyCommand | 'N', false), 1001}};
const LToolBar::ToolBarItem kToolBar[] = {
    {0, 1001, 0, "NewInvoice", "新しい請求書", "新しい請求書を作成"},
    {0, 1301, 0, "Invoices", "請求書", "請求書の一覧"},
};

void Say(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

std::string Environment(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

class TestMainWindow : public LMainWindow {
public:
    TestMainWindow()
        : m_show(Environment("TALLION_TEST_HOST_SHOW")),
          m_bModalRefuses(Environment("TALLION_TEST_HOST_MODAL") == "1") {
        const std::string path = Environment("TALLION_TEST_HOST_LOG");
        m_pLog = path.empty() ? nullptr : fopen(path.c_str(), "a");
    }
    ~TestMainWindow() override {
        Log("destroyed");
        if (m_pLog)
            fclose(m_pLog);
    }

    void InitDialog() override {
        SetKeyMap(kKeys, std::size(kKeys));
        SetMenu(kMenu, std::size(kMenu), kKeys, std::size(kKeys));
        SetToolBar(*this, kToolBar, std::size(kToolBar), kKeys, std::size(kKeys));
        int edges[] = {260, -1};
        StatusBarSetParts(2, edges);
        StatusBarSetText("準備完了", 0);
        StatusBarSetText("株式会社サンプル商事", 1);
        infoBar.Show("新しいバージョンのお知らせがあります。", "詳細", 2001, nullptr, -1, nullptr,
                     -1, 2002);
    }
    void EvOpenApplication() override {
        LMainWindow::EvOpenApplication();
        Log("forward");
    }
    void EvRunArguments(char** argv, int count) override {
        std::string line = "args " + std::to_string(count);
        for (int i = 1; i < count; ++i)
            line.append("\t").append(argv[i]);
        Log(line.c_str());
    }
    void EvWindowReady() override {
        Log("ready");
        if (m_show.empty())
            return;
        QTimer::singleShot(300, qApp, [this] { m_show == "notify" ? Notify() : OpenHelpMenu(); });
    }
    bool CloseTopModalWindow() override {
        if (!m_bModalRefuses)
            return LMainWindow::CloseTopModalWindow();
        Log("modal");
        return true;
    }
    bool CmExit() override {
        Log(GetShutdownFlag() ? "exit shutdown" : "exit");
        return LMainWindow::CmExit();
    }
    void CmSettings() override {}
    void EvNotifyIconContextMenu() override {}
    void EvNotifyBubbleLeftClicked() override {
        Say("clicked");
        NotifyTray("もう一度お知らせします。", "お知らせ", 30);
        printf("notified again %u\n", GetNotificationManager()->notificationId());
        fflush(stdout);
    }
    void EvNotifyBubbleClosed() override { Say("dismissed"); }

private:
    // The script takes its first screenshot within the second after "bars".
    void OpenHelpMenu() {
        Say("bars");
        QTimer::singleShot(1000, qApp, [this] {
            for (QAction* action : GetMenuBar()->actions())
                if (action->menu() && action->menu()->title() == QStringLiteral("ヘルプ"))
                    GetMenuBar()->setActiveAction(action);
            QTimer::singleShot(300, qApp, [] { Say("ready"); });
        });
    }
    void Notify() {
        NotifyTray("最初のお知らせ", "同期", 30);
        NotifyTray("クラウドと同期できませんでした。", "同期エラー", 30);
        printf("notified %u\n", GetNotificationManager()->notificationId());
        fflush(stdout);
    }
    void Log(const char* line) {
        if (!m_pLog)
            return;
        fprintf(m_pLog, "%s\n", line);
        fflush(m_pLog);
    }

    FILE* m_pLog = nullptr;
    std::string m_show;
    bool m_bModalRefuses;
};

} // namespace

int main(int argc, char** argv) {
    return LAppMain(argc, argv, [] { return std::make_unique<TestMainWindow>(); });
}
