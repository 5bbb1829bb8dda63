// A main window for the X server test: an application menu table before the Window and
// Help menus, a tool bar with the share and help items, a status bar and a Japanese
// info-bar message, in the IPA fonts. With "menu" it opens the Help menu for the
// screenshot; with "notify" it sends two desktop notifications and reports what the
// notification service says of the second. Lines on standard output tell the script
// where it is.
#include "llib/qt/LMainWindow.h"
#include "llib/qt/LNotYetAvailable.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LUserNotificationManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstring>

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

class SampleMainWindow : public LMainWindow {
public:
    explicit SampleMainWindow(bool notify) : m_bNotify(notify) {}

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
    void EvWindowReady() override {
        QTimer::singleShot(300, qApp, [this] {
            if (m_bNotify) {
                NotifyTray("最初のお知らせ", "同期", 30);
                NotifyTray("クラウドと同期できませんでした。", "同期エラー", 30);
                printf("notified %u\n", GetNotificationManager()->notificationId());
                fflush(stdout);
                return;
            }
            QMenuBar* bar = GetMenuBar();
            for (QAction* action : bar->actions())
                if (action->menu() && action->menu()->title() == QStringLiteral("ヘルプ"))
                    bar->setActiveAction(action);
            QTimer::singleShot(300, qApp, [] { Say("ready"); });
        });
    }
    void CmSettings() override {}
    void EvRunArguments(char**, int) override {}
    void EvNotifyIconContextMenu() override {}
    void EvNotifyBubbleLeftClicked() override {
        Say("clicked");
        NotifyTray("もう一度お知らせします。", "お知らせ", 30);
        printf("notified again %u\n", GetNotificationManager()->notificationId());
        fflush(stdout);
    }
    void EvNotifyBubbleClosed() override { Say("dismissed"); }

private:
    bool m_bNotify;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    const bool notify = argc > 1 && strcmp(argv[1], "notify") == 0;
    int code = 0;
    {
        SampleMainWindow window(notify);
        if (!window.InitApplication())
            return 1;
        window.MainWindowInitCommon();
        code = app.exec();
    }
    return code;
}
