// A window for the X server test: a status bar of three parts (one with an icon), an
// info bar with a Japanese message and two buttons above it, command links and a colour
// swatch, in the IPA fonts. It prints where the info bar's second button lies and the
// commands it receives, so the script clicks the button with xdotool after taking the
// screenshot for review.
#include "llib/qt/LInfoBar.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LStatusBar.h"
#include "tests/llib/qt/LColorLinkSampleFamily.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 320;
constexpr int kIdHeading = 100;
constexpr int kCmCreateBackup = 201;
constexpr int kCmLater = 202;
constexpr int kCmCloseInfo = 203;
constexpr int kCmSwitchBusiness = 1007;

// A 16-pixel disk in the colour, for the status bar's icon.
void MakeDiskIcon(LGuiIcon& icon, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int kSize = 16;
    LImageBuffer pixels;
    pixels.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, kSize, kSize, false));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double d = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
            uint8_t alpha = d < 6.5 ? 255 : 0;
            uint8_t bgra[4] = {b, g, r, alpha};
            memcpy(pixels.GetData() + y * pixels.GetFormat().stride + 4 * x, bgra, 4);
        }
    icon.SetFromImageBuffer(pixels, false);
}

class BarsSampleWindow : public LMacWindow {
public:
    BarsSampleWindow() : infoBar(*this) {}

    void InitDialog() override {
        auto* heading = new QLabel("請求書の一覧", hWindow);
        heading->setGeometry(20, 16, 300, 24);
        RegisterControl(heading, kIdHeading);
        heading->show();
        AddColorLinkSampleFamily(*this, 20, 56);

        statusBar.StatusBarInit(hWindow, kIdStatusBar);
        int edges[] = {200, 400, -1};
        statusBar.StatusBarSetParts(3, edges);
        statusBar.StatusBarSetText("準備完了", 0);
        statusBar.StatusBarSetText("クラウドと同期しました", 1);
        MakeDiskIcon(syncIcon, 40, 160, 70);
        statusBar.StatusBarSetIcon(syncIcon, 1);
        statusBar.StatusBarSetText("株式会社サンプル商事", 2);
        statusBar.StatusBarSetTipText("クリックで事業所を切り替えます", 2);
        statusBar.StatusBarSetCommand(kCmSwitchBusiness, 2);

        infoBar.Init();
        infoBar.Show("前回のバックアップから30日が過ぎました。", "今すぐ作成", kCmCreateBackup,
                     "後で", kCmLater, nullptr, -1, kCmCloseInfo);
        RelayoutControls();
    }
    void RelayoutControls() {
        int x = 0, y = 0, w = 0, h = 0;
        GetClientSize(w, h);
        LStatusBar::StatusBarLayout(hWindow, w, h);
        infoBar.Layout(x, y, w, h);
    }
    void EvWindowReady() override {
        // The buttons are placed by the first painting.
        QTimer::singleShot(300, qApp, [this] {
            int x = 0, y = 0, w = 0, h = 0;
            GetControlPixels(kIdInfoBar, x, y, w, h);
            const LRectangle& later = infoBar.GetButton(1).rect;
            printf("ready 0x%lx %d %d\n", static_cast<unsigned long>(GetCocoaWindow()->winId()),
                   x + (later.left + later.right) / 2, y + (later.top + later.bottom) / 2);
            fflush(stdout);
        });
    }
    void DestroyDialog() override {
        infoBar.DestroyPaintControl();
        statusBar.painter.DestroyPaintControl();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    void Command(int id, int detail) override {
        printf("command %d info bar %s\n", id, infoBar.IsVisible() ? "shown" : "hidden");
        fflush(stdout);
        if (id == kCmCancel) {
            Close(id);
            return;
        }
        LMacWindow::Command(id, detail);
    }

    LStatusBar statusBar;
    LInfoBar<BarsSampleWindow> infoBar;
    LGuiIcon syncIcon;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    BarsSampleWindow window;
    window.CreateCocoaWindow(kWidth, kHeight, kLWindowStyleTitled | kLWindowStyleClosable, false,
                             nullptr);
    window.SetCaption("ステータスバーと情報バーの見本");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
