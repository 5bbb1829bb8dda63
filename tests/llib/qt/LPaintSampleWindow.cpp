// A window for the X server test: a painted control with Japanese text (rounded, with a
// dimmed disabled twin) and a standard button row measured from Japanese captions. It
// prints the clicks and typed characters the painted control receives, so the script
// drives it with xdotool and takes the screenshot for review.
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LPaintControl.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kIdSample = 100;
constexpr int kIdDimmed = 101;
constexpr int kIdCopies = 102;

// Shared by the live control and its dimmed twin. Input handlers change the last string and call
// Update, and Paint shows that string in its bottom line.
class SampleControl : public LPaintControl {
public:
    void Paint(LPaintContext& context) override {
        // Clears to full transparency first, so the corners outside the rounded box hold no
        // earlier pixels. The box, the title band and the texts then go on top in that order.
        LPaintSurface::Clear(context, LGuiColorAlpha(0, 0, 0, 0));
        LPaintSurface::FillRoundedBox(context, LGuiColor(225, 238, 252), 0, 0, float(width),
                                      float(height), 10, true, true, true, true);
        LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColorAlpha(40, 110, 200, 255)), 0, 0,
                                float(width), 30);
        // The text colour is state of the context and holds for later texts: white for the title
        // on the band, then dark for the rest.
        context.textColor = LGuiColorAlpha(255, 255, 255, 255);
        LPaintSurface::DrawText(context, "請求書 No.1024", 12, 6, width - 24, 20, 0, 0, 0, 0);
        context.textColor = LGuiColorAlpha(20, 20, 20, 255);
        LPaintSurface::DrawText(context, "株式会社サンプル 御中", 12, 40, width - 24, 20, 0, 0, 0,
                                0);
        LPaintSurface::DrawText(context, "合計金額 ¥12,345（税込）", 12, 64, width - 24, 20, 0, 0,
                                0, 0);
        LPaintSurface::DrawLine(context, 12, 90, width - 12, 90);
        LPaintSurface::DrawText(context, last.c_str(), 12, 96, width - 24, 20, 0, 0, 0, 0);
    }
    void EvLButtonDown(int x, int y) override {
        printf("click %d,%d\n", x, y);
        // Output to a pipe is buffered in blocks, so without the flush a waiting script would not
        // see the line yet.
        fflush(stdout);
        // A click replaces the string while EvChar appends to it: a click at 30,40 followed by an
        // "a" shows "クリック 30,40 入力 a".
        last = "クリック " + std::to_string(x) + "," + std::to_string(y);
        Update();
    }
    bool EvChar(char ch) override {
        printf("char %c\n", ch);
        fflush(stdout);
        last += " 入力 ";
        last += ch;
        Update();
        return true;
    }

    std::string last = "ここをクリックしてください";
};

class SampleWindow : public LMacWindow {
public:
    void InitDialog() override {
        auto addPainted = [this](int id, int y) {
            // The view is registered under its id before Init, which is given just the window and
            // that id.
            auto* view = new LCocoaPaintControlImpl(QRect(20, y, 300, 124), id, this, hWindow);
            RegisterControl(view, id);
            view->show();
        };
        addPainted(kIdSample, 20);
        addPainted(kIdDimmed, 156);
        // Matches the radius of 10 that Paint passes to FillRoundedBox; change both together.
        sample.cornerRadius = 10;
        sample.Init(*this, kIdSample);
        dimmed.cornerRadius = 10;
        dimmed.Init(*this, kIdDimmed);
        EnableControl(kIdDimmed, false);

        auto add = [this](QWidget* widget, int id) {
            RegisterControl(widget, id);
            widget->show();
        };
        auto* ok = new QPushButton("OK", hWindow);
        auto* cancel = new QPushButton("キャンセル", hWindow);
        auto* help = new QPushButton("?", hWindow);
        // Qt makes buttons in a dialog auto-default, which lets a focused one take Enter and, in
        // some styles, reserves extra space around it that would alter the measured row.
        for (QPushButton* button : {ok, cancel, help})
            button->setAutoDefault(false);
        add(ok, kCmOk);
        add(cancel, kCmCancel);
        add(help, kCmHelp);
        auto* line = new QFrame(hWindow);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        add(line, kIdButtonRowSeparator);
        add(new QCheckBox("控えを印刷する", hWindow), kIdCopies);
        // Comes last because the buttons, the separator and the check box must be registered
        // before they can be laid out. 520 by 360 repeats the window size given in main.
        LayoutOkCancelHelpSpecial(kIdCopies, 0, 0, 520, 360);
    }
    // Prints the native window id in hex and the first control's position, which lets the script
    // aim its clicks.
    void EvWindowReady() override {
        int x = 0, y = 0, w = 0, h = 0;
        GetControlPixels(kIdSample, x, y, w, h);
        printf("ready 0x%lx %d %d\n", static_cast<unsigned long>(GetCocoaWindow()->winId()), x, y);
        fflush(stdout);
    }
    void DestroyDialog() override {
        sample.DestroyPaintControl();
        dimmed.DestroyPaintControl();
        // The zero timer delays quit until control returns to the event loop, so the teardown in
        // progress finishes first.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    // OK and Cancel close the window with their own id as the result; other commands, Help among
    // them, go to the base class.
    void Command(int id, int detail) override {
        if (id == kCmOk || id == kCmCancel) {
            Close(id);
            return;
        }
        LMacWindow::Command(id, detail);
    }

    SampleControl sample;
    SampleControl dimmed;
};

} // namespace

int main(int argc, char** argv) {
    // QApplication must exist before any widget. Locals are destroyed in reverse, so the window
    // goes before the loop and the application.
    QApplication app(argc, argv);
    LQtMainLoop loop;
    SampleWindow window;
    window.CreateCocoaWindow(520, 360, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("描画コントロールの見本");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
