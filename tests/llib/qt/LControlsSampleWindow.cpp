// A dialog with the controls for the X server test: every button kind with the "OK"
// drop-down button, radio groups in group boxes, an input with its prompt, a
// numbers-only input and a multi-line edit with Japanese text. It prints when the
// window's bubble tip shows and hides, so the script can type a refused letter, take the
// screenshot and then activate another window (the bubble hides with the deactivation).
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LCocoaPassiveControls.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The window is its own container for the cool buttons, which is why InitDialog passes *this to
// CoolButtonContainerInit before it makes a button.
class ControlsWindow : public LMacWindow, public LCoolButtonContainer {
public:
    // Controls are placed by hand in client pixels. Those with an id are registered so that the
    // window can find them by number; the group boxes and the separator have none and are just
    // shown.
    void InitDialog() override {
        CoolButtonContainerInit(*this);
        QWidget* content = hWindow;
        AddStatic(10, "取引先名:", QRect(20, 22, 90, 24));
        auto* name = new LCocoaTextInputImpl(QRect(110, 18, 250, 28), this, content);
        Register(name, 11);
        name->setPrompt("例: 株式会社サンプル");
        AddStatic(12, "数量:", QRect(20, 62, 90, 24));
        auto* quantity = new LCocoaTextInputImpl(QRect(110, 58, 120, 28), this, content);
        Register(quantity, 13);
        quantity->setNumberOnly();

        auto* box1 = new LCocoaGroupImpl(QRect(20, 100, 200, 100), "支払方法", content);
        box1->show();
        // AddRadio puts a button into the current group, so the group is ended before each box's
        // radios: 21 and 22 share one, 31 and 32 the next. That is what lets 21 and 32 both start
        // checked.
        LCocoaRadioButtonGroupImpl::EndCurrentGroup(*this);
        AddRadio(21, "銀行振込", 125)->setState(1);
        AddRadio(22, "現金", 160);
        auto* box2 = new LCocoaGroupImpl(QRect(240, 100, 200, 100), "送付方法", content);
        box2->show();
        LCocoaRadioButtonGroupImpl::EndCurrentGroup(*this);
        AddRadio(31, "郵送", 125, 260);
        AddRadio(32, "電子メール", 160, 260)->setState(1);

        AddButton(LButtonKind::CheckBox, 41, "請求書を送信済みにする", QRect(20, 210, 250, 24));
        AddButton(LButtonKind::CheckButton, 42, "税込", QRect(280, 208, 70, 28))->setState(1);
        AddButton(LButtonKind::CoolButton, 43, "複写", QRect(360, 208, 80, 28));
        AddButton(LButtonKind::DisclosureTriangle, 44, "詳細", QRect(20, 240, 80, 24));

        LEditFlags flags;
        flags.bVScroll = true;
        flags.bBorder = true;
        auto* notes = new LCocoaEditViewImpl(QRect(20, 270, 420, 90), this, flags, content);
        Register(notes, 51);
        notes->setText("お支払いは月末までにお願いいたします。\n振込手数料はご負担ください。");
        auto* line = new LCocoaSeparatorImpl(QRect(20, 372, 420, 1), content);
        line->show();

        AddButton(LButtonKind::HelpButton, kCmHelp, "", QRect(20, 384, 32, 32));
        // This button is made without a rectangle. Register has to come first, because the move
        // and the drop-down setup find the button by its id.
        auto* ok = LCocoaButtonDropDownImpl::coolButtonDropDownWithID(kCmOk, this, content);
        ok->setText("OK");
        Register(ok, kCmOk);
        MoveControlPixels(kCmOk, 240, 384, 100, 32);
        CoolButtonInitDropDown(kCmOk, 1000, false);
        AddButton(LButtonKind::Push, kCmCancel, "キャンセル", QRect(350, 384, 90, 32));
    }
    // Focus goes to the numbers-only field, so a letter typed by the script arrives there and is
    // refused. The window id is printed in hex, and each line is flushed because output to a pipe
    // is otherwise held back in a buffer.
    void EvWindowReady() override {
        SetFocus(13);
        printf("ready 0x%lx\n", static_cast<unsigned long>(GetCocoaWindow()->winId()));
        fflush(stdout);
        // The timer polls every 50 ms and prints when the bubble's state differs from m_bShown. It
        // is a child of the window and the context of the connection, so the polling ends with the
        // window.
        auto* watch = new QTimer(GetCocoaWindow());
        QObject::connect(watch, &QTimer::timeout, watch, [this] {
            bool shown = bubbleTip.pPanel && bubbleTip.pPanel->isShown();
            if (shown != m_bShown) {
                m_bShown = shown;
                printf("bubble %s\n", shown ? "shown" : "hidden");
                fflush(stdout);
                // m_bShown starts false, so a hide is seen only after a show. Closing waits for
                // the next turn of the loop, so the window and its timer are not torn down inside
                // the timer's own callback.
                if (!shown)
                    QTimer::singleShot(0, qApp, [this] { Close(kCmOk); });
            }
        });
        watch->start(50);
    }
    // The second window of main is still open here, so the application would not end by itself
    // with this one. The quit is posted to let the destruction finish first.
    void DestroyDialog() override {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    // OK and Cancel commands are swallowed, so the two buttons leave the window open; the run ends
    // through the Close call in the timer.
    void Command(int id, int detail) override {
        if (id == kCmOk || id == kCmCancel)
            return;
        LMacWindow::Command(id, detail);
    }

private:
    template <class W>
    void Register(W* widget, int id) {
        widget->setID(id);
        RegisterControl(widget, id);
        widget->show();
    }
    void AddStatic(int id, const char* text, const QRect& rect) {
        auto* label = new LCocoaTextStaticImpl(rect, this, hWindow);
        label->setText(text);
        Register(label, id);
    }
    // The id and the text go to the button object, while registering and showing need the widget
    // behind Button(). An empty text, as for the help button, leaves the caption untouched.
    LCocoaButtonImpl* AddButton(LButtonKind kind, int id, const char* text, const QRect& rect) {
        LCocoaButtonImpl* button = LCocoaButtonImpl::Create(kind, rect, this, hWindow);
        button->setID(id);
        if (*text)
            button->setText(text);
        RegisterControl(button->Button(), id);
        button->Button()->show();
        return button;
    }
    // The default x of 40 lies in the first box, which spans 20 to 220; the second box starts at
    // 240, so its radios pass 260.
    LCocoaButtonImpl* AddRadio(int id, const char* text, int y, int x = 40) {
        LCocoaRadioButtonGroupImpl* group = LCocoaRadioButtonGroupImpl::CurrentGroup(*this, true);
        LCocoaButtonImpl* radio =
            LCocoaButtonImpl::radioButtonWithID(id, QRect(x, y, 160, 26), this, text, group);
        RegisterControl(radio->Button(), id);
        radio->Button()->show();
        return radio;
    }
    bool m_bShown = false;
};

} // namespace

// Locals are destroyed in reverse order, so both windows go before the loop object and the
// application.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    ControlsWindow window;
    window.CreateCocoaWindow(460, 430, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("請求書の送付");
    window.InitCommon(kLDialogCenterOnScreen, true);
    // Another window to activate: the dialog's deactivation hides its bubble.
    QWidget other;
    other.setWindowTitle(QString::fromUtf8("別ウィンドウ"));
    other.setGeometry(0, 0, 200, 100);
    other.show();
    // Showing the other window can take the activation, so the dialog takes it back; its bubble
    // must not be hidden before the script activates the other window.
    window.GetCocoaWindow()->raise();
    window.GetCocoaWindow()->activateWindow();
    return app.exec();
}
