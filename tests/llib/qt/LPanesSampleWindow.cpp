// A window for the X server test: the explorer bar and the workflow diagram of the sample
// family, with an image selection list and an edit slider under them, in the IPA fonts,
// at the width given as the first argument (normal when none).
// It prints where the diagram's first block lies and the commands it receives, so the
// script rests the pointer on the block for its tip, clicks it with xdotool and takes the
// screenshots for review.
#include "llib/graphics/LGuiFont.h"
#include "llib/qt/LBlockDiagram.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"
#include "tests/llib/qt/LEditSliderSampleFamily.h"
#include "tests/llib/qt/LImageListSampleFamily.h"
#include "tests/llib/qt/LPanesSampleFamily.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kNormalWidth = 900;
constexpr int kPanesHeight = 300;
constexpr int kListHeight = 190;
constexpr int kSliderHeight = 25;
constexpr int kMargin = 10;
constexpr int kHeight = kPanesHeight + kListHeight + kSliderHeight + 4 * kMargin;

class PanesSampleWindow : public LMacWindow {
public:
    explicit PanesSampleWindow(int width) : m_width(width) {}

    void InitDialog() override {
        const int width = m_width - 2 * kMargin;
        int y = kMargin;
        AddPanesSampleFamily(*this, kMargin, y, width);
        y += kPanesHeight + kMargin;
        AddImageListSampleFamily(*this, kMargin, y, width, kListHeight);
        y += kListHeight + kMargin;
        AddEditSliderSampleFamily(*this, kMargin, y, std::min(width, 420));
    }
    void EvWindowReady() override {
        QTimer::singleShot(300, qApp, [this] {
            int x = 0, y = 0, w = 0, h = 0;
            GetControlPixels(kIdPanesSampleDiagram, x, y, w, h);
            // Inside the first block in either layout: 4.5 units across and 4 down.
            float unit = LBlockDiagramUnitPixels(kLSystemFontPointSize);
            printf("ready 0x%lx %d %d\n", static_cast<unsigned long>(GetCocoaWindow()->winId()),
                   x + int(4.5f * unit), y + int(4 * unit));
            fflush(stdout);
        });
    }
    void DestroyDialog() override {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    void Command(int id, int detail) override {
        printf("command %d\n", id);
        fflush(stdout);
        if (id == kCmCancel) {
            Close(id);
            return;
        }
        LMacWindow::Command(id, detail);
    }

private:
    int m_width;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    int width = argc > 1 ? atoi(argv[1]) : kNormalWidth;
    PanesSampleWindow window(width > 0 ? width : kNormalWidth);
    window.CreateCocoaWindow(width > 0 ? width : kNormalWidth, kHeight,
                             kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("エクスプローラーバーと業務の流れ図の見本");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
