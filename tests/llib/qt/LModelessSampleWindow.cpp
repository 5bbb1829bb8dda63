// The program of the X server test of modeless dialogs and the about box.
// Without arguments: a parent window and, beside it, an auto-close picker panel; it
// prints "ready <parent> <x> <y> <panel>" (window ids and a screen point inside the
// parent clear of the panel), then "closed cancel" or "closed ok" when the panel closes,
// and ends. With "--about <file>": the about box over a parent window, "ready about";
// once the file exists it shows the credits tab, prints "credits shown" and ends a
// little later.
#include "llib/qt/LAboutBox.h"
#include "llib/qt/LCocoaTabView.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LModelessDialog.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

class ParentWindow : public LMacWindow {
public:
    void InitDialog() override {
        AddStatic(101, "請求書一覧", LStaticFlags(), 20, 20, 300, 21);
        AddStatic(102, "単価の選択パネルは、ここをクリックすると閉じます。", LStaticFlags(), 20, 60,
                  460, 21);
    }
    void Open(const char* caption) {
        CreateCocoaWindow(560, 360, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        SetCaption(caption);
        InitCommon(kLDialogCenterNone, true);
        MoveWindowPixels(40, 60, 560, 360, true);
    }
};

class PricePicker : public LModelessDialog {
public:
    void InitDialog() override {
        AddStatic(101, "単価を選んでください", LStaticFlags(), 12, 12, 220, 21);
        AddPushButton(kCmOk, "OK", 140, 60, 100, 24);
        SetCaption("単価の選択");
    }
};

void Print(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

// exit, not quit: quit asks the windows to close first, and a window object closes its
// window its own way, which Qt takes for a refusal.
void QuitSoon(int ms) {
    QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(0); });
}

int RunPicker() {
    ParentWindow parent;
    parent.Open("請求書一覧");
    PricePicker picker;
    picker.SetAutoCloseOnFocusLost(true);
    picker.fnClosed = [](int code) {
        Print(code == kCmCancel ? "closed cancel" : "closed ok");
        QuitSoon(200);
    };
    picker.CreateCocoaWindow(260, 100, kLWindowStyleTitled, true, nullptr);
    picker.Run(&parent, kLDialogCenterNone);
    picker.MoveWindowPixels(400, 120, 260, 100, true);
    // Ready once the panel has the focus, so that the click takes it away.
    QTimer wait;
    QObject::connect(&wait, &QTimer::timeout, &wait, [&] {
        if (!picker.IsWindowValid() || !picker.GetCocoaWindow()->isActiveWindow())
            return;
        wait.stop();
        QPoint inside = parent.hWindow->mapToGlobal(QPoint(40, 200));
        printf("ready 0x%lx %d %d 0x%lx\n",
               static_cast<unsigned long>(parent.GetCocoaWindow()->winId()), inside.x(), inside.y(),
               static_cast<unsigned long>(picker.GetCocoaWindow()->winId()));
        fflush(stdout);
    });
    wait.start(100);
    return QApplication::exec();
}

int RunAbout(const char* trigger) {
    ParentWindow parent;
    parent.Open("Tallion");
    LAboutBox box;
    box.Open(parent.hWindow);
    QTimer::singleShot(500, qApp, [] { Print("ready about"); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!QFileInfo::exists(QString::fromLocal8Bit(trigger)))
            return;
        poll.stop();
        if (auto* tabs = dynamic_cast<LCocoaTabViewImpl*>(box.GetControl(kIdAboutTabs)))
            tabs->selectTab(2);
        QTimer::singleShot(300, qApp, [] { Print("credits shown"); });
        QuitSoon(3000);
    });
    poll.start(50);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    if (argc == 3 && std::strcmp(argv[1], "--about") == 0)
        return RunAbout(argv[2]);
    return RunPicker();
}
