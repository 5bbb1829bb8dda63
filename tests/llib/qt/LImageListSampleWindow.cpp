// A window for the X server test: the sample image selection list with Japanese
// captions in two groups, in the IPA fonts. It prints where a tile and a long caption
// lie, the click commands and the selection it is told of, so that the script clicks
// and types with xdotool and takes the screenshot for review.
#include "llib/qt/LImageSelectionList.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"
#include "tests/llib/qt/LImageListSampleFamily.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kCmTileClicked = 301;

class ImageListSampleWindow : public LMacWindow {
public:
    void InitDialog() override {
        AddImageListSampleFamily(*this, 20, 20, 300, 400);
        HandleISLClick(kIdImageListSample, kCmTileClicked);
    }
    void EvWindowReady() override {
        // The captions are measured by the first painting.
        QTimer::singleShot(300, qApp, [this] {
            auto* list = dynamic_cast<LImageSelectionList*>(
                ImageSelectionListOf(GetControl(kIdImageListSample)));
            int x = 0, y = 0, w = 0, h = 0;
            GetControlPixels(kIdImageListSample, x, y, w, h);
            const LImageSelectionListRect& tile = list->GetItem(2)->picture;
            const LImageSelectionListRect& caption = list->GetItem(3)->captionRect;
            printf("ready 0x%lx %d %d %d %d\n",
                   static_cast<unsigned long>(GetCocoaWindow()->winId()),
                   x + (tile.left + tile.right) / 2, y + (tile.top + tile.bottom) / 2,
                   x + (caption.left + caption.right) / 2, y + (caption.top + caption.bottom) / 2);
            fflush(stdout);
        });
    }
    void EnableControls() override {
        if (!bReadyToLayout)
            return;
        printf("selection %d\n", ISLGetCurSel(kIdImageListSample));
        fflush(stdout);
    }
    void DestroyDialog() override {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    void Command(int id, int detail) override {
        if (id == kCmTileClicked) {
            printf("click %d\n", ISLGetCurSel(kIdImageListSample));
            fflush(stdout);
        }
        if (id == kCmCancel) {
            Close(id);
            return;
        }
        LMacWindow::Command(id, detail);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    ImageListSampleWindow window;
    window.CreateCocoaWindow(340, 440, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("テンプレートの選択");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
