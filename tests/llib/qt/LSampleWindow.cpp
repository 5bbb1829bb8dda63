// A sample window for the X server tests: a Japanese caption and a few controls
// registered by id. It prints what reaches it, so the script that drives it with
// xdotool can check that Escape and the close box ask Cancel and close the window.
// The first close box is refused; the program ends when the window is gone.
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

class SampleWindow : public LMacWindow {
public:
    void InitDialog() override {
        auto* label = new QLabel(QString::fromUtf8("取引先名:"), hWindow);
        auto* field = new QLineEdit(QString::fromUtf8("株式会社サンプル"), hWindow);
        auto* check = new QCheckBox(QString::fromUtf8("請求書を送信済みにする"), hWindow);
        auto* ok = new QPushButton(QString::fromUtf8("OK"), hWindow);
        auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), hWindow);
        RegisterControl(label, 100);
        RegisterControl(field, 101);
        RegisterControl(check, 102);
        RegisterControl(ok, 1);
        RegisterControl(cancel, 2);
        MoveControlPixels(100, 20, 24, 100, 24);
        MoveControlPixels(101, 120, 20, 260, 28);
        MoveControlPixels(102, 20, 64, 360, 24);
        MoveControlPixels(1, 180, 120, 96, 32);
        MoveControlPixels(2, 284, 120, 96, 32);
        QObject::connect(ok, &QPushButton::clicked,
                         [this, ok] { LSendCommand(ok, kCmOk, 0, this); });
        QObject::connect(cancel, &QPushButton::clicked,
                         [this, cancel] { LSendCommand(cancel, kCmCancel, 0, this); });
    }
    bool CmCancel() override {
        printf("CmCancel %s\n", bRefuse ? "refused" : "allowed");
        fflush(stdout);
        bool allow = !bRefuse;
        bRefuse = false;
        return allow;
    }
    void EvWindowReady() override {
        printf("ready 0x%lx\n", static_cast<unsigned long>(GetCocoaWindow()->winId()));
        fflush(stdout);
    }
    void DestroyDialog() override {
        printf("closed\n");
        fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    bool bRefuse = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    SampleWindow window;
    window.bRefuse = argc > 1 && strcmp(argv[1], "--refuse-first") == 0;
    window.CreateCocoaWindow(400, 180, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("取引先の確認");
    window.pWindowManager->SetCloseWindowByEsc(true);
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
