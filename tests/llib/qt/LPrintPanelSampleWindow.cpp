// The program of the X server test of the print panel: a document window and, over it,
// the desktop's print panel on a print server of its own, its options shown. Prints
// "ready" once the panel is up, then "closed cancel" or "closed ok" when it closes, and
// ends.
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LQtPrintPanel.h"
#include "llib/qt/LQtTranslations.h"
#include "tests/llib/graphics/CupsTestServer.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class DocumentWindow : public LMacWindow {
public:
    void InitDialog() override {
        AddStatic(101, "請求書 INV-0001 株式会社サンプル販売 御中", LStaticFlags(), 20, 20, 460,
                  21);
        AddStatic(102, "合計金額 ¥128,700", LStaticFlags(), 20, 60, 460, 21);
    }
    void Open() {
        CreateCocoaWindow(560, 360, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        SetCaption("請求書");
        InitCommon(kLDialogCenterNone, true);
        MoveWindowPixels(20, 20, 560, 360, true);
    }
};

void Print(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

// The dialog's folded options (copies, page range) opened, so the screenshot shows them.
void UnfoldOptions(QPrintDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text().contains("Options") && button->text().contains(">>"))
            button->click();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtInstallJapaneseTranslations(app);
    LQtMainLoop loop;
    print_test::CupsTestServer server;
    if (!server.IsRunning()) {
        fprintf(stderr, "no print server: %s\n%s\n", server.Problem().c_str(),
                server.LogTail().c_str());
        return 1;
    }
    DocumentWindow document;
    document.Open();
    LQtPrintPanel panel;
    QTimer wait;
    QObject::connect(&wait, &QTimer::timeout, &wait, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        wait.stop();
        UnfoldOptions(dialog);
        QTimer::singleShot(500, qApp, [] { Print("ready"); });
    });
    wait.start(100);
    QTimer::singleShot(300, qApp, [&] {
        LPrintInfo info;
        info.SetPaperSize(595, 842);
        info.copies = 2;
        bool printed = panel.Run(nullptr, info);
        Print(printed ? "closed ok" : "closed cancel");
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });
    });
    return QApplication::exec();
}
