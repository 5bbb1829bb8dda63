#pragma once
// A shown window that records the commands its controls send, for the control tests.
#include "llib/qt/LMacWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <string>
#include <vector>

// The default time only guards a hang: a sanitizer build on a busy machine is slow.
template <class F>
bool RunUntil(F done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void Settle(int ms = 30) {
    RunUntil([] { return false; }, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class LControlTestWindow : public LMacWindow {
public:
    void Command(int id, int detail) override {
        commands.push_back(id);
        if (onCommand)
            onCommand(id);
        LMacWindow::Command(id, detail);
    }
    void EnableControls() override { ++refreshes; }
    void Open(int w = 500, int h = 400) {
        CreateCocoaWindow(w, h, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        SetCaption("テスト");
        InitCommon(kLDialogCenterOnScreen, true);
        QApplication::setActiveWindow(GetCocoaWindow());
        Settle();
        commands.clear();
    }
    ~LControlTestWindow() override {
        if (hWindow)
            DestroyCommon();
    }
    // Registers a control made on the content widget and shows it.
    template <class W>
    W* Add(W* control, int id) {
        RegisterControl(control, id);
        control->show();
        return control;
    }

    std::vector<int> commands;
    std::function<void(int)> onCommand;
    int refreshes = 0;
};
